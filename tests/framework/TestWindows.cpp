/*
 * Registers one window class on first use and creates windows from it, whose procedure answers
 * some application messages itself and leaves the rest to Windows.
 */
#include "TestWindows.h"

namespace pellavin::test
{

namespace
{

constexpr char kClassName[] = "PellavinFrameworkTestWindow";

LRESULT CALLBACK TestWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // WM_APP + 99 gives 1099; WM_APP + 100 is kEchoMessage and falls through.
    if (nMsg >= WM_APP && nMsg < WM_APP + 100)
        return kOwnProcedureBase + static_cast<LRESULT>(nMsg - WM_APP);
    if (nMsg == kEchoMessage)
        return static_cast<LRESULT>(wParam) ^ lParam;
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

void RegisterTestClass()
{
    // The static's initializer runs once, since registering the same class name again would fail.
    static const ATOM atom = []
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A system colour index is passed as a brush plus one, so that index 0 differs from null.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kClassName;
        return RegisterClassA(&wc);
    }();
    (void)atom;
}

} // namespace

HWND CreateTestWindow(DWORD style, HWND parent)
{
    RegisterTestClass();
    return CreateWindowExA(0, kClassName, "Test window", style, 0, 0, 300, 200, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

OwnerWindow::OwnerWindow()
{
    m_wnd.Attach(CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
}

} // namespace pellavin::test
