// The host program: its main dialog shows the selection dialog over the local
// machine's "My" store, and closing the main dialog ends the program.
#include "OrvistanDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PellavinDlg.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// COrvistanDlg loads its icon through the application object.
CWinApp testApp;

// Compared as a whole with the window's text, so it has to equal the dialog's caption. If they
// differ, the main window is never found and the closing test fails.
const char* const kMainCaption = "Test App to exercise CPellavinDlg";

// Puts fixtures into this prefix's local machine "My" store for one test, and
// takes them out again.
class MyStoreSeed
{
public:
    explicit MyStoreSeed(std::initializer_list<const char*> names)
        : m_store(
              CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"My"))
    {
        // An EXPECT and a plain return, because ASSERT macros cannot be used in a constructor. The
        // test goes on with a null store, and the destructor checks for that as well.
        EXPECT_TRUE(m_store) << "cannot open the local machine My store";
        if (!m_store)
            return;
        for (const char* name : names)
        {
            // A certificate left behind by an interrupted run is replaced below, not reported as a
            // failure.
            const Fixture& fixture = FindFixture(name);
            PCCERT_CONTEXT added = nullptr;
            EXPECT_TRUE(CertAddEncodedCertificateToStore(
                m_store.get(), X509_ASN_ENCODING, fixture.data, static_cast<DWORD>(fixture.size),
                CERT_STORE_ADD_REPLACE_EXISTING, &added))
                << name;
            m_added.emplace_back(added);
        }
        // Other handles of the store see the certificates only once they are written.
        EXPECT_TRUE(CertControlStore(m_store.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr));
    }
    ~MyStoreSeed()
    {
        if (!m_store)
            return;
        // CertDeleteCertificateFromStore frees the context even when it fails, so ownership is
        // released to it; keeping it in the UniqueCert would free it twice.
        for (UniqueCert& certificate : m_added)
            CertDeleteCertificateFromStore(certificate.release());
        // Writes the deletions out as well, so the next test does not find these certificates.
        CertControlStore(m_store.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    }
    MyStoreSeed(const MyStoreSeed&) = delete;
    MyStoreSeed& operator=(const MyStoreSeed&) = delete;

    // Still owned by the seed, so it must not be closed or used after the seed is gone. Null if
    // the store could not be opened.
    HCERTSTORE store() const { return m_store.get(); }

private:
    // Declared before the certificates, so it is closed after the contexts have been freed.
    UniqueStore m_store;
    std::vector<UniqueCert> m_added; // deleted from the store at the end
};

// What one showing of the selection dialog looked like. Each default differs from what the test
// expects, so a field that was not filled in fails.
struct SelectionSeen
{
    int rows = -1;
    bool singleSelection = true;
    std::vector<int> selected;
    bool mainDisabled = false;
};

TEST(Host, ButtonShowsTheSelectionDialogOverMyTwice)
{
    MyStoreSeed seed({"alice", "bob", "carol"});
    // Counted after seeding, and not taken to be 3, since the store may hold other certificates
    // too.
    const int storeCount = static_cast<int>(EnumerationOrder(seed.store()).size());
    ASSERT_GE(storeCount, 3);

    COrvistanDlg dlg(nullptr);
    std::vector<SelectionSeen> seen;
    HWND main = nullptr;
    HWND selection = nullptr;
    // Answers false until the main dialog can be clicked. The enabled check matters the second
    // time, when the dialog may still be disabled by the selection dialog.
    auto clickShow = [&]
    {
        main = dlg.GetSafeHwnd();
        if (main == nullptr || !IsWindowVisible(main) || !IsWindowEnabled(main))
            return false;
        return ClickButton(main, IDC_SHOW_PICKER);
    };
    auto lookAndClose = [&](int closeWith)
    {
        // closeWith is copied because this inner function is run after lookAndClose has returned.
        // The references are to the test's own variables, which outlive the modal loop.
        return [&, closeWith]
        {
            // "#32770" is the window class of every standard dialog, so main is passed to narrow
            // the search.
            selection = FindTopLevel("#32770", main);
            if (selection == nullptr || !IsWindowVisible(selection))
                return false;
            HWND list = GetDlgItem(selection, IDC_CERT_LIST);
            SelectionSeen look;
            look.rows = ItemCount(list);
            look.singleSelection = (GetWindowLongA(list, GWL_STYLE) & LVS_SINGLESEL) != 0;
            look.selected = SelectedRows(list);
            look.mainDisabled = !IsWindowEnabled(main);
            // Stored before the click, which closes the dialog and its list.
            seen.push_back(look);
            return ClickButton(selection, closeWith);
        };
    };
    // Keeps the second round from starting too early, when it could still find the first selection
    // dialog.
    auto selectionGone = [&] { return !IsWindow(selection) && IsWindowEnabled(main); };
    // The button labelled "OK" carries the id of Cancel.
    auto clickMainOk = [&] { return ClickButton(main, IDCANCEL); };

    // Two rounds of show, look, close and wait, the first closed with OK and the second with
    // Cancel, then the main dialog's own button. It is set up before DoModal, which does not
    // return until the main dialog closes.
    ModalSchedule schedule =
        ScheduleOnModalLoop({clickShow, lookAndClose(IDOK), selectionGone, clickShow,
                             lookAndClose(IDCANCEL), selectionGone, clickMainOk});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    // Fatal, because the loop below would pass without checking anything if no dialog had been
    // seen.
    ASSERT_EQ(seen.size(), 2u);
    for (const SelectionSeen& look : seen)
    {
        EXPECT_EQ(look.rows, storeCount);
        EXPECT_FALSE(look.singleSelection) << "the host allows multiple selection";
        EXPECT_EQ(look.selected, std::vector<int>({0}));
        EXPECT_TRUE(look.mainDisabled) << "the selection dialog is modal over the main dialog";
    }
}

