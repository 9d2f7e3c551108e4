// CWnd: the handle maps, subclassing and message dispatch.
#include "FrameworkState.h"

namespace
{

// Accepts a null pointer, so a missing object and an object without a window both give a null
// handle.
HWND SafeHwnd(const CWnd* pWnd)
{
    return pWnd != nullptr ? pWnd->m_hWnd : nullptr;
}

// Buttons that stand for a command. Auto check boxes, auto radio buttons and
// group boxes do their work by themselves and need no handler.
bool IsCommandButton(HWND hWnd)
{
    // The control is asked what it is, so a button is recognized by its answer and not by its
    // class name.
    const LRESULT nCode = ::SendMessage(hWnd, WM_GETDLGCODE, 0, 0);
    if ((nCode & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0)
        return false;
    // The button kind is a number in the low four bits, not a set of flags, so it is masked and
    // compared whole: style 0x50010003 gives 3, BS_AUTOCHECKBOX, and the answer is false.
    switch (::GetWindowLong(hWnd, GWL_STYLE) & BS_TYPEMASK)
    {
    case BS_AUTOCHECKBOX:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
    case BS_GROUPBOX:
        return false;
    default:
        return true;
    }
}

WNDPROC GetWindowProc(HWND hWnd)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC));
}

WNDPROC SetWindowProc(HWND hWnd, WNDPROC pfn)
{
    return reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfn)));
}

// The system may create an input-method window of the thread's own before the
// window that the creation hook waits for.
bool IsInputMethodWindow(HWND hWnd)
{
    if ((::GetClassLong(hWnd, GCL_STYLE) & CS_IME) != 0)
        return true;
    // Eight characters are enough: a longer class name is cut to seven, which still cannot compare
    // equal to "IME".
    TCHAR szClass[8] = {};
    ::GetClassName(hWnd, szClass, _countof(szClass));
    return ::lstrcmpi(szClass, _T("IME")) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The window map belongs to the thread, so the lookup finds objects that were attached on the
    // thread that runs this procedure.
    AFX_THREAD_STATE& state = AfxGetThreadState();
    CWnd* pWnd = state.windows.LookupPermanent(hWnd);
    if (pWnd == nullptr)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);

    // Handlers can send messages that enter here again before they return. The outer message is
    // kept on this stack and put back at the end, so that Default, called after such a nested
    // send, still sees its own message.
    const MSG msgOuter = state.msgLastSent;
    state.msgLastSent.hwnd = hWnd;
    state.msgLastSent.message = nMsg;
    state.msgLastSent.wParam = wParam;
    state.msgLastSent.lParam = lParam;
    const LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    // WM_NCDESTROY is the last message of a window, so the object lets go of it after its handler
    // has run. PostNcDestroy may be overridden to delete the object, so pWnd must not be used
    // below this call.
    if (nMsg == WM_NCDESTROY)
        pWnd->OnFinalDestroy();
    state.msgLastSent = msgOuter;
    return lResult;
}

CWnd::~CWnd()
{
    if (IsInsertAfterStandIn())
        return;
    // Only the object in the permanent map destroys its window. A temporary object from FromHandle
    // has a handle too, but its end must leave the window alone. Derived parts are already gone
    // here, so virtual calls made during the destruction end in CWnd's own versions.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    // If the window could not be destroyed, the map must still not keep a pointer to a dead
    // object.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this)
        Detach();
    // Covers a main window whose OnFinalDestroy did not run, such as one attached without
    // subclassing. No quit message is posted on this path.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
}

HWND CWnd::GetSafeHwnd() const
{
    return SafeHwnd(AfxOpaquePointer(this));
}

// Returns the program's own object when the handle has one, else a temporary object.
// AfxDeleteTempObjects, which the idle pass calls, disposes of temporary ones, so callers should
// not store the result.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (CWnd* pWnd = state.windows.LookupPermanent(hWnd))
        return pWnd;
    if (CWnd* pWnd = state.windows.LookupTemporary(hWnd))
        return pWnd;
    CWnd* pWnd = new CWnd;
    // The handle is set directly and not through Attach, which would enter the object in the
    // permanent map and make its destructor destroy the window.
    pWnd->m_hWnd = hWnd;
    state.windows.AddTemporary(hWnd, pWnd, state.nModalLevel);
    return pWnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd != nullptr ? AfxGetThreadState().windows.LookupPermanent(hWnd) : nullptr;
}

