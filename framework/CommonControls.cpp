// The progress bar, the up-down control, the slider and tooltips: each member
// is the control's own message.
#include "FrameworkState.h"
#include "afxcmn.h"

namespace
{

// Turns a pointer or a handle into a message parameter. SendMessage returns only after the control
// has answered, so the address of a local variable may be passed this way.
template <typename T> LPARAM AsLParam(T value)
{
    return reinterpret_cast<LPARAM>(value);
}

} // namespace

// CProgressCtrl

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    // The object must be attached to a live window before any message is sent. Both ends share one
    // 32-bit parameter, 16 bits each, so wider ranges need SetRange32.
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

// The message's return value holds just one end, the one its TRUE picks, so it is ignored and both
// ends are read from the structure.
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    ASSERT(::IsWindow(m_hWnd));
    PBRANGE range = {};
    ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, AsLParam(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

int CProgressCtrl::GetPos() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0));
}

// Returns the position before the change, not the new one; OffsetPos and StepIt do the same.
int CProgressCtrl::SetPos(int nPos)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}

int CProgressCtrl::OffsetPos(int nPos)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0));
}

// Advances by the increment last given to SetStep. A step past the upper end starts the bar over
// from the beginning instead of stopping there.
int CProgressCtrl::StepIt()
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, PBM_STEPIT, 0, 0));
}

int CProgressCtrl::SetStep(int nStep)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, PBM_SETSTEP, static_cast<WPARAM>(nStep), 0));
}

// CSpinButtonCtrl

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    ASSERT(::IsWindow(m_hWnd));
    // The maximum goes in the low word.
    ::SendMessage(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower));
}

// Unpacks the packed range, where the maximum is the low word. The casts to short bring back the
// sign: -5 to 10 is packed as 0xFFFB000A, and without the cast the lower end would read 65531.
void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const
{
    const DWORD dwRange = GetRange();
    nLower = static_cast<short>(HIWORD(dwRange));
    nUpper = static_cast<short>(LOWORD(dwRange));
}

DWORD CSpinButtonCtrl::GetRange() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD>(::SendMessage(m_hWnd, UDM_GETRANGE, 0, 0));
}

// The position travels as 16 bits and so does the previous one that comes back, which the cast to
// short gives its sign again. Positions outside -32768 to 32767 need SetPos32.
int CSpinButtonCtrl::SetPos(int nPos)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<short>(
        LOWORD(::SendMessage(m_hWnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<short>(nPos), 0))));
}

// Hands on the whole answer: the position in the low word, and a nonzero high word when the
// control could not read a valid position. A caller takes the low word as a short, since -1
// arrives here as 65535.
int CSpinButtonCtrl::GetPos() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(static_cast<DWORD>(::SendMessage(m_hWnd, UDM_GETPOS, 0, 0)));
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

// The control writes both ends through the pointers at full 32-bit width, so no unpacking is
// needed as in GetRange.
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), AsLParam(&nUpper));
}

int CSpinButtonCtrl::SetPos32(int nPos)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, UDM_SETPOS32, 0, nPos));
}

// An error is reported through lpbError, apart from the position, so all 32 bits of the result
// belong to the value. With a null pointer errors go unreported.
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS32, 0, AsLParam(lpbError)));
}

// The result wraps the window that was the buddy before this call, not the new one.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    ASSERT(::IsWindow(m_hWnd));
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(
        m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy->GetSafeHwnd()), 0)));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    ASSERT(::IsWindow(m_hWnd));
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)));
}

// Takes 10 or 16 and returns the previous base; 0 means that the base was refused.
int CSpinButtonCtrl::SetBase(int nBase)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, UDM_SETBASE, static_cast<WPARAM>(nBase), 0));
}

UINT CSpinButtonCtrl::GetBase() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<UINT>(::SendMessage(m_hWnd, UDM_GETBASE, 0, 0));
}

// nAccel is the number of entries in pAccel. Each pairs a time in seconds with an increment: {0,
// 1} and {2, 5} step by 1 at first and by 5 once the button has been held for two seconds.
BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, UDM_SETACCEL, static_cast<WPARAM>(nAccel), AsLParam(pAccel)));
}