TEST(Host, MainDialogCarriesItsIconBigAndSmall)
{
    COrvistanDlg dlg(nullptr);
    HICON big = nullptr;
    HICON small = nullptr;
    ModalSchedule schedule = ScheduleOnModalLoop(ModalStep(
        [&]
        {
            HWND main = dlg.GetSafeHwnd();
            if (main == nullptr || !IsWindowVisible(main))
                return false;
            // Asked while the dialog is open, since the window must exist to answer. The handles
            // are only compared later.
            big = reinterpret_cast<HICON>(SendMessageA(main, WM_GETICON, ICON_BIG, 0));
            small = reinterpret_cast<HICON>(SendMessageA(main, WM_GETICON, ICON_SMALL, 0));
            return ClickButton(main, IDCANCEL);
        }));
    dlg.DoModal();
    EXPECT_NE(big, nullptr);
    // One icon serves both sizes.
    EXPECT_EQ(big, small);
}

struct MainWindowSearch
{
    DWORD processId;
    HWND found;
};

// Returns TRUE to go on to the next window and FALSE to stop at the first match. The text is read
// last, only for visible windows of the right process.
BOOL CALLBACK MatchMainWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<MainWindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window) ||
        WindowText(window) != kMainCaption)
        return TRUE;
    search->found = window;
    return FALSE;
}

// orvistan.exe's main window, once it is shown.
HWND FindMainWindow(DWORD processId)
{
    MainWindowSearch search = {processId, nullptr};
    // The return value is ignored: EnumWindows also returns FALSE when the callback stops it,
    // which here means success. With no match, found stays null.
    EnumWindows(MatchMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ProgramPath()
{
    return WindowsPath(ORVISTAN_EXE);
}

enum class MainClose
{
    OkButton,
    EscapeKey,
    SystemClose,
};

TEST(Host, ClosingTheMainDialogEndsTheProgram)
{
    const struct
    {
        const char* description;
        MainClose close;
    } cases[] = {
        {"its OK button", MainClose::OkButton},
        {"the Esc key", MainClose::EscapeKey},
        {"the system menu's Close", MainClose::SystemClose},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.description);
        // Quoted because no program name is passed separately, so a path with spaces would be
        // split at them. The string is a variable because CreateProcessA takes a writable buffer.
        std::string commandLine = "\"" + ProgramPath() + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process))
            << commandLine;

        HWND main = nullptr;
        // Up to 200 waits of 50 ms, about 10 seconds in all.
        for (int tries = 0; tries < 200 && main == nullptr; ++tries)
        {
            Sleep(50);
            main = FindMainWindow(process.dwProcessId);
        }
        // Not fatal, so that the process is still ended and its handles closed below.
        EXPECT_NE(main, nullptr) << "the main dialog never showed";
        if (main != nullptr)
        {
            switch (test.close)
            {
            case MainClose::OkButton:
                EXPECT_TRUE(ClickButton(main, IDCANCEL));
                break;
            case MainClose::EscapeKey:
                // Sent to a control in the dialog, whose message loop turns Esc into the IDCANCEL
                // command.
                EXPECT_TRUE(PressKey(GetDlgItem(main, IDCANCEL), VK_ESCAPE));
                break;
            case MainClose::SystemClose:
                EXPECT_TRUE(CloseWithSysCommand(main));
                break;
            }
        }
        const bool ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << "the program did not end";
        if (!ended)
            TerminateProcess(process.hProcess, 1);
        // Starts at 1 so that a failed query cannot pass for a clean exit.
        DWORD exitCode = 1;
        GetExitCodeProcess(process.hProcess, &exitCode);
        EXPECT_EQ(exitCode, 0u);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

} // namespace
