/*
 * Gives the tests raw access to the dialog's hide flags, the program's string table and a log of
 * the cell texts set on the list. The recorder subclasses the list window once the base class has
 * set it up, notes a row and sub-item for each text-setting message, then passes the message on
 * unchanged. SetOnRow later filters that log.
 */
#include "CellsSupport.h"

#include <commctrl.h>

#include <cstring>

namespace pellavin::test
{

void SetHideBytes(CPellavinDlg& dlg, const HideBytes& hide)
{
    bool* flags[] = {&dlg.m_bHideIssuedTo, &dlg.m_bHideIssuedBy, &dlg.m_bHidePurposes,
                     &dlg.m_bHideFriendlyName, &dlg.m_bHideExpiration};
    static_assert(sizeof(bool) == 1, "the hide options are one byte each");
    // Copying the byte keeps a value such as 2 as it is; assigning it to a bool would store 1.
    for (std::size_t i = 0; i < hide.size(); ++i)
        std::memcpy(flags[i], &hide[i], 1);
}

std::string ProgramString(UINT id)
{
    char text[1024] = {};
    const int length = LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::vector<int> CCellRecordingDlg::SetOnRow(int row) const
{
    std::vector<int> subItems;
    for (const auto& cell : cellsSet)
    {
        if (cell.first == row)
            subItems.push_back(cell.second);
    }
    return subItems;
}

void CCellRecordingDlg::InitListControl()
{
    CPellavinDlg::InitListControl();
    // Hooked after the base call, so texts set during that call are not logged.
    SetWindowSubclass(m_wndList.GetSafeHwnd(), RecordCells, 0, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK CCellRecordingDlg::RecordCells(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    auto* dlg = reinterpret_cast<CCellRecordingDlg*>(data);
    switch (message)
    {
    case LVM_SETITEMTEXTA:
    case LVM_SETITEMTEXTW:
        // Both forms share the layout up to the text pointer.
        dlg->cellsSet.emplace_back(static_cast<int>(wParam),
                                   reinterpret_cast<const LVITEMA*>(lParam)->iSubItem);
        break;
    case LVM_SETITEMA:
    case LVM_SETITEMW:
    {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        // Without LVIF_TEXT the message changes only things like image or state, not a cell's
        // text.
        if (item->mask & LVIF_TEXT)
            dlg->cellsSet.emplace_back(item->iItem, item->iSubItem);
        break;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, RecordCells, id);
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace pellavin::test
