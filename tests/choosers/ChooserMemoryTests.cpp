// The ready-made chooser remembering the last choice and its size under a
// key, through the application's profile, in the registry and in an INI
// file: what a second showing selects, where the focus is and how large it
// opens, after OK, Cancel, a certificate removed, another key, a damaged
// entry and forgetting.
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "TestSupport.h"

#include "resource.h"

using namespace pellavin::test;

namespace
{

const TCHAR kRegistryKey[] = _T("Pellavin Tests");
const TCHAR kAppName[] = _T("ChooserMemory");
const TCHAR kSectionOne[] = _T("Pellavin Chooser\\one");

// The application whose profile the chooser writes to, in the registry or an
// INI file of the test's own.
class CMemoryApp : public CWinApp
{
public:
    explicit CMemoryApp(bool registry) : CWinApp(kAppName)
    {
        if (registry)
        {
            SetRegistryKey(kRegistryKey);
            return;
        }
        TCHAR folder[MAX_PATH] = _T("");
        GetTempPath(MAX_PATH, folder);
        m_strIniPath = CString(folder) + _T("pellavin-chooser-memory.ini");
        DeleteFile(m_strIniPath);
        m_pszProfileName = _tcsdup(m_strIniPath);
    }
    ~CMemoryApp()
    {
        if (m_pszRegistryKey != nullptr)
            RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\Pellavin Tests"));
        else
            DeleteFile(m_strIniPath);
    }

    CString m_strIniPath;
};

// Four certificates with names of their own.
struct MemoryStore
{
    UniqueStore store = MakeMemoryStore();
    std::vector<UniqueCert> certificates;

    MemoryStore()
    {
        BYTE serial = 1;
        for (const wchar_t* name : {L"Anna", L"Bert", L"Cleo", L"Dora"})
        {
            CertificateFields fields;
            fields.subject.commonName = name;
            fields.serial = {serial++, 0x30};
            fields.notAfter.wYear = 2035;
            fields.notAfter.wMonth = 1;
            fields.notAfter.wDay = 1;
            AddEncodedCertificate(store.get(), fields);
        }
        certificates = EnumerateCertificates(store.get());
    }

    // The store's first certificate: the one selected when nothing is remembered.
    std::string First() const { return SubjectName(certificates.front().get()); }

    std::string FirstOf(const std::vector<std::string>& subjects) const
    {
        for (const UniqueCert& certificate : certificates)
        {
            const std::string subject = SubjectName(certificate.get());
            if (std::find(subjects.begin(), subjects.end(), subject) != subjects.end())
                return subject;
        }
        return "";
    }

