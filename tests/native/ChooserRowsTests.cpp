#include "ChooserRows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using pellavin::ChooserRows;
using pellavin::Column;
using pellavin::kColumnCount;
using pellavin::kExpiration;
using pellavin::kFriendlyName;
using pellavin::kIssuedBy;
using pellavin::kIssuedTo;
using pellavin::kPurposes;
using pellavin::RowTexts;
using pellavin::TextMatch;

namespace
{

// A store of known certificates, in store order: entry i is kStore[i]. The
// expiry dates as text would sort otherwise than by date.
struct Known
{
    const char* issuedTo;
    const char* issuedBy;
    const char* purposes;
    const char* friendlyName;
    const char* expiration; // as a short date shows it
    std::uint64_t expiry;   // the date, as a number that grows with time
};
const Known kStore[] = {
    {"Maria Jensen", "Contoso CA", "Client Authentication", "work", "1/3/2030", 20300103},
    {"alice", "Contoso CA", "Secure Email", "", "12/1/2029", 20291201},
    {"Bob Ng", "Fabrikam Root", "<All>", "Bob", "2/2/2031", 20310202},
    {"ALICE", "Fabrikam Root", "Client Authentication, Secure Email", "", "1/3/2030", 20300103},
    {"Zoë", "Contoso CA", "Code Signing", "signing", "10/10/2028", 20281010},
};
constexpr std::size_t kEntries = sizeof(kStore) / sizeof(kStore[0]);

std::string Fold(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

ChooserRows<char> MakeRows(std::vector<bool> selected = {})
{
    ChooserRows<char> rows;
    for (std::size_t i = 0; i < kEntries; ++i)
    {
        const Known& k = kStore[i];
        RowTexts<char> texts;
        texts.shown = {k.issuedTo, k.issuedBy, k.purposes, k.friendlyName, k.expiration};
        for (int c = 0; c < kColumnCount; ++c)
            texts.folded[c] = Fold(texts.shown[c]);
        rows.Add(texts, k.expiry, static_cast<int>(i) % 3, i < selected.size() && selected[i]);
    }
    return rows;
}

std::vector<long> Shown(const ChooserRows<char>& rows)
{
    std::vector<long> entries;
    for (std::size_t row = 0; row < rows.RowCount(); ++row)
        entries.push_back(rows.EntryOfRow(static_cast<long>(row)));
    return entries;
}

// Row and entry name each other both ways; hidden entries have no row.
void ExpectMappingHolds(const ChooserRows<char>& rows)
{
    std::vector<bool> shown(rows.EntryCount(), false);
    for (std::size_t row = 0; row < rows.RowCount(); ++row)
    {
        const long entry = rows.EntryOfRow(static_cast<long>(row));
        ASSERT_GE(entry, 0);
        EXPECT_EQ(rows.RowOfEntry(static_cast<std::size_t>(entry)), static_cast<long>(row));
        shown[static_cast<std::size_t>(entry)] = true;
    }
    for (std::size_t entry = 0; entry < rows.EntryCount(); ++entry)
    {
        if (!shown[entry])
        {
            EXPECT_EQ(rows.RowOfEntry(entry), -1) << "entry " << entry;
        }
    }
    EXPECT_EQ(rows.EntryOfRow(-1), -1);
    EXPECT_EQ(rows.EntryOfRow(static_cast<long>(rows.RowCount())), -1);
}

// ---- Searches and sorts over the store

struct ViewCase
{
    const char* what;
    std::string query; // folded, as the dialog folds what was typed
    Column sortBy;     // kColumnCount: store order
    bool ascending;
    std::vector<long> expected; // entries, row by row
};

const ViewCase kViewCases[] = {
    {"no search, no sort: store order", "", kColumnCount, true, {0, 1, 2, 3, 4}},
    {"a name in either case finds both", "alice", kColumnCount, true, {1, 3}},
    {"anywhere in the text", "ens", kColumnCount, true, {0}},
    {"any visible cell: the issuer", "fabrikam", kColumnCount, true, {2, 3}},
    {"any visible cell: a purpose inside a list", "secure", kColumnCount, true, {1, 3}},
    {"any visible cell: the friendly name", "signing", kColumnCount, true, {4}},
    {"any visible cell: the date as shown", "1/3/2030", kColumnCount, true, {0, 3}},
    {"a letter outside ASCII as folded", "zoë", kColumnCount, true, {4}},
    {"nothing matches: no rows", "nobody", kColumnCount, true, {}},
    {"Issued to ascending, case folded, ties in store order", "", kIssuedTo, true, {1, 3, 2, 0, 4}},
    {"Issued to descending, ties still in store order", "", kIssuedTo, false, {4, 0, 2, 1, 3}},
    {"Issued by ascending, ties in store order", "", kIssuedBy, true, {0, 1, 4, 2, 3}},
    {"Issued by descending", "", kIssuedBy, false, {2, 3, 0, 1, 4}},
    {"Purposes ascending", "", kPurposes, true, {2, 0, 3, 4, 1}},
    {"Friendly name ascending: empty first", "", kFriendlyName, true, {1, 3, 2, 4, 0}},
    {"Expiration by date, not by text", "", kExpiration, true, {4, 1, 0, 3, 2}},
    {"Expiration descending, equal dates in store order", "", kExpiration, false, {2, 0, 3, 1, 4}},
    {"a search within a sort", "contoso", kExpiration, true, {4, 1, 0}},
    {"a search within a descending sort", "fabrikam", kIssuedTo, false, {2, 3}},
};

TEST(ChooserRows, SearchesAndSortsShowTheEntriesExpected)
{
    for (const ViewCase& test : kViewCases)
    {
        SCOPED_TRACE(test.what);
        // The sort first, then the search, and the other way round: the same rows.
        ChooserRows<char> sortedFirst = MakeRows();
        sortedFirst.Sort(test.sortBy, test.ascending);
        sortedFirst.Search(test.query);
        EXPECT_EQ(Shown(sortedFirst), test.expected);
        ExpectMappingHolds(sortedFirst);

        ChooserRows<char> searchedFirst = MakeRows();
        searchedFirst.Search(test.query);
        searchedFirst.Sort(test.sortBy, test.ascending);
        EXPECT_EQ(Shown(searchedFirst), test.expected);
        ExpectMappingHolds(searchedFirst);
        EXPECT_EQ(searchedFirst.SortColumn(), test.sortBy);
        EXPECT_EQ(searchedFirst.SortsAscending(), test.ascending);
    }
}

// Clearing the search shows every entry again, in the sort's order.
TEST(ChooserRows, ClearingTheSearchShowsAllAgain)
{
    ChooserRows<char> rows = MakeRows();
    rows.Sort(kExpiration, true);
    rows.Search("alice");
    rows.Search("");
    EXPECT_EQ(Shown(rows), (std::vector<long>{4, 1, 0, 3, 2}));
    rows.Sort(kColumnCount, true);
    EXPECT_EQ(Shown(rows), (std::vector<long>{0, 1, 2, 3, 4}));
}

// ---- Selection, per entry

struct SelectionCase
{
    const char* what;
    std::vector<bool> selectedAtStart;
    std::vector<std::string> queries; // typed in turn
    std::vector<bool> expected;       // by entry, after the last
};

const SelectionCase kSelectionCases[] = {
    {"a sort alone keeps every flag",
     {false, true, false, true, false},
     {},
     {false, true, false, true, false}},
    {"a search keeps the flags of what it shows",
     {true, true, false, true, false},
     {"alice"},
     {false, true, false, true, false}},
    {"a hidden entry stays unselected once shown again",
     {true, true, false, false, false},
     {"bob", ""},
     {false, false, false, false, false}},
    {"a search that shows everything deselects nothing",
     {true, false, false, false, true},
     {"", "o"},
     {true, false, false, false, true}},
};

TEST(ChooserRows, ASearchDeselectsWhatItHides)
{
    for (const SelectionCase& test : kSelectionCases)
    {
        SCOPED_TRACE(test.what);
        ChooserRows<char> rows = MakeRows(test.selectedAtStart);
        rows.Sort(kIssuedTo, false);
        for (const std::string& query : test.queries)
            rows.Search(query);
        EXPECT_EQ(rows.Selection(), test.expected);
        for (std::size_t entry = 0; entry < kEntries; ++entry)
            EXPECT_EQ(rows.IsSelected(entry), test.expected[entry]) << "entry " << entry;
    }
}

TEST(ChooserRows, SelectingGoesByEntryWhateverTheRow)
{
    ChooserRows<char> rows = MakeRows();
    rows.Sort(kExpiration, false);
    // Row 0 shows entry 2 now; selecting entry 2 is what the row stands for.
    ASSERT_EQ(rows.EntryOfRow(0), 2);
    rows.Select(static_cast<std::size_t>(rows.EntryOfRow(0)), true);
    EXPECT_EQ(rows.Selection(), (std::vector<bool>{false, false, true, false, false}));
    rows.Select(99, true); // out of range: nothing
    EXPECT_FALSE(rows.IsSelected(99));
}

// ---- Texts

TEST(ChooserRows, KeepsEachEntrysTextsAndImage)
{
    ChooserRows<char> rows = MakeRows();
    rows.Sort(kIssuedTo, true);
    for (std::size_t entry = 0; entry < kEntries; ++entry)
    {
        EXPECT_EQ(rows.CellText(entry, kIssuedTo), kStore[entry].issuedTo);
        EXPECT_EQ(rows.CellText(entry, kExpiration), kStore[entry].expiration);
        EXPECT_EQ(rows.Image(entry), static_cast<int>(entry) % 3);
    }
    EXPECT_EQ(rows.CellText(kEntries, kIssuedTo), "");
    EXPECT_EQ(rows.CellText(0, kColumnCount), "");
}

// A text changed after the fill counts from the next search or sort.
TEST(ChooserRows, AChangedTextIsSearchedAndSortedByItsNewValue)
{
    ChooserRows<char> rows = MakeRows();
    rows.SetCellText(4, kIssuedTo, "Aaron", "aaron");
    EXPECT_EQ(rows.CellText(4, kIssuedTo), "Aaron");
    rows.Sort(kIssuedTo, true);
    EXPECT_EQ(rows.EntryOfRow(0), 4);
    rows.Search("aaron");
    EXPECT_EQ(Shown(rows), (std::vector<long>{4}));
}

// The wide model, as the Unicode builds use it, searches the same way.
TEST(ChooserRows, WideTextsSearchAndSortAlike)
{
    ChooserRows<wchar_t> rows;
    const wchar_t* names[][2] = {{L"Zoë", L"zoë"}, {L"東京", L"東京"}, {L"alice", L"alice"}};
    for (const auto& name : names)
    {
        RowTexts<wchar_t> texts;
        texts.shown[kIssuedTo] = name[0];
        texts.folded[kIssuedTo] = name[1];
        rows.Add(texts, 0, 0, false);
    }
    rows.Search(L"京");
    ASSERT_EQ(rows.RowCount(), 1u);
    EXPECT_EQ(rows.EntryOfRow(0), 1);
    rows.Search(L"");
    rows.Sort(kIssuedTo, true);
    EXPECT_EQ(rows.EntryOfRow(0), 2);
    EXPECT_EQ(rows.EntryOfRow(1), 0);
    EXPECT_EQ(rows.EntryOfRow(2), 1);
}

// ---- Sorting by the keys of the user's language

// Names in store order with the keys a language might give them: their
// order as keys differs from their order as text, a key byte of 0x80 and
// above comes after every byte below it, and a key that begins another comes
// first. "Emile" and "émile" have one key: case and accent aside, they tie.
struct Keyed
{
    const char* name;
    std::string key;
};
const Keyed kKeyed[] = {
    {"Zoë", "\x7f\x01"},       // 0: last but one as keys, after every Latin letter
    {"émile", "\x20\x30"},     // 1
    {"Élise", "\x20\x10"},     // 2
    {"Emile", "\x20\x30"},     // 3: ties with 1
    {"Дмитрий", "\x90\x05"},   // 4: a byte above 0x7f: last
    {"Eve", "\x20"},           // 5: begins the keys of 1, 2 and 3: first of them
    {"aaron", "\x10\x40\x40"}, // 6
};
constexpr std::size_t kKeyedEntries = sizeof(kKeyed) / sizeof(kKeyed[0]);

struct KeyedRows
{
    ChooserRows<char> rows;
    std::map<std::string, int> keysMade; // by text

    KeyedRows()
    {
        for (const Keyed& k : kKeyed)
        {
            RowTexts<char> texts;
            texts.shown[kIssuedTo] = k.name;
            texts.folded[kIssuedTo] = Fold(k.name);
            texts.shown[kIssuedBy] = k.name;
            texts.folded[kIssuedBy] = Fold(k.name);
            rows.Add(texts, 100 - rows.EntryCount(), 0, false);
        }
        rows.SetSortKeyMaker(
            [this](const std::string& shown)
            {
                ++keysMade[shown];
                for (const Keyed& k : kKeyed)
                {
                    if (shown == k.name)
                        return k.key;
                }
                return std::string();
            });
    }
};

struct KeyedSortCase
{
    const char* what;
    Column sortBy;
    bool ascending;
    std::vector<long> expected;
};
const KeyedSortCase kKeyedSortCases[] = {
    {"ascending by key, ties in store order", kIssuedTo, true, {6, 5, 2, 1, 3, 0, 4}},
    {"descending by key, ties still in store order", kIssuedTo, false, {4, 0, 1, 3, 2, 5, 6}},
    {"another column keys the same way", kIssuedBy, true, {6, 5, 2, 1, 3, 0, 4}},
    {"Expiration by date, keys or not", kExpiration, true, {6, 5, 4, 3, 2, 1, 0}},
};

TEST(ChooserRows, SortsByTheKeysItIsGivenComparedAsBytes)
{
    for (const KeyedSortCase& test : kKeyedSortCases)
    {
        SCOPED_TRACE(test.what);
        KeyedRows keyed;
        keyed.rows.Sort(test.sortBy, test.ascending);
        EXPECT_EQ(Shown(keyed.rows), test.expected);
        ExpectMappingHolds(keyed.rows);
    }
}

// Filling makes no key; a column's first sort makes one per cell, later
// sorts none, and a changed text gets a new key at the next sort.
TEST(ChooserRows, MakesEachKeyOnceWhenItsColumnIsFirstSorted)
{
    KeyedRows keyed;
    EXPECT_TRUE(keyed.keysMade.empty());
    keyed.rows.Sort(kExpiration, true);
    EXPECT_TRUE(keyed.keysMade.empty()) << "Expiration sorts by date";
    keyed.rows.Sort(kIssuedTo, true);
    keyed.rows.Sort(kIssuedTo, false);
    keyed.rows.Search("e");
    keyed.rows.Sort(kIssuedTo, true);
    for (const Keyed& k : kKeyed)
        EXPECT_EQ(keyed.keysMade[k.name], 1) << k.name;

    keyed.rows.SetCellText(6, kIssuedTo, "Zoë", "zoë");
    keyed.rows.Search("");
    keyed.rows.Sort(kIssuedTo, true);
    EXPECT_EQ(keyed.keysMade["Zoë"], 2);
    EXPECT_EQ(keyed.keysMade["aaron"], 1);
    // Entry 6 now ties with entry 0, after it in store order.
    EXPECT_EQ(Shown(keyed.rows), (std::vector<long>{5, 2, 1, 3, 0, 6, 4}));
}

// ---- Finding a row by the start of its text, as the list's type-ahead asks

struct FindCase
{
    const char* what;
    Column sortBy; // kColumnCount: store order
    bool ascending;
    std::string query; // folded
    std::string text;  // folded, looked for
    long start;
    bool wrap;
    TextMatch match;
    long expected; // row
};
// Rows in store order: Maria Jensen, alice, Bob Ng, ALICE, Zoë. Sorted by
// Issued to ascending: alice, ALICE, Bob Ng, Maria Jensen, Zoë.
const FindCase kFindCases[] = {
    {"a prefix from the top", kColumnCount, true, "", "b", 0, false, TextMatch::kBeginsWith, 2},
    {"folded: either case", kColumnCount, true, "", "al", 0, false, TextMatch::kBeginsWith, 1},
    {"from start on: the start itself counts", kColumnCount, true, "", "al", 1, false,
     TextMatch::kBeginsWith, 1},
    {"from after the first match", kColumnCount, true, "", "al", 2, false, TextMatch::kBeginsWith,
     3},
    {"past the last match, without wrap", kColumnCount, true, "", "al", 4, false,
     TextMatch::kBeginsWith, -1},
    {"past the last match, wrapping to the top", kColumnCount, true, "", "al", 4, true,
     TextMatch::kBeginsWith, 1},
    {"wrapping stops before the start", kColumnCount, true, "", "q", 2, true,
     TextMatch::kBeginsWith, -1},
    {"a letter outside ASCII", kColumnCount, true, "", "zo\xc3\xab", 0, false,
     TextMatch::kBeginsWith, 4},
    {"in the order the rows are shown", kIssuedTo, true, "", "m", 0, false, TextMatch::kBeginsWith,
     3},
    {"descending", kIssuedTo, false, "", "al", 0, false, TextMatch::kBeginsWith, 3},
    {"among the rows the search keeps", kColumnCount, true, "contoso", "z", 0, false,
     TextMatch::kBeginsWith, 2},
    {"whole text only", kColumnCount, true, "", "alice", 0, false, TextMatch::kWhole, 1},
    {"whole text: a prefix is not enough", kColumnCount, true, "", "ali", 0, false,
     TextMatch::kWhole, -1},
    {"a start out of the rows starts at the top", kColumnCount, true, "", "bob", 99, false,
     TextMatch::kBeginsWith, 2},
    {"nothing begins so", kColumnCount, true, "", "x", 0, true, TextMatch::kBeginsWith, -1},
};

TEST(ChooserRows, FindsTheRowWhoseTextBeginsWithWhatWasTyped)
{
    for (const FindCase& test : kFindCases)
    {
        SCOPED_TRACE(test.what);
        ChooserRows<char> rows = MakeRows();
        rows.Sort(test.sortBy, test.ascending);
        rows.Search(test.query);
        EXPECT_EQ(rows.FindRow(kIssuedTo, test.text, test.start, test.wrap, test.match),
                  test.expected);
    }
    ChooserRows<char> none;
    EXPECT_EQ(none.FindRow(kIssuedTo, "a", 0, true, TextMatch::kBeginsWith), -1);
    EXPECT_EQ(MakeRows().FindRow(kColumnCount, "a", 0, true, TextMatch::kBeginsWith), -1);
}

// Clear forgets the entries, the search and the sort.
TEST(ChooserRows, ClearStartsAfresh)
{
    ChooserRows<char> rows = MakeRows();
    rows.Sort(kIssuedTo, false);
    rows.Search("alice");
    rows.Clear();
    EXPECT_EQ(rows.EntryCount(), 0u);
    EXPECT_EQ(rows.RowCount(), 0u);
    EXPECT_EQ(rows.Query(), "");
    EXPECT_EQ(rows.SortColumn(), kColumnCount);
}

} // namespace
