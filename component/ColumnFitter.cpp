#include "ColumnFitter.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tchar.h>

#include "DialogRules.h"

namespace pellavin
{

ColumnFitter::ColumnFitter()
    : m_nRows(0), m_bMeasured(false), m_hMeasureDC(NULL), m_hMeasureOldFont(NULL)
{
    std::memset(m_charWidths, 0, sizeof(m_charWidths));
}

ColumnFitter::~ColumnFitter()
{
    End();
}

void ColumnFitter::Begin(CListCtrl& list, LPCTSTR pszSample,
                         const std::function<void(bool)>& showSample)
{
    m_titleWidths.clear();
    m_textMargins.clear();
    m_textWidths.clear();
    m_nRows = 0;
    m_bMeasured = false;
    HWND hHeader = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
    const int columns =
        hHeader != NULL ? static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    if (columns <= 0)
        return;
    // The widths below are read with redrawing off.
    const RedrawSuspended suspended(list);
    // Each title's width as the list lays out a header, read while there is
    // no row: sized to its header, a column is as wide as its title needs.
    // The last column would be stretched to the list's edge instead, so an
    // empty column stands after it while they are read.
    // Under Wine that width is a pixel short of what the header draws the
    // title in without an ellipsis: its text and a bitmap margin (as the
    // header reports it) on either side, which counts too.
    TCHAR empty[] = _T("");
    const int extra = list.InsertColumn(columns, empty, LVCFMT_LEFT, 0, -1);
    int margin = static_cast<int>(::SendMessage(hHeader, HDM_GETBITMAPMARGIN, 0, 0));
    if (margin <= 0)
        margin = 3 * ::GetSystemMetrics(SM_CXEDGE);
    HDC hHeaderDC = ::GetDC(hHeader);
    HGDIOBJ hOldFont = NULL;
    if (hHeaderDC != NULL)
        hOldFont = ::SelectObject(
            hHeaderDC, reinterpret_cast<HGDIOBJ>(::SendMessage(hHeader, WM_GETFONT, 0, 0)));
    for (int i = 0; i < columns; ++i)
    {
        list.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
        int width = static_cast<int>(list.SendMessage(LVM_GETCOLUMNWIDTH, i));
        TCHAR title[256] = _T("");
        HDITEM heading = {};
        heading.mask = HDI_TEXT;
        heading.pszText = title;
        heading.cchTextMax = 256;
        SIZE size = {0, 0};
        if (hHeaderDC != NULL &&
            ::SendMessage(hHeader, HDM_GETITEM, i, reinterpret_cast<LPARAM>(&heading)) &&
            ::GetTextExtentPoint32(hHeaderDC, title, lstrlen(title), &size))
            width = std::max(width, static_cast<int>(size.cx) + 2 * margin);
        m_titleWidths.push_back(width);
    }
    if (hHeaderDC != NULL)
    {
        if (hOldFont != NULL)
            ::SelectObject(hHeaderDC, hOldFont);
        ::ReleaseDC(hHeader, hHeaderDC);
    }
    if (extra >= 0)
        list.SendMessage(LVM_DELETECOLUMN, extra);

    // The list's margins around a cell's text: one row of a known text,
    // sized by the list, less that text's width. The row goes again at once.
    if (!BeginMeasuring(list))
        return;
    const int sampleWidth = MeasureText(CString(pszSample));
    showSample(true);
    if (list.GetItemCount() != 1)
    {
        showSample(false);
        return;
    }
    for (int i = 0; i < columns; ++i)
    {
        list.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE, 0));
        const int width = static_cast<int>(list.SendMessage(LVM_GETCOLUMNWIDTH, i));
        m_textMargins.push_back(std::max(0, width - sampleWidth));
    }
    showSample(false);
    m_textWidths.assign(static_cast<std::size_t>(columns), 0);
    m_bMeasured = true;
}

void ColumnFitter::NoteText(int nColumn, const CString& text)
{
    if (nColumn < 0 || nColumn >= static_cast<int>(m_textWidths.size()))
        return;
    if (m_hMeasureDC == NULL)
        m_bMeasured = false;
    else
        m_textWidths[nColumn] = std::max(m_textWidths[nColumn], MeasureText(text));
}

