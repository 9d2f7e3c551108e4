// The ready-made chooser as today's programs show it, run under the display
// this process was started with (the DPI of its Wine prefix, visual styles
// when its manifest asks for common controls 6): columns that fit with no
// horizontal scroll bar, row icons of the system's small-icon size centred in
// their rows, an icon of their own for out-of-date rows, a double-click that
// chooses, and the dialog centred over its owner.
//   PELLAVIN_EXPECTED_DPI  the DPI the prefix was made with (default 96)
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

#ifdef PELLAVIN_TEST_VISUAL_STYLES
const bool kVisualStyles = true;
#else
const bool kVisualStyles = false;
#endif

int ExpectedDpi()
{
    const char* value = std::getenv("PELLAVIN_EXPECTED_DPI");
    return value != nullptr && *value != '\0' ? std::atoi(value) : 96;
}

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

std::string CommonControlsPath()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(GetModuleHandleA("comctl32.dll"), path, MAX_PATH);
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c)
                   { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

// The display is the one asked for, or every other check here means little.
TEST(ChooserDisplay, IsTheOneThisRunAskedFor)
{
    EXPECT_EQ(SystemDpi(), ExpectedDpi());
    // A list made once loads the library for the process.
    InitCommonControls();
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_NE(list, nullptr);
    DestroyWindow(list);
    // Version 6 comes from the side-by-side folder: its version number says
    // 5.81 under Wine either way.
    const std::string path = CommonControlsPath();
    EXPECT_EQ(path.find("winsxs") != std::string::npos, kVisualStyles) << path;
}

// Certificate i of a store for the layout cases: names of the lengths given,
// distinct serial numbers.
CertificateFields LayoutCertificate(unsigned i, const std::wstring& subject,
                                    const std::wstring& issuer)
{
    static const std::vector<std::vector<std::string>> usages = {
        {"1.3.6.1.5.5.7.3.1"}, {"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.4"}, {}};
    CertificateFields fields;
    fields.subject.commonName = subject + L" " + std::to_wstring(i);
    fields.issuer.commonName = issuer;
    fields.serial = {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), static_cast<BYTE>(i >> 16),
                     0x02};
    fields.notAfter.wYear = static_cast<WORD>(2030 + i % 40);
    fields.notAfter.wMonth = static_cast<WORD>(1 + i % 12);
    fields.notAfter.wDay = static_cast<WORD>(1 + i % 28);
    fields.usageExtension = i % 3 != 2;
    fields.usages = usages[i % usages.size()];
    return fields;
}

UniqueStore MakeLayoutStore(unsigned rows, const std::wstring& subject, const std::wstring& issuer)
{
    UniqueStore store = MakeMemoryStore();
    for (unsigned i = 0; i < rows; ++i)
    {
        const std::vector<BYTE> der = EncodeCertificate(LayoutCertificate(i, subject, issuer));
        PCCERT_CONTEXT added = nullptr;
        if (!CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, der.data(),
                                              static_cast<DWORD>(der.size()), CERT_STORE_ADD_ALWAYS,
                                              &added))
        {
            ADD_FAILURE() << "certificate " << i << " was refused";
            continue;
        }
        if (i % 4 == 0)
            SetFriendlyName(added, (L"Friendly " + std::to_wstring(i)).c_str());
        CertFreeCertificateContext(added);
    }
    return store;
}

