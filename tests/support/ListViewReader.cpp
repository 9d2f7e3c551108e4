/*
 * Asks the control afresh on every call and caches nothing. Texts go through the TCHAR messages
 * and then BuildText, while counts, states, images and widths use the ANSI messages, as no text is
 * involved. Structures are passed by pointer and these messages are not marshalled, so the list
 * view must belong to this process.
 */
#include "ListViewReader.h"

#include "BuildText.h"

#include <commctrl.h>
#include <tchar.h>

namespace pellavin::test
{

namespace
{

// Only the bits in the mask change; a mask bit that is 0 in `state` is cleared.
bool SetState(HWND list, int row, UINT state, UINT mask)
{
    LVITEMA item = {};
    item.state = state;
    item.stateMask = mask;
    return SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item)) != FALSE;
}

} // namespace

int ItemCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// A length of size - 1 may mean a cut text, so it is tried again: with 256, up to 254 characters
// are accepted and 255 lead to a second try with 512. At 1,048,576 characters the loop takes what
// it has, so it ends in any case.
std::string ItemText(HWND list, int row, int subItem)
{
    // LVM_GETITEMTEXT truncates silently: grow until the text fits with room.
    for (int size = 256;; size *= 2)
    {
        std::basic_string<TCHAR> text(static_cast<std::size_t>(size), TCHAR(0));
        LVITEM item = {};
        item.iSubItem = subItem;
        item.pszText = &text[0];
        item.cchTextMax = size;
        const LRESULT length = SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row),
                                           reinterpret_cast<LPARAM>(&item));
        if (length < size - 1 || size >= (1 << 20))
        {
            // The buffer is padded with NULs, so the text ends at the first one.
            const std::size_t end = text.find(TCHAR(0));
            if (end != std::string::npos)
                text.resize(end);
            return BuildText(text.data(), text.size());
        }
    }
}

std::vector<std::string> ItemLabels(HWND list)
{
    std::vector<std::string> labels;
    for (int row = 0; row < ItemCount(list); ++row)
        labels.push_back(ItemText(list, row, 0));
    return labels;
}

// Gives -1 when the control cannot supply the item, for instance for a row out of range.
int ItemImage(HWND list, int row)
{
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return -1;
    return item.iImage;
}

UINT ItemState(HWND list, int row, UINT mask)
{
    return static_cast<UINT>(
        SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), static_cast<LPARAM>(mask)));
}

int ColumnCount(HWND list)
{
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    if (!header)
        return 0;
    return static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
}

// Titles are cut at 511 characters. A column that cannot be read gives an empty string, just like
// one without a title.
std::string ColumnTitle(HWND list, int column)
{
    TCHAR title[512] = {};
    LVCOLUMN info = {};
    info.mask = LVCF_TEXT;
    info.pszText = title;
    info.cchTextMax = _countof(title);
    if (!SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&info)))
        return std::string();
    return BuildText(title, _tcslen(title));
}

int ColumnWidth(HWND list, int column)
{
    LVCOLUMNA info = {};
    info.mask = LVCF_WIDTH;
    if (!SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(&info)))
        return -1;
    return info.cx;
}

std::vector<int> SelectedRows(HWND list)
{
    std::vector<int> rows;
    const int count = ItemCount(list);
    for (int row = 0; row < count; ++row)
    {
        // LVM_GETITEMSTATE vouches only for the bits asked for, so the result is masked again.
        if (ItemState(list, row, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(row);
    }
    return rows;
}

// The search starts after the given index, so -1 includes row 0.
int FocusedRow(HWND list)
{
    return static_cast<int>(
        SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0)));
}

bool SetSelected(HWND list, int row, bool selected)
{
    return SetState(list, row, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool SetFocused(HWND list, int row, bool focused)
{
    return SetState(list, row, focused ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

} // namespace pellavin::test
