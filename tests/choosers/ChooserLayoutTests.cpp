// The ready-made chooser as a window the user moves about: it opens active
// and in front, resizes with the list taking every pixel gained and the
// buttons keeping to their corner, never below its template's size, and never
// opens larger than the work area. Run at the DPI of the prefix.
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// ---- Opening active

struct ActivationCase
{
    const char* what;
    bool owned;
};

const ActivationCase kActivationCases[] = {
    {"no owner", false},
    {"owned by a window of the caller's", true},
};

TEST(ChooserActivation, OpensActiveAndInFront)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    for (const ActivationCase& test : kActivationCases)
    {
        SCOPED_TRACE(test.what);
        HWND owner = nullptr;
        CWnd ownerWnd;
        if (test.owned)
        {
            owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE | WS_CAPTION, 40,
                                    40, 300, 200, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(owner, nullptr);
            ownerWnd.Attach(owner);
        }
        CPellavinFilterDlg dlg(owner != nullptr ? &ownerWnd : nullptr);
        dlg.m_hStore = store.get();
        HWND foreground = nullptr;
        HWND active = nullptr;
        DWORD status = 0;
        HWND dialogShown = nullptr;
        ShowDialog(dlg,
                   [&](HWND dialog, HWND)
                   {
                       dialogShown = dialog;
                       foreground = GetForegroundWindow();
                       active = GetActiveWindow();
                       WINDOWINFO info = {};
                       info.cbSize = sizeof(info);
                       GetWindowInfo(dialog, &info);
                       status = info.dwWindowStatus;
                   });
        if (owner != nullptr)
        {
            ownerWnd.Detach();
            DestroyWindow(owner);
        }
        ASSERT_NE(dialogShown, nullptr);
        EXPECT_EQ(foreground, dialogShown);
        EXPECT_EQ(active, dialogShown);
        EXPECT_EQ(status, DWORD{WS_ACTIVECAPTION}) << "the caption is drawn active";
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
}

// ---- Resizing

RECT ClientRectOf(HWND dialog, HWND child)
{
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT WindowRectOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

RECT WorkAreaOf(HWND window)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

int Width(const RECT& r)
{
    return r.right - r.left;
}
int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// What the dialog's controls look like at one size.
struct Snapshot
{
    RECT window;
    RECT client;
    RECT list;
    RECT prompt;
    std::vector<RECT> buttons; // OK, Cancel, View Certificate
    RECT grip;
    int columnsWidth;
    bool gripShown;
};

const int kCornerButtons[] = {IDOK, IDCANCEL, IDC_VIEW_CERTIFICATE};

Snapshot Take(HWND dialog, HWND list)
{
    Snapshot s = {};
    s.window = WindowRectOf(dialog);
    GetClientRect(dialog, &s.client);
    s.list = ClientRectOf(dialog, list);
    s.prompt = ClientRectOf(dialog, GetDlgItem(dialog, IDC_PROMPT));
    for (int id : kCornerButtons)
        s.buttons.push_back(ClientRectOf(dialog, GetDlgItem(dialog, id)));
    HWND grip = GetDlgItem(dialog, IDC_SIZE_GRIP);
    s.gripShown = grip != nullptr && IsWindowVisible(grip);
    if (grip != nullptr)
        s.grip = ClientRectOf(dialog, grip);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < columns; ++i)
        s.columnsWidth += static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0));
    return s;
}

