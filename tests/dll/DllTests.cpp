// The chooser in a caller's DLL, shown by a program that has none of the
// chooser's resources itself; the DLL's per-thread state, freed when threads
// end; and the DLL unloaded under a thread that used it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

using ShowChooser = INT_PTR (*)(HCERTSTORE hStore, HWND hWndParent, int* pnRows);
using MakeWindowObject = void (*)();

constexpr int kChooserTemplate = 129;

// The DLL, loaded for the test's life.
class ChooserDll
{
public:
    ChooserDll() : m_hDll(LoadLibraryA(WindowsPath(CHOOSER_DLL).c_str())) {}
    ~ChooserDll()
    {
        if (m_hDll != nullptr)
            FreeLibrary(m_hDll);
    }
    ChooserDll(const ChooserDll&) = delete;
    ChooserDll& operator=(const ChooserDll&) = delete;

    HMODULE Handle() const { return m_hDll; }
    ShowChooser Show() const { return Export<ShowChooser>("PellavinDllShowChooser"); }
    MakeWindowObject Make() const
    {
        return Export<MakeWindowObject>("PellavinDllMakeWindowObject");
    }

private:
    template <class T> T Export(const char* name) const
    {
        return m_hDll != nullptr
                   ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m_hDll, name)))
                   : nullptr;
    }

    HMODULE m_hDll;
};

// This thread's visible chooser, or null.
HWND VisibleChooser()
{
    HWND dialog = FindDialogByCaption("Select Certificate");
    return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

// Shows the DLL's chooser on this thread and clicks OK once it is up; what
// the list showed comes back through rows.
INT_PTR ShowAndConfirm(ShowChooser pfnShow, HCERTSTORE store, HWND owner, int* pnRows,
                       std::vector<std::string>* pLabels = nullptr)
{
    ModalSchedule schedule = ScheduleOnModalLoop(std::vector<ModalStep>{
        [&]
        {
            HWND dialog = VisibleChooser();
            if (dialog == nullptr)
                return false;
            if (pLabels != nullptr)
                *pLabels = ItemLabels(GetDlgItem(dialog, 1001));
            return ClickButton(dialog, IDOK);
        },
    });
    return pfnShow(store, owner, pnRows);
}

TEST(ChooserInDll, ShowsFromTheDllsOwnResources)
{
    // The program holds no template 129: only the DLL can have found it.
    ASSERT_EQ(FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kChooserTemplate),
                            MAKEINTRESOURCEA(5)),
              nullptr);
    ChooserDll dll;
    ASSERT_NE(dll.Show(), nullptr) << "error " << GetLastError();
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    const std::vector<std::string> order = EnumerationOrder(store.get());

    struct OwnerCase
    {
        const char* name;
        bool owned;
    };
    for (const OwnerCase& test : {OwnerCase{"without an owner", false}, OwnerCase{"owned", true}})
    {
        SCOPED_TRACE(test.name);
        HWND owner = test.owned ? CreateWindowExA(0, "STATIC", "Owner", WS_POPUP | WS_VISIBLE, 0, 0,
                                                  200, 100, nullptr, nullptr, nullptr, nullptr)
                                : nullptr;
        int rows = -1;
        std::vector<std::string> labels;
        EXPECT_EQ(ShowAndConfirm(dll.Show(), store.get(), owner, &rows, &labels), IDOK);
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(labels, order);
        if (owner != nullptr)
        {
            EXPECT_TRUE(IsWindowEnabled(owner));
            DestroyWindow(owner);
        }
    }
}

struct ThreadCase
{
    ThreadKind kind;
    int threads;
};

const ThreadCase kWindowObjectCases[] = {
    {ThreadKind::kStdThread, 100},
    {ThreadKind::kCreateThread, 100},
};

// A thread that made a window object of the DLL's class library leaves no
// block behind once it has ended.
TEST(ChooserInDll, EndedThreadsLeaveNoBlocks)
{
    ChooserDll dll;
    MakeWindowObject pfnMake = dll.Make();
    ASSERT_NE(pfnMake, nullptr);
    for (const ThreadCase& test : kWindowObjectCases)
    {
        SCOPED_TRACE(std::string(Describe(test.kind)) + ", window object");
        const long growth = HeapGrowthOverThreads(test.kind, test.threads, pfnMake);
        EXPECT_LT(growth, test.threads / 2)
            << growth << " blocks left by " << test.threads << " threads";
    }
}

TEST(ChooserInDll, ThreadsThatShowedTheChooserLeaveNoBlocks)
{
    ChooserDll dll;
    ShowChooser pfnShow = dll.Show();
    ASSERT_NE(pfnShow, nullptr);
    UniqueStore store = MakeMemoryStore({"alice"});
    const int threads = 20;
    int failures = 0;
    const long growth =
        HeapGrowthOverThreads(ThreadKind::kCreateThread, threads,
                              [&]
                              {
                                  int rows = 0;
                                  if (ShowAndConfirm(pfnShow, store.get(), nullptr, &rows) != IDOK)
                                      ++failures;
                              });
    EXPECT_EQ(failures, 0);
    EXPECT_LT(growth, threads / 2) << growth << " blocks left by " << threads << " threads";
}

// The probe hangs if a thread's cleanup blocks after FreeLibrary; it runs in
// a process of its own, under a time limit.
TEST(ChooserInDll, UnloadedUnderALivingThreadLetsItEnd)
{
    for (const char* kind : {"CreateThread", "std::thread"})
    {
        SCOPED_TRACE(kind);
        std::string command =
            "\"" + WindowsPath(UNLOAD_PROBE) + "\" \"" + WindowsPath(CHOOSER_DLL) + "\" " + kind;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process))
            << "error " << GetLastError();
        const DWORD wait = WaitForSingleObject(process.hProcess, 30000);
        if (wait != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 99);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(wait, static_cast<DWORD>(WAIT_OBJECT_0)) << "the probe did not end in 30 s";
        EXPECT_EQ(code, 0u) << "1: a thread hung after FreeLibrary; 3: the DLL left the states "
                               "of the threads that outlived it";
    }
}

} // namespace
