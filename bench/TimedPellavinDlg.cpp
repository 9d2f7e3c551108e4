/*
 * Runs the component's dialog modally with clock readings at its milestones and lets it close
 * itself. RunTimed sets the start that every later reading is taken from, so it has to be called
 * instead of a bare DoModal. The overrides note times around or just before the base class's work.
 * The first WM_KICKIDLE then stops the clock, takes the counts, reads the cells and measures idle
 * passes if asked to, and ends the dialog. The results stay in the members for the caller to read
 * after RunTimed has returned.
 */
#include "TimedPellavinDlg.h"

#include "FloorWindow.h"
#include "Stopwatch.h"

#include <afxpriv.h>

namespace pellavin::bench
{
namespace
{
// Single messages are too short for the clock: they are timed in batches.
const int kMessagesPerSample = 100;
} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CTimedPellavinDlg, CPellavinDlg)
    ON_MESSAGE(WM_KICKIDLE, &CTimedPellavinDlg::OnTimedKickIdle)
END_MESSAGE_MAP()
// clang-format on

CTimedPellavinDlg::CTimedPellavinDlg(HCERTSTORE hStore, int idlePasses)
    : CPellavinDlg(nullptr), m_idlePasses(idlePasses)
{
    m_hStore = hStore;
}

INT_PTR CTimedPellavinDlg::RunTimed()
{
    m_start = Now();
    return DoModal();
}

BOOL CTimedPellavinDlg::OnInitDialog()
{
    m_opening.initDialog = Now() - m_start;
    const BOOL bResult = CPellavinDlg::OnInitDialog();
    m_opening.initEnd = Now() - m_start;
    return bResult;
}

LRESULT CTimedPellavinDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam is nonzero when the window is being shown rather than hidden. A field still at 0
    // means not seen yet, so just the first show and the first paint are noted, before the base
    // class handles them.
    if (message == WM_SHOWWINDOW && wParam != 0 && m_opening.showing == 0)
        m_opening.showing = Now() - m_start;
    else if (message == WM_PAINT && m_opening.painting == 0)
        m_opening.painting = Now() - m_start;
    return CPellavinDlg::WindowProc(message, wParam, lParam);
}

void CTimedPellavinDlg::FillFromStore(HCERTSTORE hStore)
{
    m_opening.fillStart = Now() - m_start;
    CPellavinDlg::FillFromStore(hStore);
    m_opening.fillEnd = Now() - m_start;
}

LRESULT CTimedPellavinDlg::OnTimedKickIdle(WPARAM wParam, LPARAM lParam)
{
    if (!m_bSeenIdle)
    {
        m_opening.firstIdle = Now() - m_start;
        // Set before MeasureIdlePasses sends more WM_KICKIDLE messages: otherwise each of those
        // would enter this block again and start measuring anew.
        m_bSeenIdle = true;
        m_opening.rows = m_wndList.GetItemCount();
        HWND hHeader = reinterpret_cast<HWND>(m_wndList.SendMessage(LVM_GETHEADER));
        m_opening.columns = hHeader != nullptr
                                ? static_cast<int>(::SendMessageA(hHeader, HDM_GETITEMCOUNT, 0, 0))
                                : 0;
        if (m_bReadCells)
            m_cells = ReadCells(m_wndList.m_hWnd, m_opening.columns);
        if (m_idlePasses > 0)
            MeasureIdlePasses();
        // EndDialog only tells the modal loop to finish, so the window still exists for the base
        // handler below.
        EndDialog(IDOK);
    }
    return CPellavinDlg::OnKickIdle(wParam, lParam);
}

// Runs inside the first idle pass; the passes it sends come back through this
// class's handler, which passes them on once the first idle has been seen.
void CTimedPellavinDlg::MeasureIdlePasses()
{
    const auto timeEach = [this](std::vector<double>& samples, auto work)
    {
        samples.reserve(static_cast<size_t>(m_idlePasses));
        for (int i = 0; i < m_idlePasses; ++i)
        {
            const double start = Now();
            work(i);
            samples.push_back(Now() - start);
        }
    };
    HWND hList = m_wndList.m_hWnd;

    // Item index -1 applies the change to all items, which clears any selection.
    m_wndList.SetItemState(-1, 0, LVIS_SELECTED);
    // The first pass disables the button; the ones timed find it disabled.
    SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, 0);
    timeEach(m_idle.passNoneSelected,
             [this](int i) { SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(i)); });
    timeEach(m_idle.nextSelectedNone,
             [hList](int) {
                 ::SendMessageA(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                MAKELPARAM(LVNI_SELECTED, 0));
             });
    timeEach(m_idle.selectedCountNone,
             [hList](int) { ::SendMessageA(hList, LVM_GETSELECTEDCOUNT, 0, 0); });
    timeEach(m_idle.updateControlsNone, [this](int) { UpdateDialogControls(this, TRUE); });
    timeEach(m_idle.itemCountMessage,
             [this](int)
             {
                 for (int k = 0; k < kMessagesPerSample; ++k)
                     m_wndList.GetItemCount();
             });
    // From a batch back to one message: 150 us for 100 messages becomes 1.5 us.
    for (double& sample : m_idle.itemCountMessage)
        sample /= kMessagesPerSample;
    timeEach(m_idle.notifyMessage,
             [this, hList](int)
             {
                 for (int k = 0; k < kMessagesPerSample; ++k)
                     SendNotify(m_hWnd, hList);
             });
    for (double& sample : m_idle.notifyMessage)
        sample /= kMessagesPerSample;

    // Collected before the clock runs, so that dialogCodes does not include the walk, which
    // childWalk times by itself.
    std::vector<HWND> children;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        children.push_back(hChild);
    const HWND buttons[] = {::GetDlgItem(m_hWnd, IDOK), ::GetDlgItem(m_hWnd, IDCANCEL),
                            ::GetDlgItem(m_hWnd, IDC_VIEW_CERTIFICATE)};
    timeEach(m_idle.childWalk,
             [this](int)
             {
                 for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr;
                      hChild = ::GetWindow(hChild, GW_HWNDNEXT))
                     continue;
             });
    timeEach(m_idle.dialogCodes,
             [&children](int)
             {
                 for (HWND hChild : children)
                 {
                     ::SendMessageA(hChild, WM_GETDLGCODE, 0, 0);
                     ::GetWindowLongA(hChild, GWL_STYLE);
                 }
             });
    timeEach(m_idle.focusQueries,
             [&buttons](int)
             {
                 for (size_t k = 0; k < sizeof(buttons) / sizeof(buttons[0]); ++k)
                     ::GetFocus();
             });
    timeEach(m_idle.enableUnchanged,
             [&buttons](int)
             {
                 // Each button is given the state it already has, so nothing changes. The sample
                 // includes the IsWindowEnabled query, which enabledQueries times alone.
                 for (HWND hButton : buttons)
                     ::EnableWindow(hButton, ::IsWindowEnabled(hButton));
             });
    timeEach(m_idle.enabledQueries,
             [&buttons](int)
             {
                 for (HWND hButton : buttons)
                     ::IsWindowEnabled(hButton);
             });

    // From here on row 0 is selected. One pass is sent untimed first, so that whatever the new
    // selection changes is done before the samples start.
    m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, 0);
    timeEach(m_idle.passFirstSelected,
             [this](int i) { SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(i)); });
}

} // namespace pellavin::bench
