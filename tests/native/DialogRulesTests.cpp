/*
 * Checks the plain rules behind a certificate chooser: which list columns appear and how wide they
 * are, how cells are numbered to match, how purpose names are joined, where buttons move, which
 * rows start or end up selected, and which certificates pass a filter. Each section pairs a case
 * struct with a constant table, and one test walks the table and names the case in its trace.
 * Sweeps over flag combinations, widths and pseudo-random needs then check relations that single
 * cases can't cover. The tests share only constants, so they may run in any order.
 */
#include "DialogRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using pellavin::ButtonShift;
using pellavin::ColumnPlan;
using pellavin::HideFlags;
using pellavin::HorizontalSpan;

namespace
{

// Hide flags are written in column order:
// Issued to, Issued by, Intended Purposes, Friendly name, Expiration.
const HideFlags kShowAll{0, 0, 0, 0, 0};
// The boundary where both column rules must come out empty: no column planned, and -1 for every
// cell.
const HideFlags kHideAll{1, 1, 1, 1, 1};

// ---- Column layout

struct LayoutCase
{
    const char* what;
    HideFlags hide;
    // Signed on purpose: 16 pixels come off before the rest is shared out, so a width of 12 leaves
    // -4 to divide.
    std::int32_t clientWidth;
    // Title string and width of each inserted column, by insertion index.
    std::vector<std::pair<unsigned, std::int32_t>> expected;
};

// A shown column gets (clientWidth - 16) / n, truncated toward zero, and Issued to gets the 16 on
// top. With 499 pixels and five columns that is 483 / 5 = 96, so Issued to has 96 + 16 = 112. With
// 0 pixels it is -16 / 5 = -3, where rounding down would give -4. Title numbers jump from 4 to 6,
// so a title can't be worked out as the column number plus one.
const LayoutCase kLayoutCases[] = {
    {"all shown share 499 pixels, remainder 3 dropped",
     kShowAll,
     499,
     {{1, 112}, {2, 96}, {3, 96}, {4, 96}, {6, 96}}},
    {"12 pixels: W truncates to 0, not -1",
     kShowAll,
     12,
     {{1, 16}, {2, 0}, {3, 0}, {4, 0}, {6, 0}}},
    {"unreadable client area counts as 0: W is -3, not -4",
     kShowAll,
     0,
     {{1, 13}, {2, -3}, {3, -3}, {4, -3}, {6, -3}}},
    {"Issued to alone is exactly the client width", {0, 1, 1, 1, 1}, 300, {{1, 300}}},
    {"another column alone leaves the 16 pixels uncovered", {1, 1, 0, 1, 1}, 300, {{3, 284}}},
    {"without Issued to nobody gets the extra 16",
     {1, 0, 0, 0, 0},
     499,
     {{2, 120}, {3, 120}, {4, 120}, {6, 120}}},
    {"Issued by and Expiration take indices 0 and 1", {1, 0, 1, 1, 0}, 499, {{2, 241}, {6, 241}}},
    {"all hidden: no column", kHideAll, 499, {}},
    {"a flag holding 2 hides like 1",
     {0, 0, 2, 0, 0},
     499,
     {{1, 136}, {2, 120}, {4, 120}, {6, 120}}},
    {"any non-zero byte hides", {255, 0, 0, 128, 0}, 499, {{2, 161}, {3, 161}, {6, 161}}},
};

TEST(ColumnLayout, Cases)
{
    for (const LayoutCase& c : kLayoutCases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<unsigned, std::int32_t>> actual;
        // Comparing the whole list at once makes a missing, surplus or reordered column fail as
        // well as a wrong width. The column member isn't looked at here; the sweep over all
        // combinations checks it.
        for (const ColumnPlan& column : pellavin::LayoutColumns(c.hide, c.clientWidth))
            actual.emplace_back(column.titleId, column.width);
        EXPECT_EQ(c.expected, actual);
    }
}

// Bit i of the mask hides column i: mask 5 with the value 2 gives {2, 0, 2, 0, 0}. The value must
// not be 0, or the mask would hide nothing.
HideFlags FlagsFromMask(unsigned mask, std::uint8_t setValue)
{
    HideFlags hide{};
    for (std::size_t i = 0; i < hide.size(); ++i)
        hide[i] = (mask >> i) & 1u ? setValue : 0;
    return hide;
}

// The cells of a row land under the columns only if both rules number alike.
TEST(ColumnLayout, AgreesWithCellNumberingForEveryCombination)
{
    // Five columns give 2^5 = 32 combinations, from all shown (0) to all hidden (31). Another
    // column would need a higher bound here and in the next sweep.
    for (unsigned mask = 0; mask < 32; ++mask)
    {
        // The second value catches a rule that compares a flag with 1, or that adds flags up to
        // count the hidden columns.
        for (std::uint8_t setValue : {1, 2})
        {
            const HideFlags hide = FlagsFromMask(mask, setValue);
            SCOPED_TRACE("hidden mask " + std::to_string(mask) + ", flag value " +
                         std::to_string(setValue));
            const std::vector<ColumnPlan> columns = pellavin::LayoutColumns(hide, 499);
            const std::array<int, pellavin::kColumnCount> cells = pellavin::NumberCells(hide);

            // The expected order is built from the flags alone, so the two rules can't agree on a
            // shared mistake. For mask 5 the shown columns are {1, 3, 4} and the cells must be
            // {-1, 0, -1, 1, 2}.
            std::vector<int> shown;
            for (int i = 0; i < pellavin::kColumnCount; ++i)
            {
                if (hide[i] == 0)
                    shown.push_back(i);
                else
                    EXPECT_EQ(-1, cells[i]) << "hidden column " << i;
            }
            // This has to stop the test: the loop below indexes shown with positions from columns,
            // and a surplus column would read past its end.
            ASSERT_EQ(shown.size(), columns.size());
            for (std::size_t k = 0; k < columns.size(); ++k)
            {
                EXPECT_EQ(shown[k], columns[k].column) << "index " << k;
                // Goes from list index to column and back to the cell number, which must be the
                // same index again.
                EXPECT_EQ(static_cast<int>(k), cells[columns[k].column]) << "index " << k;
            }
        }
    }
}

// Whatever is visible fills the client area but for less than one pixel per column.
TEST(ColumnLayout, WidthsFillTheClientAreaUpToTheRemainder)
{
    // Stops before mask 31, which hides all five columns: the plan would be empty, and back()
    // needs at least one element.
    for (unsigned mask = 0; mask < 31; ++mask)
    {
        // The widths start at 16 because the bounds below hold only from there on. At 12 the share
        // truncates to 0, and the uncovered rest would come out as -4.
        for (std::int32_t clientWidth : {16, 17, 100, 499, 500, 1921})
        {
            const HideFlags hide = FlagsFromMask(mask, 1);
            SCOPED_TRACE("hidden mask " + std::to_string(mask) + ", width " +
                         std::to_string(clientWidth));
            const std::vector<ColumnPlan> columns = pellavin::LayoutColumns(hide, clientWidth);
            ASSERT_FALSE(columns.empty());
            const std::int32_t n = static_cast<std::int32_t>(columns.size());
            // The last column normally shows the common width without the extra. Issued to is the
            // first column, so it is last only when it stands alone; then its 16 pixels have to
            // come off, as in 300 - 16 = 284.
            const std::int32_t common = columns.back().column == pellavin::kIssuedTo
                                            ? columns.back().width - 16
                                            : columns.back().width;
            std::int32_t total = 0;
            for (const ColumnPlan& column : columns)
            {
                total += column.width;
                const std::int32_t extra = column.column == pellavin::kIssuedTo ? 16 : 0;
                EXPECT_EQ(common + extra, column.width);
            }
            // The rest of the division: 500 pixels and five columns give 484 / 5 = 96 and leave
            // 484 - 480 = 4, less than one per column. The 16 is deducted even when Issued to is
            // hidden, so in that case those pixels stay uncovered on top of this rest.
            const std::int32_t uncovered = clientWidth - 16 - n * common;
            EXPECT_GE(uncovered, 0);
            EXPECT_LT(uncovered, n);
        }
    }
}

// ---- Cell numbering

struct NumberingCase
{
    const char* what;
    HideFlags hide;
    // Holds -1 for a hidden column; the shown ones count up from 0 without a gap.
    std::array<int, pellavin::kColumnCount> expected;
};

// The number goes up only at a shown column. With {0, 1, 0, 1, 0}, columns 0, 2 and 4 get 0, 1 and
// 2, and the two between them get -1.
const NumberingCase kNumberingCases[] = {
    {"none hidden", kShowAll, {0, 1, 2, 3, 4}},
    {"Issued to hidden: the issuer becomes the label", {1, 0, 0, 0, 0}, {-1, 0, 1, 2, 3}},
    {"Issued to and Issued by hidden", {1, 1, 0, 0, 0}, {-1, -1, 0, 1, 2}},
    {"Purposes hidden", {0, 0, 1, 0, 0}, {0, 1, -1, 2, 3}},
    {"Issued by and Friendly name hidden", {0, 1, 0, 1, 0}, {0, -1, 1, -1, 2}},
    {"all but Expiration hidden", {1, 1, 1, 1, 0}, {-1, -1, -1, -1, 0}},
    {"all hidden: no cell at all", kHideAll, {-1, -1, -1, -1, -1}},
    {"a flag holding 2 hides like 1", {0, 0, 2, 0, 0}, {0, 1, -1, 2, 3}},
};

TEST(CellNumbering, Cases)
{
    for (const NumberingCase& c : kNumberingCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, pellavin::NumberCells(c.hide));
    }
}

