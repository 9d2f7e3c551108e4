// The ready-made chooser's rows as plain values: which certificate each row
// shows, after the search and the sort, and which certificates are selected.
// The dialog keeps one entry per listed certificate in store order (entry i
// is the i-th listed, as its accessors count) and asks this model what row r
// shows; nothing else maps rows to entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DialogRules.h"

namespace pellavin
{

// The cells of one certificate by column (a hidden column's cell is empty),
// and the same texts folded to one case for the search.
template <typename Char> struct RowTexts
{
    using Text = std::basic_string<Char>;
    std::array<Text, kColumnCount> shown;
    std::array<Text, kColumnCount> folded;
};

// How a row's text matches what FindRow looks for.
enum class TextMatch
{
    kBeginsWith,
    kWhole,
};

template <typename Char> class ChooserRows
{
public:
    using Text = std::basic_string<Char>;
    // Makes the key a cell's shown text sorts by: bytes whose order, compared
    // as unsigned bytes, is the order the user's language gives the texts.
    using SortKeyMaker = std::function<std::string(const Text& shown)>;

    // Forgets every entry, the search and the sort.
    void Clear();

    // Appends an entry and shows it when the search matches it; returns its
    // number. expiry orders the Expiration column (any unit that grows with
    // time, such as FILETIME ticks); image is the caller's, kept for it.
    std::size_t Add(RowTexts<Char> texts, std::uint64_t expiry, int image, bool selected);

    std::size_t EntryCount() const { return m_entries.size(); }
    const Text& CellText(std::size_t entry, Column column) const;
    int Image(std::size_t entry) const;
    // Replaces a cell's text and its folded form; the rows are not searched
    // or sorted again until the search or the sort next changes.
    void SetCellText(std::size_t entry, Column column, Text shown, Text folded);

    // The rows shown: what the search keeps, in the sort's order.
    std::size_t RowCount() const { return m_rows.size(); }
    // The entry row r shows, or -1 for a row that is not there.
    long EntryOfRow(long row) const;
    // The row that shows an entry, or -1 when the search hides it.
    long RowOfEntry(std::size_t entry) const;

    // Keeps the entries one of whose cells contains the folded query (all of
    // them for an empty one). An entry the search hides is no longer
    // selected: what the user cannot see is not chosen.
    void Search(const Text& foldedQuery);
    const Text& Query() const { return m_query; }

    // Orders the rows by a column, ascending or not: Expiration by its date,
    // the others by their sort keys when a key maker is set, else by their
    // folded texts, character by character, so that case does not part
    // names. Equal cells keep store order in both directions. kColumnCount
    // restores store order.
    void Sort(Column column, bool ascending);
    // The key maker the sort uses from now on; Clear keeps it. Keys are made
    // the first time a column is sorted, once per cell (again for a cell
    // whose text changes), so that filling the rows costs nothing more.
    void SetSortKeyMaker(SortKeyMaker makeKey);

    // The first row from start on whose folded text in the column begins
    // with (or is) the folded text, going on from the top to the row before
    // start when wrap is set; -1 when none does. A start out of the rows
    // starts at the top.
    long FindRow(Column column, const Text& foldedText, long start, bool wrap,
                 TextMatch match) const;
    Column SortColumn() const { return m_sortColumn; }
    bool SortsAscending() const { return m_ascending; }

    bool IsSelected(std::size_t entry) const;
    void Select(std::size_t entry, bool selected);
    // Every entry's flag, in store order.
    std::vector<bool> Selection() const;

private:
    struct Entry
    {
        RowTexts<Char> texts;
        std::uint64_t expiry;
        int image;
        bool selected;
        // Each column's sort key, made when bit (1 << column) of keyed is set.
        std::array<std::string, kColumnCount> keys;
        unsigned keyed;
    };

    bool Matches(const Entry& entry) const;
    void MakeSortKeys(Column column);
    // Rebuilds the rows from the order and the search.
    void Refilter();

    std::vector<Entry> m_entries;
    // Every entry in the sort's order, and the rows: those of it the search keeps.
    std::vector<std::size_t> m_order;
    std::vector<std::size_t> m_rows;
    // Row of each entry, -1 when hidden.
    std::vector<long> m_rowOfEntry;
    Text m_query;
    Column m_sortColumn = kColumnCount;
    bool m_ascending = true;
    SortKeyMaker m_makeKey;
};

extern template class ChooserRows<char>;
extern template class ChooserRows<wchar_t>;

} // namespace pellavin
