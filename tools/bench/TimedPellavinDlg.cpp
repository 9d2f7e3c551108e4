/*
 * Stamps the milestones of a dialog's opening against one start time, then uses the first idle
 * pass to read cells and time messages while the dialog is still up. Start must come before the
 * rest, since each stamp is a difference from it. The dialog's window procedure feeds OnMessage
 * and OnFirstIdle; the latter does its work once and returns true to tell the caller to end the
 * dialog. Idle passes are measured before routing, and both append their samples to the public
 * vectors, m_idlePasses per vector.
 */
#include "TimedPellavinDlg.h"

#include "Stopwatch.h"

#include <afxpriv.h>

namespace pellavin::bench
{
namespace
{
// Single messages are too short for the clock: they are timed in batches.
const int kMessagesPerSample = 100;

// Takes one sample per call and appends it, for work long enough to be timed singly. The work
// receives its index, which the idle passes send on as their idle count.
template <class Work> void TimeEach(int count, std::vector<double>& samples, Work work)
{
    samples.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const double start = Now();
        work(i);
        samples.push_back(Now() - start);
    }
}

// Seconds per message of one batch.
template <class Work> double TimeBatch(Work work)
{
    const double start = Now();
    for (int k = 0; k < kMessagesPerSample; ++k)
        work();
    return (Now() - start) / kMessagesPerSample;
}

// FALSE leaves every message to the system's default dialog handling, so a dialog made with this
// shows the platform's cost alone.
INT_PTR CALLBACK HandleNothing(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// A window procedure has no parameter for a context of its own, so the replaced procedures are
// kept in globals. They are valid only once Subclass has returned, and serve one subclassed dialog
// at a time.
WNDPROC g_pfnDialogProc = nullptr; // the bare dialog's procedure, for PassOnDialog
WNDPROC g_pfnListProc = nullptr;   // its list's, for PassOnList

LRESULT CALLBACK PassOnDialog(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProc(g_pfnDialogProc, hWnd, message, wParam, lParam);
}

// The same, calling the system's dialog procedure directly, as a procedure may
// when the one it replaced is that very function.
LRESULT CALLBACK PassOnDialogDirectly(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefDlgProc(hWnd, message, wParam, lParam);
}

LRESULT CALLBACK PassOnList(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProc(g_pfnListProc, hWnd, message, wParam, lParam);
}

// Returns the procedure that was replaced, so a second call with that value undoes the first. The
// value may be a handle instead of a plain address, which is why the pass-on procedures use
// CallWindowProc.
WNDPROC Subclass(HWND hWnd, WNDPROC pfn)
{
    return reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfn)));
}

} // namespace

void CDialogClock::Start()
{
    m_start = Now();
}

double CDialogClock::Elapsed() const
{
    return Now() - m_start;
}

void CDialogClock::OnMessage(UINT message, WPARAM wParam)
{
    // A stamp of 0 counts as not yet taken, so only the first showing and the first paint are
    // kept. WM_SHOWWINDOW with a wParam of 0 reports hiding and is ignored.
    if (message == WM_SHOWWINDOW && wParam != 0 && opening.showing == 0)
        opening.showing = Elapsed();
    else if (message == WM_PAINT && opening.painting == 0)
        opening.painting = Elapsed();
}

bool CDialogClock::OnFirstIdle(CWnd& dlg, CListCtrl& list)
{
    if (m_bSeenIdle)
        return false;
    // The stamp comes before all other work here, so counting, reading and measuring do not
    // lengthen the recorded opening. The flag must be set before measuring: MeasureIdlePasses
    // sends WM_KICKIDLE to this same dialog, which would otherwise start the measuring again from
    // within itself.
    opening.firstIdle = Elapsed();
    m_bSeenIdle = true;
    opening.rows = list.GetItemCount();
    HWND hHeader = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
    opening.columns =
        hHeader != nullptr ? static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    if (bReadCells)
        cells = ReadCells(list.m_hWnd, opening.columns);
    if (m_idlePasses > 0)
    {
        MeasureIdlePasses(dlg, list);
        MeasureRouting(dlg, list);
    }
    return true;
}