// ---- Joining of purpose names

// The purposes cell as the dialog builds it: each name appended in turn.
template <typename String>
String JoinPurposeNames(const std::vector<String>& names, const String& separator)
{
    String text;
    // The index goes along because the separator depends on the position, not on whether the text
    // is still empty. That is how an empty first name still leads to a leading separator once the
    // second name is added.
    for (std::size_t i = 0; i < names.size(); ++i)
        pellavin::AppendPurposeName(text, i, separator, names[i]);
    return text;
}

// ... and as the ready-made chooser builds it: only the names it shows.
template <typename String>
String JoinShownPurposeNames(const std::vector<String>& names, const String& separator)
{
    // No index is passed here: an empty name adds neither text nor separator, so the text so far
    // is enough to tell whether a separator is due.
    String text;
    for (const String& name : names)
        pellavin::AppendShownPurposeName(text, separator, name);
    return text;
}

struct JoinCase
{
    const char* what;
    std::vector<std::string> names; // an identifier without a name gives ""
    std::string separator;
    std::string expected;
    std::string shown; // as the ready-made chooser joins them
};

// The two expected texts can differ only where a name is empty. For "Server Authentication", ""
// and "Client Authentication", the first way puts a separator before the second and the third
// name, hence two commas in a row. The second way skips the empty name and writes one. Neither way
// sorts or drops repeats.
const JoinCase kJoinCases[] = {
    {"two names in certificate order",
     {"Server Authentication", "Client Authentication"},
     ",",
     "Server Authentication,Client Authentication",
     "Server Authentication,Client Authentication"},
    {"the same two reversed stay reversed: no sorting",
     {"Client Authentication", "Server Authentication"},
     ",",
     "Client Authentication,Server Authentication",
     "Client Authentication,Server Authentication"},
    {"an unnamed identifier alone gives an empty cell", {""}, ",", "", ""},
    {"an unnamed identifier between two keeps both separators",
     {"Server Authentication", "", "Client Authentication"},
     ",",
     "Server Authentication,,Client Authentication",
     "Server Authentication,Client Authentication"},
    {"an unnamed identifier first: the text begins with the separator",
     {"", "Server Authentication"},
     ",",
     ",Server Authentication",
     "Server Authentication"},
    {"an unnamed identifier last: the text ends with the separator",
     {"Server Authentication", ""},
     ",",
     "Server Authentication,",
     "Server Authentication"},
    {"a repeated identifier repeats its name",
     {"Code Signing", "Code Signing"},
     ",",
     "Code Signing,Code Signing",
     "Code Signing,Code Signing"},
    {"an empty separator joins with nothing",
     {"Server Authentication", "Client Authentication"},
     "",
     "Server AuthenticationClient Authentication",
     "Server AuthenticationClient Authentication"},
    {"a longer separator is used as it is, no blank added",
     {"Code Signing", "Secure Email"},
     "; ",
     "Code Signing; Secure Email",
     "Code Signing; Secure Email"},
};