// Fills at most nAccel entries, but returns how many the control has, which can be more than were
// copied.
UINT CSpinButtonCtrl::GetAccel(int nAccel, UDACCEL* pAccel) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<UINT>(
        ::SendMessage(m_hWnd, UDM_GETACCEL, static_cast<WPARAM>(nAccel), AsLParam(pAccel)));
}

// CSliderCtrl

int CSliderCtrl::GetRangeMin() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0));
}

int CSliderCtrl::GetRangeMax() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0));
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin);
}

void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // TBM_SETRANGE holds 16-bit ends only: each end on its own, drawn once.
    SetRangeMin(nMin, FALSE);
    // Only this second message carries the caller's redraw flag, so the half-changed range is not
    // painted.
    SetRangeMax(nMax, bRedraw);
}

int CSliderCtrl::GetPos() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPOS, 0, 0));
}

// The TRUE redraws the slider at once. A position outside the range ends up at the nearer end.
void CSliderCtrl::SetPos(int nPos)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, nPos);
}

int CSliderCtrl::GetLineSize() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETLINESIZE, 0, 0));
}

// Sets how far an arrow key moves the slider and returns the previous distance.
int CSliderCtrl::SetLineSize(int nSize)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TBM_SETLINESIZE, 0, nSize));
}

int CSliderCtrl::GetPageSize() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPAGESIZE, 0, 0));
}

// Sets how far a page key or a click in the channel moves the slider and returns the previous
// distance.
int CSliderCtrl::SetPageSize(int nSize)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TBM_SETPAGESIZE, 0, nSize));
}

// Takes effect only on a slider with the TBS_AUTOTICKS style. With a range of 0 to 100, a
// frequency of 10 puts a mark at every tenth position.
void CSliderCtrl::SetTicFreq(int nFreq)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0);
}

// Adds a single mark at a position, and fails when that lies outside the range.
BOOL CSliderCtrl::SetTic(int nTic)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(m_hWnd, TBM_SETTIC, 0, nTic));
}

// The count includes the marks at the two ends, so it is 2 when no others have been set.
UINT CSliderCtrl::GetNumTics() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<UINT>(::SendMessage(m_hWnd, TBM_GETNUMTICS, 0, 0));
}

// The marks at the two ends belong to the control and stay.
void CSliderCtrl::ClearTics(BOOL bRedraw)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TBM_CLEARTICS, static_cast<WPARAM>(bRedraw), 0);
}

void CSliderCtrl::GetSelection(int& nMin, int& nMax) const
{
    ASSERT(::IsWindow(m_hWnd));
    nMin = static_cast<int>(::SendMessage(m_hWnd, TBM_GETSELSTART, 0, 0));
    nMax = static_cast<int>(::SendMessage(m_hWnd, TBM_GETSELEND, 0, 0));
}

// The start is sent without drawing and the end redraws, so the selection is painted once. The
// slider needs the TBS_ENABLESELRANGE style to have one.
void CSliderCtrl::SetSelection(int nMin, int nMax)
{
    ASSERT(::IsWindow(m_hWnd));
    // TBM_SETSEL holds 16-bit ends only.
    ::SendMessage(m_hWnd, TBM_SETSELSTART, FALSE, nMin);
    ::SendMessage(m_hWnd, TBM_SETSELEND, TRUE, nMax);
}

void CSliderCtrl::ClearSel(BOOL bRedraw)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TBM_CLEARSEL, static_cast<WPARAM>(bRedraw), 0);
}

// CToolTipCtrl

