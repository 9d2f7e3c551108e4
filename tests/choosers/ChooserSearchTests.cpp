// The ready-made chooser's search and sort, driven as a user drives them:
// keys typed into the search box, clicks on the header's titles, then OK, the
// viewer or a double-click; what comes back is checked by certificate, not by
// row number.
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "TestSupport.h"

#include "resource.h"

using namespace pellavin::test;

namespace
{

// A store of known certificates; their dates as text ("1/3/2030" and
// "12/1/2029") sort otherwise than by date, and two names differ by case
// only. No two share a name or a date: ties keep the store's order, which a
// memory store does not keep as added (the native tests have the ties).
struct Known
{
    const wchar_t* subject;
    const wchar_t* issuer;
    WORD year, month, day;
};
const Known kKnown[] = {
    {L"Maria Jensen", L"Contoso CA", 2030, 1, 3}, {L"alice", L"Contoso CA", 2029, 12, 1},
    {L"Bob Ng", L"Fabrikam Root", 2031, 2, 2},    {L"ALICE Smith", L"Fabrikam Root", 2030, 6, 1},
    {L"Zoe", L"Contoso CA", 2028, 10, 10},
};

struct KnownStore
{
    UniqueStore store = MakeMemoryStore();
    std::vector<UniqueCert> certificates; // in enumeration order

    KnownStore()
    {
        BYTE serial = 1;
        for (const Known& known : kKnown)
        {
            CertificateFields fields;
            fields.subject.commonName = known.subject;
            fields.issuer.commonName = known.issuer;
            fields.serial = {serial++, 0x27};
            fields.notAfter.wYear = known.year;
            fields.notAfter.wMonth = known.month;
            fields.notAfter.wDay = known.day;
            AddEncodedCertificate(store.get(), fields);
        }
        certificates = EnumerateCertificates(store.get());
    }

    PCCERT_CONTEXT BySubject(const std::string& subject) const
    {
        for (const UniqueCert& certificate : certificates)
        {
            if (SubjectName(certificate.get()) == subject)
                return certificate.get();
        }
        return nullptr;
    }
};

// Types the text into the focused window, key by key, as posted key presses.
bool Type(const std::string& text)
{
    for (char c : text)
    {
        const UINT key = c >= 'a' && c <= 'z' ? static_cast<UINT>(c - 'a' + 'A')
                                              : static_cast<UINT>(static_cast<unsigned char>(c));
        if (!PressKey(nullptr, key))
            return false;
    }
    return true;
}

// A click on a column's title in the list's own header.
bool ClickTitle(HWND list, int column)
{
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT rect = {};
    if (header == nullptr ||
        !SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect)))
        return false;
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return PostMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, point) &&
           PostMessageA(header, WM_LBUTTONUP, 0, point);
}

