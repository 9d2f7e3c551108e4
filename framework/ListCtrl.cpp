// CListCtrl: one list-view message each, of the build's character set.
#include "afxcmn.h"

// Wraps list-view messages sent to the window in m_hWnd; the control holds the items, columns and
// states, and nothing is cached here. Convenience overloads fill a zeroed LVITEM or LVCOLUMN and
// hand it to the overload that takes the structure, which does the sending. The window must exist
// before a call, which the asserts check. Image lists go out as raw handles and come back as
// CImageList objects through CImageList::FromHandle.
int CListCtrl::GetItemCount() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

// The result is the index the item really got, which in a sorted list can differ from nItem, or -1
// on failure.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    LVITEM item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    // LVITEM uses one non-const pointer for both setting and reading text; an insertion only reads
    // it, so the cast is harmless.
    item.pszText = const_cast<LPTSTR>(lpszItem);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    LVITEM item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    ASSERT(::IsWindow(m_hWnd));
    // No mask is set because LVM_SETITEMTEXT takes the row from wParam and looks only at the
    // subitem and the text pointer.
    LVITEM item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETITEMTEXT, static_cast<WPARAM>(nItem),
                                           reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The list view cannot say how long a text is: read into a growing buffer
    // until the text no longer fills it.
    CString strText;
    // A text of 300 characters fills the first round with 256, so the size doubles to 512 and the
    // second round returns 300 and stops. A text of exactly 256 also takes a second round, since a
    // full buffer cannot be told from a cut text.
    for (int nLength = 256;; nLength *= 2)
    {
        // GetBuffer counts characters without the terminator while the message counts it in, hence
        // the one extra.
        const int nCopied = GetItemText(nItem, nSubItem, strText.GetBuffer(nLength), nLength + 1);
        strText.ReleaseBuffer();
        if (nCopied < nLength)
            break;
    }
    return strText;
}

// nLen includes room for the terminator, but the returned count of copied characters does not.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    ASSERT(::IsWindow(m_hWnd));
    LVITEM item = {};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return static_cast<int>(::SendMessage(m_hWnd, LVM_GETITEMTEXT, static_cast<WPARAM>(nItem),
                                          reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth,
                            int nSubItem)
{
    LVCOLUMN column = {};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = nFormat;
    column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    // -1 means not given: the mask bit stays off and the control ignores cx. A width of 0 is a
    // real value and is passed on.
    if (nWidth != -1)
    {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1)
    {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol),
                                          reinterpret_cast<LPARAM>(pColumn)));
}

// A null pImageList takes the control's list away. The result is the list set before, or null if
// there was none; when no CImageList owns that handle, FromHandle supplies a temporary object, so
// the pointer is not one to store.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    ASSERT(::IsWindow(m_hWnd));
    HIMAGELIST hImageList = pImageList != nullptr ? pImageList->m_hImageList : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        ::SendMessage(m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                      reinterpret_cast<LPARAM>(hImageList))));
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    ASSERT(::IsWindow(m_hWnd));
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        ::SendMessage(m_hWnd, LVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType), 0)));
}

// With 0 as wParam the whole set of extended styles is replaced: a style missing from dwNewStyle
// is switched off. To add one, combine it with GetExtendedStyle first. The former styles are
// returned.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD>(
        ::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

// The search starts after nItem, so -1 begins at the first item, and feeding each result back in
// walks all matches until -1 comes back.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem),
                                           static_cast<LPARAM>(nMask)));
}

// Only the bits in nMask change; bits of nState outside it are ignored, and bits in nMask but not
// in nState are cleared.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item = {};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

// The message reads only state and stateMask from the structure. An nItem of -1 applies the change
// to all items.
BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem),
                                           reinterpret_cast<LPARAM>(pItem)));
}

UINT CListCtrl::GetSelectedCount() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem),
                                           MAKELPARAM(bPartialOK, 0)));
}
