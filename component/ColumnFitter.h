// The ready-made chooser's column widths: each column's title and widest
// text measured in the list's own font as the rows are filled, then shared
// out by FitColumnWidths so that nothing scrolls sideways. Internal to the
// component: not installed.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <functional>
#include <vector>

namespace pellavin
{

// Redrawing of a list suspended for a scope. Every column width the list
// sizes or is given while it redraws costs it a layout and a scroll-bar pass:
// 2 to 3 ms each under Wine, 40 ms over the chooser's set-up, against a few
// with redrawing off. The list redraws again, and repaints, at the end.
class RedrawSuspended
{
public:
    explicit RedrawSuspended(CWnd& wnd) : m_wnd(wnd) { m_wnd.SendMessage(WM_SETREDRAW, FALSE, 0); }
    ~RedrawSuspended() { m_wnd.SendMessage(WM_SETREDRAW, TRUE, 0); }
    RedrawSuspended(const RedrawSuspended&) = delete;
    RedrawSuspended& operator=(const RedrawSuspended&) = delete;

private:
    CWnd& m_wnd;
};

class ColumnFitter
{
public:
    ColumnFitter();
    ~ColumnFitter();
    ColumnFitter(const ColumnFitter&) = delete;
    ColumnFitter& operator=(const ColumnFitter&) = delete;

    // Once the columns are in: forgets what was measured before, measures
    // each title as the header lays it out, and the list's margins around a
    // cell's text from one row of sample texts, which showSample(true) makes
    // the list show in every column and showSample(false) takes away.
    // Measuring goes on until End.
    void Begin(CListCtrl& list, LPCTSTR pszSample, const std::function<void(bool)>& showSample);
    // Notes a cell's text as a row is filled. A text noted once measuring has
    // ended cannot be measured: from then on the list measures its rows.
    void NoteText(int nColumn, const CString& text);
    void NoteRow() { ++m_nRows; }
    // Sets the widths, from the widths measured (kept after End, so that a
    // resize measures no row) when they are of every row the list can hold:
    // no more rows than were noted, as after a search. Otherwise, or when
    // measuring failed, the list measures.
    void Fit(CListCtrl& list);
    // Frees the DC measuring holds; the widths measured stay.
    void End();

private:
    bool BeginMeasuring(CListCtrl& list);
    int MeasureText(const CString& text);

    // How wide each column must be, by column, margins included: its title
    // in the header, and besides its text the list's margins (in the first
    // column the icon as well).
    std::vector<int> m_titleWidths;
    std::vector<int> m_textMargins;
    // The widest text noted in each column, and the number of rows noted:
    // measured as the texts go in, since asking the list to measure every
    // row costs more than filling it.
    std::vector<int> m_textWidths;
    int m_nRows;
    // Whether the widths above are whole: the margins were measured and
    // every text noted was measured.
    bool m_bMeasured;
    // While measuring: a memory DC with the list's font, and the widths of
    // the printable ASCII characters in it (0: not yet).
    HDC m_hMeasureDC;          // owned: deleted by End
    HGDIOBJ m_hMeasureOldFont; // not owned: the DC's font before
    int m_charWidths[0x7F - 0x20];
};

} // namespace pellavin
