// CTimedDlg: a chooser (the component's CPellavinDlg, or its ready-made
// CPellavinFilterDlg) with clocks at its milestones. At its first idle pass it
// notes the time and ends itself; in the idle mode it first times many idle
// passes over its list with no row selected, and what single messages cost
// through its window procedure beside a bare dialog procedure's.
#pragma once

#include "FloorWindow.h"

#include "PellavinDlg.h"
#include "PellavinFilterDlg.h"

#include <afxpriv.h>

#include <vector>

namespace pellavin::bench
{

// Times of one opening, in seconds from the start of DoModal.
struct OpeningTimes
{
    double initDialog = 0; // OnInitDialog entered: window and controls made
    double fillStart = 0;  // FillFromStore entered
    double fillEnd = 0;    // FillFromStore returned
    double initEnd = 0;    // OnInitDialog returned: redrawing is on again
    double showing = 0;    // WM_SHOWWINDOW: ShowWindow has begun
    double painting = 0;   // the dialog's first WM_PAINT: shown, UpdateWindow has begun
    double firstIdle = 0;  // the first WM_KICKIDLE: shown, painted, every row filled
    int rows = 0;          // list items at the first idle
    int columns = 0;       // header items at the first idle
};

// Per-pass times of the idle work, in seconds, each a list of samples.
struct IdleTimes
{
    std::vector<double> passNoneSelected;  // WM_KICKIDLE sent, no row selected
    std::vector<double> passFirstSelected; // WM_KICKIDLE sent, row 0 selected
    // With no row selected: the list queries alone, and UpdateDialogControls
    std::vector<double> nextSelectedNone;   // LVM_GETNEXTITEM(-1, LVNI_SELECTED)
    std::vector<double> selectedCountNone;  // LVM_GETSELECTEDCOUNT
    std::vector<double> updateControlsNone; // UpdateDialogControls called directly
    // What one pass over the five children asks of the platform besides the
    // list query, each summed over the children (or the three buttons)
    std::vector<double> childWalk;       // GetWindow GW_CHILD, GW_HWNDNEXT
    std::vector<double> dialogCodes;     // WM_GETDLGCODE and GetWindowLong per child
    std::vector<double> focusQueries;    // GetFocus per button
    std::vector<double> enableUnchanged; // EnableWindow per button, state unchanged
    std::vector<double> enabledQueries;  // IsWindowEnabled per button
};

// Seconds per message, batch by batch, the three of a round taken one right
// after the other so that a round's differences share the machine's mood.
struct RoutingTimes
{
    // WM_NOTIFY as the list sends it while rows go in, handled by no map: to
    // the dialog, to a dialog from the template with a bare dialog
    // procedure, and to that one subclassed by a procedure that only passes
    // every message on (CallWindowProc), the platform's cost of any subclass.
    std::vector<double> notifyDialog;
    std::vector<double> notifyBare;
    std::vector<double> notifyPassOn;
    // ... and subclassed by one that calls DefDlgProc itself, not through
    // CallWindowProc; whether the procedure it replaced was DefDlgProc.
    std::vector<double> notifyDirect;
    bool dialogProcIsDefDlgProc = false;
    // LVM_GETITEMCOUNT to the dialog's list (bound with DDX_Control), to the
    // bare dialog's list, and to that list subclassed by the pass-on procedure.
    std::vector<double> listDialog;
    std::vector<double> listBare;
    std::vector<double> listPassOn;
};

// The clocks and the first idle's work, shared by every timed chooser.
class CDialogClock
{
public:
    explicit CDialogClock(int idlePasses) : m_idlePasses(idlePasses) {}

    void Start();
    double Elapsed() const;
    // Stamps the showing and the first paint.
    void OnMessage(UINT message, WPARAM wParam);
    // The first time: stamps the first idle, counts what is shown and, as
    // asked, reads the cells and measures the idle passes; then true.
    bool OnFirstIdle(CWnd& dlg, CListCtrl& list);

    OpeningTimes opening;
    IdleTimes idle;
    RoutingTimes routing;
    std::vector<TString> cells;
    bool bReadCells = false;

private:
    void MeasureIdlePasses(CWnd& dlg, CListCtrl& list);
    void MeasureRouting(CWnd& dlg, CListCtrl& list);

    double m_start = 0;
    int m_idlePasses;
    bool m_bSeenIdle = false;
};

template <class TDialog> class CTimedDlg : public TDialog
{
public:
    // With idlePasses > 0 the first idle pass measures that many passes of
    // each kind before the dialog ends.
    CTimedDlg(HCERTSTORE hStore, int idlePasses) : TDialog(nullptr), m_clock(idlePasses)
    {
        this->m_hStore = hStore;
    }

    // Runs DoModal; the times are measured from just before the call.
    INT_PTR RunTimed()
    {
        m_clock.Start();
        return this->DoModal();
    }

    // Reads every cell's text at the first idle, once the clock has stopped.
    void ReadCellsAtFirstIdle() { m_clock.bReadCells = true; }

    const OpeningTimes& GetOpeningTimes() const { return m_clock.opening; }
    const std::vector<TString>& GetCells() const { return m_clock.cells; }
    const IdleTimes& GetIdleTimes() const { return m_clock.idle; }
    const RoutingTimes& GetRoutingTimes() const { return m_clock.routing; }

protected:
    // Overrides, each passing straight on to the chooser's own
    BOOL OnInitDialog() override
    {
        m_clock.opening.initDialog = m_clock.Elapsed();
        const BOOL bResult = TDialog::OnInitDialog();
        m_clock.opening.initEnd = m_clock.Elapsed();
        return bResult;
    }

    // No map of its own, so that the chooser's map is the one its messages
    // go through, as in a program.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_clock.OnMessage(message, wParam);
        if (message == WM_KICKIDLE && m_clock.OnFirstIdle(*this, this->m_wndList))
            this->EndDialog(IDOK);
        return TDialog::WindowProc(message, wParam, lParam);
    }

    void FillFromStore(HCERTSTORE hStore) override
    {
        m_clock.opening.fillStart = m_clock.Elapsed();
        TDialog::FillFromStore(hStore);
        m_clock.opening.fillEnd = m_clock.Elapsed();
    }

private:
    CDialogClock m_clock;
};

using CTimedPellavinDlg = CTimedDlg<CPellavinDlg>;
using CTimedFilterDlg = CTimedDlg<CPellavinFilterDlg>;

} // namespace pellavin::bench