// The DC measures with the list's own font. False when it cannot be made:
// then the list measures its rows itself.
bool ColumnFitter::BeginMeasuring(CListCtrl& list)
{
    if (m_hMeasureDC != NULL)
        return true;
    m_hMeasureDC = ::CreateCompatibleDC(NULL);
    if (m_hMeasureDC == NULL)
        return false;
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(list.SendMessage(WM_GETFONT));
    m_hMeasureOldFont =
        ::SelectObject(m_hMeasureDC, hFont != NULL ? hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    std::memset(m_charWidths, 0, sizeof(m_charWidths));
    return true;
}

void ColumnFitter::End()
{
    if (m_hMeasureDC == NULL)
        return;
    if (m_hMeasureOldFont != NULL)
        ::SelectObject(m_hMeasureDC, m_hMeasureOldFont);
    ::DeleteDC(m_hMeasureDC);
    m_hMeasureDC = NULL;
    m_hMeasureOldFont = NULL;
}

// The text's width in the list's font, as GetTextExtentPoint32 gives it.
// Plain ASCII, nearly every cell, adds up the widths of its characters, as
// the platform does for it; anything else is measured whole, so that
// fallback fonts and joined scripts count as they are drawn.
int ColumnFitter::MeasureText(const CString& text)
{
    if (m_hMeasureDC == NULL)
        return 0;
    const TCHAR* p = text.GetString();
    const int length = text.GetLength();
    int width = 0;
    for (int i = 0; i < length; ++i)
    {
        const unsigned code = static_cast<unsigned>(p[i]);
        if (code < 0x20 || code >= 0x7F)
        {
            SIZE size = {0, 0};
            ::GetTextExtentPoint32(m_hMeasureDC, p, length, &size);
            return size.cx;
        }
        int& known = m_charWidths[code - 0x20];
        if (known == 0)
        {
            SIZE size = {0, 0};
            ::GetTextExtentPoint32(m_hMeasureDC, p + i, 1, &size);
            known = size.cx > 0 ? size.cx : -1;
        }
        width += known > 0 ? known : 0;
    }
    return width;
}

void ColumnFitter::Fit(CListCtrl& list)
{
    HWND hHeader = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
    const int columns =
        hHeader != NULL ? static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    if (columns <= 0)
        return;

    // Each column's widest cell with the list's margins. When every row's
    // texts were noted they were measured already; otherwise the list measures.
    const bool measured = m_bMeasured && list.GetItemCount() <= m_nRows &&
                          static_cast<int>(m_textWidths.size()) == columns &&
                          static_cast<int>(m_textMargins.size()) == columns;
    std::vector<pellavin::ColumnNeed> needs;
    for (int i = 0; i < columns; ++i)
    {
        int content = 0;
        if (measured)
        {
            content = m_textWidths[i] + m_textMargins[i];
        }
        else
        {
            list.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE, 0));
            content = static_cast<int>(list.SendMessage(LVM_GETCOLUMNWIDTH, i));
        }
        const int title = i < static_cast<int>(m_titleWidths.size()) ? m_titleWidths[i] : 0;
        needs.push_back({content, title});
    }

    // The room: the client area without scroll bars, less the vertical one
    // when the rows will not fit in its height.
    RECT client = {0, 0, 0, 0};
    list.GetClientRect(&client);
    const DWORD style = list.GetStyle();
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (style & WS_VSCROLL)
        width += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        height += ::GetSystemMetrics(SM_CYHSCROLL);
    const int rows = list.GetItemCount();
    if (rows > 0)
    {
        RECT header = {0, 0, 0, 0};
        ::GetWindowRect(hHeader, &header);
        RECT row = {LVIR_BOUNDS, 0, 0, 0};
        list.SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        const int rowHeight = row.bottom - row.top;
        const int headerHeight = ::IsWindowVisible(hHeader) ? header.bottom - header.top : 0;
        if (rowHeight > 0 && static_cast<long long>(rows) * rowHeight >
                                 static_cast<long long>(height - headerHeight))
            width -= ::GetSystemMetrics(SM_CXVSCROLL);
    }

    // "Issued to" takes what is left over, or the first column when it is hidden.
    const std::vector<std::int32_t> widths = pellavin::FitColumnWidths(needs, width, 0);
    for (int i = 0; i < columns; ++i)
        list.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(widths[i], 0));
}

} // namespace pellavin