std::wstring Widen(const std::string& ascii)
{
    // Turns each byte into one wide character, which is right only for ASCII. Text beyond that
    // needs wide literals, as in the next test.
    return std::wstring(ascii.begin(), ascii.end());
}

// The same cases in both character types: a wide build joins exactly as a narrow one.
TEST(PurposeJoining, Cases)
{
    for (const JoinCase& c : kJoinCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, JoinPurposeNames(c.names, c.separator));
        // Names, separator and expected text are all widened, since the joining template takes a
        // single string type for both of its arguments.
        std::vector<std::wstring> names;
        for (const std::string& name : c.names)
            names.push_back(Widen(name));
        EXPECT_EQ(Widen(c.expected), JoinPurposeNames(names, Widen(c.separator)));
        EXPECT_EQ(c.shown, JoinShownPurposeNames(c.names, c.separator));
        EXPECT_EQ(Widen(c.shown), JoinShownPurposeNames(names, Widen(c.separator)));
    }
}

// Wide names and separators pass through untouched, pairs outside the basic plane included.
TEST(PurposeJoining, WideTextIsKeptAsItIs)
{
    // The empty name in the middle makes two separators meet. The key symbol takes two units where
    // wchar_t has 16 bits and one where it has 32, so joining must not depend on the number of
    // units.
    const std::vector<std::wstring> names = {L"\u0394\u03b9\u03ba\u03c4\u03c5\u03bf", L"",
                                             L"\U0001F511 \u93b5"};
    EXPECT_EQ(L"\u0394\u03b9\u03ba\u03c4\u03c5\u03bf\u061b\u061b\U0001F511 \u93b5",
              JoinPurposeNames(names, std::wstring(L"\u061b")));
}