// Runs inside the first idle pass; the passes it sends come back through the
// dialog's procedure, which passes them on once the first idle has been seen.
void CDialogClock::MeasureIdlePasses(CWnd& dlg, CListCtrl& list)
{
    HWND hDlg = dlg.m_hWnd;
    HWND hList = list.m_hWnd;
    const int n = m_idlePasses;

    // Index -1 applies the change to all rows, clearing any selection.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    // The first pass disables the button; the ones timed find it disabled.
    dlg.SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, 0);
    TimeEach(n, idle.passNoneSelected,
             [&dlg](int i)
             { dlg.SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(i)); });
    TimeEach(n, idle.nextSelectedNone,
             [hList](int) {
                 ::SendMessage(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                               MAKELPARAM(LVNI_SELECTED, 0));
             });
    TimeEach(n, idle.selectedCountNone,
             [hList](int) { ::SendMessage(hList, LVM_GETSELECTEDCOUNT, 0, 0); });
    TimeEach(n, idle.updateControlsNone, [&dlg](int) { dlg.UpdateDialogControls(&dlg, TRUE); });

    // Collected beforehand, so that dialogCodes is not charged for walking the children; childWalk
    // times that by itself.
    std::vector<HWND> children;
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        children.push_back(hChild);
    const HWND buttons[] = {::GetDlgItem(hDlg, IDOK), ::GetDlgItem(hDlg, IDCANCEL),
                            ::GetDlgItem(hDlg, IDC_VIEW_CERTIFICATE)};
    TimeEach(n, idle.childWalk,
             [hDlg](int)
             {
                 for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != nullptr;
                      hChild = ::GetWindow(hChild, GW_HWNDNEXT))
                     continue;
             });
    TimeEach(n, idle.dialogCodes,
             [&children](int)
             {
                 for (HWND hChild : children)
                 {
                     ::SendMessage(hChild, WM_GETDLGCODE, 0, 0);
                     ::GetWindowLong(hChild, GWL_STYLE);
                 }
             });
    TimeEach(n, idle.focusQueries,
             [&buttons](int)
             {
                 for (size_t k = 0; k < sizeof(buttons) / sizeof(buttons[0]); ++k)
                     ::GetFocus();
             });
    TimeEach(n, idle.enableUnchanged,
             [&buttons](int)
             {
                 // Passing the present state back changes nothing. The sample includes the
                 // IsWindowEnabled call, whose share enabledQueries shows separately.
                 for (HWND hButton : buttons)
                     ::EnableWindow(hButton, ::IsWindowEnabled(hButton));
             });
    TimeEach(n, idle.enabledQueries,
             [&buttons](int)
             {
                 for (HWND hButton : buttons)
                     ::IsWindowEnabled(hButton);
             });

    // One untimed pass follows the new selection, so that the timed ones find the controls already
    // settled.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dlg.SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, 0);
    TimeEach(n, idle.passFirstSelected,
             [&dlg](int i)
             { dlg.SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(i)); });
}

// The same messages to the dialog, to a dialog from the same template under a
// bare dialog procedure, and to a second such dialog subclassed by a bare
// pass-on procedure, round by round.
void CDialogClock::MeasureRouting(CWnd& dlg, CListCtrl& list)
{
    HINSTANCE hInstance = ::GetModuleHandle(nullptr);
    HWND hBare = ::CreateDialogParam(hInstance, MAKEINTRESOURCE(IDD_PICK_CERTIFICATE), nullptr,
                                     HandleNothing, 0);
    HWND hPassOn = ::CreateDialogParam(hInstance, MAKEINTRESOURCE(IDD_PICK_CERTIFICATE), nullptr,
                                       HandleNothing, 0);
    HWND hDirect = ::CreateDialogParam(hInstance, MAKEINTRESOURCE(IDD_PICK_CERTIFICATE), nullptr,
                                       HandleNothing, 0);
    if (hBare == nullptr || hPassOn == nullptr || hDirect == nullptr)
        return;
    HWND hDirectList = ::GetDlgItem(hDirect, IDC_CERT_LIST);
    // Kept in a local, since PassOnDialogDirectly never needs it: it is compared with DefDlgProc,
    // to tell whether the direct call reaches the very procedure replaced, and put back at the
    // end.
    const WNDPROC pfnDirectOld = Subclass(hDirect, PassOnDialogDirectly);
    routing.dialogProcIsDefDlgProc = pfnDirectOld == reinterpret_cast<WNDPROC>(&::DefDlgProc);
    HWND hBareList = ::GetDlgItem(hBare, IDC_CERT_LIST);
    HWND hPassOnList = ::GetDlgItem(hPassOn, IDC_CERT_LIST);
    g_pfnDialogProc = Subclass(hPassOn, PassOnDialog);
    g_pfnListProc = Subclass(hPassOnList, PassOnList);

    HWND hDlg = dlg.m_hWnd;
    HWND hList = list.m_hWnd;
    // Each round adds one batch mean to every vector, so equal indexes belong together:
    // notifyPassOn[i] - notifyBare[i] is the cost of passing on in round i. With 50 passes each
    // vector gets 50 samples from 5000 messages.
    for (int i = 0; i < m_idlePasses; ++i)
    {
        routing.notifyDialog.push_back(TimeBatch([hDlg, hList] { SendNotify(hDlg, hList); }));
        routing.notifyBare.push_back(
            TimeBatch([hBare, hBareList] { SendNotify(hBare, hBareList); }));
        routing.notifyPassOn.push_back(
            TimeBatch([hPassOn, hPassOnList] { SendNotify(hPassOn, hPassOnList); }));
        routing.notifyDirect.push_back(
            TimeBatch([hDirect, hDirectList] { SendNotify(hDirect, hDirectList); }));
        routing.listDialog.push_back(TimeBatch([&list] { list.GetItemCount(); }));
        routing.listBare.push_back(
            TimeBatch([hBareList] { ::SendMessage(hBareList, LVM_GETITEMCOUNT, 0, 0); }));
        routing.listPassOn.push_back(
            TimeBatch([hPassOnList] { ::SendMessage(hPassOnList, LVM_GETITEMCOUNT, 0, 0); }));
    }

    // The original procedures go back before the windows are destroyed, so the messages of
    // destruction no longer run through the pass-on procedures and their globals.
    Subclass(hPassOnList, g_pfnListProc);
    Subclass(hPassOn, g_pfnDialogProc);
    Subclass(hDirect, pfnDirectOld);
    ::DestroyWindow(hDirect);
    ::DestroyWindow(hPassOn);
    ::DestroyWindow(hBare);
}

} // namespace pellavin::bench
