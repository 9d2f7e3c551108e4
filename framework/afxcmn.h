// Common controls: the list view, image lists, the progress bar, the up-down
// control, the slider and tooltips.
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

// The progress bar. Positions and ranges are 32-bit, except SetRange's.
class CProgressCtrl : public CWnd
{
public:
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    // Each returns the position before.
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int StepIt();
    // The step before.
    int SetStep(int nStep);
};

// The up-down control, with its buddy window showing the position.
class CSpinButtonCtrl : public CWnd
{
public:
    // A 16-bit range and position; GetPos's high word is non-zero when the
    // buddy's text is no position.
    void SetRange(short nLower, short nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // The maximum in the low word, the minimum in the high word.
    DWORD GetRange() const;
    int SetPos(int nPos);
    int GetPos() const;
    // The 32-bit range and position.
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos32(int nPos);
    int GetPos32(LPBOOL lpbError = nullptr) const;
    // The buddy before, as CWnd::FromHandle gives it.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    // 10 or 16; the base before, 0 for a base refused.
    int SetBase(int nBase);
    UINT GetBase() const;
    BOOL SetAccel(int nAccel, UDACCEL* pAccel);
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const;
};

// The slider (trackbar). Ranges and positions are 32-bit.
class CSliderCtrl : public CWnd
{
public:
    int GetRangeMin() const;
    int GetRangeMax() const;
    void GetRange(int& nMin, int& nMax) const;
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    int GetPos() const;
    void SetPos(int nPos);
    // Each returns the size before.
    int GetLineSize() const;
    int SetLineSize(int nSize);
    int GetPageSize() const;
    int SetPageSize(int nSize);
    // With TBS_AUTOTICKS: a tick every nFreq positions.
    void SetTicFreq(int nFreq);
    BOOL SetTic(int nTic);
    // The ticks, the first and last included.
    UINT GetNumTics() const;
    void ClearTics(BOOL bRedraw = FALSE);
    // The selected range, with TBS_ENABLESELRANGE.
    void GetSelection(int& nMin, int& nMax) const;
    void SetSelection(int nMin, int nMax);
    void ClearSel(BOOL bRedraw = FALSE);
};

// Tooltips for tools in other windows. A tool is a whole window (nIDTool 0,
// no rectangle), or a rectangle of a window's client area with an id of the
// caller's. The control watches the tools' mouse messages itself; RelayEvent
// passes it others.
class CToolTipCtrl : public CWnd
{
public:
    // The control over the parent's windows, WS_POPUP and TTS_ styles.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // LPSTR_TEXTCALLBACK asks the parent for the text with TTN_GETDISPINFO.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    // The text is the string-table entry nIDText.
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    // Up to 1,023 characters of the tool's text; empty for a tool that does not exist.
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;
    void Activate(BOOL bActivate);
    // -1 for no limit: a text wider than the limit is broken into lines.
    int SetMaxTipWidth(int iWidth);
    // The delay before a tip shows, in milliseconds; the others follow from it.
    void SetDelayTime(UINT nDelay);
    void RelayEvent(LPMSG lpMsg);
    void Pop();
};
