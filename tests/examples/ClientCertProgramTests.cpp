// client_cert_example.exe as a process, over the local machine's "My" store
// of a Wine prefix that these tests have to themselves: they fill the store,
// start the program, look at its chooser and close it as a user would.
#include <windows.h>
#include <wincrypt.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "resource.h"
#include "examples/resource.h"

using namespace pellavin::test;

namespace
{

const char* const kMainCaption = "Client Certificate Example";
const char* const kChooserCaption = "Choose a Client Certificate";
const char* const kPrompt =
    "Only certificates that have a private key and allow client authentication are listed.";
// The application's name where it has no name of its own: its file's.
const char* const kProgramName = "client_cert_example";

std::string ProgramPath()
{
    return WindowsPath(CLIENT_CERT_EXAMPLE_EXE);
}

UniqueStore OpenMachineMy()
{
    UniqueStore store(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"My"));
    EXPECT_TRUE(store) << "cannot open the local machine My store, error 0x" << std::hex
                       << GetLastError();
    return store;
}

// Removes every certificate of the store and writes the change out.
void EmptyStore(HCERTSTORE store)
{
    for (UniqueCert& certificate : EnumerateCertificates(store))
        EXPECT_TRUE(CertDeleteCertificateFromStore(certificate.release()));
    EXPECT_TRUE(CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr));
}

struct Seeded
{
    const char* fixture;
    bool withKey; // gets a CERT_KEY_PROV_INFO_PROP_ID naming a container
    bool listed;  // what the chooser should make of it
};

// Fills this prefix's local machine "My" store for one test and empties it
// again. The prefix is these tests' own, so nothing else uses the store.
class MachineMySeed
{
public:
    explicit MachineMySeed(const std::vector<Seeded>& certificates) : m_store(OpenMachineMy())
    {
        if (!m_store)
            return;
        EmptyStore(m_store.get());
        for (const Seeded& seeded : certificates)
        {
            const Fixture& fixture = FindFixture(seeded.fixture);
            PCCERT_CONTEXT added = nullptr;
            EXPECT_TRUE(CertAddEncodedCertificateToStore(
                m_store.get(), X509_ASN_ENCODING, fixture.data, static_cast<DWORD>(fixture.size),
                CERT_STORE_ADD_REPLACE_EXISTING, &added))
                << seeded.fixture;
            UniqueCert stored(added);
            if (seeded.withKey)
            {
                EXPECT_TRUE(SetKeyProvider(stored.get(), L"Pellavin example program"))
                    << seeded.fixture;
            }
            if (seeded.listed)
                m_listedSubjects.push_back(SubjectName(stored.get()));
        }
        // Another process sees the certificates only once they are written.
        EXPECT_TRUE(CertControlStore(m_store.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr));
    }
    ~MachineMySeed()
    {
        if (m_store)
            EmptyStore(m_store.get());
    }
    MachineMySeed(const MachineMySeed&) = delete;
    MachineMySeed& operator=(const MachineMySeed&) = delete;

    // The subjects the chooser should list, in the order in which a handle
    // opened now enumerates the store, as the program's does; the handle
    // that added them may have an order of its own.
    std::vector<std::string> ListedInStoreOrder() const
    {
        std::vector<std::string> listed;
        UniqueStore fresh = OpenMachineMy();
        if (!fresh)
            return listed;
        for (const std::string& subject : EnumerationOrder(fresh.get()))
        {
            for (const std::string& wanted : m_listedSubjects)
            {
                if (subject == wanted)
                    listed.push_back(subject);
            }
        }
        return listed;
    }

private:
    UniqueStore m_store;
    std::vector<std::string> m_listedSubjects;
};

// The started program; ended by force if a test leaves it running.
class Program
{
public:
    Program()
    {
        std::string commandLine = "\"" + ProgramPath() + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        EXPECT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &m_process))
            << commandLine;
    }
    ~Program()
    {
        if (m_process.hProcess == nullptr)
            return;
        if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The program's visible top-level window with that caption, once it shows.
    HWND WaitForWindow(const char* caption) const
    {
        for (int tries = 0; tries < 200 && m_process.hProcess != nullptr; ++tries)
        {
            if (HWND found = Window(caption))
                return found;
            if (WaitForSingleObject(m_process.hProcess, 50) == WAIT_OBJECT_0)
                break;
        }
        return nullptr;
    }

    // The same, now: null if there is none.
    HWND Window(const char* caption) const
    {
        Search search = {m_process.dwProcessId, caption, nullptr};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The exit code once the program has ended by itself, or -1.
    long WaitForExit() const
    {
        if (m_process.hProcess == nullptr ||
            WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
            return -1;
        DWORD exitCode = 1;
        GetExitCodeProcess(m_process.hProcess, &exitCode);
        return static_cast<long>(exitCode);
    }

private:
    struct Search
    {
        DWORD processId;
        const char* caption;
        HWND found;
    };

    static BOOL CALLBACK Match(HWND window, LPARAM context)
    {
        auto* search = reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search->processId || !IsWindowVisible(window) ||
            WindowText(window) != search->caption)
            return TRUE;
        search->found = window;
        return FALSE;
    }

    PROCESS_INFORMATION m_process = {};
};

// A window's text through WM_GETTEXT, which the system carries across processes.
std::string TextOf(HWND window)
{
    char text[512] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM context)
{
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0)
        reinterpret_cast<std::vector<std::string>*>(context)->push_back(TextOf(child));
    return TRUE;
}

