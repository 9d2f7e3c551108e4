#include "DialogLayout.h"

#include <tchar.h>

#include <cstring>

CDialogLayout::CDialogLayout() : m_hDialog(NULL), m_hGrip(NULL), m_client{0, 0}, m_minimum{0, 0} {}

pellavin::LayoutRect CDialogLayout::ChildRect(HWND hDialog, HWND hChild)
{
    RECT rect = {0, 0, 0, 0};
    ::GetWindowRect(hChild, &rect);
    // As one piece: in a mirrored dialog the corners swap, and left stays left.
    ::MapWindowPoints(NULL, hDialog, reinterpret_cast<LPPOINT>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

RECT CDialogLayout::WorkArea(HWND hNear)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfo(::MonitorFromWindow(hNear, MONITOR_DEFAULTTONEAREST), &monitor))
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    return monitor.rcWork;
}

// The size in dialog units that a template (DLGTEMPLATE or DLGTEMPLATEEX)
// gives its dialog's client area.
bool CDialogLayout::ReadTemplateSize(LPCTSTR lpszTemplateName, short* pcx, short* pcy)
{
    if (lpszTemplateName == NULL)
        return false;
    HINSTANCE hInstance = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInstance, lpszTemplateName, RT_DIALOG);
    const DWORD size = hResource != NULL ? ::SizeofResource(hInstance, hResource) : 0;
    const BYTE* pData =
        size != 0 ? static_cast<const BYTE*>(::LockResource(::LoadResource(hInstance, hResource)))
                  : NULL;
    if (pData == NULL)
        return false;
    // DLGTEMPLATEEX begins with the version 1 and 0xFFFF; its cx and cy lie
    // 22 bytes in, DLGTEMPLATE's 14.
    const bool extended =
        size >= 4 && pData[0] == 1 && pData[1] == 0 && pData[2] == 0xFF && pData[3] == 0xFF;
    const DWORD at = extended ? 22 : 14;
    if (size < at + 4)
        return false;
    std::memcpy(pcx, pData + at, sizeof(short));
    std::memcpy(pcy, pData + at + 2, sizeof(short));
    return *pcx > 0 && *pcy > 0;
}

void CDialogLayout::Init(CWnd* pDialog, const pellavin::LayoutRule* pRules, std::size_t nRules,
                         LPCTSTR lpszTemplateName)
{
    m_entries.clear();
    m_hDialog = NULL;
    if (pDialog == NULL || !::IsWindow(pDialog->m_hWnd))
        return;
    const HWND hDialog = pDialog->m_hWnd;
    RECT client = {0, 0, 0, 0};
    RECT window = {0, 0, 0, 0};
    ::GetClientRect(hDialog, &client);
    ::GetWindowRect(hDialog, &window);
    m_client = {client.right - client.left, client.bottom - client.top};
    m_minimum = {window.right - window.left, window.bottom - window.top};
    // The template's size as the system would have made it had the screen
    // been large enough: the controls stand where that size puts them.
    short cx = 0;
    short cy = 0;
    if (ReadTemplateSize(lpszTemplateName, &cx, &cy))
    {
        RECT designed = {0, 0, cx, cy};
        ::MapDialogRect(hDialog, &designed);
        m_client = {designed.right, designed.bottom};
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hDialog, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(hDialog, GWL_EXSTYLE));
        if (::AdjustWindowRectEx(&designed, style, FALSE, exStyle))
            m_minimum = {designed.right - designed.left, designed.bottom - designed.top};
    }
    for (std::size_t i = 0; i < nRules; ++i)
    {
        HWND hChild = ::GetDlgItem(hDialog, pRules[i].id);
        if (hChild != NULL)
            m_entries.push_back({hChild, pRules[i].edges, ChildRect(hDialog, hChild)});
    }

    // The grip: a scroll bar of the system's size in the corner, under every
    // other control so that a button reaching into the corner stays whole.
    if (m_hGrip == NULL || !::IsWindow(m_hGrip) || ::GetParent(m_hGrip) != hDialog)
    {
        const int cx = ::GetSystemMetrics(SM_CXVSCROLL);
        const int cy = ::GetSystemMetrics(SM_CYHSCROLL);
        m_hGrip = ::CreateWindowEx(
            0, _T("SCROLLBAR"), NULL,
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN,
            client.right - cx, client.bottom - cy, cx, cy, hDialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SIZE_GRIP)),
            reinterpret_cast<HINSTANCE>(::GetWindowLongPtr(hDialog, GWLP_HINSTANCE)), NULL);
        if (m_hGrip != NULL)
            ::SetWindowPos(m_hGrip, HWND_BOTTOM, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (m_hGrip != NULL)
    {
        // Its place in the corner of the size the controls were placed for.
        const pellavin::LayoutRect now = ChildRect(hDialog, m_hGrip);
        const std::int32_t cx = now.right - now.left;
        const std::int32_t cy = now.bottom - now.top;
        m_entries.push_back({m_hGrip,
                             pellavin::kMoveX | pellavin::kMoveY,
                             {m_client.cx - cx, m_client.cy - cy, m_client.cx, m_client.cy}});
    }
    m_hDialog = hDialog;
    // A window the system made smaller than its template lays out now.
    if (m_client.cx != client.right || m_client.cy != client.bottom)
        OnSize(SIZE_RESTORED, client.right, client.bottom);
}