// The pixels of a rectangle of a window's client area as it draws itself
// into a bitmap (WM_PRINT), row by row.
std::vector<COLORREF> WindowPixels(HWND window, const RECT& rect)
{
    RECT client = {};
    GetClientRect(window, &client);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    std::vector<COLORREF> pixels;
    const DWORD* data = static_cast<const DWORD*>(bits);
    for (int y = std::max(0L, rect.top);
         data != nullptr && y < std::min(rect.bottom, client.bottom); ++y)
        for (int x = std::max(0L, rect.left); x < std::min(rect.right, client.right); ++x)
            pixels.push_back(data[y * client.right + x] & 0xFFFFFF);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// What the list showed at its first idle pass.
struct Layout
{
    bool horizontalBar = true;
    int horizontalRange = 0; // scroll range beyond the page, 0 when nothing scrolls
    int clientWidth = 0;
    std::vector<int> widths;
    std::vector<int> contentWidths; // what the list's own autosize gives each column
    std::vector<int> titleWidths;   // what sizing to the header gives each column
    std::vector<bool> titleCut;     // the header draws the title otherwise than in a wide column
    SIZE icon = {0, 0};
    int rowHeight = 0;
    int rows = 0;
};

Layout ReadLayout(HWND list)
{
    Layout layout;
    layout.rows = ItemCount(list);
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    layout.horizontalBar = (style & WS_HSCROLL) != 0;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (GetScrollInfo(list, SB_HORZ, &info))
        layout.horizontalRange =
            std::max(0, info.nMax - info.nMin + 1 - static_cast<int>(info.nPage));
    RECT client = {};
    GetClientRect(list, &client);
    layout.clientWidth = client.right - client.left;
    const int columns = ColumnCount(list);
    for (int i = 0; i < columns; ++i)
        layout.widths.push_back(ColumnWidth(list, i));
    // What the header shows of each title, against what it shows with room to
    // spare: an ellipsis changes the pixels (the divider at the right edge
    // is left out).
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    int left = 0;
    for (int i = 0; i < columns; ++i)
    {
        RECT header_rect = {};
        GetClientRect(header, &header_rect);
        const RECT title = {left, 0, left + layout.widths[i] - 3, header_rect.bottom};
        const std::vector<COLORREF> shown = WindowPixels(header, title);
        SendMessageA(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(layout.widths[i] + 400, 0));
        const std::vector<COLORREF> roomy = WindowPixels(header, title);
        SendMessageA(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(layout.widths[i], 0));
        layout.titleCut.push_back(shown != roomy);
        left += layout.widths[i];
    }
    HIMAGELIST images =
        reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    int cx = 0;
    int cy = 0;
    if (images != nullptr && ImageList_GetIconSize(images, &cx, &cy))
        layout.icon = {cx, cy};
    RECT row = {LVIR_BOUNDS, 0, 0, 0};
    if (layout.rows > 0 && SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)))
        layout.rowHeight = row.bottom - row.top;
    // What the list itself would need, asked once the chooser's widths are
    // read: the dialog closes right after. A column sized to its header is
    // read before the last one would stretch to the edge.
    for (int i = 0; i < columns; ++i)
    {
        SendMessageA(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE, 0));
        layout.contentWidths.push_back(ColumnWidth(list, i));
    }
    LVCOLUMNA extra = {};
    extra.mask = LVCF_WIDTH;
    extra.cx = 0;
    SendMessageA(list, LVM_INSERTCOLUMNA, columns, reinterpret_cast<LPARAM>(&extra));
    for (int i = 0; i < columns; ++i)
    {
        const int content = layout.contentWidths[i];
        SendMessageA(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
        // Sized to the header a column is as wide as the wider of its title and content.
        const int both = ColumnWidth(list, i);
        layout.titleWidths.push_back(both > content ? both : 0);
    }
    return layout;
}

// Shows the chooser and reads its layout once it is visible; filling ten
// thousand rows takes longer than ShowDialog's patience.
Layout ShowAndRead(CPellavinDlg& dlg)
{
    Layout layout;
    ModalSchedule schedule =
        ScheduleOnModalLoop({[&]
                             {
                                 HWND dialog = dlg.GetSafeHwnd();
                                 if (dialog == nullptr || !IsWindowVisible(dialog))
                                     return false;
                                 layout = ReadLayout(GetDlgItem(dialog, IDC_CERT_LIST));
                                 return true;
                             },
                             [&] { return ClickButton(dlg.GetSafeHwnd(), IDOK); }},
                            20, 5 * 60 * 1000);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return layout;
}

