// Dialogs on two threads at once: each thread's objects, temporary ones too,
// are its own, and one thread's idle passes leave the other's alone.
#include "Probes.h"
#include "TestResources.h"

#include <FrameworkState.h>
#include <ModalDriver.h>
#include <ResourceCounts.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace pellavin::test
{
namespace
{

struct HandleCloser
{
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using UniqueEvent = std::unique_ptr<void, HandleCloser>;

UniqueEvent MakeEvent()
{
    return UniqueEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
}

bool IsSet(const UniqueEvent& event)
{
    return WaitForSingleObject(event.get(), 0) == WAIT_OBJECT_0;
}

// Thread B's dialog: shown first, so that it runs at the same modal level as
// the test thread's or below; every idle pass makes a temporary object of its
// own, and it ends once told to.
struct OtherThreadDialog
{
    UniqueEvent shown = MakeEvent();
    UniqueEvent end = MakeEvent();
    std::atomic<HWND> hDialog{nullptr};
    std::atomic<int> idlePasses{0};
    std::atomic<bool> finished{false};
    std::atomic<HWND> hTestThreadsDialog{nullptr};
    std::atomic<bool> sawTestThreadsObject{false};
    INT_PTR result = 0;

    void Run()
    {
        CProbeDialog dlg(IDD_TEST_BUTTONS);
        dlg.onKickIdle = [&](WPARAM, LPARAM)
        {
            dlg.GetDlgItem(IDCANCEL);
            ++idlePasses;
            if (HWND hOther = hTestThreadsDialog)
            {
                if (CWnd::FromHandlePermanent(hOther) != nullptr)
                    sawTestThreadsObject = true;
            }
            if (hDialog == nullptr)
            {
                hDialog = dlg.m_hWnd;
                SetEvent(shown.get());
            }
            if (IsSet(end))
                dlg.EndDialog(IDOK);
            return LRESULT(0);
        };
        result = dlg.DoModal();
        finished = true;
    }

    // Wakes the dialog's loop, which goes idle again after the message.
    void Wake() const
    {
        if (HWND h = hDialog)
            PostMessageA(h, WM_NULL, 0, 0);
    }
};

TEST(ThreadTest, DialogsOnTwoThreadsKeepTheirOwnObjects)
{
    OtherThreadDialog other;
    std::thread threadB([&] { other.Run(); });
    ASSERT_EQ(WaitForSingleObject(other.shown.get(), 15000), WAIT_OBJECT_0);

    CProbeDialog dlg(IDD_TEST_BUTTONS);
    bool handled = false;
    bool okKept = false;
    bool otherDialogUnknownHere = false;
    // A handler holds a temporary object while the other thread's dialog goes
    // idle again and again.
    dlg.onCommand = [&]
    {
        CWnd* pOk = dlg.GetDlgItem(IDOK);
        HWND hOk = pOk->m_hWnd;
        other.hTestThreadsDialog = dlg.m_hWnd;
        const int passesBefore = other.idlePasses;
        for (const DWORD start = GetTickCount();
             other.idlePasses < passesBefore + 5 && GetTickCount() - start < 10000;)
        {
            other.Wake();
            Sleep(5);
        }
        okKept = AfxGetThreadState().windows.LookupTemporary(hOk) == pOk && pOk->m_hWnd == hOk &&
                 GetDlgCtrlID(hOk) == IDOK;
        handled = true;
    };
    auto schedule = ScheduleOnModalLoop({
        [&]
        {
            return dlg.m_hWnd != nullptr && IsWindowVisible(dlg.m_hWnd) &&
                   PostMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_COMMAND, 0), 0);
        },
        [&]
        {
            if (!handled)
                return false;
            SetEvent(other.end.get());
            other.Wake();
            if (!other.finished)
                return false;
            otherDialogUnknownHere = CWnd::FromHandlePermanent(other.hDialog) == nullptr;
            return ClickButton(dlg.m_hWnd, IDCANCEL);
        },
    });
    const INT_PTR result = dlg.DoModal();
    SetEvent(other.end.get());
    other.Wake();
    threadB.join();

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(other.result, IDOK);
    EXPECT_TRUE(okKept) << "the other thread's idle passes deleted this thread's object";
    // Each thread knows the objects of its own windows only.
    EXPECT_TRUE(otherDialogUnknownHere);
    EXPECT_FALSE(other.sawTestThreadsObject);
}

// A thread's state, with the window objects it made outside any modal loop,
// goes when the thread ends, however it was started.
TEST(ThreadTest, EndedThreadsLeaveNoBlocks)
{
    for (ThreadKind kind : {ThreadKind::kStdThread, ThreadKind::kCreateThread})
    {
        SCOPED_TRACE(Describe(kind));
        const int threads = 100;
        const long growth =
            HeapGrowthOverThreads(kind, threads, [] { CWnd::FromHandle(GetDesktopWindow()); });
        EXPECT_LT(growth, threads / 2) << growth << " blocks left by " << threads << " threads";
    }
}

} // namespace
} // namespace pellavin::test