    void Remove(const std::string& subject)
    {
        for (const UniqueCert& certificate : certificates)
        {
            if (SubjectName(certificate.get()) == subject)
                CertDeleteCertificateFromStore(CertDuplicateCertificateContext(certificate.get()));
        }
    }
};

struct Showing
{
    INT_PTR result = 0;
    std::vector<std::string> selected; // rows selected as it opened, by subject
    std::string focused;               // the row with the keyboard focus
    bool listHasFocus = false;
    bool focusedVisible = false;
    SIZE size = {0, 0}; // the window as it opened
};

struct ShowOptions
{
    const TCHAR* key = _T("one");
    bool multiSelect = true;
    std::vector<std::string> choose; // selected before closing; empty: as it opened
    SIZE resizeBy = {0, 0};          // before closing
    int closeWith = IDCANCEL;
    const char* preselect = nullptr;
};

Showing Show(MemoryStore& memory, const ShowOptions& options)
{
    Showing seen;
    CPellavinFilterDlg dlg;
    dlg.m_hStore = memory.store.get();
    dlg.m_bMultiSelect = options.multiSelect;
    dlg.m_strRememberKey = options.key;
    if (options.preselect != nullptr)
    {
        for (const UniqueCert& certificate : memory.certificates)
        {
            if (SubjectName(certificate.get()) == options.preselect)
                dlg.SetSelectedCertificate(certificate.get());
        }
    }
    seen.result = ShowDialogWithSteps(
        dlg,
        {[&](HWND dialog, HWND list)
         {
             RECT window = {};
             GetWindowRect(dialog, &window);
             seen.size = {window.right - window.left, window.bottom - window.top};
             const std::vector<std::string> labels = ItemLabels(list);
             for (int row = -1; (row = ListView_GetNextItem(list, row, LVNI_SELECTED)) >= 0;)
                 seen.selected.push_back(labels[static_cast<std::size_t>(row)]);
             const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
             if (focused >= 0)
             {
                 seen.focused = labels[static_cast<std::size_t>(focused)];
                 RECT row = {LVIR_BOUNDS, 0, 0, 0};
                 RECT client = {};
                 SendMessage(list, LVM_GETITEMRECT, focused, reinterpret_cast<LPARAM>(&row));
                 GetClientRect(list, &client);
                 seen.focusedVisible = row.top >= 0 && row.bottom <= client.bottom;
             }
             seen.listHasFocus = GetFocus() == list;
             if (!options.choose.empty())
             {
                 SetSelected(list, -1, false);
                 for (std::size_t row = 0; row < labels.size(); ++row)
                 {
                     if (std::find(options.choose.begin(), options.choose.end(), labels[row]) !=
                         options.choose.end())
                         SetSelected(list, static_cast<int>(row), true);
                 }
             }
             if (options.resizeBy.cx != 0 || options.resizeBy.cy != 0)
                 SetWindowPos(dialog, nullptr, 0, 0, seen.size.cx + options.resizeBy.cx,
                              seen.size.cy + options.resizeBy.cy, SWP_NOMOVE | SWP_NOZORDER);
             return true;
         }},
        options.closeWith);
    return seen;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

struct MemoryCase
{
    const char* what;
    // Between the first showing (closed with OK over Bert and Cleo, made
    // larger by 80 × 60) and the second.
    int firstCloseWith;
    std::function<void(CMemoryApp& app, MemoryStore& memory)> between;
    ShowOptions second;
    std::vector<std::string> expected; // selected in the second; empty: the default
    bool rememberedSize;               // the second opens at the first's final size
};

const MemoryCase kMemoryCases[] = {
    {"OK, then the same key: the choice and the size come back",
     IDOK,
     nullptr,
     ShowOptions(),
     {"Bert", "Cleo"},
     true},
    {"single selection takes the first remembered",
     IDOK,
     nullptr,
     []
     {
         ShowOptions o;
         o.multiSelect = false;
         return o;
     }(),
     // The first of the two the store lists.
     {"Bert|Cleo"},
     true},
    {"Cancel stores nothing", IDCANCEL, nullptr, ShowOptions(), {}, false},
    {"a remembered certificate gone from the store is passed over",
     IDOK,
     [](CMemoryApp&, MemoryStore& memory) { memory.Remove("Bert"); },
     ShowOptions(),
     {"Cleo"},
     true},
    {"every remembered certificate gone: the default, the size kept",
     IDOK,
     [](CMemoryApp&, MemoryStore& memory)
     {
         memory.Remove("Bert");
         memory.Remove("Cleo");
     },
     ShowOptions(),
     {},
     true},
    {"another key knows nothing",
     IDOK,
     nullptr,
     []
     {
         ShowOptions o;
         o.key = _T("two");
         return o;
     }(),
     {},
     false},
    {"a key is taken whole, not as a subkey",
     IDOK,
     nullptr,
     []
     {
         ShowOptions o;
         o.key = _T("one\\two");
         return o;
     }(),
     {},
     false},
    {"the caller's preselection wins over the remembered",
     IDOK,
     nullptr,
     []
     {
         ShowOptions o;
         o.preselect = "Dora";
         return o;
     }(),
     {"Dora"},
     true},
    {"certificates entry not hex: ignored",
     IDOK,
     [](CMemoryApp& app, MemoryStore&)
     { app.WriteProfileString(kSectionOne, _T("Certificates"), _T("not a thumbprint")); },
     ShowOptions(),
     {},
     true},
    {"certificates entry one digit short: ignored",
     IDOK,
     [](CMemoryApp& app, MemoryStore&)
     {
         CString text = app.GetProfileString(kSectionOne, _T("Certificates"));
         app.WriteProfileString(kSectionOne, _T("Certificates"), text.Left(text.GetLength() - 1));
     },
     ShowOptions(),
     {},
     true},
    {"size entry of the wrong length: ignored",
     IDOK,
     [](CMemoryApp& app, MemoryStore&)
     {
         BYTE bytes[11] = {};
         app.WriteProfileBinary(kSectionOne, _T("Size"), bytes, sizeof(bytes));
     },
     ShowOptions(),
     {"Bert", "Cleo"},
     false},
    {"an absurd size: ignored",
     IDOK,
     [](CMemoryApp& app, MemoryStore&)
     {
         BYTE bytes[12] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 96, 0, 0, 0};
         app.WriteProfileBinary(kSectionOne, _T("Size"), bytes, sizeof(bytes));
     },
     ShowOptions(),
     {"Bert", "Cleo"},
     false},
    {"forgotten: nothing comes back",
     IDOK,
     [](CMemoryApp&, MemoryStore&) { CPellavinFilterDlg::ForgetRemembered(_T("one")); },
     ShowOptions(),
     {},
     false},
    {"forgetting another key keeps this one",
     IDOK,
     [](CMemoryApp&, MemoryStore&) { CPellavinFilterDlg::ForgetRemembered(_T("two")); },
     ShowOptions(),
     {"Bert", "Cleo"},
     true},
};

void RunMemoryCases(bool registry)
{
    for (const MemoryCase& test : kMemoryCases)
    {
        SCOPED_TRACE(test.what);
        CMemoryApp app(registry);
        MemoryStore memory;
        // What a showing with nothing remembered opens as.
        ShowOptions plain;
        plain.key = _T("");
        const Showing reference = Show(memory, plain);
        ASSERT_EQ(reference.selected, std::vector<std::string>{memory.First()});

        ShowOptions first;
        first.choose = {"Bert", "Cleo"};
        first.resizeBy = {80, 60};
        first.closeWith = test.firstCloseWith;
        const Showing shown = Show(memory, first);
        ASSERT_EQ(shown.result, test.firstCloseWith);
        if (test.between)
            test.between(app, memory);

        const Showing second = Show(memory, test.second);
        std::vector<std::string> expected =
            test.expected.empty() ? std::vector<std::string>{memory.First()} : test.expected;
        if (expected == std::vector<std::string>{"Bert|Cleo"})
            expected = {memory.FirstOf({"Bert", "Cleo"})};
        EXPECT_EQ(Sorted(second.selected), Sorted(expected));
        // The keyboard starts on the first selected row, in view.
        EXPECT_TRUE(second.listHasFocus);
        EXPECT_NE(std::find(second.selected.begin(), second.selected.end(), second.focused),
                  second.selected.end())
            << "focus on " << second.focused;
        EXPECT_TRUE(second.focusedVisible);
        const SIZE expectedSize = test.rememberedSize ? SIZE{reference.size.cx + first.resizeBy.cx,
                                                             reference.size.cy + first.resizeBy.cy}
                                                      : reference.size;
        EXPECT_EQ(second.size.cx, expectedSize.cx);
        EXPECT_EQ(second.size.cy, expectedSize.cy);
    }
}

TEST(ChooserMemory, InTheRegistry)
{
    RunMemoryCases(true);
}

TEST(ChooserMemory, InAnIniFile)
{
    RunMemoryCases(false);
}

// Where it lands: under the application's key, in a section of the
// chooser's own; OK over a damaged entry writes it anew; forgetting removes
// the section.
TEST(ChooserMemory, LandsWhereTheApplicationsSettingsGoAndIsForgottenWhole)
{
    for (bool registry : {true, false})
    {
        SCOPED_TRACE(registry ? "registry" : "INI file");
        CMemoryApp app(registry);
        MemoryStore memory;
        app.WriteProfileString(kSectionOne, _T("Certificates"), _T("damaged"));
        ShowOptions first;
        first.choose = {"Dora"};
        first.closeWith = IDOK;
        Show(memory, first);
        const CString stored = app.GetProfileString(kSectionOne, _T("Certificates"));
        EXPECT_EQ(stored.GetLength(), 40) << CStringA(stored).GetString();
        if (registry)
        {
            HKEY hKey = nullptr;
            EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER,
                                   _T("Software\\Pellavin Tests\\ChooserMemory\\Pellavin ")
                                   _T("Chooser\\one"),
                                   0, KEY_READ, &hKey),
                      ERROR_SUCCESS);
            if (hKey != nullptr)
                RegCloseKey(hKey);
        }
        else
        {
            TCHAR text[64] = _T("");
            GetPrivateProfileString(kSectionOne, _T("Certificates"), _T(""), text, 64,
                                    app.m_strIniPath);
            EXPECT_EQ(lstrlen(text), 40);
        }
        CPellavinFilterDlg::ForgetRemembered(_T("one"));
        EXPECT_TRUE(app.GetProfileString(kSectionOne, _T("Certificates")).IsEmpty());
        LPBYTE pData = nullptr;
        UINT nBytes = 0;
        EXPECT_FALSE(app.GetProfileBinary(kSectionOne, _T("Size"), &pData, &nBytes) && nBytes > 0);
        delete[] pData;
    }
}

} // namespace

namespace
{

// A narrow and a wide build of one program name a key's section alike: the
// key in UTF-8, escaped, whatever the build's character set.
TEST(ChooserMemory, AKeyNamesOneSectionInEitherCharacterSet)
{
    CMemoryApp app(true);
    MemoryStore memory;
    CPellavinFilterDlg dlg;
    dlg.m_hStore = memory.store.get();
#ifdef _UNICODE
    dlg.m_strRememberKey = L"Zo\u00EB";
#else
    dlg.m_strRememberKey = "Zo\xEB"; // the ANSI code page's e with diaeresis
#endif
    ASSERT_EQ(ShowDialogWithSteps(dlg, {[](HWND, HWND) { return true; }}, IDOK), IDOK);
    EXPECT_EQ(
        app.GetProfileString(_T("Pellavin Chooser\\Zo%C3%AB"), _T("Certificates")).GetLength(), 40);
}

} // namespace