struct LayoutCase
{
    const char* what;
    unsigned rows;
    const wchar_t* subject; // each row's subject: this and its number
    const wchar_t* issuer;
    bool hideIssuedTo;
};

const LayoutCase kLayoutCases[] = {
    {"10 rows, short names", 10, L"Row", L"Issuer", false},
    {"20 rows: a vertical scroll bar", 20, L"Row", L"Issuer", false},
    {"100 rows", 100, L"Row", L"Issuer", false},
    {"10,000 rows", 10000, L"Row", L"Issuer", false},
    {"20 rows with long names: columns must give way", 20,
     L"A subject name far too long for its column in any chooser of this size",
     L"An issuing certification authority with a long name as well", false},
    {"20 rows, Issued to hidden", 20, L"Row", L"Issuer", true},
};

// The base class lays out equal widths from the empty list; the chooser
// fits them to the rows, at whatever DPI and with or without visual styles.
TEST(ChooserLayout, NoHorizontalScrollBarNoTextCutThatCouldFitIconsOfTheSystemsSize)
{
    const int smallIconX = GetSystemMetrics(SM_CXSMICON);
    const int smallIconY = GetSystemMetrics(SM_CYSMICON);
    for (const LayoutCase& test : kLayoutCases)
    {
        SCOPED_TRACE(test.what);
        UniqueStore store = MakeLayoutStore(test.rows, test.subject, test.issuer);
        Layout layout;
        {
            CPellavinFilterDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bHideIssuedTo = test.hideIssuedTo;
            layout = ShowAndRead(dlg);
        }
        ASSERT_EQ(layout.rows, static_cast<int>(test.rows));

        EXPECT_FALSE(layout.horizontalBar) << "the list has a horizontal scroll bar";
        EXPECT_EQ(layout.horizontalRange, 0) << "the list scrolls sideways";
        int total = 0;
        int wanted = 0;
        for (std::size_t i = 0; i < layout.widths.size(); ++i)
        {
            total += layout.widths[i];
            wanted += std::max(layout.contentWidths[i], layout.titleWidths[i]);
        }
        EXPECT_LE(total, layout.clientWidth);
        for (std::size_t i = 0; i < layout.widths.size(); ++i)
        {
            SCOPED_TRACE("column " + std::to_string(i));
            EXPECT_GE(layout.widths[i], layout.titleWidths[i]) << "its title is cut";
            EXPECT_FALSE(layout.titleCut[i]) << "the header draws its title cut";
            if (wanted <= layout.clientWidth)
            {
                EXPECT_GE(layout.widths[i], layout.contentWidths[i]) << "its text is cut";
            }
        }
        if (wanted > layout.clientWidth)
        {
            // The room is used up, and the widest content gave way first.
            EXPECT_GE(total, layout.clientWidth - 1);
            const auto widest =
                std::max_element(layout.contentWidths.begin(), layout.contentWidths.end()) -
                layout.contentWidths.begin();
            EXPECT_LT(layout.widths[widest], layout.contentWidths[widest]);
        }

        // Where no strip is drawn at that size (168 DPI: 28 pixels) the images
        // are composed at it all the same.
        EXPECT_EQ(layout.icon.cx, smallIconX);
        EXPECT_EQ(layout.icon.cy, smallIconY);
        EXPECT_GE(layout.rowHeight, smallIconY) << "rows are too low for their icons";
        EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
    }
}