// ---- Preselection

struct PreselectionCase
{
    const char* what;
    bool hasPreselected;
    bool matches;
    // The row's position counted from 0; it decides only when there is no preselection.
    int position;
    bool expected;
};

// Without a preselection the answer is position == 0, and with one it is the match result alone. A
// preselection that matches no row therefore leaves every row unselected; the first row does not
// step in.
const PreselectionCase kPreselectionCases[] = {
    {"no preselection: the first certificate", false, false, 0, true},
    {"no preselection: the second is not", false, false, 1, false},
    {"no preselection: the third is not", false, false, 2, false},
    {"no preselection: a match result is ignored", false, true, 1, false},
    {"preselected third certificate", true, true, 2, true},
    {"preselection replaces the first-row default", true, false, 0, false},
    {"preselection matching the first", true, true, 0, true},
    {"a second match is selected too", true, true, 1, true},
};

TEST(Preselection, Cases)
{
    for (const PreselectionCase& c : kPreselectionCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, pellavin::StartsSelected(c.hasPreselected, c.matches, c.position));
    }
}

// ---- Button shift

struct ShiftCase
{
    const char* what;
    // The view span belongs to the button that gets hidden, and its right edge is the one Cancel
    // has to reach.
    HorizontalSpan view, cancel, ok;
    ButtonShift expected;
};