RECT ItemRect(HWND list, int row, int part)
{
    RECT rect = {part, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

bool DoubleClickRow(HWND list, int row)
{
    const RECT rect = ItemRect(list, row, LVIR_LABEL);
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point) &&
           PostMessageA(list, WM_LBUTTONUP, 0, point);
}

int RowOf(HWND list, const std::string& subject)
{
    const std::vector<std::string> labels = ItemLabels(list);
    const auto found = std::find(labels.begin(), labels.end(), subject);
    return found == labels.end() ? -1 : static_cast<int>(found - labels.begin());
}

std::string SortArrow(HWND list, int column)
{
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
    return (item.fmt & HDF_SORTUP) ? "up" : (item.fmt & HDF_SORTDOWN) ? "down" : "";
}

// How the case ends.
enum class Then
{
    Ok,          // OK with the row chosen
    DoubleClick, // a double-click on the row chosen
    Enter,       // Enter in the search box, the row chosen
};

const int kIssuedToColumn = 0;
const int kIssuedByColumn = 1;
const int kExpirationColumn = 4;

struct SearchCase
{
    const char* what;
    std::string typed;             // into the search box
    std::vector<int> clicks;       // column titles clicked, in turn
    std::vector<std::string> rows; // the rows shown, by subject (unsorted: in any order)
    std::string arrow;             // the last clicked title's sort arrow
    bool multiSelect;
    std::vector<std::string> choose; // rows selected before the end
    Then then;
    std::vector<std::string> chosen; // the certificates selected after OK
};

const SearchCase kSearchCases[] = {
    {"a name in either case, anywhere",
     "alice",
     {},
     {"alice", "ALICE Smith"},
     "",
     false,
     {"ALICE Smith"},
     Then::Ok,
     {"ALICE Smith"}},
    {"the issuer's cell counts",
     "fabrikam",
     {},
     {"Bob Ng", "ALICE Smith"},
     "",
     false,
     {"Bob Ng"},
     Then::Ok,
     {"Bob Ng"}},
    {"Issued to, ascending",
     "",
     {kIssuedToColumn},
     {"alice", "ALICE Smith", "Bob Ng", "Maria Jensen", "Zoe"},
     "up",
     false,
     {"Bob Ng"},
     Then::Ok,
     {"Bob Ng"}},
    {"a second click: descending",
     "",
     {kIssuedToColumn, kIssuedToColumn},
     {"Zoe", "Maria Jensen", "Bob Ng", "ALICE Smith", "alice"},
     "down",
     false,
     {"Maria Jensen"},
     Then::Ok,
     {"Maria Jensen"}},
    {"Expiration by date, not by text",
     "",
     {kExpirationColumn},
     {"Zoe", "alice", "Maria Jensen", "ALICE Smith", "Bob Ng"},
     "up",
     false,
     {"alice"},
     Then::Ok,
     {"alice"}},
    {"a search within a sort",
     "contoso",
     {kExpirationColumn},
     {"Zoe", "alice", "Maria Jensen"},
     "up",
     true,
     {"Zoe", "Maria Jensen"},
     Then::Ok,
     {"Maria Jensen", "Zoe"}},
    {"a double-click after a sort chooses that certificate",
     "",
     {kExpirationColumn, kExpirationColumn},
     {"Bob Ng", "ALICE Smith", "Maria Jensen", "alice", "Zoe"},
     "down",
     false,
     {"ALICE Smith"},
     Then::DoubleClick,
     {"ALICE Smith"}},
    {"Issued by: a search leaves one of each issuer",
     "smith",
     {kIssuedByColumn},
     {"ALICE Smith"},
     "up",
     false,
     {"ALICE Smith"},
     Then::Ok,
     {"ALICE Smith"}},
    {"Enter in the box chooses as OK does",
     "ng",
     {},
     {"Bob Ng"},
     "",
     false,
     {"Bob Ng"},
     Then::Enter,
     {"Bob Ng"}},
    {"nothing matches: no rows", "nobody", {}, {}, "", false, {}, Then::Ok, {}},
};

// Every certificate the dialog reports selected, by subject, in entry order;
// each one compared with the store's by identity.
std::vector<std::string> ChosenSubjects(const CPellavinDlg& dlg, const KnownStore& known)
{
    std::vector<std::string> chosen;
    int position = 0;
    while (PCCERT_CONTEXT certificate = dlg.GetNextSelectedCertificate(position))
    {
        UniqueCert held(certificate);
        const std::string subject = SubjectName(certificate);
        PCCERT_CONTEXT original = known.BySubject(subject);
        EXPECT_TRUE(
            original != nullptr &&
            CertCompareCertificate(X509_ASN_ENCODING, original->pCertInfo, certificate->pCertInfo))
            << subject << " is not the store's certificate";
        chosen.push_back(subject);
        ++position;
    }
    return chosen;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ChooserSearch, ShowsWhatTheSearchAndSortKeepAndReturnsWhatWasSelected)
{
    for (const SearchCase& test : kSearchCases)
    {
        SCOPED_TRACE(test.what);
        KnownStore known;
        ASSERT_EQ(known.certificates.size(), std::size(kKnown));
        CPellavinFilterDlg dlg;
        dlg.m_hStore = known.store.get();
        dlg.m_bMultiSelect = test.multiSelect;
        std::vector<std::string> rows;
        std::string arrow;
        bool okEnabledWithNone = true;
        std::size_t click = 0;
        const bool none = test.chosen.empty();
        ModalSchedule schedule = ScheduleOnModalLoop({
            [&]
            {
                HWND dialog = dlg.GetSafeHwnd();
                if (dialog == nullptr || !IsWindowVisible(dialog))
                    return false;
                SetFocus(GetDlgItem(dialog, IDC_SEARCH));
                return Type(test.typed);
            },
            [&]
            {
                HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
                // One click a tick, so that each is handled before the next.
                if (click == test.clicks.size())
                    return true;
                EXPECT_TRUE(ClickTitle(list, test.clicks[click++]));
                return false;
            },
            [&]
            {
                HWND dialog = dlg.GetSafeHwnd();
                HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
                rows = ItemLabels(list);
                if (!test.clicks.empty())
                    arrow = SortArrow(list, test.clicks.back());
                SetSelected(list, -1, false);
                for (const std::string& subject : test.choose)
                    SetSelected(list, RowOf(list, subject), true);
                return true;
            },
            [&]
            {
                HWND dialog = dlg.GetSafeHwnd();
                HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
                if (none)
                {
                    // OK stays disabled with no row selected, and Enter does nothing.
                    okEnabledWithNone = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
                    return PressKey(GetDlgItem(dialog, IDC_SEARCH), VK_RETURN);
                }
                switch (test.then)
                {
                case Then::Ok:
                    return ClickButton(dialog, IDOK);
                case Then::DoubleClick:
                    return DoubleClickRow(list, RowOf(list, test.choose.front()));
                case Then::Enter:
                    SetFocus(GetDlgItem(dialog, IDC_SEARCH));
                    return PressKey(nullptr, VK_RETURN);
                }
                return false;
            },
            // Reached only while the dialog is still open.
            [&] { return ClickButton(dlg.GetSafeHwnd(), IDCANCEL); },
        });
        const INT_PTR result = dlg.DoModal();
        schedule.Cancel();
        EXPECT_EQ(result, none ? IDCANCEL : IDOK);
        // Unsorted, the rows keep the store's order, which is its enumeration's.
        std::vector<std::string> expected = test.rows;
        if (test.clicks.empty())
        {
            expected.clear();
            for (const UniqueCert& certificate : known.certificates)
            {
                const std::string subject = SubjectName(certificate.get());
                if (std::count(test.rows.begin(), test.rows.end(), subject) != 0)
                    expected.push_back(subject);
            }
        }
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(arrow, test.arrow);
        if (none)
        {
            EXPECT_FALSE(okEnabledWithNone) << "OK was enabled with no row selected";
        }
        EXPECT_EQ(Sorted(ChosenSubjects(dlg, known)), Sorted(test.chosen));
    }
}

// After a sort the viewer opens on the selected row's certificate, the
// preselection stays selected, Down from the search box goes into the list
// and Ctrl+A there selects every row listed.
TEST(ChooserSearch, TheViewerThePreselectionAndTheKeysFollowTheRowsShown)
{
    KnownStore known;
    CPellavinFilterDlg dlg;
    dlg.m_hStore = known.store.get();
    dlg.m_bMultiSelect = true;
    dlg.SetSelectedCertificate(known.BySubject("Maria Jensen"));
    std::vector<std::string> selectedAfterSort;
    std::string viewed;
    HWND viewer = nullptr;
    bool listFocusedAfterDown = false;
    std::vector<int> allSelected;
    ModalSchedule schedule = ScheduleOnModalLoop({
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            if (dialog == nullptr || !IsWindowVisible(dialog))
                return false;
            return ClickTitle(GetDlgItem(dialog, IDC_CERT_LIST), kExpirationColumn);
        },
        [&]
        {
            HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
            for (int row : SelectedRows(list))
                selectedAfterSort.push_back(ItemText(list, row, 0));
            return ClickButton(dlg.GetSafeHwnd(), IDC_VIEW_CERTIFICATE);
        },
        // Inside the viewer's own modal loop.
        [&]
        {
            viewer = FindDialogByCaption("Certificate");
            if (viewer == nullptr)
                return false;
            viewed = ViewerGeneralText(viewer);
            PostMessageA(viewer, WM_CLOSE, 0, 0);
            return true;
        },
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            if (IsWindow(viewer) || !IsWindowEnabled(dialog))
                return false;
            SetFocus(GetDlgItem(dialog, IDC_SEARCH));
            return PressKey(nullptr, VK_DOWN);
        },
        [&]
        {
            HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
            listFocusedAfterDown = GetFocus() == list;
            // Ctrl+A as a keyboard sends it: the control key is down meanwhile.
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_CONTROL] = 0x80;
            SetKeyboardState(keys);
            return PressKey(list, 'A');
        },
        [&]
        {
            HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_CONTROL] = 0;
            SetKeyboardState(keys);
            allSelected = SelectedRows(list);
            return ClickButton(dlg.GetSafeHwnd(), IDOK);
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(selectedAfterSort, std::vector<std::string>{"Maria Jensen"});
    EXPECT_NE(viewed.find("Maria Jensen"), std::string::npos) << viewed;
    EXPECT_TRUE(listFocusedAfterDown);
    EXPECT_EQ(allSelected, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ChosenSubjects(dlg, known).size(), std::size(kKnown));
}