// The texts of a message box's static controls: its icon's (empty) and its message.
std::vector<std::string> StaticTexts(HWND window)
{
    std::vector<std::string> texts;
    EnumChildWindows(window, CollectStaticText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& candidate : texts)
    {
        if (candidate == text)
            return true;
    }
    return false;
}

const std::vector<Seeded> kMixedStore = {
    {"alice", true, true},         // client authentication with a key
    {"bob", false, false},         // client authentication, no key
    {"eku-repeated", true, false}, // server authentication only
    {"eku-none", true, true},      // no usage information: every purpose
};

// The main dialog's fields as the user fills them, what the user does next
// and what the program then says.
struct ProgramCase
{
    const char* description;
    std::vector<Seeded> store; // "listed": what the chooser should make of it with these fields
    const char* subject;       // typed into "Subject contains"
    bool validNow;             // "Only certificates valid now"
    int closeWith;             // the chooser's button: IDOK or IDCANCEL
    const char* says;          // the result line; null: "You chose: " and the first listed row
};

const ProgramCase kProgramCases[] = {
    {"OK: the chosen certificate", kMixedStore, "", true, IDOK, nullptr},
    {"Cancel", kMixedStore, "", true, IDCANCEL, "The choice was cancelled."},
    // OK stays disabled while no row is selected.
    {"nothing to list: only Cancel closes",
     {{"bob", false, false}},
     "",
     true,
     IDCANCEL,
     "The choice was cancelled."},
    {"only subjects with the text, in any case",
     {{"alice", true, false}, {"dave", true, true}, {"frank", true, false}},
     "  dAVE ",
     true,
     IDOK,
     "You chose: Dave Example"},
    {"only certificates valid now",
     {{"expired-client", true, false}, {"alice", true, true}},
     "",
     true,
     IDCANCEL,
     "The choice was cancelled."},
    {"expired ones too",
     {{"expired-client", true, true}, {"alice", true, true}},
     "",
     false,
     IDCANCEL,
     "The choice was cancelled."},
};

// The text of a window of the program once it reads as wanted, or what it
// read last.
std::string WaitForText(HWND window, const std::string& wanted)
{
    std::string text;
    for (int tries = 0; tries < 200; ++tries)
    {
        text = TextOf(window);
        if (text == wanted)
            break;
        Sleep(25);
    }
    return text;
}

void FillMainDialog(HWND main, const char* subject, bool validNow)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(main, IDC_SUBJECT), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(subject), SMTO_ABORTIFHUNG, 5000, &result);
    SendMessageTimeoutA(GetDlgItem(main, IDC_VALID_NOW), BM_SETCHECK,
                        validNow ? BST_CHECKED : BST_UNCHECKED, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

TEST(ClientCertProgram, ShowsTheChooserFromItsMainDialogAndReportsTheChoice)
{
    for (const ProgramCase& test : kProgramCases)
    {
        SCOPED_TRACE(test.description);
        MachineMySeed seed(test.store);
        const std::vector<std::string> listed = seed.ListedInStoreOrder();

        Program program;
        HWND main = program.WaitForWindow(kMainCaption);
        ASSERT_NE(main, nullptr) << "the main dialog never showed";
        EXPECT_EQ(SendMessageA(GetDlgItem(main, IDC_VALID_NOW), BM_GETCHECK, 0, 0), BST_CHECKED)
            << "checked to begin with";
        FillMainDialog(main, test.subject, test.validNow);
        EXPECT_TRUE(ClickButton(main, IDC_CHOOSE));

        HWND chooser = program.WaitForWindow(kChooserCaption);
        ASSERT_NE(chooser, nullptr) << "the chooser never showed";
        EXPECT_EQ(GetWindow(chooser, GW_OWNER), main);
        EXPECT_EQ(TextOf(GetDlgItem(chooser, IDC_PROMPT)), kPrompt);
        HWND list = GetDlgItem(chooser, IDC_CERT_LIST);
        EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(listed.size()));
        // The first listed row starts selected.
        EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
                  listed.empty() ? -1 : 0);
        EXPECT_TRUE(ClickButton(chooser, test.closeWith));

        const std::string expected =
            test.says != nullptr
                ? test.says
                : "You chose: " + (listed.empty() ? std::string() : listed.front());
        EXPECT_EQ(WaitForText(GetDlgItem(main, IDC_RESULT), expected), expected);
        EXPECT_TRUE(ClickButton(main, IDCANCEL));
        EXPECT_EQ(program.WaitForExit(), 0L);
    }
}

TEST(ClientCertProgram, ASubjectLongerThanTheFieldTakesIsRefused)
{
    MachineMySeed seed(kMixedStore);
    Program program;
    HWND main = program.WaitForWindow(kMainCaption);
    ASSERT_NE(main, nullptr) << "the main dialog never showed";
    const std::string subject(65, 'x');
    FillMainDialog(main, subject.c_str(), true);
    EXPECT_TRUE(ClickButton(main, IDC_CHOOSE));

    // The class library's message, captioned with the program's name, over
    // the main dialog; no chooser.
    HWND box = program.WaitForWindow(kProgramName);
    ASSERT_NE(box, nullptr) << "no message about the field";
    EXPECT_EQ(GetWindow(box, GW_OWNER), main);
    EXPECT_TRUE(Contains(StaticTexts(box), "Enter no more than 64 characters."))
        << ::testing::PrintToString(StaticTexts(box));
    EXPECT_EQ(program.Window(kChooserCaption), nullptr);
    EXPECT_TRUE(ClickButton(box, IDOK));
    EXPECT_TRUE(ClickButton(main, IDCANCEL));
    EXPECT_EQ(program.WaitForExit(), 0L);
}

} // namespace