// The shift is the distance between the right edges of the hidden button and Cancel: 341 - 274 =
// 67. Both remaining buttons move by it, 224 + 67 = 291 and 169 + 67 = 236. Lining up the left
// edges instead would give 279 - 224 = 55 and leave Cancel short of the edge, because the buttons
// differ in width.
const ShiftCase kShiftCases[] = {
    {"the template's buttons, in dialog units", {279, 341}, {224, 274}, {169, 219}, {67, 291, 236}},
    {"the same at a scale where the widths differ in pixels",
     {419, 512},
     {336, 411},
     {254, 329},
     {101, 437, 355}},
    {"Cancel already flush: nothing moves", {300, 341}, {291, 341}, {236, 286}, {0, 291, 236}},
};

TEST(ButtonShift, Cases)
{
    for (const ShiftCase& c : kShiftCases)
    {
        SCOPED_TRACE(c.what);
        const ButtonShift shift = pellavin::ShiftButtons(c.view, c.cancel, c.ok);
        EXPECT_EQ(c.expected.dx, shift.dx);
        EXPECT_EQ(c.expected.cancelLeft, shift.cancelLeft);
        EXPECT_EQ(c.expected.okLeft, shift.okLeft);
        // Cancel keeps its width and ends where the hidden button ended; the gap stays.
        EXPECT_EQ(c.view.right, shift.cancelLeft + (c.cancel.right - c.cancel.left));
        EXPECT_EQ(c.cancel.left - c.ok.right,
                  shift.cancelLeft - (shift.okLeft + (c.ok.right - c.ok.left)));
    }
}

// ---- Selection capture

struct CaptureCase
{
    const char* what;
    std::vector<bool> initial;
    int itemCount;
    std::vector<bool> listStates; // what the list reports for each row it has
    std::vector<bool> expected;
};

// The walk covers the smaller of the row count and the number of flags. Three rows against four
// flags rewrite the first three and keep the fourth; two rows against a single flag write only
// that one. Within the walk a cleared row overwrites a set flag, so an earlier selection does not
// linger.
const CaptureCase kCaptureCases[] = {
    {"every row is written, cleared ones included",
     {true, false, false},
     3,
     {false, true, true},
     {false, true, true}},
    {"an entry beyond the list's rows keeps its initial flag",
     {true, false, true, true},
     3,
     {false, true, false},
     {false, true, false, true}},
    {"an empty list changes nothing", {true, false}, 0, {}, {true, false}},
    {"the walk stops at the end of the sequence", {false}, 2, {true, true}, {true}},
};