void CDialogLayout::OnSize(UINT nType, int cx, int cy)
{
    if (m_hDialog == NULL || nType == SIZE_MINIMIZED)
        return;
    // A maximised window cannot be sized from its corner.
    if (m_hGrip != NULL)
        ::ShowWindow(m_hGrip, nType == SIZE_MAXIMIZED ? SW_HIDE : SW_SHOW);
    const pellavin::LayoutSize client = {cx, cy};
    HDWP hPositions = ::BeginDeferWindowPos(static_cast<int>(m_entries.size()));
    for (const Entry& entry : m_entries)
    {
        const pellavin::LayoutRect placed =
            pellavin::PlaceControl(entry.original, entry.edges, m_client, client);
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        const int width = placed.right - placed.left;
        const int height = placed.bottom - placed.top;
        if (hPositions != NULL)
            hPositions = ::DeferWindowPos(hPositions, entry.hWnd, NULL, placed.left, placed.top,
                                          width, height, flags);
        else
            ::SetWindowPos(entry.hWnd, NULL, placed.left, placed.top, width, height, flags);
    }
    if (hPositions != NULL)
        ::EndDeferWindowPos(hPositions);
    // Texts and frames drawn where a control stood before.
    ::InvalidateRect(m_hDialog, NULL, TRUE);
}

void CDialogLayout::OnGetMinMaxInfo(MINMAXINFO* pMMI) const
{
    if (m_hDialog == NULL || pMMI == NULL)
        return;
    const RECT work = WorkArea(m_hDialog);
    const pellavin::LayoutSize minimum =
        pellavin::FitWithin(m_minimum, {work.right - work.left, work.bottom - work.top});
    pMMI->ptMinTrackSize.x = minimum.cx;
    pMMI->ptMinTrackSize.y = minimum.cy;
}

void CDialogLayout::FitWorkArea(HWND hNear)
{
    if (m_hDialog == NULL)
        return;
    const RECT work = WorkArea(hNear != NULL ? hNear : m_hDialog);
    RECT window = {0, 0, 0, 0};
    ::GetWindowRect(m_hDialog, &window);
    const pellavin::LayoutSize size = {window.right - window.left, window.bottom - window.top};
    const pellavin::LayoutSize fitted =
        pellavin::FitWithin(size, {work.right - work.left, work.bottom - work.top});
    if (fitted == size)
        return;
    ::SetWindowPos(m_hDialog, NULL, 0, 0, fitted.cx, fitted.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE CDialogLayout::GetMinimumSize() const
{
    SIZE size = {m_minimum.cx, m_minimum.cy};
    return size;
}
