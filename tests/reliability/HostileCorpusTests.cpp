// Odd and hostile certificates shown through the real dialog with every
// column: each must list without a crash, show the cells that CryptoAPI and
// the locale give for the same input and nothing read past a buffer, keep row
// i and entry i on the same certificate, and give back every reference.
#include "PellavinDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "ReliabilitySupport.h"

using namespace pellavin::test;

namespace
{

// The values index the cells of a row read with all five columns shown. Hiding a column would
// shift the cells after it, so the literal checks run only in the test that hides none.
enum Cell
{
    kSubject,
    kIssuer,
    kPurposes,
    kFriendlyName,
    kExpiration,
};

const char* const kServer = "1.3.6.1.5.5.7.3.1";
const char* const kClient = "1.3.6.1.5.5.7.3.2";
const char* const kCode = "1.3.6.1.5.5.7.3.3";

// A fact about the cells of a one-certificate store that holds whatever
// CryptoAPI says, stated without it: it catches what the comparison with
// CryptoAPI cannot, a cell cut short or run long in the same way as the
// reference.
using Check = std::function<void(const std::vector<std::string>& cells)>;

Check CellIs(Cell cell, std::string text)
{
    // The lambda copies its arguments, because the check is stored in the case table and runs long
    // after CellIs has returned. The at() call throws on a row with too few cells, which fails the
    // test instead of reading past the vector.
    return [=](const std::vector<std::string>& cells)
    { ExpectSameText(cells.at(cell), text, "the literal cell"); };
}

// Texts that only the ANSI code page 1252 spells this way.
// A wide build shows the name itself; a narrow one what code page 1252 makes of it.
Check CellShowsName(Cell cell, std::wstring name, std::string in1252)
{
    // Both spellings are captured in either build; the casts to void keep the one not used from
    // raising a warning.
    return [=](const std::vector<std::string>& cells)
    {
#ifdef UNICODE
        (void)in1252;
        ExpectSameText(cells.at(cell), Utf8(name), "the cell in a wide build");
#else
        (void)name;
        // The narrow text depends on the ANSI code page of the machine, so under another code page
        // this check passes without comparing anything. The comparison with CryptoAPI still covers
        // the cell there.
        if (GetACP() == 1252)
            ExpectSameText(cells.at(cell), in1252, "the cell in code page 1252");
#endif
    };
}

Check CellHasLengthAndEnd(Cell cell, std::size_t length, std::string end)
{
    return [=](const std::vector<std::string>& cells)
    {
        const std::string& text = cells.at(cell);
        // The length counts bytes of the std::string, which equals characters only for ASCII text.
        // Use this check for such names alone; CJK goes through CellShowsName.
        EXPECT_EQ(text.size(), length);
        // The size is tested first because the subtraction is unsigned: for a text shorter than
        // the expected end it would wrap round and compare() would throw.
        EXPECT_TRUE(text.size() >= end.size() &&
                    text.compare(text.size() - end.size(), end.size(), end) == 0)
            << "the cell does not end in \"" << end << "\"";
    };
}

Check ExpiresOn(WORD year, WORD month, WORD day)
{
    SYSTEMTIME date = {};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    // The date is formatted here, while the case table is being built, so the locale must not
    // change between that moment and the showing of the dialog.
    return CellIs(kExpiration, ShortDate(date));
}

// A list of n usages has n - 1 separators, even where a usage has no name and leaves an empty
// place. That makes 999 for 1,000 usages, whatever the names are.
Check SeparatorsInPurposes(std::size_t count)
{
    return [=](const std::vector<std::string>& cells)
    {
        const std::string separator = ListSeparator();
        // An empty separator would be found at every position without moving the search on, and
        // the loop below would not end.
        ASSERT_FALSE(separator.empty());
        std::size_t found = 0;
        for (std::size_t at = cells.at(kPurposes).find(separator); at != std::string::npos;
             at = cells.at(kPurposes).find(separator, at + separator.size()))
            ++found;
        EXPECT_EQ(found, count);
    };
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    // The separator goes before each name but the first, and an empty name keeps its place: with a
    // comma as separator, "A", "" and "B" give "A,,B". The case of repeated usages relies on this
    // for its two unnamed identifiers.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i ? ListSeparator() : std::string()) + names[i];
    return text;
}

std::vector<std::string> ThousandUsages()
{
    std::vector<std::string> identifiers;
    // Odd positions get the server usage and even ones a made-up identifier ending in the
    // position, from 1.2.3.4.0 to 1.2.3.4.998. Named and unnamed usages thus alternate, 500 of
    // each.
    for (int i = 0; i < 1000; ++i)
        identifiers.push_back(i % 2 ? kServer : "1.2.3.4." + std::to_string(i));
    return identifiers;
}

// A text of that many characters, different all along, with "<end>" last.
std::wstring LongWide(std::size_t length)
{
    std::wstring text;
    for (std::size_t i = 0; text.size() < length; ++i)
        text += std::to_wstring(i) + L' ';
    // Makes room for the five characters of "<end>", so the result has exactly the requested
    // length, which must be at least 5. The running numbers before it show where a cell was cut or
    // repeated, which a text of one repeated letter would hide.
    text.resize(length - 5);
    return text + L"<end>";
}

using Decorate = std::function<bool(PCCERT_CONTEXT)>;

// The bytes are kept by value and passed with their exact count, so a case can give a property
// with an odd size, no NUL or no content at all.
Decorate FriendlyName(std::vector<BYTE> bytes)
{
    return [=](PCCERT_CONTEXT context)
    { return SetFriendlyNameBytes(context, bytes.data(), static_cast<DWORD>(bytes.size())); };
}

Decorate UsageProperty(std::vector<std::string> identifiers)
{
    return [=](PCCERT_CONTEXT context) { return SetUsageProperty(context, identifiers); };
}

// Takes the encoded value as it stands, so that a case can set one that does not decode or has 0
// bytes, which a list of identifiers could not express.
Decorate UsagePropertyBytes(std::vector<BYTE> bytes)
{
    return [=](PCCERT_CONTEXT context) { return SetUsagePropertyBytes(context, bytes); };
}

struct CorpusCase
{
    const char* description;
    std::vector<const char*> certificates; // the store's content, added in this order
    // May be left empty, which the tests check before calling it; the certificates then keep the
    // properties they were added with.
    Decorate decorate;                     // properties set on each of them
    // Left empty where the right text depends on CryptoAPI, and for stores of two certificates.
    // Such cases rest on the comparison with CryptoAPI alone.
    std::vector<Check> checks;             // on the cells of a single row
};

// Builds the table that both tests walk. The friendly names show the rule for sizes: one byte is
// half a wide character and gives an empty cell, and seven bytes give "Odd" with the last half
// dropped. 32,768 characters without a NUL and 32,767 with one both fill 65,536 bytes, so the
// expected lengths differ by one. To add a case, give it literal checks only if its text is
// certain without asking CryptoAPI.
std::vector<CorpusCase> Cases()
{
    // The text expected when neither the extension nor the property names a usage, which is not
    // the same as a usage without a name: that one gives an empty cell.
    const std::string all = "<All>";
    return {
        // Names, through CertGetNameString of the build.
        {"subject and issuer empty", {"name-empty-both"}, {}, {CellIs(kSubject, "")}},
        {"subject empty", {"name-empty-subject"}, {}, {}},
        {"issuer empty", {"name-empty-issuer"}, {}, {}},
        {"common names of no character", {"name-empty-common-name"}, {}, {}},
        {"names of one character",
         {"name-one-character"},
         {},
         {CellIs(kSubject, "X"), CellIs(kIssuer, "Y")}},
        {"subject of 64 KiB",
         {"name-64k-subject"},
         {},
         {CellHasLengthAndEnd(kSubject, 65536, "<end>")}},
        {"issuer of 64 KiB",
         {"name-64k-issuer"},
         {},
         {CellHasLengthAndEnd(kIssuer, 65536, "<end>")}},
        {"subject of 64 KiB of CJK",
         {"name-64k-cjk"},
         {},
         {CellShowsName(kSubject, std::wstring(21846, L'\u6771'), std::string(21846, '?'))}},
        {"Latin-1 subject, Teletex issuer",
         {"name-latin1"},
         {},
         {CellShowsName(kSubject, L"Zo\u00eb \u00d1and\u00fa \u00c6r\u00f8sk\u00f8bing",
                        "Zo\xEB \xD1"
                        "and\xFA \xC6r\xF8sk\xF8"
                        "bing")}},
        {"Greek subject, BMPString issuer", {"name-greek"}, {}, {}},
        {"CJK names", {"name-cjk"}, {}, {}},
        {"emoji outside the BMP", {"name-emoji"}, {}, {}},
        {"a NUL inside the subject", {"name-embedded-nul"}, {}, {}},
        {"invalid UTF-8", {"name-invalid-utf8"}, {}, {}},
        {"a lone surrogate", {"name-lone-surrogate"}, {}, {}},
        {"PrintableString with bytes above 0x7F", {"name-printable-high-bytes"}, {}, {}},
        // Usage lists in the extension.
        {"no usage extension", {"eku-absent"}, {}, {CellIs(kPurposes, all)}},
        {"a usage extension without identifiers",
         {"eku-empty-extension"},
         {},
         {CellIs(kPurposes, all)}},
        {"one usage", {"eku-one"}, {}, {CellIs(kPurposes, "Server Authentication")}},
        {"1,000 usages", {"eku-thousand"}, {}, {SeparatorsInPurposes(999)}},
        {"an identifier of 8,017 characters", {"eku-long-identifier"}, {}, {CellIs(kPurposes, "")}},
        {"an arc beyond 64 bits", {"eku-huge-arc"}, {}, {}},
        {"repeated usages",
         {"eku-repeated"},
         {},
         {CellIs(kPurposes, Joined({"Server Authentication", "Server Authentication", "", "",
                                    "Client Authentication", "Server Authentication"}))}},
        {"a usage extension that does not decode", {"eku-malformed"}, {}, {}},
        {"a critical usage extension", {"eku-critical"}, {}, {CellIs(kPurposes, "Code Signing")}},
        {"two usage extensions", {"eku-two-extensions"}, {}, {}},
        // Usages in CERT_ENHKEY_USAGE_PROP_ID.
        {"usage property instead of the extension",
         {"eku-absent"},
         UsageProperty({kServer, kClient}),
         {CellIs(kPurposes, Joined({"Server Authentication", "Client Authentication"}))}},
        {"usage property with no identifier",
         {"eku-absent"},
         SetEmptyUsageProperty,
         {CellIs(kPurposes, all)}},
        {"usage property over an extension", {"eku-one"}, UsageProperty({kCode}), {}},
        {"usage property with no identifier over an extension",
         {"eku-one"},
         SetEmptyUsageProperty,
         {}},
        {"usage property of 1,000 identifiers",
         {"eku-absent"},
         UsageProperty(ThousandUsages()),
         {SeparatorsInPurposes(999)}},
        {"usage property that does not decode",
         {"eku-absent"},
         UsagePropertyBytes({0x30, 0x05, 0x06, 0x03, 0x2b}),
         {}},
        {"usage property of 0 bytes", {"eku-one"}, UsagePropertyBytes({}), {}},
        // Friendly names: the property's size, not a NUL, ends the text.
        {"friendly name of 0 bytes", {"plain"}, FriendlyName({}), {CellIs(kFriendlyName, "")}},
        {"friendly name of 1 byte", {"plain"}, FriendlyName({'A'}), {CellIs(kFriendlyName, "")}},
        {"friendly name of an odd number of bytes",
         {"plain"},
         FriendlyName({'O', 0, 'd', 0, 'd', 0, 'X'}),
         {CellIs(kFriendlyName, "Odd")}},
        {"friendly name without its NUL",
         {"plain"},
         FriendlyName(WideBytes(L"NoTerminator", false)),
         {CellIs(kFriendlyName, "NoTerminator")}},
        {"friendly name with a NUL inside",
         {"plain"},
         FriendlyName(WideBytes(std::wstring(L"Before\0After", 12), true)),
         {CellIs(kFriendlyName, "Before")}},
        {"friendly name of 64 KiB without its NUL",
         {"plain"},
         FriendlyName(WideBytes(LongWide(32768), false)),
         {CellHasLengthAndEnd(kFriendlyName, 32768, "<end>")}},
        {"friendly name of 64 KiB with its NUL",
         {"plain"},
         FriendlyName(WideBytes(LongWide(32767), true)),
         {CellHasLengthAndEnd(kFriendlyName, 32767, "<end>")}},
        {"Latin-1 friendly name",
         {"plain"},
         FriendlyName(WideBytes(L"Zo\u00eb \u00d1and\u00fa", true)),
         {CellShowsName(kFriendlyName, L"Zo\u00eb \u00d1and\u00fa",
                        "Zo\xEB \xD1"
                        "and\xFA")}},
        {"Greek friendly name",
         {"plain"},
         FriendlyName(WideBytes(L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", true)),
         {}},
        {"CJK friendly name", {"plain"}, FriendlyName(WideBytes(L"\u6771\u4eac", true)), {}},
        {"emoji friendly name",
         {"plain"},
         FriendlyName(WideBytes(L"Party \xD83C\xDF89", true)),
         {}},
        {"friendly name of a lone surrogate",
         {"plain"},
         FriendlyName(WideBytes(L"\xD800x", true)),
         {}},
        // End of validity, as the certificate stores it in UTC.
        {"ends in 1950 (UTCTime)", {"expiry-1950"}, {}, {ExpiresOn(1950, 12, 31)}},
        {"ends in 1949 (GeneralizedTime)",
         {"expiry-1949-generalized"},
         {},
         {ExpiresOn(1949, 12, 31)}},
        {"ends on the last day of 2049 (UTCTime)",
         {"expiry-2049-utc"},
         {},
         {ExpiresOn(2049, 12, 31)}},
        {"ends on the first day of 2050 (GeneralizedTime)",
         {"expiry-2050-generalized"},
         {},
         {ExpiresOn(2050, 1, 1)}},
        {"2049 in a GeneralizedTime", {"expiry-2049-generalized"}, {}, {ExpiresOn(2049, 12, 31)}},
        {"ends on 9999-12-31", {"expiry-9999"}, {}, {ExpiresOn(9999, 12, 31)}},
        {"ends at the first instant of FILETIME", {"expiry-1601"}, {}, {ExpiresOn(1601, 1, 1)}},
        {"ends at 00:30 UTC on the first of a month",
         {"expiry-month-start"},
         {},
         {ExpiresOn(2031, 3, 1)}},
        {"ends at 00:30 UTC on the first of a year",
         {"expiry-year-start"},
         {},
         {ExpiresOn(2049, 1, 1)}},
        {"ends on a leap day", {"expiry-leap-day"}, {}, {ExpiresOn(2096, 2, 29)}},
        // Certificates that compare equal.
        {"two certificates with the same issuer and serial number",
         {"twin-one", "twin-two"},
         {},
         {}},
        {"the same certificate twice", {"plain", "plain"}, {}, {}},
        {"serial number 0", {"serial-zero"}, {}, {}},
        {"a negative serial number", {"serial-negative"}, {}, {}},
        {"a serial number of 100 bytes", {"serial-long"}, {}, {}},
    };
}

TEST(HostileCorpus, EachCertificateShowsItsCellsAndIsReleased)
{
    const std::vector<CorpusCase> cases = Cases();
    for (const CorpusCase& test : cases)
    {
        SCOPED_TRACE(test.description);
        ReportCase(test.description);
        UniqueStore store = MakeMemoryStore();
        for (const char* name : test.certificates)
        {
            // Lives for one pass of the loop only, so the test's own reference is gone before the
            // dialog opens and cannot be mistaken for one that the dialog kept.
            UniqueCert added = AddHostile(store.get(), name);
            if (added && test.decorate)
            {
                EXPECT_TRUE(test.decorate(added.get())) << "the property was not set";
            }
        }
        {
            // The inner block destroys the dialog before the references are checked below, so that
            // anything it holds until its destructor has been given back by then. The dialog gets
            // the bare store handle, and the store stays owned by the test and outlives it.
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            // No list has -1 columns, so the check below also fails if the callback did not run.
            int columns = -1;
            std::vector<ShownRow> rows;
            DirtyHeap();
            // The callback copies the cells out while the list window exists. The comparison runs
            // after the dialog has closed, on these copies and the entries left in dlg.
            EXPECT_EQ(ShowDialog(dlg,
                                 [&](HWND, HWND list)
                                 {
                                     columns = ColumnCount(list);
                                     rows = ReadRows(list, 5);
                                 }),
                      IDOK);
            EXPECT_EQ(columns, 5);
            EXPECT_EQ(ExpectRowsMatchEntries(dlg, store.get(), rows, kAllColumns), 0);
            // The literal checks describe a store of one certificate, so stores that list two rows
            // skip them.
            if (rows.size() == 1)
            {
                for (const Check& check : test.checks)
                    check(rows[0].cells);
            }
        }
        // Hands the store over, so the test keeps no handle to it that could hide or outlast an
        // unreleased reference.
        ExpectAllReleased(std::move(store), test.description);
    }
    ReportFigure("corpus-cases", static_cast<double>(cases.size()));
}

// Every hostile certificate in one store, under each of the 32 sets of hidden
// columns, with several rows selected and some cleared again.
TEST(HostileCorpus, OneStoreOfAllUnderEveryColumnSet)
{
    const std::vector<CorpusCase> cases = Cases();
    for (unsigned mask = 0; mask < 32; ++mask)
    {
        Hidden hidden;
        // Bit n of the mask hides column n. Mask 5, binary 00101, hides columns 0 and 2, the
        // subject and the purposes, and leaves three visible. Mask 0 hides nothing and mask 31
        // hides all five, so the dialog is also shown with no column at all.
        for (int column = 0; column < 5; ++column)
            hidden[column] = (mask >> column & 1) != 0;
        SCOPED_TRACE(Describe(hidden));
        ReportCase(Describe(hidden));
        const int visible = 5 - __builtin_popcount(mask);

        // The store is built anew for each mask, because the check at the end of the pass takes it
        // away.
        UniqueStore store = MakeMemoryStore();
        for (const CorpusCase& test : cases)
        {
            for (const char* name : test.certificates)
            {
                UniqueCert added = AddHostile(store.get(), name);
                // The result is not checked here, since the test above already expects each
                // property to be set. A fixture used by several cases is added once for each of
                // them, with that case's property.
                if (added && test.decorate)
                    test.decorate(added.get());
            }
        }
        {
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bMultiSelect = true;
            ApplyHidden(dlg, hidden);
            int columns = -1;
            std::vector<ShownRow> rows;
            DirtyHeap();
            EXPECT_EQ(ShowDialog(dlg,
                                 [&](HWND, HWND list)
                                 {
                                     columns = ColumnCount(list);
                                     // A list view takes index -1 as all items. Clearing rows 0,
                                     // 3, 6 and so on afterwards leaves two of every three
                                     // selected: of seven rows, 1, 2, 4 and 5 remain. Selecting
                                     // and clearing both happen before the rows are read.
                                     SetSelected(list, -1, true);
                                     for (int row = 0; row < ItemCount(list); row += 3)
                                         SetSelected(list, row, false);
                                     // Reads only as many cells as there are visible columns, so a
                                     // cell's index here is its place among those and not a value
                                     // of Cell.
                                     rows = ReadRows(list, visible);
                                 }),
                      IDOK);
            EXPECT_EQ(columns, visible);
            // The set of hidden columns goes along so that the cells can be matched to the right
            // columns. The literal checks of the cases are not used here.
            EXPECT_EQ(ExpectRowsMatchEntries(dlg, store.get(), rows, hidden), 0);
        }
        ExpectAllReleased(std::move(store), Describe(hidden));
    }
    ReportFigure("column-set-cases", 32);
}

} // namespace