TEST(SelectionCapture, Cases)
{
    for (const CaptureCase& c : kCaptureCases)
    {
        SCOPED_TRACE(c.what);
        std::vector<bool> selected = c.initial;
        std::vector<int> asked;
        pellavin::CaptureSelection(selected, c.itemCount,
                                   [&](int row)
                                   {
                                       asked.push_back(row);
                                       // The checked access throws if a row beyond the reported
                                       // states is asked for, so a walk that goes too far can't
                                       // pass unnoticed.
                                       return c.listStates.at(static_cast<std::size_t>(row));
                                   });
        EXPECT_EQ(c.expected, selected);
        // Taken from the initial flags rather than the captured ones, so the expected count
        // doesn't rest on the result being tested.
        const std::size_t rows = std::min(static_cast<std::size_t>(c.itemCount), c.initial.size());
        EXPECT_EQ(rows, asked.size());
        for (std::size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ(static_cast<int>(i), asked[i]) << "rows are asked once each, in order";
    }
}

// ---- Validity and purposes of the ready-made chooser's filters

struct ValidityCase
{
    const char* what;
    std::uint64_t notBefore, notAfter, now;
    pellavin::Validity expected;
};

// FILETIME ticks; the top bit set shows that nothing compares them as signed.
const std::uint64_t kHigh = std::uint64_t(1) << 63;

// Both ends belong to the period, so 100 and 200 are still valid while 99 and 201 are not. The
// start is compared first: with the ends reversed as 200 and 100, the moment 150 lies before the
// start and after the end, and comes out as NotYetValid. The end at 2^63 would be negative in a
// signed comparison, and 150 would then wrongly count as expired.
const ValidityCase kValidityCases[] = {
    {"inside", 100, 200, 150, pellavin::Validity::Valid},
    {"at its first tick", 100, 200, 100, pellavin::Validity::Valid},
    {"at its last tick", 100, 200, 200, pellavin::Validity::Valid},
    {"one tick before", 100, 200, 99, pellavin::Validity::NotYetValid},
    {"one tick after", 100, 200, 201, pellavin::Validity::Expired},
    {"one tick long", 100, 100, 100, pellavin::Validity::Valid},
    {"beyond 2^63 ticks", kHigh, kHigh + 10, kHigh + 11, pellavin::Validity::Expired},
    {"before an end beyond 2^63 ticks", 100, kHigh, 150, pellavin::Validity::Valid},
    // Ends the wrong way round: no moment is inside, and the start decides first.
    {"reversed, between the ends", 200, 100, 150, pellavin::Validity::NotYetValid},
    {"reversed, after both", 200, 100, 250, pellavin::Validity::Expired},
};

TEST(Validity, Cases)
{
    for (const ValidityCase& c : kValidityCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, pellavin::ClassifyValidity(c.notBefore, c.notAfter, c.now));
    }
}

struct PurposeFilterCase
{
    const char* what;
    // True stands for a certificate without usage information, which passes whatever is wanted. It
    // has to be kept apart from an empty usage list, which allows nothing.
    bool allPurposes;
    std::vector<std::string> usages;
    std::vector<std::string> wanted;
    bool expected;
};

// Object identifiers of the standard extended key usages: server authentication, client
// authentication, e-mail protection and, last, the one that stands for any usage.
const char* const kServer = "1.3.6.1.5.5.7.3.1";
const char* const kClient = "1.3.6.1.5.5.7.3.2";
const char* const kEmail = "1.3.6.1.5.5.7.3.4";
const char* const kAnyPurpose = "2.5.29.37.0";

// An empty wanted list lets everything through, even a certificate narrowed to no usage. Otherwise
// one common entry is enough, or anyExtendedKeyUsage among the usages. The last three cases fail
// if identifiers are compared by prefix: "1.3.6.1.5.5.7.3.21" begins with the text of kClient.
const PurposeFilterCase kPurposeFilterCases[] = {
    {"nothing wanted, usages narrowed to none", false, {}, {}, true},
    {"no usage information", true, {}, {kClient}, true},
    {"narrowed to none", false, {}, {kClient}, false},
    {"the one wanted", false, {kClient}, {kClient}, true},
    {"another one", false, {kServer}, {kClient}, false},
    {"the second usage is wanted", false, {kServer, kClient}, {kClient}, true},
    {"the second wanted is a usage", false, {kEmail}, {kClient, kEmail}, true},
    {"anyExtendedKeyUsage", false, {kServer, kAnyPurpose}, {kClient}, true},
    // Identifiers match as whole texts.
    {"a longer identifier", false, {"1.3.6.1.5.5.7.3.21"}, {kClient}, false},
    {"a shorter identifier", false, {"1.3.6.1.5.5.7.3"}, {kClient}, false},
    {"anyExtendedKeyUsage with a further number", false, {"2.5.29.37.0.1"}, {kClient}, false},
};

TEST(PurposeFilter, Cases)
{
    for (const PurposeFilterCase& c : kPurposeFilterCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, pellavin::AllowsAnyPurpose(c.allPurposes, c.usages, c.wanted));
    }
}

