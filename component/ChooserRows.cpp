/*
 * Keeps certificates as entries that never move and lays sorting, searching and selection over
 * them as index lists. m_order holds every entry number in sort order, m_rows the part of it the
 * query keeps, and m_rowOfEntry the way back from entry to row. Sort rewrites m_order and Search
 * replaces m_query; both finish in Refilter, which rebuilds the other two lists and deselects what
 * is hidden. An entry number therefore stays good until Clear, while a row number holds only until
 * the next Sort or Search.
 */
#include "ChooserRows.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pellavin
{

template <typename Char> void ChooserRows<Char>::Clear()
{
    // These four lists index one another and have to be emptied together.
    m_entries.clear();
    m_order.clear();
    m_rows.clear();
    m_rowOfEntry.clear();
    m_query.clear();
    m_sortColumn = kColumnCount;
    m_ascending = true;
}

template <typename Char>
std::size_t ChooserRows<Char>::Add(RowTexts<Char> texts, std::uint64_t expiry, int image,
                                   bool selected)
{
    const std::size_t entry = m_entries.size();
    m_entries.push_back({std::move(texts), expiry, image, selected, {}, 0u});
    // Holds the entry's place so that this list stays as long as m_entries; the row is filled in
    // below if the query matches.
    m_rowOfEntry.push_back(-1);
    // A sorted model sorts again when its entries are in: until then a new
    // entry goes last, as in store order.
    m_order.push_back(entry);
    if (Matches(m_entries.back()))
    {
        m_rowOfEntry[entry] = static_cast<long>(m_rows.size());
        m_rows.push_back(entry);
    }
    else
    {
        // The same rule as in Refilter: an entry added as selected loses the flag when the current
        // query hides it.
        m_entries.back().selected = false;
    }
    return entry;
}

template <typename Char>
const typename ChooserRows<Char>::Text& ChooserRows<Char>::CellText(std::size_t entry,
                                                                    Column column) const
{
    // The result is a reference, so a bad index needs an object that outlives the call. References
    // into m_entries last only until Add or Clear changes the list.
    static const Text empty;
    if (entry >= m_entries.size() || column < 0 || column >= kColumnCount)
        return empty;
    return m_entries[entry].texts.shown[column];
}

template <typename Char> int ChooserRows<Char>::Image(std::size_t entry) const
{
    return entry < m_entries.size() ? m_entries[entry].image : 0;
}

template <typename Char>
void ChooserRows<Char>::SetCellText(std::size_t entry, Column column, Text shown, Text folded)
{
    if (entry >= m_entries.size() || column < 0 || column >= kColumnCount)
        return;
    m_entries[entry].texts.shown[column] = std::move(shown);
    m_entries[entry].texts.folded[column] = std::move(folded);
    // Drops this column's key only; MakeSortKeys makes it again at the next sort that needs it.
    m_entries[entry].keyed &= ~(1u << column);
}

template <typename Char> long ChooserRows<Char>::EntryOfRow(long row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return -1;
    return static_cast<long>(m_rows[row]);
}

template <typename Char> long ChooserRows<Char>::RowOfEntry(std::size_t entry) const
{
    return entry < m_rowOfEntry.size() ? m_rowOfEntry[entry] : -1;
}

template <typename Char> bool ChooserRows<Char>::Matches(const Entry& entry) const
{
    if (m_query.empty())
        return true;
    // Each cell is searched on its own, so a query cannot match across two columns.
    for (const Text& cell : entry.texts.folded)
    {
        if (cell.find(m_query) != Text::npos)
            return true;
    }
    return false;
}

template <typename Char> void ChooserRows<Char>::Refilter()
{
    m_rows.clear();
    m_rows.reserve(m_order.size());
    // Hidden entries keep this -1. With m_order {2, 0, 1} and entry 0 hidden, m_rows becomes {2,
    // 1} and m_rowOfEntry {-1, 1, 0}.
    std::fill(m_rowOfEntry.begin(), m_rowOfEntry.end(), -1);
    for (std::size_t entry : m_order)
    {
        if (!Matches(m_entries[entry]))
        {
            // The flag is not remembered: a later search that shows the entry again finds it
            // unselected.
            m_entries[entry].selected = false;
            continue;
        }
        m_rowOfEntry[entry] = static_cast<long>(m_rows.size());
        m_rows.push_back(entry);
    }
}

template <typename Char> void ChooserRows<Char>::Search(const Text& foldedQuery)
{
    m_query = foldedQuery;
    Refilter();
}

template <typename Char> void ChooserRows<Char>::SetSortKeyMaker(SortKeyMaker makeKey)
{
    m_makeKey = std::move(makeKey);
    // Keys from two makers cannot be compared with each other, so all are marked as unmade. The
    // rows keep their present order until Sort is called.
    for (Entry& entry : m_entries)
        entry.keyed = 0;
}

template <typename Char> void ChooserRows<Char>::MakeSortKeys(Column column)
{
    const unsigned bit = 1u << column;
    for (Entry& entry : m_entries)
    {
        if (entry.keyed & bit)
            continue;
        // Calling an empty std::function throws, so Sort calls this method only after checking
        // that a maker is set.
        entry.keys[column] = m_makeKey(entry.texts.shown[column]);
        entry.keyed |= bit;
    }
}

namespace
{
// Sort keys in memcmp's order: byte by byte as unsigned, a key before any
// longer one it begins.
bool KeyBefore(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    const int order = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    // When the common part is equal the shorter key goes first: "ab" comes before "abc", and equal
    // keys give false, as a strict order must.
    return order != 0 ? order < 0 : a.size() < b.size();
}
} // namespace

template <typename Char> void ChooserRows<Char>::Sort(Column column, bool ascending)
{
    // Any column outside the range is stored as kColumnCount, which skips the sorting below and
    // leaves store order.
    m_sortColumn = column >= 0 && column < kColumnCount ? column : kColumnCount;
    m_ascending = ascending;
    // Store order first, so that the stable sort keeps it among equal cells.
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    if (m_sortColumn != kColumnCount)
    {
        const bool keyed = m_makeKey && m_sortColumn != kExpiration;
        // The keys must be complete before sorting starts, since the comparison only reads them.
        if (keyed)
            MakeSortKeys(m_sortColumn);
        const std::vector<Entry>& entries = m_entries;
        const Column by = m_sortColumn;
        auto before = [&entries, by, keyed](std::size_t a, std::size_t b)
        {
            if (by == kExpiration)
                return entries[a].expiry < entries[b].expiry;
            if (keyed)
                return KeyBefore(entries[a].keys[by], entries[b].keys[by]);
            return entries[a].texts.folded[by] < entries[b].texts.folded[by];
        };
        // Descending swaps the arguments instead of reversing the result, so ties keep store
        // order: if entries 0 and 1 are equal and 2 is greater, the order is 2, 0, 1, where a
        // reversal would give 2, 1, 0.
        if (ascending)
            std::stable_sort(m_order.begin(), m_order.end(), before);
        else
            std::stable_sort(m_order.begin(), m_order.end(),
                             [&before](std::size_t a, std::size_t b) { return before(b, a); });
    }
    // Needed for store order too, as m_rows is derived from m_order. Cells changed by SetCellText
    // are matched against the query again here.
    Refilter();
}

template <typename Char>
long ChooserRows<Char>::FindRow(Column column, const Text& foldedText, long start, bool wrap,
                                TextMatch match) const
{
    if (column < 0 || column >= kColumnCount || m_rows.empty())
        return -1;
    const long rows = static_cast<long>(m_rows.size());
    if (start < 0 || start >= rows)
        start = 0;
    auto matches = [&](long row)
    {
        const Text& cell = m_entries[m_rows[row]].texts.folded[column];
        // compare looks at no more than foldedText.size() characters of the cell. A shorter cell
        // does not match, and an empty text begins every cell.
        return match == TextMatch::kWhole ? cell == foldedText
                                          : cell.compare(0, foldedText.size(), foldedText) == 0;
    };
    for (long row = start; row < rows; ++row)
    {
        if (matches(row))
            return row;
    }
    // Covers the rows skipped above: with five rows and start 3 the visits run 3, 4, 0, 1, 2, each
    // row once.
    for (long row = 0; wrap && row < start; ++row)
    {
        if (matches(row))
            return row;
    }
    return -1;
}

template <typename Char> bool ChooserRows<Char>::IsSelected(std::size_t entry) const
{
    return entry < m_entries.size() && m_entries[entry].selected;
}

template <typename Char> void ChooserRows<Char>::Select(std::size_t entry, bool selected)
{
    // Changes this flag alone; a caller that wants a single choice clears the others itself.
    if (entry < m_entries.size())
        m_entries[entry].selected = selected;
}

template <typename Char> std::vector<bool> ChooserRows<Char>::Selection() const
{
    // Indexed by entry rather than by row, so sorting does not shift the flags.
    std::vector<bool> flags;
    flags.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        flags.push_back(entry.selected);
    return flags;
}

// The member bodies are in this source file, so only these two character types link; another needs
// its own line here and in the header.
template class ChooserRows<char>;
template class ChooserRows<wchar_t>;

} // namespace pellavin
