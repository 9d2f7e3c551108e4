// Plain windows for the framework tests to attach, subclass and own dialogs.
#pragma once

#include <afxwin.h>

namespace pellavin::test
{

// The window procedure of the test class answers WM_APP + n with 1000 + n, so
// that a test can tell when a message reached the window's own procedure.
constexpr LRESULT kOwnProcedureBase = 1000;

// A window of the test class; WS_CHILD windows need a parent.
HWND CreateTestWindow(DWORD style, HWND parent = nullptr);

// A visible top-level window, owned by its CWnd, that can own dialogs.
class OwnerWindow
{
public:
    OwnerWindow();

    CWnd* Get() { return &m_wnd; }
    HWND Handle() const { return m_wnd.m_hWnd; }

private:
    CWnd m_wnd;
};

} // namespace pellavin::test
