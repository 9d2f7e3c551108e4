// Plain windows for the framework tests to attach, subclass and own dialogs.
#pragma once

#include <afxwin.h>

namespace pellavin::test
{

// The window procedure of the test class answers WM_APP + n with 1000 + n, so
// that a test can tell when a message reached the window's own procedure.
constexpr LRESULT kOwnProcedureBase = 1000;
// ... and kEchoMessage with wParam ^ lParam, all bits of both.
constexpr UINT kEchoMessage = WM_APP + 100;

// Parameters that use every bit a pointer-sized parameter has: in a 64-bit
// build a cut to 32 bits anywhere on their way changes them.
const WPARAM kFullWidthWParam = static_cast<WPARAM>(0xF0E1D2C3B4A59687ull);
const LPARAM kFullWidthLParam = static_cast<LPARAM>(0x8796A5B4C3D2E1F0ull);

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
