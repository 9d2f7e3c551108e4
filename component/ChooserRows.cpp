#include "ChooserRows.h"

#include <algorithm>
#include <utility>

namespace pellavin
{

template <typename Char> void ChooserRows<Char>::Clear()
{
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
    m_entries.push_back({std::move(texts), expiry, image, selected});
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
        m_entries.back().selected = false;
    }
    return entry;
}

template <typename Char>
const typename ChooserRows<Char>::Text& ChooserRows<Char>::CellText(std::size_t entry,
                                                                    Column column) const
{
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
    std::fill(m_rowOfEntry.begin(), m_rowOfEntry.end(), -1);
    for (std::size_t entry : m_order)
    {
        if (!Matches(m_entries[entry]))
        {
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

template <typename Char> void ChooserRows<Char>::Sort(Column column, bool ascending)
{
    m_sortColumn = column >= 0 && column < kColumnCount ? column : kColumnCount;
    m_ascending = ascending;
    // Store order first, so that the stable sort keeps it among equal cells.
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    if (m_sortColumn != kColumnCount)
    {
        const std::vector<Entry>& entries = m_entries;
        const Column by = m_sortColumn;
        auto before = [&entries, by](std::size_t a, std::size_t b)
        {
            if (by == kExpiration)
                return entries[a].expiry < entries[b].expiry;
            return entries[a].texts.folded[by] < entries[b].texts.folded[by];
        };
        if (ascending)
            std::stable_sort(m_order.begin(), m_order.end(), before);
        else
            std::stable_sort(m_order.begin(), m_order.end(),
                             [&before](std::size_t a, std::size_t b) { return before(b, a); });
    }
    Refilter();
}

template <typename Char> bool ChooserRows<Char>::IsSelected(std::size_t entry) const
{
    return entry < m_entries.size() && m_entries[entry].selected;
}

template <typename Char> void ChooserRows<Char>::Select(std::size_t entry, bool selected)
{
    if (entry < m_entries.size())
        m_entries[entry].selected = selected;
}

template <typename Char> std::vector<bool> ChooserRows<Char>::Selection() const
{
    std::vector<bool> flags;
    flags.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        flags.push_back(entry.selected);
    return flags;
}

template class ChooserRows<char>;
template class ChooserRows<wchar_t>;

} // namespace pellavin