// Ties the handle to this object in the permanent map but leaves the window procedure alone, so
// messages do not reach the object until SubclassWindow replaces the procedure. One handle may
// have one permanent object, and one object one handle.
BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == nullptr);
    ASSERT(FromHandlePermanent(hWndNew) == nullptr);
    if (hWndNew == nullptr)
        return FALSE;
    AfxGetThreadState().windows.SetPermanent(hWndNew, this);
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr)
        AfxGetThreadState().windows.RemovePermanent(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // The map entry must exist before the procedure is replaced: AfxWndProc finds the object
    // through it and would send early messages to the system's default procedure.
    if (!Attach(hWnd))
        return FALSE;
    WNDPROC pfnOld = SetWindowProc(hWnd, AfxWndProc);
    // A null result means that the procedure was not replaced, so the attachment is undone and the
    // object is left without a window.
    if (pfnOld == nullptr)
    {
        Detach();
        return FALSE;
    }
    // With AfxWndProc as its own predecessor, DefWindowProc would call back into it without end.
    ASSERT(pfnOld != AfxWndProc);
    m_pfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    ASSERT(pParent != nullptr && ::IsWindow(pParent->m_hWnd));
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

// Gives the window back alive, with its earlier procedure, and hands the handle to the caller. The
// procedure is restored first, while the object is still in the map.
HWND CWnd::UnsubclassWindow()
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(m_pfnSuper != nullptr);
    SetWindowProc(m_hWnd, m_pfnSuper);
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    HWND hWnd = m_hWnd;
    const bool bPermanent = FromHandlePermanent(hWnd) == this;
    const BOOL bResult = ::DestroyWindow(hWnd);
    // A window attached without subclassing sends us no WM_NCDESTROY. One
    // that does has let go of this object, which its PostNcDestroy may have
    // deleted: only the map may be asked.
    if (bResult && bPermanent && FromHandlePermanent(hWnd) == this)
        Detach();
    return bResult;
}

void CWnd::OnFinalDestroy()
{
    // The old procedure is put back only while ours is the current one. If someone has subclassed
    // the window after us, writing here would cut their procedure out of the chain.
    if (m_pfnSuper != nullptr && GetWindowProc(m_hWnd) == AfxWndProc)
        SetWindowProc(m_hWnd, m_pfnSuper);
    m_pfnSuper = nullptr;
    Detach();
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
    {
        pApp->m_pMainWnd = nullptr;
        // Without its main window the application's message loop has nothing left to do.
        if (AfxGetThreadState().bAppLoopRunning)
            ::PostQuitMessage(0);
    }
    // Comes last, with the handle detached and the main window pointer cleared, because an
    // override may delete the object. Nothing may touch members after it.
    PostNcDestroy();
}

void CWnd::PostNcDestroy() {}

// The result may be a temporary object from FromHandle, and is null when there is no such control.
CWnd* CWnd::GetDlgItem(int nID) const
{
    ASSERT(::IsWindow(m_hWnd));
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetDlgCtrlID() const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::GetDlgCtrlID(m_hWnd);
}

// For a popup window the system returns the owner here, not a parent.
CWnd* CWnd::GetParent() const
{
    ASSERT(::IsWindow(m_hWnd));
    return FromHandle(::GetParent(m_hWnd));
}

// The result tells whether the window was visible before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    ASSERT(::IsWindow(m_hWnd));
    return ::ShowWindow(m_hWnd, nCmdShow);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ASSERT(::IsWindow(m_hWnd));
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // Turns edges into a size: left 10, top 20, right 110, bottom 70 gives a width of 100 and a
    // height of 50.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ASSERT(::IsWindow(m_hWnd));
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ASSERT(::IsWindow(m_hWnd));
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ASSERT(::IsWindow(m_hWnd));
    ::ScreenToClient(m_hWnd, lpPoint);
}

// A rectangle is mapped as one, not corner by corner: in a mirrored window
// the screen's left corner becomes the client's right one, and the system
// swaps the two edges only when it is handed both points at once.
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ASSERT(::IsWindow(m_hWnd));
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ASSERT(::IsWindow(m_hWnd));
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ASSERT(::IsWindow(m_hWnd));
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::UpdateWindow()
{
    ASSERT(::IsWindow(m_hWnd));
    ::UpdateWindow(m_hWnd);
}