// Sizes the window as the user's drag does: through WM_WINDOWPOSCHANGING,
// where the minimum size is applied.
void Resize(HWND dialog, int cx, int cy)
{
    SetWindowPos(dialog, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct ResizeCase
{
    const char* what;
    int dx; // what the window gains, in pixels at 96 DPI (scaled to the run's)
    int dy;
};

const ResizeCase kResizeCases[] = {
    {"wider", 200, 0},
    {"taller", 0, 150},
    {"larger both ways", 300, 200},
    {"a pixel more each way", 1, 1},
    {"narrower than the template: held at its width", -120, 0},
    {"shorter than the template: held at its height", 0, -90},
    {"smaller both ways: held at the template's size", -200, -200},
};

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

TEST(ChooserResizing, TheListTakesEveryPixelAndTheButtonsKeepToTheCorner)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    {
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        const int dpi = SystemDpi();
        bool shown = false;
        ShowDialog(
            dlg,
            [&](HWND dialog, HWND list)
            {
                shown = true;
                const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
                EXPECT_NE(style & WS_THICKFRAME, 0u) << "the frame sizes";
                const DWORD listStyle =
                    static_cast<DWORD>(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
                EXPECT_NE(listStyle & LVS_EX_LABELTIP, 0u) << "cut texts show in a tip";
                const Snapshot first = Take(dialog, list);
                // The grip stands in the corner, its own size.
                EXPECT_TRUE(first.gripShown);
                EXPECT_EQ(first.grip.right, first.client.right);
                EXPECT_EQ(first.grip.bottom, first.client.bottom);
                EXPECT_GE(Width(first.grip), GetSystemMetrics(SM_CXVSCROLL));
                EXPECT_GE(Height(first.grip), GetSystemMetrics(SM_CYHSCROLL));
                // The smallest the user can make it is its first size. The
                // record starts with the system's defaults, as the system sends it.
                MINMAXINFO limits = {};
                limits.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK),
                                         GetSystemMetrics(SM_CYMINTRACK)};
                limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK),
                                         GetSystemMetrics(SM_CYMAXTRACK)};
                SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
                EXPECT_EQ(limits.ptMinTrackSize.x, Width(first.window));
                EXPECT_EQ(limits.ptMinTrackSize.y, Height(first.window));

                for (const ResizeCase& c : kResizeCases)
                {
                    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi) + " DPI");
                    const int dx = MulDiv(c.dx, dpi, 96);
                    const int dy = MulDiv(c.dy, dpi, 96);
                    Resize(dialog, Width(first.window) + dx, Height(first.window) + dy);
                    const Snapshot now = Take(dialog, list);
                    // Never below the first size; never beyond the largest the
                    // system allows a window (about the screen's size).
                    const int largestX =
                        std::max<int>(Width(first.window), limits.ptMaxTrackSize.x);
                    const int largestY =
                        std::max<int>(Height(first.window), limits.ptMaxTrackSize.y);
                    EXPECT_EQ(Width(now.window),
                              std::clamp(Width(first.window) + dx, Width(first.window), largestX));
                    EXPECT_EQ(Height(now.window), std::clamp(Height(first.window) + dy,
                                                             Height(first.window), largestY));
                    const int gainedX = Width(now.window) - Width(first.window);
                    const int gainedY = Height(now.window) - Height(first.window);
                    // Every pixel gained goes to the list, none elsewhere.
                    EXPECT_EQ(Width(now.list), Width(first.list) + gainedX);
                    EXPECT_EQ(Height(now.list), Height(first.list) + gainedY);
                    EXPECT_EQ(now.list.left, first.list.left);
                    EXPECT_EQ(now.list.top, first.list.top);
                    EXPECT_EQ(now.prompt.top, first.prompt.top);
                    EXPECT_EQ(Width(now.prompt), Width(first.prompt) + gainedX);
                    // The buttons keep their size and their distance to the corner.
                    for (std::size_t i = 0; i < now.buttons.size(); ++i)
                    {
                        SCOPED_TRACE("button " + std::to_string(kCornerButtons[i]));
                        EXPECT_EQ(Width(now.buttons[i]), Width(first.buttons[i]));
                        EXPECT_EQ(Height(now.buttons[i]), Height(first.buttons[i]));
                        EXPECT_EQ(now.client.right - now.buttons[i].right,
                                  first.client.right - first.buttons[i].right);
                        EXPECT_EQ(now.client.bottom - now.buttons[i].bottom,
                                  first.client.bottom - first.buttons[i].bottom);
                    }
                    EXPECT_EQ(now.grip.right, now.client.right);
                    EXPECT_EQ(now.grip.bottom, now.client.bottom);
                    // The columns share the list's new width: no more than the
                    // client area, and all of it when there is room to spare.
                    RECT listClient = {};
                    GetClientRect(list, &listClient);
                    EXPECT_LE(now.columnsWidth, listClient.right);
                    if (gainedX > 0)
                    {
                        EXPECT_EQ(now.columnsWidth, listClient.right);
                    }
                }
                Resize(dialog, Width(first.window), Height(first.window));
            });
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
}

std::vector<int> ColumnWidths(HWND list)
{
    std::vector<int> widths;
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < columns; ++i)
        widths.push_back(static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0)));
    return widths;
}

// A resize shares the width out from the texts measured as the rows went
// in, every row's, not from the rows a search happens to leave: the columns
// come back to their first widths with the dialog's first size.
TEST(ChooserResizing, ColumnsFollowTheWidthsMeasuredAtOpening)
{
    struct Person
    {
        const wchar_t* subject;
        const wchar_t* issuer;
    };
    const Person people[] = {
        {L"Al", L"A certification authority with a long name, Ltd."},
        {L"Bo", L"CA"},
    };
    UniqueStore store = MakeMemoryStore();
    BYTE serial = 1;
    for (const Person& person : people)
    {
        CertificateFields fields;
        fields.subject.commonName = person.subject;
        fields.issuer.commonName = person.issuer;
        fields.serial = {serial++, 0x33};
        fields.notAfter.wYear = 2040;
        fields.notAfter.wMonth = 1;
        fields.notAfter.wDay = 1;
        AddEncodedCertificate(store.get(), fields);
    }
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    std::vector<int> opening;
    std::vector<int> back;
    ShowDialog(
        dlg,
        [&](HWND dialog, HWND list)
        {
            opening = ColumnWidths(list);
            const RECT first = WindowRectOf(dialog);
            // The long issuer's row goes: only "Bo" is left.
            SetWindowTextA(GetDlgItem(dialog, IDC_SEARCH), "bo");
            EXPECT_EQ(ItemCount(list), 1);
            Resize(dialog, Width(first) + 80, Height(first));
            Resize(dialog, Width(first), Height(first));
            back = ColumnWidths(list);
        },
        CloseBy::CancelButton);
    EXPECT_FALSE(opening.empty());
    EXPECT_EQ(back, opening);
}

