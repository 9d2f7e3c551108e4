// Common controls: the list view and image lists.
#pragma once

#include "afxwin.h"

#include <commctrl.h>

class CImageList : public CObject
{
public:
    CImageList() = default;
    // Destroys the image list that it holds.
    ~CImageList() override;

    // Loads the bitmap resource and cuts it into images cx pixels wide, with
    // crMask as the transparent colour.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);

    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    // Works on a null pointer too, as callers of this library expect.
    HIMAGELIST GetSafeHandle() const;
    operator HIMAGELIST() const { return m_hImageList; }
    int GetImageCount() const;

    // The object of ours for an image list, or else a temporary one that the
    // framework deletes when its modal loop next goes idle; null for null.
    static CImageList* FromHandle(HIMAGELIST hImageList);
    static CImageList* FromHandlePermanent(HIMAGELIST hImageList);

    HIMAGELIST m_hImageList = nullptr;
};

// The list view, through the messages of the build's character set.
class CListCtrl : public CWnd
{
public:
    int GetItemCount() const;
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;

    // With nWidth -1 no width is given, with nSubItem -1 no sub-item.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);

    // The image list attached before, as CImageList::FromHandle gives it.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;

    // Replaces every extended style; returns the ones set before.
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;

    int GetNextItem(int nItem, int nFlags) const;
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL SetItemState(int nItem, LVITEM* pItem);
    UINT GetSelectedCount() const;
    // Scrolls the list so that the row is in view, wholly unless bPartialOK.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
};