void CWnd::Invalidate(BOOL bErase)
{
    ASSERT(::IsWindow(m_hWnd));
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    ASSERT(::IsWindow(m_hWnd));
    // The length leaves out the terminating null, while the count passed to GetWindowText includes
    // it: 5 characters are read with a count of 6.
    const int nLength = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBuffer(nLength), nLength + 1);
    // Sets the string's length from the terminating null, since the text copied may be shorter
    // than the length reported.
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::GetWindowTextLength(m_hWnd);
}

DWORD CWnd::GetStyle() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

// Bits are removed before they are added, so a bit named in both masks ends up set: 0x50000000
// without 0x10000000 and with 0x00800000 becomes 0x40800000. FALSE means that the style already
// had this value, and then nFlags is not acted on either.
static BOOL ModifyWindowLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLong(hWnd, nIndex));
    const DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLong(hWnd, nIndex, static_cast<LONG>(dwNewStyle));
    // The system caches some style data, so a frame change shows only after a SetWindowPos with
    // SWP_FRAMECHANGED, which the caller passes in nFlags. The fixed flags keep size, place, order
    // and activation as they are.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    ASSERT(::IsWindow(m_hWnd));
    return ModifyWindowLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    ASSERT(::IsWindow(m_hWnd));
    return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::IsIconic() const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::IsWindowEnabled(m_hWnd);
}

// The system's answer takes the parents into account: a child with WS_VISIBLE in a hidden parent
// counts as not visible.
BOOL CWnd::IsWindowVisible() const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::IsWindowVisible(m_hWnd);
}

// Returns nonzero if the window was disabled before the call.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    ASSERT(::IsWindow(m_hWnd));
    return ::EnableWindow(m_hWnd, bEnable);
}

// Returns the icon that was set before for this size, which this class does not destroy.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    ASSERT(::IsWindow(m_hWnd));
    return reinterpret_cast<HICON>(::SendMessage(
        m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

// Offers each direct child to the target's update handlers by its control ID; children of children
// are not visited.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(pTarget != nullptr);
    CCmdUI state;
    // Stands for the controls that have no object of ours, without making
    // a temporary one for each at every idle pass.
    CWnd wndTemp;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        CWnd* pChild = FromHandlePermanent(hChild);
        if (pChild == nullptr)
        {
            wndTemp.m_hWnd = hChild;
            pChild = &wndTemp;
        }
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hChild));
        state.m_pOther = pChild;
        // The button test sends a message to the control, so it stands second and is skipped when
        // the caller does not want controls without a handler disabled.
        state.DoUpdate(pTarget, bDisableIfNoHndler && IsCommandButton(hChild));
    }
    // The handle was borrowed from a child, so it is cleared before the destructor of wndTemp
    // runs.
    wndTemp.m_hWnd = nullptr;
}