namespace
{

// The record that names a tool: a whole window by its handle, or an id of
// the window's own. Its size is the one that Common-Controls 5 accepts too:
// that version refuses a tool described with the larger record of version 6.
TOOLINFO ToolInfo(const CWnd* pWnd, UINT_PTR nIDTool)
{
    ASSERT(pWnd != nullptr && ::IsWindow(pWnd->m_hWnd));
    TOOLINFO info = {};
    info.cbSize = CCSIZEOF_STRUCT(TOOLINFO, lParam);
    // An id of 0 stands for the window as a whole: its handle becomes the tool's id, and the flag
    // tells the control to read it as a handle.
    if (nIDTool == 0)
    {
        HWND hWndParent = ::GetParent(pWnd->m_hWnd);
        info.uFlags = TTF_IDISHWND;
        // The parent owns such a tool; a window without a parent is named as its own owner.
        info.hwnd = hWndParent != nullptr ? hWndParent : pWnd->m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    }
    else
    {
        info.hwnd = pWnd->m_hWnd;
        info.uId = nIDTool;
    }
    // The control finds a tool by hwnd and uId together, so later calls must pass the same window
    // and id as AddTool did. Rectangle and text are left zero for the caller to fill in.
    return info;
}

} // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // One object holds one control: a second Create needs the first window gone.
    ASSERT(m_hWnd == nullptr);
    // The tooltip window class has to be registered before a window of it can be created.
    AfxInitCommonControls();
    // The hook attaches the new window to this object while it is being created, which is why
    // m_hWnd, and not only hWnd, is checked below.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(
        0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr, AfxGetInstanceHandle(), nullptr);
    // Removed whether or not creation succeeded, so that a window created later is not taken for
    // this one.
    AfxUnhookWindowCreate();
    // Without the hook's subclassing nothing of ours would handle the control.
    if (hWnd != nullptr && m_hWnd == nullptr)
        ::DestroyWindow(hWnd);
    return m_hWnd != nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(nIDTool != 0 || lpRectTool == nullptr); // a rectangle needs an id of its own
    TOOLINFO info = ToolInfo(pWnd, nIDTool);
    // The control watches the tool's mouse messages by subclassing its window.
    info.uFlags |= TTF_SUBCLASS;
    // An id without a rectangle covers the client area as it is now; the tool does not follow a
    // later change of size. For a whole window the rectangle stays empty, as the control does not
    // use it.
    if (lpRectTool != nullptr)
        info.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->m_hWnd, &info.rect);
    // The cast is there only because the structure's field is not const; adding a tool does not
    // write to the text.
    info.lpszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(::SendMessage(m_hWnd, TTM_ADDTOOL, 0, AsLParam(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    ASSERT(nIDText != 0);
    CString strText;
    // Without its text no tool is added, and the caller learns of it from FALSE.
    if (!strText.LoadString(nIDText))
        return FALSE;
    return AddTool(pWnd, strText.GetString(), lpRectTool, nIDTool);
}

// Call this while the tool's window still exists, because ToolInfo needs its handle to find the
// tool.
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    ASSERT(::IsWindow(m_hWnd));
    TOOLINFO info = ToolInfo(pWnd, nIDTool);
    ::SendMessage(m_hWnd, TTM_DELTOOL, 0, AsLParam(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    ASSERT(::IsWindow(m_hWnd));
    TOOLINFO info = ToolInfo(pWnd, nIDTool);
    info.lpszText = const_cast<LPTSTR>(lpszText);
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, AsLParam(&info));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    CString strText;
    // VERIFY and not ASSERT: the load must also run in builds where ASSERT leaves its expression
    // out.
    VERIFY(strText.LoadString(nIDText));
    UpdateTipText(strText.GetString(), pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    ASSERT(::IsWindow(m_hWnd));
    // The message takes no size before version 6, which reads it from wParam.
    const int cchText = 1024;
    TOOLINFO info = ToolInfo(pWnd, nIDTool);
    // GetBuffer takes the length without the terminator: 1023 characters and the null make up the
    // 1024 announced to the control.
    info.lpszText = str.GetBuffer(cchText - 1);
    // Leaves an empty text when the control finds no such tool and writes nothing.
    info.lpszText[0] = 0;
    ::SendMessage(m_hWnd, TTM_GETTEXT, cchText, AsLParam(&info));
    str.ReleaseBuffer();
}

int CToolTipCtrl::GetToolCount() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

// FALSE keeps the tools registered and only stops their tips from showing.
void CToolTipCtrl::Activate(BOOL bActivate)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TTM_ACTIVATE, static_cast<WPARAM>(bActivate), 0);
}

// Once a width is set, longer text wraps onto several lines; -1 removes the limit. Returns the
// previous width.
int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth));
}

// Sets all three delays from one number of milliseconds: 500 waits 500 before a tip shows, keeps
// it for 5000, and waits 100 when moving on to the next tool.
void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
}

// Meant for tools whose window the control does not subclass; those added through AddTool are
// watched without it.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, AsLParam(lpMsg));
}

void CToolTipCtrl::Pop()
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, TTM_POP, 0, 0);
}