// ---- Fitting columns to what they hold

struct FitCase
{
    const char* what;
    std::vector<pellavin::ColumnNeed> needs; // {content, title}
    std::int32_t room;
    // Index of the identifying column, which takes spare room and is favoured when room is short;
    // -1 means there is none.
    int grow;
    std::vector<std::int32_t> expected;
};

// A column wants the larger of content and title. In the first case the wants are 100, 80, 120, 90
// and 75, together 465, and the spare 135 of 600 goes to column 0. In the case with 481 pixels,
// column 0 keeps 481 / 2 = 240; of the other 241, the last column takes the 80 it wants, and the
// remaining 161 split into 81 and 80. Once even the titles don't fit, the favour ends and all
// columns are levelled alike.
const FitCase kFitCases[] = {
    {"all fit: the room left goes to the growing column",
     {{100, 60}, {80, 60}, {120, 110}, {40, 90}, {70, 75}},
     600,
     0,
     {235, 80, 120, 90, 75}},
    {"all fit exactly", {{100, 60}, {80, 60}}, 180, 0, {100, 80}},
    {"a title wider than its column's content counts", {{10, 50}, {20, 30}}, 80, 1, {50, 30}},
    {"no growing column: what fits stays as it is", {{10, 20}, {30, 20}}, 200, -1, {20, 30}},
    {"too wide: the widest gives way first",
     {{300, 60}, {80, 60}, {100, 110}},
     400,
     0,
     {210, 80, 110}},
    {"too wide: the identifying column keeps half the room, the others level, the odd pixel "
     "to the left one",
     {{300, 60}, {250, 60}, {250, 60}, {80, 60}},
     481,
     0,
     {240, 81, 80, 80}},
    {"too wide: the identifying column whole before any other keeps more than its title",
     {{180, 60}, {250, 60}, {200, 110}, {90, 90}, {70, 75}},
     600,
     0,
     {180, 128, 127, 90, 75}},
    {"too wide: the identifying column cut at half the room when the others cannot fit",
     {{500, 200}, {300, 60}, {60, 60}},
     420,
     0,
     {210, 150, 60}},
    {"too wide: the identifying column takes what the others leave beyond half the room",
     {{600, 60}, {60, 60}, {40, 30}},
     500,
     0,
     {400, 60, 40}},
    {"the identifying column elsewhere: the favour goes with it",
     {{250, 60}, {180, 60}, {200, 110}},
     400,
     1,
     {110, 180, 110}},
    {"the identifying column's half never takes the others' titles",
     {{500, 60}, {300, 150}, {300, 150}},
     400,
     0,
     {100, 150, 150}},
    {"no identifying column: the widest give way first",
     {{300, 60}, {250, 60}, {80, 60}},
     401,
     -1,
     {161, 160, 80}},
    {"titles alone too wide: the widest titles are cut",
     {{500, 200}, {300, 150}, {60, 60}},
     300,
     0,
     {120, 120, 60}},
    {"no room at all", {{50, 40}, {60, 50}}, 0, 0, {0, 0}},
    {"negative room counts as none", {{50, 40}}, -5, 0, {0}},
    {"no columns", {}, 300, 0, {}},
};

TEST(ColumnFitting, Cases)
{
    for (const FitCase& c : kFitCases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<std::int32_t> widths = pellavin::FitColumnWidths(c.needs, c.room, c.grow);
        EXPECT_EQ(widths, c.expected);
    }
}