// DoDataExchange returns nothing, so success is read from the exchange object after it has run.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    ASSERT(::IsWindow(m_hWnd));
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !AfxExchangeStopped(&dx);
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE means that no handler took the message, and the default procedure then supplies the
    // result. A handled message does not reach it unless the handler calls Default.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        LRESULT lResult = 0;
        const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        // The order of the tests matters: OnNotify reads the header without checking it. Declined
        // notifications return FALSE and go on to the default procedure.
        if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        if (pResult != nullptr)
            *pResult = lResult;
        return TRUE;
    }

    const AFX_MSGMAP_ENTRY* pEntry =
        AfxGetThreadState().messageEntries.FindMessage(GetMessageMap(), message);
    if (pEntry == nullptr)
        return FALSE;
    // Stays 0 for handlers that return nothing.
    LRESULT lResult = 0;
    // The map stores every handler under one general pointer type. The signature code selects the
    // type to cast it back to, which must match the handler's real declaration, or the call would
    // pass the wrong arguments. A new signature needs its own case here.
    switch (pEntry->nSig)
    {
    case AfxSig_v_v:
        (this->*AfxMsgFn<void (CWnd::*)()>(pEntry->pfn))();
        break;
    case AfxSig_hcur_v:
        lResult = reinterpret_cast<LRESULT>((this->*AfxMsgFn<HCURSOR (CWnd::*)()>(pEntry->pfn))());
        break;
    case AfxSig_l_w_l:
        lResult = (this->*AfxMsgFn<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pEntry->pfn))(wParam, lParam);
        break;
    case AfxSig_v_up:
        (this->*AfxMsgFn<void (CWnd::*)(UINT_PTR)>(pEntry->pfn))(static_cast<UINT_PTR>(wParam));
        break;
    // The low word comes first: an lParam of 0x02580320 gives 800 and 600.
    case AfxSig_v_u_ii:
        (this->*AfxMsgFn<void (CWnd::*)(UINT, int, int)>(pEntry->pfn))(
            static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    default:
        ASSERT(FALSE);
        return FALSE;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

// The low word of wParam is the ID and the high word the control's code: 0x03000065 from an edit
// control is ID 101 with EN_CHANGE. With lParam 0 the high word is ignored, so an accelerator,
// which has 1 there, takes the same path as a menu item.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menus and accelerators send no control handle: for them it is a command.
    const int nCode = lParam == 0 ? CN_COMMAND : HIWORD(wParam);
    return OnCmdMsg(LOWORD(wParam), nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    ASSERT(pResult != nullptr);
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // The notification code goes in the low word and WM_NOTIFY in the high one, so NM_CLICK (-2)
    // becomes 0x004EFFFE. A control's WM_COMMAND code fits in 16 bits and so cannot be mistaken
    // for it.
    const int nCode = static_cast<int>(MAKELONG(pNMHDR->code, WM_NOTIFY));
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), nCode, &notify, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dialog's own procedure is the system's DefDlgProc, which a window
    // procedure may call as it is: through CallWindowProc every message the
    // dialog gets (three per row a list inserts) would pay a second dispatch.
    // Anything else, a handle to a procedure of the other character set
    // included, goes through CallWindowProc.
    if (m_pfnSuper == &::DefDlgProc)
        return ::DefDlgProc(m_hWnd, message, wParam, lParam);
    if (m_pfnSuper != nullptr)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    // Reached by an object that has subclassed nothing, or whose OnFinalDestroy has already
    // cleared the earlier procedure.
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Points at the thread's live record, not at a copy: nested messages overwrite it while they run.
// AfxWndProc fills in the handle, message and parameters, not the time or the cursor position.
const MSG* CWnd::GetCurrentMessage()
{
    return &AfxGetThreadState().msgLastSent;
}

// Passes on the message as AfxWndProc received it, so it belongs inside a handler. Arguments that
// the handler has changed have no effect here; DefWindowProc takes changed ones.
LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState().msgLastSent;
    ASSERT(msg.hwnd == m_hWnd);
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

void CWnd::OnDestroy()
{
    Default();
}

// An override must call this or validate the window itself, for instance with BeginPaint, or
// WM_PAINT keeps coming back.
void CWnd::OnPaint()
{
    Default();
}

HCURSOR CWnd::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(Default());
}

// Connects the waiting object at HCBT_CREATEWND, before the new window gets its first messages, so
// that the object's handlers see the creation messages too.
static LRESULT CALLBACK CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (nCode == HCBT_CREATEWND && state.pWndInit != nullptr && !IsInputMethodWindow(hWnd))
    {
        CWnd* pWnd = state.pWndInit;
        // Cleared before subclassing, so that another window created from here on is not taken for
        // the awaited one.
        state.pWndInit = nullptr;
        VERIFY(pWnd->SubclassWindow(hWnd));
        // Its one task done, the hook goes at once: the rest of the creation
        // (the controls, WM_INITDIALOG and all that its handlers do) would
        // otherwise pay for a hook call at every event of the kind.
        HHOOK hHook = state.hHookCbt;
        // Forgotten before it is removed, so AfxUnhookWindowCreate does not remove it a second
        // time. The local copy still serves the next hook in the chain.
        state.hHookCbt = nullptr;
        const LRESULT lResult = ::CallNextHookEx(hHook, nCode, wParam, lParam);
        ::UnhookWindowsHookEx(hHook);
        return lResult;
    }
    return ::CallNextHookEx(state.hHookCbt, nCode, wParam, lParam);
}

// Call this just before creating the window, and AfxUnhookWindowCreate after it, even if creation
// failed. A pointer left waiting would be attached to the next window the thread creates. One
// object can wait at a time on each thread.
void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    ASSERT(state.pWndInit == nullptr);
    state.pWndInit = pWnd;
    if (state.hHookCbt == nullptr)
        state.hHookCbt = ::SetWindowsHookEx(WH_CBT, CbtFilterHook, nullptr, ::GetCurrentThreadId());
}

// Does no harm after a successful creation: the hook has then cleared both fields itself.
void AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (state.hHookCbt != nullptr)
        ::UnhookWindowsHookEx(state.hHookCbt);
    state.hHookCbt = nullptr;
    state.pWndInit = nullptr;
}
