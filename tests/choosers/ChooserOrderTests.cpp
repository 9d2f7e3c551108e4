// The ready-made chooser's rows in the user's order: typing letters into the
// list moves to the row whose name begins with them, as in the order shown,
// and a sort orders names as the user's language does. Driven with key
// presses into the list and clicks on the header's titles.
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tchar.h>
#include <vector>

#include "BuildText.h"
#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "TestSupport.h"

#include "resource.h"

using namespace pellavin::test;

namespace
{

// A memory store of certificates with these subjects (and distinct serial
// numbers), and its certificates in enumeration order, which is not the
// order they were added in.
struct NamedStore
{
    UniqueStore store = MakeMemoryStore();
    std::vector<UniqueCert> certificates;

    explicit NamedStore(const std::vector<std::wstring>& subjects)
    {
        BYTE serial = 1;
        for (const std::wstring& subject : subjects)
        {
            CertificateFields fields;
            fields.subject.commonName = subject;
            fields.issuer.commonName = L"Contoso CA";
            fields.serial = {serial++, 0x31};
            fields.notAfter.wYear = 2040;
            fields.notAfter.wMonth = 1;
            fields.notAfter.wDay = 1;
            AddEncodedCertificate(store.get(), fields);
        }
        certificates = EnumerateCertificates(store.get());
    }
};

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

// Key presses into the focused window: letters as their keys, the rest as given.
bool PressKeys(const std::vector<UINT>& keys)
{
    for (UINT key : keys)
    {
        if (!PressKey(nullptr, key))
            return false;
    }
    return true;
}

std::vector<UINT> Letters(const char* text)
{
    std::vector<UINT> keys;
    for (const char* p = text; *p != '\0'; ++p)
        keys.push_back(*p >= 'a' && *p <= 'z' ? static_cast<UINT>(*p - 'a' + 'A')
                                              : static_cast<UINT>(static_cast<unsigned char>(*p)));
    return keys;
}

// Sorted by Issued to ascending: alice, ALICE Smith, Bea Lund, Bob Ng,
// Maria Jensen, Zoe.
const std::vector<std::wstring> kPeople = {L"Maria Jensen", L"alice",       L"Bob Ng",
                                           L"Bea Lund",     L"ALICE Smith", L"Zoe"};
const int kIssuedToColumn = 0;

struct TypeAheadCase
{
    const char* what;
    std::vector<int> clicks; // column titles clicked first, in turn
    UINT from;               // VK_HOME or VK_END: where the keyboard starts; 0: where it is
    const char* typed;       // letters typed into the list
    std::string chosen;      // the row the keys move to, selected and focused
};
const TypeAheadCase kTypeAheadCases[] = {
    {"a letter moves to the name that begins with it", {}, 0, "m", "Maria Jensen"},
    {"letters typed together narrow it", {kIssuedToColumn}, VK_HOME, "bo", "Bob Ng"},
    {"in the order the rows are shown: descending",
     {kIssuedToColumn, kIssuedToColumn},
     VK_HOME,
     "b",
     "Bob Ng"},
    {"from the last row on to the top",
     {kIssuedToColumn, kIssuedToColumn},
     VK_END,
     "m",
     "Maria Jensen"},
    {"either case, ascending", {kIssuedToColumn}, VK_END, "bo", "Bob Ng"},
};

TEST(ChooserOrder, TypingInTheListMovesToTheRowThatBeginsSo)
{
    for (const TypeAheadCase& test : kTypeAheadCases)
    {
        SCOPED_TRACE(test.what);
        NamedStore named(kPeople);
        CPellavinFilterDlg dlg;
        dlg.m_hStore = named.store.get();
        std::vector<std::string> selected;
        std::string focused;
        std::size_t click = 0;
        ModalSchedule schedule = ScheduleOnModalLoop({
            [&]
            {
                HWND dialog = dlg.GetSafeHwnd();
                if (dialog == nullptr || !IsWindowVisible(dialog))
                    return false;
                HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
                // One click a tick, so that each is handled before the next.
                if (click == test.clicks.size())
                    return true;
                EXPECT_TRUE(ClickTitle(list, test.clicks[click++]));
                return false;
            },
            [&]
            {
                HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
                SetFocus(list);
                if (test.from != 0 && !PressKey(list, test.from))
                    return false;
                return PressKeys(Letters(test.typed));
            },
            [&]
            {
                HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
                for (int row : SelectedRows(list))
                    selected.push_back(ItemText(list, row, 0));
                const int row = FocusedRow(list);
                if (row >= 0)
                    focused = ItemText(list, row, 0);
                return ClickButton(dlg.GetSafeHwnd(), IDOK);
            },
            [&] { return ClickButton(dlg.GetSafeHwnd(), IDCANCEL); },
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        schedule.Cancel();
        EXPECT_EQ(selected, std::vector<std::string>{test.chosen});
        EXPECT_EQ(focused, test.chosen);
        int position = 0;
        PCCERT_CONTEXT certificate = dlg.GetNextSelectedCertificate(position);
        UniqueCert held(certificate);
        ASSERT_NE(certificate, nullptr);
        EXPECT_EQ(SubjectName(certificate), test.chosen);
        EXPECT_EQ(dlg.GetNextSelectedCertificate(++position), nullptr);
    }
}

// What a program finds with LVM_FINDITEM goes through the same rows: the
// whole name or its start, from a row on, wrapping or not. (Whether the row
// it starts at is searched too is left out: Wine hands LVM_FINDITEM's start
// on as it is, where type-ahead hands on the first row to search.)
struct FindCase
{
    const char* what;
    UINT flags;
    const char* text;
    int start;         // -1 for the top
    std::string found; // empty: none
};
const FindCase kFindCases[] = {
    {"the whole name, case aside", LVFI_STRING, "bob ng", -1, "Bob Ng"},
    {"the whole name: a start is not enough", LVFI_STRING, "bob", -1, ""},
    {"the start of a name", LVFI_PARTIAL | LVFI_STRING, "mar", -1, "Maria Jensen"},
    {"after the last row, not wrapping", LVFI_PARTIAL | LVFI_STRING, "a", 5, ""},
    {"after the last row, wrapping", LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP, "alice", 5, "alice"},
    {"by item data, which the rows have none of", LVFI_PARAM, "", -1, ""},
};

TEST(ChooserOrder, FindingAnItemGoesByTheRowsShown)
{
    NamedStore named(kPeople);
    CPellavinFilterDlg dlg;
    dlg.m_hStore = named.store.get();
    std::vector<std::string> found;
    ModalSchedule schedule = ScheduleOnModalLoop({
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            if (dialog == nullptr || !IsWindowVisible(dialog))
                return false;
            return ClickTitle(GetDlgItem(dialog, IDC_CERT_LIST), kIssuedToColumn);
        },
        [&]
        {
            HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
            for (const FindCase& test : kFindCases)
            {
                LVFINDINFOA find = {};
                find.flags = test.flags;
                find.psz = test.text;
                const int row = static_cast<int>(
                    SendMessageA(list, LVM_FINDITEMA, test.start, reinterpret_cast<LPARAM>(&find)));
                found.push_back(row >= 0 ? ItemText(list, row, 0) : "");
            }
            return ClickButton(dlg.GetSafeHwnd(), IDCANCEL);
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(found.size(), std::size(kFindCases));
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], kFindCases[i].found) << kFindCases[i].what;
}

// Names whose order in the user's language is not the order of their
// character codes: accented capitals, a letter with a diaeresis, and in wide
// builds Cyrillic and CJK names too (a narrow build cannot show them). No
// two are equal with case ignored, so the order is the language's alone.
const wchar_t* const kNames[] = {
    L"Zoë",   L"Élise", L"émile", L"Eve",    L"zander", L"Ärger",
    L"Aaron", L"Öl",    L"Oskar", L"Ølstad", L"ewald",  L"Adam",
};
const wchar_t* const kWideNames[] = {L"Дмитрий", L"Анна", L"東京", L"大阪", L"Ёлка"};

std::vector<std::wstring> Names()
{
    std::vector<std::wstring> names(std::begin(kNames), std::end(kNames));
    if (sizeof(TCHAR) == sizeof(wchar_t))
        names.insert(names.end(), std::begin(kWideNames), std::end(kWideNames));
    return names;
}

TEST(ChooserOrder, SortsNamesAsTheUsersLanguageOrdersThem)
{
    SCOPED_TRACE("user locale " + std::to_string(GetUserDefaultLCID()));
    const std::vector<std::wstring> names = Names();
    NamedStore named(names);
    // The store's order, then ordered as CompareString orders the names for
    // the user, case ignored; equal ones would keep the store's order.
    std::vector<std::wstring> expected;
    for (const UniqueCert& certificate : named.certificates)
    {
        for (const std::wstring& name : names)
        {
            if (ShownText(name) == SubjectName(certificate.get()))
                expected.push_back(name);
        }
    }
    ASSERT_EQ(expected.size(), names.size());
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::wstring& a, const std::wstring& b)
                     {
                         return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                                               static_cast<int>(a.size()), b.c_str(),
                                               static_cast<int>(b.size())) == CSTR_LESS_THAN;
                     });
    std::vector<std::string> ascending;
    for (const std::wstring& name : expected)
        ascending.push_back(ShownText(name));
    std::vector<std::string> byCode = ascending;
    std::sort(byCode.begin(), byCode.end());
    ASSERT_NE(ascending, byCode) << "the names would not tell the two orders apart";

    std::vector<std::string> shownAscending;
    std::vector<std::string> shownDescending;
    CPellavinFilterDlg dlg;
    dlg.m_hStore = named.store.get();
    ModalSchedule schedule = ScheduleOnModalLoop({
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            if (dialog == nullptr || !IsWindowVisible(dialog))
                return false;
            return ClickTitle(GetDlgItem(dialog, IDC_CERT_LIST), kIssuedToColumn);
        },
        [&]
        {
            HWND list = GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST);
            shownAscending = ItemLabels(list);
            return ClickTitle(list, kIssuedToColumn);
        },
        [&]
        {
            shownDescending = ItemLabels(GetDlgItem(dlg.GetSafeHwnd(), IDC_CERT_LIST));
            return ClickButton(dlg.GetSafeHwnd(), IDCANCEL);
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shownAscending, ascending);
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(shownDescending, ascending);
}

} // namespace
