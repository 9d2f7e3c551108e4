// Rectangles mapped between a window's client area and the screen, left to
// right and mirrored: the result is the rectangle the window shows, its left
// edge left of its right one, whichever way the window's x axis runs.
#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>

namespace pellavin::test
{
namespace
{

struct MirrorCase
{
    const char* name;
    DWORD dwExStyle; // of the top-level window
};

const MirrorCase kMirrorCases[] = {
    {"left to right", 0},
    {"mirrored", WS_EX_LAYOUTRTL},
};

// A visible top-level window with one child at a known client rectangle.
class MirroredWindows
{
public:
    explicit MirroredWindows(DWORD dwExStyle)
    {
        m_hTop = CreateWindowEx(dwExStyle, _T("STATIC"), _T(""), WS_POPUP | WS_VISIBLE, 100, 80,
                                400, 300, nullptr, nullptr, nullptr, nullptr);
        m_hChild = CreateWindowEx(0, _T("BUTTON"), _T(""), WS_CHILD | WS_VISIBLE, kChild.left,
                                  kChild.top, kChild.right - kChild.left,
                                  kChild.bottom - kChild.top, m_hTop, nullptr, nullptr, nullptr);
        m_wnd.Attach(m_hTop);
    }
    ~MirroredWindows()
    {
        m_wnd.Detach();
        DestroyWindow(m_hTop);
    }
    MirroredWindows(const MirroredWindows&) = delete;
    MirroredWindows& operator=(const MirroredWindows&) = delete;

    static constexpr RECT kChild = {10, 20, 60, 50};

    CWnd& Wnd() { return m_wnd; }
    HWND Top() const { return m_hTop; }
    HWND Child() const { return m_hChild; }

private:
    HWND m_hTop = nullptr;
    HWND m_hChild = nullptr;
    CWnd m_wnd;
};

std::string Describe(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

bool operator==(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

TEST(MirrorTest, RectanglesMapToWhatTheWindowShows)
{
    for (const MirrorCase& test : kMirrorCases)
    {
        SCOPED_TRACE(test.name);
        MirroredWindows windows(test.dwExStyle);
        ASSERT_NE(windows.Child(), nullptr);
        ASSERT_EQ((GetWindowLong(windows.Top(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0,
                  test.dwExStyle != 0)
            << "the system did not make the window the way the case needs";

        RECT onScreen = {};
        GetWindowRect(windows.Child(), &onScreen);
        ASSERT_LT(onScreen.left, onScreen.right);

        RECT client = onScreen;
        windows.Wnd().ScreenToClient(&client);
        EXPECT_TRUE(client == MirroredWindows::kChild)
            << "ScreenToClient gave " << Describe(client);

        RECT back = MirroredWindows::kChild;
        windows.Wnd().ClientToScreen(&back);
        EXPECT_TRUE(back == onScreen)
            << "ClientToScreen gave " << Describe(back) << " for " << Describe(onScreen);

        // A child moved to a rectangle mapped back from the screen stays put.
        CWnd* pChild = CWnd::FromHandle(windows.Child());
        pChild->MoveWindow(&client, FALSE);
        RECT after = {};
        GetWindowRect(windows.Child(), &after);
        EXPECT_TRUE(after == onScreen) << "moved to " << Describe(after);
    }
}

} // namespace
} // namespace pellavin::test
