// CDialog and its modal loop.
#include "FrameworkState.h"
#include "afxpriv.h"

namespace
{

// The dialog manager wants a dialog procedure; ours leaves everything to the
// window procedure that the creation hook installed.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Says, in every build, which template is missing from which module: most
// often the resource object that holds it was left off the program's link.
void ReportMissingTemplate(HINSTANCE hInst, LPCTSTR lpszTemplateName, LPCTSTR lpszCall,
                           LPCTSTR lpszFailure)
{
    TCHAR szModule[MAX_PATH] = {};
    if (::GetModuleFileName(hInst, szModule, MAX_PATH) == 0)
        ::lstrcpy(szModule, _T("?"));
    TCHAR szTemplate[128];
    if (IS_INTRESOURCE(lpszTemplateName))
        ::wsprintf(szTemplate, _T("%u"), static_cast<unsigned>(LOWORD(lpszTemplateName)));
    else
        ::lstrcpyn(szTemplate, lpszTemplateName, 128);
    TCHAR szMessage[1024];
    ::wsprintf(szMessage,
               _T("CDialog::%s: there is no dialog template %s in %s. Link the resource ")
               _T("object compiled from the .rc file that holds it into the program (for ")
               _T("the certificate chooser: Pellavin's pellavin_resources object, which ")
               _T("the Pellavin::pellavin target brings; a resource object put into a ")
               _T("static library is left out by the linker). %s.\n"),
               lpszCall, szTemplate, szModule, lpszFailure);
    // Narrow in every build: Wine shows only narrow text in its debug log.
    ::OutputDebugStringA(CStringA(szMessage));
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_pParentWnd(nullptr) {}

INT_PTR CDialog::DoModal()
{
    ASSERT(m_hWnd == nullptr); // not running already
    ASSERT(m_lpszTemplateName != nullptr);
    m_nModalResult = -1;
    m_bModeless = false;
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
    if (hResource == nullptr)
    {
        ReportMissingTemplate(hInst, m_lpszTemplateName, _T("DoModal"), _T("DoModal returns -1"));
        return -1;
    }
    const auto* pTemplate =
        static_cast<const DLGTEMPLATE*>(::LockResource(::LoadResource(hInst, hResource)));
    if (pTemplate == nullptr)
        return -1;
    AfxInitCommonControls();

    // The owner and the main window both wait while the dialog runs. A window
    // that was disabled already (under a dialog further out) stays as it was.
    HWND hWndTop = nullptr;
    HWND hWndOwner = GetModalOwner(&hWndTop);
    const bool bOwnerDisabled = hWndOwner != nullptr && ::IsWindowEnabled(hWndOwner);
    if (bOwnerDisabled)
        ::EnableWindow(hWndOwner, FALSE);
    const bool bTopDisabled = hWndTop != nullptr && ::IsWindowEnabled(hWndTop);
    if (bTopDisabled)
        ::EnableWindow(hWndTop, FALSE);

    AFX_THREAD_STATE& state = AfxGetThreadState();
    ++state.nModalLevel;
    m_bContinueModal = true;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(hInst, pTemplate, hWndOwner, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // Without the hook's subclassing nothing of ours would handle the dialog.
    if (hWnd != nullptr && m_hWnd == nullptr)
        ::DestroyWindow(hWnd);
    if (hWnd != nullptr && ContinueModal())
        RunModalLoop();
    m_bContinueModal = false;

    // As the system does: the owner takes over before the dialog goes, so
    // that the activation does not pass to some other window.
    if (bTopDisabled)
        ::EnableWindow(hWndTop, TRUE);
    if (bOwnerDisabled)
        ::EnableWindow(hWndOwner, TRUE);
    if (m_hWnd != nullptr)
    {
        if (hWndOwner != nullptr && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(hWndOwner);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        DestroyWindow();
    }
    AfxDeleteTempObjects(state.nModalLevel);
    --state.nModalLevel;
    return m_nModalResult;
}

namespace
{

// A child window cannot own a dialog: its top-level window does.
HWND TopLevelWindow(const CWnd* pWnd)
{
    HWND hWnd = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
    while (hWnd != nullptr && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

} // namespace

HWND CDialog::GetModalOwner(HWND* phWndTop) const
{
    CWnd* pMainWnd = AfxGetMainWnd();
    HWND hWndMain = pMainWnd != this ? TopLevelWindow(pMainWnd) : nullptr;
    HWND hWndOwner = m_pParentWnd != nullptr && m_pParentWnd != this
                         ? TopLevelWindow(m_pParentWnd)
                         : (m_pParentWnd == nullptr ? hWndMain : nullptr);
    // Without a parent the dialog goes over the window the user is in, which
    // may be a dialog already running over the main window: owned by the main
    // window, which that dialog has disabled, it would leave that dialog free
    // to take clicks, or to end, underneath. That window may also be a
    // modeless one of the main window's (a palette), which leaves the main
    // window itself to wait as well.
    if (m_pParentWnd == nullptr && hWndOwner != nullptr)
        hWndOwner = ::GetLastActivePopup(hWndOwner);
    *phWndTop = hWndMain != hWndOwner ? hWndMain : nullptr;
    return hWndOwner;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    ASSERT(m_hWnd == nullptr); // not created already
    ASSERT(lpszTemplateName != nullptr);
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
    if (hResource == nullptr)
    {
        ReportMissingTemplate(hInst, m_lpszTemplateName, _T("Create"), _T("Create returns FALSE"));
        return FALSE;
    }
    const auto* pTemplate =
        static_cast<const DLGTEMPLATE*>(::LockResource(::LoadResource(hInst, hResource)));
    if (pTemplate == nullptr)
        return FALSE;
    AfxInitCommonControls();

    // The parent's top-level window owns it, or the main window: never a
    // modal dialog that happens to be active, which would take it along.
    CWnd* pMainWnd = AfxGetMainWnd();
    HWND hWndOwner = TopLevelWindow(pParentWnd != nullptr ? pParentWnd
                                    : pMainWnd != this    ? pMainWnd
                                                          : nullptr);
    m_bModeless = true;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(hInst, pTemplate, hWndOwner, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // Without the hook's subclassing nothing of ours would handle the dialog.
    if (hWnd != nullptr && m_hWnd == nullptr)
        ::DestroyWindow(hWnd);
    return m_hWnd != nullptr;
}

void CDialog::RunModalLoop()
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    // A template without WS_VISIBLE is shown once initialisation is over and
    // the queue first runs empty, as the system's own modal dialogs are.
    bool bShowWhenIdle = (GetStyle() & WS_VISIBLE) == 0;
    bool bIdle = true;
    LONG lIdleCount = 0;
    MSG msg;
    for (;;)
    {
        while (bIdle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (lIdleCount == 0)
            {
                AfxDeleteTempObjects(state.nModalLevel);
                if (bShowWhenIdle)
                {
                    ShowWindow(SW_SHOWNORMAL);
                    UpdateWindow();
                    bShowWhenIdle = false;
                }
                // As the system's own dialogs do, the owner hears once per
                // idle phase that its dialog waits for input.
                HWND hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
                if (hWndOwner != nullptr)
                    ::SendMessage(hWndOwner, WM_ENTERIDLE, MSGF_DIALOGBOX,
                                  reinterpret_cast<LPARAM>(m_hWnd));
                if (!ContinueModal())
                    return;
            }
            if (SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++) == 0)
                bIdle = false;
            if (!ContinueModal())
                return;
        }

        do
        {
            if (!::GetMessage(&msg, nullptr, 0, 0))
            {
                // The application is quitting: leave, and let the loops outside see it too.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                m_nModalResult = -1;
                return;
            }
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            if (!ContinueModal())
                return;
            if (AfxIsIdleMessage(&msg))
            {
                bIdle = true;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

void CDialog::EndDialog(int nResult)
{
    ASSERT(::IsWindow(m_hWnd));
    m_nModalResult = nResult;
    // A modeless dialog only hides: DestroyWindow ends it.
    if (m_bModeless)
        ShowWindow(SW_HIDE);
    if (!m_bContinueModal)
        return;
    m_bContinueModal = false;
    // Wakes the loop in case it is waiting for a message.
    ::PostMessage(m_hWnd, WM_NULL, 0, 0);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Only commands travel on; a control's notifications are the dialog's.
    if (nCode != static_cast<int>(CN_COMMAND) && nCode != static_cast<int>(CN_UPDATE_COMMAND_UI))
        return FALSE;
    HWND hOwner = m_hWnd != nullptr ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
    CWnd* pOwner = hOwner != nullptr ? CWnd::FromHandlePermanent(hOwner) : nullptr;
    if (pOwner != nullptr && pOwner != this && pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    return OnInitDialog();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(pWndCtrl != nullptr);
    if (pWndCtrl != nullptr)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::NextDlgCtrl() const
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
}

void CDialog::PrevDlgCtrl() const
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, FALSE);
}

DWORD CDialog::GetDefID() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT nID)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    const UINT nMsg = pMsg->message;
    const bool bInput = (nMsg >= WM_KEYFIRST && nMsg <= WM_KEYLAST) ||
                        (nMsg >= WM_MOUSEFIRST && nMsg <= WM_MOUSELAST);
    return bInput && ::IsDialogMessage(m_hWnd, pMsg);
}