// A search that leaves too few rows for a scroll bar, or one that brings it
// back, and a sort: the columns always add up to the list's width, with no
// strip beside the last one where the scroll bar was.
TEST(ChooserResizing, ColumnsFillTheListAfterASearchAndASort)
{
    UniqueStore store = MakeMemoryStore();
    for (BYTE i = 0; i < 30; ++i)
    {
        CertificateFields fields;
        const std::wstring name = L"Person " + std::to_wstring(i);
        fields.subject.commonName = name.c_str();
        fields.issuer.commonName = L"Example CA";
        fields.serial = {static_cast<BYTE>(i + 1), 0x34};
        fields.notAfter.wYear = 2040;
        fields.notAfter.wMonth = 1;
        fields.notAfter.wDay = static_cast<WORD>(i % 28 + 1);
        AddEncodedCertificate(store.get(), fields);
    }
    auto sum = [](const std::vector<int>& widths)
    {
        int total = 0;
        for (int width : widths)
            total += width;
        return total;
    };
    auto clientWidth = [](HWND list)
    {
        RECT client = {};
        GetClientRect(list, &client);
        return static_cast<int>(client.right - client.left);
    };
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    ShowDialog(
        dlg,
        [&](HWND dialog, HWND list)
        {
            EXPECT_EQ(sum(ColumnWidths(list)), clientWidth(list)) << "at opening";
            SetWindowTextA(GetDlgItem(dialog, IDC_SEARCH), "person 7");
            EXPECT_EQ(ItemCount(list), 1);
            EXPECT_EQ(sum(ColumnWidths(list)), clientWidth(list)) << "one row left";
            SetWindowTextA(GetDlgItem(dialog, IDC_SEARCH), "");
            EXPECT_EQ(ItemCount(list), 30);
            EXPECT_EQ(sum(ColumnWidths(list)), clientWidth(list)) << "every row back";
            NMLISTVIEW click = {};
            click.hdr.hwndFrom = list;
            click.hdr.idFrom = IDC_CERT_LIST;
            click.hdr.code = LVN_COLUMNCLICK;
            click.iItem = -1;
            click.iSubItem = 4;
            SendMessage(dialog, WM_NOTIFY, IDC_CERT_LIST, reinterpret_cast<LPARAM>(&click));
            EXPECT_EQ(sum(ColumnWidths(list)), clientWidth(list)) << "sorted";
        },
        CloseBy::CancelButton);
}

// The first showing fits the work area of its monitor: at 192 DPI on a
// 1024 x 768 screen the template is wider than that, and it opens shrunk,
// on the screen, its list scrolling rather than any control running off.
TEST(ChooserResizing, FirstShowingWithinTheWorkArea)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    {
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        bool shown = false;
        ShowDialog(dlg,
                   [&](HWND dialog, HWND list)
                   {
                       shown = true;
                       const RECT work = WorkAreaOf(dialog);
                       const RECT window = WindowRectOf(dialog);
                       SCOPED_TRACE("work area " + std::to_string(Width(work)) + " x " +
                                    std::to_string(Height(work)) + ", window " +
                                    std::to_string(Width(window)) + " x " +
                                    std::to_string(Height(window)));
                       EXPECT_GE(window.left, work.left);
                       EXPECT_GE(window.top, work.top);
                       EXPECT_LE(window.right, work.right);
                       EXPECT_LE(window.bottom, work.bottom);
                       RECT client = {};
                       GetClientRect(dialog, &client);
                       for (int id : kCornerButtons)
                       {
                           const RECT button = ClientRectOf(dialog, GetDlgItem(dialog, id));
                           EXPECT_LE(button.right, client.right) << "button " << id;
                           EXPECT_LE(button.bottom, client.bottom) << "button " << id;
                       }
                       const RECT listRect = ClientRectOf(dialog, list);
                       EXPECT_LE(listRect.right, client.right);
                       EXPECT_GT(Width(listRect), 0);
                       // Held there: the minimum gives way to the work area.
                       MINMAXINFO limits = {};
                       SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
                       EXPECT_LE(limits.ptMinTrackSize.x, Width(work));
                       EXPECT_LE(limits.ptMinTrackSize.y, Height(work));
                   });
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
}

} // namespace