// The purposes cell names only what it shows: an identifier without a name
// leaves no empty entry between separators (the base keeps them).
TEST(ChooserSearch, ThePurposesCellJoinsOnlyTheNamesItShows)
{
    UniqueStore store = MakeMemoryStore({"eku-unknown-server", "eku-unknown"});
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    std::vector<std::string> cells;
    ShowDialog(
        dlg,
        [&](HWND, HWND list)
        {
            for (int row = 0; row < ItemCount(list); ++row)
                cells.push_back(ItemLabels(list)[row] + ": " + ItemText(list, row, 2));
        },
        CloseBy::CancelButton);
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<std::string>{"Usage Unknown Server: Server Authentication",
                                               "Usage Unknown: "}));
}

// A selected row's icon is drawn as legibly as an unselected one's: every
// pixel of the image is the same on both, not blended with the highlight.
TEST(ChooserSearch, ASelectedRowsIconIsDrawnUnblended)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    dlg.m_bMultiSelect = true;
    std::vector<COLORREF> selected;
    std::vector<COLORREF> unselected;
    COLORREF background = 0;
    ShowDialog(
        dlg,
        [&](HWND, HWND list)
        {
            SetSelected(list, -1, false);
            SetSelected(list, 0, true);
            background = static_cast<COLORREF>(SendMessageA(list, LVM_GETBKCOLOR, 0, 0));
            RECT client = {};
            GetClientRect(list, &client);
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = client.right;
            info.bmiHeader.biHeight = -client.bottom;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            HDC dc = CreateCompatibleDC(nullptr);
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ old = SelectObject(dc, bitmap);
            SendMessageA(list, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
            GdiFlush();
            const DWORD* pixels = static_cast<const DWORD*>(bits);
            auto at = [&](int x, int y)
            {
                const DWORD pixel = pixels[y * client.right + x];
                return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            };
            for (int row = 0; row < 2 && pixels != nullptr; ++row)
            {
                const RECT icon = ItemRect(list, row, LVIR_ICON);
                for (int y = icon.top; y < icon.bottom && y < client.bottom; ++y)
                    for (int x = std::max(0L, icon.left); x < icon.right && x < client.right; ++x)
                        (row == 0 ? selected : unselected).push_back(at(x, y));
            }
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        },
        CloseBy::CancelButton);
    ASSERT_EQ(selected.size(), unselected.size());
    int imagePixels = 0;
    int differing = 0;
    for (std::size_t i = 0; i < unselected.size(); ++i)
    {
        if (unselected[i] == background)
            continue;
        ++imagePixels;
        if (selected[i] != unselected[i])
            ++differing;
    }
    EXPECT_GT(imagePixels, 0) << "no icon drawn";
    EXPECT_EQ(differing, 0) << "of " << imagePixels << " pixels of the image";
}

} // namespace