// The rows' pixels as the list draws them, through WM_PRINT into a bitmap.
class ListPicture
{
public:
    explicit ListPicture(HWND list)
    {
        RECT client = {};
        GetClientRect(list, &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<const DWORD*>(bits);
        m_old = SelectObject(m_dc, m_bitmap);
        SendMessageA(list, WM_PRINT, reinterpret_cast<WPARAM>(m_dc),
                     PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        GdiFlush();
    }
    ~ListPicture()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    ListPicture(const ListPicture&) = delete;
    ListPicture& operator=(const ListPicture&) = delete;

    // RGB of the pixel, 0 outside.
    COLORREF At(int x, int y) const
    {
        if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return 0;
        const DWORD pixel = m_bits[y * m_width + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    // The pixels of a rectangle, row by row.
    std::vector<COLORREF> Pixels(const RECT& rect) const
    {
        std::vector<COLORREF> pixels;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

private:
    int m_width = 0;
    int m_height = 0;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    const DWORD* m_bits = nullptr;
};

RECT ItemRect(HWND list, int row, int part)
{
    RECT rect = {part, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// The rows of the icon's box where the picture has anything but the
// background's colour: first and last, or {-1, -1}.
std::pair<int, int> DrawnRows(const ListPicture& picture, const RECT& box, COLORREF background)
{
    int first = -1;
    int last = -1;
    for (int y = box.top; y < box.bottom; ++y)
    {
        for (int x = box.left; x < box.right; ++x)
        {
            if (picture.At(x, y) != background)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

struct CueCase
{
    const char* fixture;
    int image; // the row image it gets
};

const CueCase kCueCases[] = {
    {"alice", CPellavinFilterDlg::kImageValid},
    {"expired-client", CPellavinFilterDlg::kImageExpired},
    {"demo-expired", CPellavinFilterDlg::kImageExpired},
    {"future-client", CPellavinFilterDlg::kImageNotYetValid},
    {"eku-none", CPellavinFilterDlg::kImageValid},
};

// Out-of-date rows and rows that expire soon get their own icon, which tells
// their state selected or not, and only an unselected out-of-date row is grey.
TEST(ChooserCue, OutOfDateRowsShowTheirOwnIconSelectedOrNot)
{
    std::vector<const char*> fixtures;
    for (const CueCase& test : kCueCases)
        fixtures.push_back(test.fixture);
    UniqueStore store = MakeMemoryStore(std::vector<std::string>(fixtures.begin(), fixtures.end()));
    // One made to end in five days: the cue of a certificate that expires soon.
    const char* const kSoon = "Soon Example";
    {
        CertificateFields soon;
        soon.subject.commonName = L"Soon Example";
        soon.issuer.commonName = L"Pellavin Test CA";
        soon.serial = {0x55};
        FILETIME now = {};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER ticks = {};
        ticks.LowPart = now.dwLowDateTime;
        ticks.HighPart = now.dwHighDateTime;
        ticks.QuadPart += 5ull * 24 * 60 * 60 * 10000000 + 12ull * 60 * 60 * 10000000;
        const FILETIME end = {ticks.LowPart, ticks.HighPart};
        FileTimeToSystemTime(&end, &soon.notAfter);
        ASSERT_TRUE(AddEncodedCertificate(store.get(), soon));
    }
    const std::vector<std::string> order = EnumerationOrder(store.get());
    std::vector<int> expected;
    for (const std::string& subject : order)
    {
        if (subject == kSoon)
            expected.push_back(CPellavinFilterDlg::kImageExpiresSoon);
        for (const CueCase& test : kCueCases)
        {
            if (SubjectName(CreateFixtureContext(test.fixture).get()) == subject)
                expected.push_back(test.image);
        }
    }
    ASSERT_EQ(expected.size(), std::size(kCueCases) + 1);

    std::vector<int> images;
    std::vector<std::vector<COLORREF>> unselected;
    std::vector<std::vector<COLORREF>> selected;
    std::vector<std::pair<int, int>> drawnRows;
    std::vector<int> rowTops;
    std::vector<int> rowBottoms;
    {
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        dlg.m_bMultiSelect = true;
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       const int rows = ItemCount(list);
                       for (int row = 0; row < rows; ++row)
                           images.push_back(ItemImage(list, row));
                       auto iconBoxes = [&]
                       {
                           std::vector<std::vector<COLORREF>> boxes;
                           ListPicture picture(list);
                           for (int row = 0; row < rows; ++row)
                               boxes.push_back(picture.Pixels(ItemRect(list, row, LVIR_ICON)));
                           return boxes;
                       };
                       SetSelected(list, -1, false);
                       unselected = iconBoxes();
                       {
                           ListPicture picture(list);
                           const COLORREF window = GetSysColor(COLOR_WINDOW);
                           for (int row = 0; row < rows; ++row)
                           {
                               const RECT bounds = ItemRect(list, row, LVIR_BOUNDS);
                               drawnRows.push_back(
                                   DrawnRows(picture, ItemRect(list, row, LVIR_ICON), window));
                               rowTops.push_back(bounds.top);
                               rowBottoms.push_back(bounds.bottom);
                           }
                       }
                       SetSelected(list, -1, true);
                       selected = iconBoxes();
                   });
    }
    EXPECT_EQ(images, expected);
    ASSERT_EQ(selected.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row)
    {
        SCOPED_TRACE("row " + std::to_string(row));
        // The icon is drawn centred in its row, not at its top: the middle of
        // what it draws within 2 pixels of the row's middle.
        const auto [first, last] = drawnRows[row];
        ASSERT_GE(first, 0) << "no icon drawn";
        const int above = first - rowTops[row];
        const int below = rowBottoms[row] - 1 - last;
        EXPECT_LE(std::abs(above - below), 4) << above << " pixels above, " << below << " below";
        for (std::size_t other = 0; other < expected.size(); ++other)
        {
            if (expected[other] == expected[row])
                continue;
            // Icons of different states differ in both states of selection.
            EXPECT_NE(unselected[row], unselected[other]) << "unselected, against row " << other;
            EXPECT_NE(selected[row], selected[other]) << "selected, against row " << other;
        }
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
}

// Posts the second click of a double-click at the middle of a row's label,
// or below the last row for -1, as the list gets it from a user.
bool DoubleClickRow(HWND list, int row)
{
    RECT rect = {};
    if (row >= 0)
    {
        rect = ItemRect(list, row, LVIR_LABEL);
    }
    else
    {
        const int rows = ItemCount(list);
        const RECT last = ItemRect(list, rows - 1, LVIR_LABEL);
        rect = {last.left, last.bottom + 2, last.right, last.bottom + 4};
    }
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point) &&
           PostMessageA(list, WM_LBUTTONUP, 0, point);
}

struct DoubleClickCase
{
    const char* what;
    bool multiSelect;
    std::vector<int> selectedBefore;
    int clicked; // -1: below the rows
    INT_PTR result;
    std::vector<int> chosen;
};

const DoubleClickCase kDoubleClickCases[] = {
    {"single: the row clicked alone", false, {0}, 2, IDOK, {2}},
    {"single: the row selected already", false, {1}, 1, IDOK, {1}},
    {"several: the selection with the row clicked in it", true, {0, 3}, 3, IDOK, {0, 3}},
    {"several: a row not selected joins", true, {0, 3}, 1, IDOK, {0, 1, 3}},
    {"below the rows: nothing chosen, the dialog stays", false, {0}, -1, IDCANCEL, {0}},
};

TEST(ChooserDoubleClick, ChoosesTheRowAndEndsWithOk)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "eku-none", "demo-email"});
    for (const DoubleClickCase& test : kDoubleClickCases)
    {
        SCOPED_TRACE(test.what);
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        dlg.m_bMultiSelect = test.multiSelect;
        bool stillOpen = false;
        ModalSchedule schedule =
            ScheduleOnModalLoop({[&]
                                 {
                                     HWND dialog = dlg.GetSafeHwnd();
                                     if (dialog == nullptr || !IsWindowVisible(dialog))
                                         return false;
                                     HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
                                     SetSelected(list, -1, false);
                                     for (int row : test.selectedBefore)
                                         SetSelected(list, row, true);
                                     return DoubleClickRow(list, test.clicked);
                                 },
                                 // Reached only while the dialog is still open.
                                 [&]
                                 {
                                     stillOpen = true;
                                     return ClickButton(dlg.GetSafeHwnd(), IDCANCEL);
                                 }});
        EXPECT_EQ(dlg.DoModal(), test.result);
        schedule.Cancel();
        EXPECT_EQ(stillOpen, test.result != IDOK);
        std::vector<int> chosen;
        for (int i = 0; i < dlg.GetCertificateCount(); ++i)
        {
            bool flag = false;
            UniqueCert entry(dlg.GetCertificate(i, &flag));
            if (flag)
                chosen.push_back(i);
        }
        EXPECT_EQ(chosen, test.chosen);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
}

// A derived class that places the dialog itself keeps its place.
class CPlacedChooserDlg : public CPellavinFilterDlg
{
protected:
    void InitListControl() override
    {
        CPellavinFilterDlg::InitListControl();
        ::SetWindowPos(m_hWnd, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

enum class Owner
{
    None,
    OffCentre,   // an owner right of and below the work area's centre
    RightBottom, // an owner hanging over the work area's right and bottom edges
    PlacedByCaller,
};

struct PlacementCase
{
    const char* what;
    Owner owner;
};

const PlacementCase kPlacementCases[] = {
    {"no owner: centred on the work area", Owner::None},
    {"centred over its owner", Owner::OffCentre},
    {"over an owner at the edge: kept on the work area", Owner::RightBottom},
    {"moved by the caller: left where it was put", Owner::PlacedByCaller},
};

RECT WorkArea()
{
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Where a window of that size centred over `over` lands, kept on the work area.
int Centred(int overFrom, int overTo, int size, int workFrom, int workTo)
{
    int at = overFrom + ((overTo - overFrom) - size) / 2;
    at = std::min(at, workTo - size);
    return std::max(at, workFrom);
}

TEST(ChooserPlacement, CentredOverItsOwnerAndKeptOnTheWorkArea)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    const RECT work = WorkArea();
    for (const PlacementCase& test : kPlacementCases)
    {
        SCOPED_TRACE(test.what);
        RECT over = work;
        HWND owner = nullptr;
        CWnd ownerWnd;
        if (test.owner == Owner::OffCentre || test.owner == Owner::RightBottom)
        {
            over =
                test.owner == Owner::OffCentre
                    ? RECT{work.left + 160, work.top + 90, work.right, work.bottom}
                    : RECT{work.right - 100, work.bottom - 60, work.right + 200, work.bottom + 140};
            owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE | WS_CAPTION,
                                    over.left, over.top, over.right - over.left,
                                    over.bottom - over.top, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(owner, nullptr);
            GetWindowRect(owner, &over);
            ownerWnd.Attach(owner);
        }
        CPlacedChooserDlg placed;
        CPellavinFilterDlg plain(owner != nullptr ? &ownerWnd : nullptr);
        CPellavinFilterDlg& dlg =
            test.owner == Owner::PlacedByCaller ? static_cast<CPellavinFilterDlg&>(placed) : plain;
        dlg.m_hStore = store.get();
        RECT shown = {};
        ShowDialog(dlg, [&](HWND dialog, HWND) { GetWindowRect(dialog, &shown); });
        if (owner != nullptr)
        {
            ownerWnd.Detach();
            DestroyWindow(owner);
        }
        const int width = shown.right - shown.left;
        const int height = shown.bottom - shown.top;
        ASSERT_GT(width, 0);
        if (test.owner == Owner::PlacedByCaller)
        {
            EXPECT_EQ(shown.left, 10);
            EXPECT_EQ(shown.top, 20);
            continue;
        }
        EXPECT_NEAR(shown.left, Centred(over.left, over.right, width, work.left, work.right), 1);
        EXPECT_NEAR(shown.top, Centred(over.top, over.bottom, height, work.top, work.bottom), 1);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
}

} // namespace
