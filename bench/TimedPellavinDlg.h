// CTimedPellavinDlg: the component's dialog with clocks at its milestones. At
// its first idle pass it notes the time and ends itself; in the idle mode it
// first times many idle passes over its list with no row selected.
#pragma once

#include "PellavinDlg.h"

#include <string>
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
    std::vector<double> itemCountMessage;   // LVM_GETITEMCOUNT to the bound list, per message
    std::vector<double> notifyMessage;      // WM_NOTIFY from the list to the dialog, per message
    // What one pass over the five children asks of the platform besides the
    // list query, each summed over the children (or the three buttons)
    std::vector<double> childWalk;       // GetWindow GW_CHILD, GW_HWNDNEXT
    std::vector<double> dialogCodes;     // WM_GETDLGCODE and GetWindowLong per child
    std::vector<double> focusQueries;    // GetFocus per button
    std::vector<double> enableUnchanged; // EnableWindow per button, state unchanged
    std::vector<double> enabledQueries;  // IsWindowEnabled per button
};

class CTimedPellavinDlg : public CPellavinDlg
{
public:
    // With idlePasses > 0 the first idle pass measures that many passes of
    // each kind before the dialog ends.
    CTimedPellavinDlg(HCERTSTORE hStore, int idlePasses);

    // Runs DoModal; the times are measured from just before the call.
    INT_PTR RunTimed();

    // Reads every cell's text at the first idle, once the clock has stopped.
    void ReadCellsAtFirstIdle() { m_bReadCells = true; }

    const OpeningTimes& GetOpeningTimes() const { return m_opening; }
    const std::vector<std::string>& GetCells() const { return m_cells; }
    const IdleTimes& GetIdleTimes() const { return m_idle; }

protected:
    // Overrides, each passing straight on to the component's own
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void FillFromStore(HCERTSTORE hStore) override;

    // Message handlers
    afx_msg LRESULT OnTimedKickIdle(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void MeasureIdlePasses();

    double m_start = 0;
    int m_idlePasses;
    bool m_bSeenIdle = false;
    bool m_bReadCells = false;
    std::vector<std::string> m_cells;
    OpeningTimes m_opening;
    IdleTimes m_idle;
};

} // namespace pellavin::bench