// Whatever the needs, nothing is wider than the room (no horizontal scroll
// bar), nothing is cut that could fit, a cut column keeps its title while the
// titles fit, and the identifying column is favoured.
TEST(ColumnFitting, NeverWiderThanTheRoomAndCutsOnlyWhatMust)
{
    // The fixed seed makes each run draw the same needs, so the round number in a failure's trace
    // is enough to find the case again.
    unsigned seed = 12345;
    auto next = [&seed](int limit)
    {
        // Relies on unsigned arithmetic wrapping around. The low 8 bits are shifted out because
        // they repeat after short periods in a generator of this kind. The limit must be positive,
        // as it is used as a divisor.
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<unsigned>(limit));
    };
    for (int round = 0; round < 2000; ++round)
    {
        // One to five columns; zero is left out because the checks below read column 0.
        std::vector<pellavin::ColumnNeed> needs(1 + next(5));
        std::int64_t wanted = 0;
        std::int64_t titles = 0;
        for (pellavin::ColumnNeed& need : needs)
        {
            // The braces fix the order of the two draws, content before title, so the sequence
            // doesn't vary between compilers.
            need = {next(400), next(150)};
            wanted += std::max(need.content, need.title);
            titles += need.title;
        }
        const std::int32_t room = next(900);
        const std::vector<std::int32_t> widths = pellavin::FitColumnWidths(needs, room, 0);
        SCOPED_TRACE(round);
        ASSERT_EQ(widths.size(), needs.size());
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < widths.size(); ++i)
        {
            sum += widths[i];
            const std::int32_t want = std::max(needs[i].content, needs[i].title);
            // A title is guaranteed only while all titles fit together; beyond that even titles
            // are cut.
            if (titles <= room)
            {
                EXPECT_GE(widths[i], needs[i].title) << "column " << i;
            }
            // When room is short no column may exceed its want, since that would take pixels from
            // one being cut. When all fit, none may fall below it.
            if (wanted > room)
            {
                EXPECT_LE(widths[i], want) << "column " << i;
            }
            else
            {
                EXPECT_GE(widths[i], want) << "column " << i;
            }
        }
        // Either way the widths add up to the room: cut columns use it to the last pixel, and when
        // all fit, column 0 takes what is left over.
        EXPECT_EQ(sum, wanted > room ? room : std::max<std::int64_t>(room, wanted));
        // While the titles fit, the identifying column (0) is cut below its want only
        // to half the room or to what the others' titles leave; and no other column
        // keeps more than its title while it is cut further.
        const std::int32_t want0 = std::max(needs[0].content, needs[0].title);
        if (titles <= room && widths[0] < want0)
        {
            const std::int64_t otherTitles = titles - needs[0].title;
            EXPECT_GE(widths[0], std::min<std::int64_t>(room / 2, room - otherTitles));
            // Only the titles of the others can push column 0 below half the room, so they must
            // then hold exactly their titles. With 400 pixels and two titles of 150, column 0 gets
            // 100 instead of 200.
            if (widths[0] < room / 2)
            {
                for (std::size_t j = 1; j < widths.size(); ++j)
                    EXPECT_EQ(widths[j], needs[j].title) << "column " << j;
            }
        }
        // Among the others, a column cut below what it may keep (its want while the
        // titles fit, else its title) is at least as wide as any column above its
        // floor: the widest give way first (all columns alike once titles are cut).
        for (std::size_t i = titles <= room ? 1 : 0; i < widths.size(); ++i)
        {
            // Column 0 is left out of this comparison while the titles fit, as it follows its own
            // rule above. Once they don't, it is levelled with the rest.
            const std::int32_t keep =
                titles <= room ? std::max(needs[i].content, needs[i].title) : needs[i].title;
            if (widths[i] >= keep)
                continue;
            for (std::size_t j = titles <= room ? 1 : 0; j < widths.size(); ++j)
            {
                const std::int32_t floor = titles <= room ? needs[j].title : 0;
                if (widths[j] > floor)
                {
                    // The one pixel of tolerance covers a rest that doesn't divide evenly: 255
                    // pixels for two columns become 128 and 127, and the narrower one is still
                    // correct.
                    EXPECT_GE(widths[i] + 1, widths[j]) << i << " against " << j;
                }
            }
        }
    }
}

} // namespace
