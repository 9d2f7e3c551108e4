#include "ChooserRows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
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
