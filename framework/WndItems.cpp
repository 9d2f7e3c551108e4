// CWnd: dialog items, focus, placement, message boxes and timers.
#include "FrameworkState.h"

// Wraps the Win32 calls for dialog items, focus, placement, timers and message boxes as CWnd
// members, with free functions for the application's own message box. Members that act on the
// object's window first assert that m_hWnd is a live window, a check that is gone when NDEBUG is
// defined. Handles that come back from the system go through FromHandle, so callers get CWnd
// pointers. The four constants hold placement values instead of windows, so that SetWindowPos can
// take them where it takes a window to insert after.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Compares addresses, not handles: HWND_TOP is a null handle, the same as in an object without a
// window. A copy of a constant is therefore not recognised.
bool CWnd::IsInsertAfterStandIn() const
{
    return this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost;
}

// GA_ROOT climbs parents, not owners, so an owned pop-up yields itself.
CWnd* CWnd::GetTopLevelParent() const
{
    ASSERT(::IsWindow(m_hWnd));
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

CWnd* CWnd::GetDesktopWindow()
{
    return FromHandle(::GetDesktopWindow());
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    ASSERT(::IsWindow(m_hWnd));
    // Looked up first because the text's length is asked of the control itself.
    HWND hWndItem = ::GetDlgItem(m_hWnd, nID);
    if (hWndItem == nullptr)
    {
        // Clears what the caller's string held before. The result 0 is the same as for an item
        // with empty text.
        rString.Empty();
        return 0;
    }
    const int nLength = ::GetWindowTextLength(hWndItem);
    ::GetWindowText(hWndItem, rString.GetBuffer(nLength), nLength + 1);
    // The length asked for may exceed the text copied, so the string's length is taken again from
    // the terminator.
    rString.ReleaseBuffer();
    return rString.GetLength();
}

// Returns 0 both for the number 0 and for text that is no number; only lpTrans tells them apart.
// With bSigned a negative value comes back as its bits in the UINT, to be cast to int.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ASSERT(::IsWindow(m_hWnd));
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

// Clears the other buttons with ids from first to last, so a group's ids must be consecutive, with
// no foreign button between.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ASSERT(::IsWindow(m_hWnd));
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

CWnd* CWnd::SetFocus()
{
    ASSERT(::IsWindow(m_hWnd));
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    ASSERT(::IsWindow(m_hWnd));
    const bool bChild = (GetStyle() & WS_CHILD) != 0;
    // An alternate owner without a window counts as none given.
    HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : nullptr;
    if (hWndCenter == nullptr)
        hWndCenter = bChild ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);

    RECT rcWindow = {};
    ::GetWindowRect(m_hWnd, &rcWindow);
    RECT rcArea = {};   // where the window must stay
    RECT rcCenter = {}; // what it is centred over
    if (bChild)
    {
        // In the parent's client coordinates, which the position is given in.
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        rcCenter = rcArea;
        if (hWndCenter != hWndParent && hWndCenter != nullptr)
        {
            ::GetWindowRect(hWndCenter, &rcCenter);
            ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
        }
        ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<LPPOINT>(&rcWindow), 2);
    }
    else
    {
        // A hidden or minimised owner is no place to put a window over.
        if (hWndCenter == ::GetDesktopWindow() ||
            (hWndCenter != nullptr && (!::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter))))
            hWndCenter = nullptr;
        // GetMonitorInfo fails unless cbSize is set beforehand.
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        HMONITOR hMonitor = ::MonitorFromWindow(hWndCenter != nullptr ? hWndCenter : m_hWnd,
                                                MONITOR_DEFAULTTONEAREST);
        if (hMonitor != nullptr && ::GetMonitorInfo(hMonitor, &info))
            rcArea = info.rcWork;
        else
            ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcArea, 0);
        // With no usable owner the window is centred in the work area itself.
        rcCenter = rcArea;
        if (hWndCenter != nullptr)
            ::GetWindowRect(hWndCenter, &rcCenter);
    }

    const int nWidth = rcWindow.right - rcWindow.left;
    const int nHeight = rcWindow.bottom - rcWindow.top;
    // For a 600 wide window over an owner from 1500 to 1900, x is 1700 - 300 = 1400. In an area
    // ending at 1920 the right edge, 2000, is too far, so x becomes 1320.
    int x = (rcCenter.left + rcCenter.right) / 2 - nWidth / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - nHeight / 2;
    // Keep it inside, its top left corner first if it is larger.
    if (x + nWidth > rcArea.right)
        x = rcArea.right - nWidth;
    // Must follow the right edge's test: a 1000 wide window in an area from 0 to 800 gets -200
    // there, and 0 here.
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + nHeight > rcArea.bottom)
        y = rcArea.bottom - nHeight;
    if (y < rcArea.top)
        y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    ASSERT(::IsWindow(m_hWnd));
    // Null equals HWND_TOP, so the window goes to the top of the Z order unless nFlags has
    // SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x,
                          y, cx, cy, nFlags);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    ASSERT(::IsWindow(m_hWnd));
    // A null caption is the system's "Error", in the user's language, as the
    // platform's class library documents it; AfxMessageBox takes the
    // application's name.
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                        void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    ASSERT(::IsWindow(m_hWnd));
    // An id already running on this window has its timer replaced. With a null lpfnTimer the ticks
    // arrive as WM_TIMER messages.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

// A WM_TIMER already in the queue is not removed, so a tick can still arrive afterwards.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    ASSERT(::IsWindow(m_hWnd));
    return ::KillTimer(m_hWnd, nIDEvent);
}

void CWnd::OnClose()
{
    Default();
}

// The id is not handed on: Default is called without arguments, so changing it in an override does
// not reach Default.
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

LPCTSTR AFXAPI AfxGetAppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->m_pszAppName : nullptr;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    // Over the window the user is in on this thread, which the box disables
    // while it runs; else over the main window's last active pop-up.
    HWND hWndOwner = ::GetActiveWindow();
    if (hWndOwner == nullptr)
    {
        // A main window of another thread is passed over, and the box then has no owner.
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr &&
            ::GetWindowThreadProcessId(pMainWnd->m_hWnd, nullptr) == ::GetCurrentThreadId())
            hWndOwner = ::GetLastActivePopup(pMainWnd->m_hWnd);
    }
    // A child cannot own a box: its top-level window does.
    if (hWndOwner != nullptr)
        hWndOwner = ::GetAncestor(hWndOwner, GA_ROOT);
    // Null without an application object, which gives the system's own caption.
    LPCTSTR lpszCaption = AfxGetAppName();
    return ::MessageBox(hWndOwner, lpszText != nullptr ? lpszText : _T(""), lpszCaption, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString strPrompt;
    if (!strPrompt.LoadString(nIDPrompt))
    {
        TRACE("AfxMessageBox: no string-table entry %u\n", nIDPrompt);
        // No button has the id 0, so callers can tell this from an answer.
        return 0;
    }
    return AfxMessageBox(strPrompt, nType, nIDHelp);
}
