// Message maps on real windows: dispatch through a derived map and its base,
// commands, default processing, subclassing and painting.
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <FrameworkState.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellavin::test
{
namespace
{

// Each test sends real messages to a window and reads, from the answer or from a list of strings,
// which handler ran. A probe object is subclassed onto the window that the fixture made; a message
// then goes through the map of the probe's class, the map of its base, and last to the window's
// own procedure, whose answers count up from kOwnProcedureBase. Every message handler here has its
// own number, so an answer names its source. A test that still needs the window unsubclasses it
// before the probe goes out of scope, because a probe destroys the window it still holds.
class CBaseProbe : public CWnd
{
public:
    std::vector<std::string> commands; // handlers run, in order

protected:
    afx_msg LRESULT OnBaseOnly(WPARAM, LPARAM) { return 1; }
    afx_msg LRESULT OnOverridden(WPARAM, LPARAM) { return 2; }
    afx_msg void OnBaseCommand() { commands.push_back("base"); }
    afx_msg void OnBaseShared() { commands.push_back("base shared"); }
    // Serves two map entries, so the control's id goes into the record to tell them apart. The 7
    // written through pResult is what the sender of WM_NOTIFY gets back.
    afx_msg void OnBaseNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        commands.push_back("base notify " + std::to_string(pNMHDR->idFrom));
        *pResult = 7;
    }

    DECLARE_MESSAGE_MAP()
};

// The two notification entries differ in both code and control, so a test can pair the code of one
// with the control of the other and expect no match.
BEGIN_MESSAGE_MAP(CBaseProbe, CWnd)
ON_NOTIFY(NM_CUSTOMDRAW, ID_TEST_BASE_COMMAND, &CBaseProbe::OnBaseNotify)
ON_NOTIFY(NM_CLICK, ID_TEST_SHARED_COMMAND, &CBaseProbe::OnBaseNotify)
ON_MESSAGE(WM_APP + 1, &CBaseProbe::OnBaseOnly)
ON_MESSAGE(WM_APP + 2, &CBaseProbe::OnOverridden)
ON_COMMAND(ID_TEST_BASE_COMMAND, &CBaseProbe::OnBaseCommand)
ON_COMMAND(ID_TEST_SHARED_COMMAND, &CBaseProbe::OnBaseShared)
END_MESSAGE_MAP()

class CDerivedProbe : public CBaseProbe
{
public:
    // Counts instead of setting a flag, so that a WM_DESTROY delivered twice would show.
    int destroyed = 0;
    int painted = 0;
    HDC paintDC = nullptr;
    HICON dragIcon = nullptr;

protected:
    afx_msg LRESULT OnDerived(WPARAM, LPARAM) { return 20; }
    // Default processing after another message was handled in between.
    afx_msg LRESULT OnDefaultAfterNested(WPARAM, LPARAM)
    {
        // This goes through the same window and probe before the outer message is finished. If
        // Default() used the latest message seen, it would answer kOwnProcedureBase + 3 here, not
        // + 4.
        SendMessage(WM_APP + 3);
        // The added 1 shows that the handler ran: the window's own procedure alone would have
        // answered kOwnProcedureBase + 4.
        return Default() + 1;
    }
    afx_msg void OnDerivedShared() { commands.push_back("derived shared"); }
    afx_msg void OnDestroy()
    {
        ++destroyed;
        CBaseProbe::OnDestroy();
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        ++painted;
        // Set only if both members of the CPaintDC hold the same handle, so a non-null value
        // stands for that match. The handle is no longer valid once dc is gone; the test just
        // compares it with null.
        paintDC = dc.m_ps.hdc == dc.m_hDC ? dc.m_hDC : nullptr;
    }
    afx_msg HCURSOR OnQueryDragIcon() { return dragIcon; }
    // Answers nothing: the control gets 0.
    afx_msg void OnDerivedNotify(NMHDR*, LRESULT*) { commands.push_back("derived notify"); }

    DECLARE_MESSAGE_MAP()
};

// WM_APP + 2 and the shared command are in both maps, to show which one wins. WM_APP + 1 is left
// to the base, and WM_APP + 3 is in neither map, so it reaches the window.
BEGIN_MESSAGE_MAP(CDerivedProbe, CBaseProbe)
ON_MESSAGE(WM_APP + 2, &CDerivedProbe::OnDerived)
ON_MESSAGE(WM_APP + 4, &CDerivedProbe::OnDefaultAfterNested)
ON_COMMAND(ID_TEST_SHARED_COMMAND, &CDerivedProbe::OnDerivedShared)
ON_NOTIFY(NM_CLICK, ID_TEST_SHARED_COMMAND, &CDerivedProbe::OnDerivedNotify)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

// Handles, in a map of its own, what its base left to the window: the
// messages, commands and notifications that the base answered "none" to first.
class CLateProbe : public CBaseProbe
{
protected:
    afx_msg LRESULT OnLate(WPARAM, LPARAM) { return 30; }
    afx_msg void OnLateCommand() { commands.push_back("late"); }
    afx_msg void OnLateNotify(NMHDR*, LRESULT* pResult)
    {
        commands.push_back("late notify");
        *pResult = 9;
    }

    DECLARE_MESSAGE_MAP()
};

// None of these three entries has a counterpart in CBaseProbe's map, so the same messages get no
// handler for a CBaseProbe and one each for a CLateProbe.
BEGIN_MESSAGE_MAP(CLateProbe, CBaseProbe)
ON_MESSAGE(WM_APP + 3, &CLateProbe::OnLate)
ON_COMMAND(ID_TEST_UNKNOWN_COMMAND, &CLateProbe::OnLateCommand)
ON_NOTIFY(NM_CLICK, ID_TEST_BASE_COMMAND, &CLateProbe::OnLateNotify)
END_MESSAGE_MAP()

// Records what its handlers were given and answers with all of it.
class CWidthProbe : public CWnd
{
public:
    WPARAM wParamSeen = 0;
    LPARAM lParamSeen = 0;

protected:
    afx_msg LRESULT OnRecord(WPARAM wParam, LPARAM lParam)
    {
        wParamSeen = wParam;
        lParamSeen = lParam;
        // With exclusive or, a bit lost from either parameter or from the result changes the
        // answer, so one comparison covers all three.
        return static_cast<LRESULT>(wParam) ^ lParam;
    }
    // Records nothing: the answer to this message has to come from the window's own procedure.
    afx_msg LRESULT OnPassOn(WPARAM, LPARAM) { return Default(); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWidthProbe, CWnd)
ON_MESSAGE(WM_APP + 10, &CWidthProbe::OnRecord)
ON_MESSAGE(kEchoMessage, &CWidthProbe::OnPassOn)
END_MESSAGE_MAP()

WNDPROC WindowProcOf(HWND hWnd)
{
    // The value is only compared with another one read the same way, before subclassing and after
    // unsubclassing.
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hWnd = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // A fatal failure here skips the test body. TearDown still runs, and IsWindow is false for
        // the null handle.
        ASSERT_NE(hWnd, nullptr);
        // Must be read before a test subclasses the window, or it would be the framework's
        // procedure.
        ownProc = WindowProcOf(hWnd);
    }

    void TearDown() override
    {
        // Some tests destroy the window themselves, directly or through the object that holds it.
        if (IsWindow(hWnd))
            DestroyWindow(hWnd);
    }

    HWND hWnd = nullptr;
    WNDPROC ownProc = nullptr;
};

TEST_F(WindowTest, MessagesGoFromTheDerivedMapToItsBaseAndThenTheWindow)
{
    CDerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(hWnd));
    struct Case
    {
        const char* what;
        UINT nMsg;
        LRESULT expected;
    };
    // Trace of the last row: the handler sends WM_APP + 3 and drops the answer, Default() gives
    // kOwnProcedureBase + 4 for its own message, and the handler adds 1.
    const Case cases[] = {
        {"only the base handles it", WM_APP + 1, 1},
        {"the derived map comes first", WM_APP + 2, 20},
        {"no map handles it: the window's own procedure", WM_APP + 3, kOwnProcedureBase + 3},
        {"Default() is for the message being handled", WM_APP + 4, kOwnProcedureBase + 4 + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SendMessageA(hWnd, c.nMsg, 0, 0), c.expected);
    }
    // Without this the probe's destructor would take the window down with it.
    probe.UnsubclassWindow();
}

TEST_F(WindowTest, MessageParametersAndResultsKeepTheirFullWidth)
{
    CWidthProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(hWnd));
    const LRESULT expected = static_cast<LRESULT>(kFullWidthWParam) ^ kFullWidthLParam;
    // A map handler's own answer, and Default() handing the message being
    // handled on to the window's own procedure.
    EXPECT_EQ(SendMessageA(hWnd, WM_APP + 10, kFullWidthWParam, kFullWidthLParam), expected);
    // Checked one by one too, since two wrong parameters could still combine to the right answer.
    EXPECT_EQ(probe.wParamSeen, kFullWidthWParam);
    EXPECT_EQ(probe.lParamSeen, kFullWidthLParam);
    EXPECT_EQ(SendMessageA(hWnd, kEchoMessage, kFullWidthWParam, kFullWidthLParam), expected);
    probe.UnsubclassWindow();
}

TEST_F(WindowTest, CommandsGoToTheMostDerivedHandler)
{
    CDerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(hWnd));
    // The high word and the LPARAM are 0, as for a menu command.
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_BASE_COMMAND, 0), 0);
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_SHARED_COMMAND, 0), 0);
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_UNKNOWN_COMMAND, 0), 0);
    // The shared command leaves no "base shared", so the base's handler does not run after the
    // derived one, and the unknown command adds nothing.
    EXPECT_EQ(probe.commands, (std::vector<std::string>{"base", "derived shared"}));

    // Asking whether a handler exists runs none.
    probe.commands.clear();
    AFX_CMDHANDLERINFO info = {};
    // With an info structure passed, the call reports the handler's target there instead of
    // running the handler.
    EXPECT_TRUE(probe.OnCmdMsg(ID_TEST_BASE_COMMAND, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &probe);
    EXPECT_FALSE(probe.OnCmdMsg(ID_TEST_UNKNOWN_COMMAND, CN_COMMAND, nullptr, &info));
    EXPECT_FALSE(probe.OnCmdMsg(ID_TEST_BASE_COMMAND, CN_UPDATE_COMMAND_UI, nullptr, &info))
        << "a command handler is no update handler";
    EXPECT_TRUE(probe.commands.empty());
    probe.UnsubclassWindow();
}

TEST_F(WindowTest, NotificationsGoToTheHandlerOfTheirCodeAndControl)
{
    CDerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(hWnd));
    struct Case
    {
        const char* what;
        UINT_PTR idFrom;
        // Unsigned, as in NMHDR: NM_CUSTOMDRAW is 0 - 12, which is 0xFFFFFFF4 in 32 bits and
        // 0xFFF4 in 16.
        UINT code;
        LRESULT expected;
        // Needed beside the answer: 0 comes back both when no handler is found and when the
        // derived handler leaves the result alone.
        std::vector<std::string> handled;
    };
    const std::vector<Case> cases = {
        // A code below zero, stored in the map's 16 bits, still matches.
        {"the base's handler answers", ID_TEST_BASE_COMMAND, NM_CUSTOMDRAW, 7, {"base notify 500"}},
        {"the derived map comes first", ID_TEST_SHARED_COMMAND, NM_CLICK, 0, {"derived notify"}},
        {"another code from that control", ID_TEST_BASE_COMMAND, NM_CLICK, 0, {}},
        {"that code from another control", ID_TEST_UNKNOWN_COMMAND, NM_CUSTOMDRAW, 0, {}},
        // WM_COMMAND with the same number is no notification.
        {"a command number as a code", ID_TEST_BASE_COMMAND, CN_COMMAND, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One probe serves all the cases, so the record of the case before has to go first.
        probe.commands.clear();
        NMHDR header = {hWnd, c.idFrom, c.code};
        EXPECT_EQ(SendMessageA(hWnd, WM_NOTIFY, c.idFrom, reinterpret_cast<LPARAM>(&header)),
                  c.expected);
        EXPECT_EQ(probe.commands, c.handled);
    }
    probe.UnsubclassWindow();
}

// Handlers are found once per class and message: what a base class's object
// was told (no handler) does not hide a derived class's own handler, nor the
// other way round, and asking again needs no walk of the maps.
TEST_F(WindowTest, EachClassFindsItsOwnHandlersWhateverWasAskedBefore)
{
    // The cache belongs to the thread. The test sends its messages from the thread that made the
    // window, so the handlers are looked up in this same cache.
    const CMessageEntryCache& cache = AfxGetThreadState().messageEntries;
    struct Round
    {
        const char* what;
        bool late; // the window belongs to a CLateProbe, else to a CBaseProbe
        LRESULT message, notify;
        std::vector<std::string> handled;
    };
    const Round rounds[] = {
        {"the base first: none of them is handled", false, kOwnProcedureBase + 3, 0, {}},
        {"then the derived class: its own handlers run", true, 30, 9, {"late", "late notify"}},
        {"the base again: still none", false, kOwnProcedureBase + 3, 0, {}},
    };
    for (const Round& r : rounds)
    {
        SCOPED_TRACE(r.what);
        CBaseProbe base;
        CLateProbe late;
        // Both objects exist in each round but only one gets the window. The reference binds to
        // the object itself, so a CLateProbe keeps its own map although it is seen as its base.
        CBaseProbe& probe = r.late ? late : base;
        ASSERT_TRUE(probe.SubclassWindow(hWnd));
        // The first pass may walk the maps and the second may not. The first is not checked for
        // walks, since an earlier round may already have found the answers for that class.
        for (int repeat = 0; repeat < 2; ++repeat)
        {
            const unsigned long walks = cache.GetWalks();
            probe.commands.clear();
            EXPECT_EQ(SendMessageA(hWnd, WM_APP + 3, 0, 0), r.message);
            SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_UNKNOWN_COMMAND, 0), 0);
            NMHDR header = {hWnd, ID_TEST_BASE_COMMAND, static_cast<UINT>(NM_CLICK)};
            EXPECT_EQ(
                SendMessageA(hWnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)),
                r.notify);
            // The order counts: the command is sent before the notification.
            EXPECT_EQ(probe.commands, r.handled);
            if (repeat == 1)
            {
                EXPECT_EQ(cache.GetWalks(), walks) << "the second time, every answer was known";
            }
        }
        probe.UnsubclassWindow();
    }
}

TEST_F(WindowTest, SubclassingLastsUntilUnsubclassedOrDestroyed)
{
    {
        // The inner scope ends this probe after it has let go of the window, so its destructor
        // leaves the window for the second half of the test.
        CDerivedProbe probe;
        ASSERT_TRUE(probe.SubclassWindow(hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &probe);
        EXPECT_EQ(CWnd::FromHandle(hWnd), &probe);
        EXPECT_EQ(probe.UnsubclassWindow(), hWnd);
        EXPECT_EQ(probe.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
        EXPECT_EQ(WindowProcOf(hWnd), ownProc);
        // Both probe maps handle this message, with 20 and 2, so the window's own answer shows
        // that neither map is reached any more.
        EXPECT_EQ(SendMessageA(hWnd, WM_APP + 2, 0, 0), kOwnProcedureBase + 2);
    }

    // The window goes first: the object lets go of it.
    CDerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(hWnd));
    DestroyWindow(hWnd);
    // DestroyWindow returns after WM_DESTROY has been handled, so the count can be read at once.
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(probe.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(WindowTest, AnObjectTakesItsWindowAlong)
{
    HWND hChild = CreateTestWindow(WS_CHILD | WS_VISIBLE, hWnd);
    {
        CDerivedProbe subclassed;
        ASSERT_TRUE(subclassed.SubclassWindow(hWnd));
        // Declared last and so destroyed first: the child goes through its own object before the
        // parent window is destroyed, which would take the child along.
        CWnd attached;
        ASSERT_TRUE(attached.Attach(hChild));
    }
    EXPECT_FALSE(IsWindow(hChild));
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hChild), nullptr);
}

TEST_F(WindowTest, TemporaryObjectsStandForWindowsNotOurs)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(pWnd->m_hWnd, hWnd);
    EXPECT_EQ(CWnd::FromHandle(hWnd), pWnd) << "one object per window";
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    // Looks in the map without adding to it, whereas FromHandle would make an object.
    EXPECT_EQ(state.windows.LookupTemporary(hWnd), pWnd);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // Outside any modal loop they wait for the application's idle time.
    AfxDeleteTempObjects(state.nModalLevel);
    // pWnd must not be used from here on. FromHandle would be no use for this check, as it would
    // make a new object.
    EXPECT_EQ(state.windows.LookupTemporary(hWnd), nullptr);
    EXPECT_TRUE(IsWindow(hWnd)) << "a temporary object leaves its window alone";
}

TEST_F(WindowTest, PaintingAndTheDragIcon)
{
    CDerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(hWnd));
    InvalidateRect(hWnd, nullptr, TRUE);
    // Sends WM_PAINT straight to the window procedure, with no message loop, so exactly one paint
    // has happened when it returns.
    UpdateWindow(hWnd);
    EXPECT_EQ(probe.painted, 1);
    EXPECT_NE(probe.paintDC, nullptr);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(hWnd, &update, FALSE)) << "CPaintDC validated the window";

    // A shared system icon, which must not be destroyed.
    probe.dragIcon = LoadIcon(nullptr, IDI_APPLICATION);
    EXPECT_EQ(SendMessageA(hWnd, WM_QUERYDRAGICON, 0, 0),
              reinterpret_cast<LRESULT>(probe.dragIcon));
    probe.UnsubclassWindow();
}

// What callers write: a handle from an object that may be null, then a test of
// the object. Built here with the caller's flags, out of the optimiser's reach.
__attribute__((noipa)) HWND HandleOrDesktop(const CWnd* pWnd)
{
    // The call comes before the test on purpose. A compiler that took it as proof of a non-null
    // pointer would drop the test, and a null pWnd would give a null handle instead of the
    // desktop.
    HWND hWnd = pWnd->GetSafeHwnd();
    return pWnd != nullptr ? hWnd : GetDesktopWindow();
}

// The tests run in the optimised build that callers ship.
TEST(SafeHandles, ANullObjectGivesANullHandle)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(nullptr);
    CImageList* pImageList = CImageList::FromHandlePermanent(nullptr);
    // Volatile makes the compiler read the pointer at the call, so it cannot work with a known
    // null.
    CDC* volatile pDC = nullptr;
    EXPECT_EQ(pWnd->GetSafeHwnd(), nullptr);
    EXPECT_EQ(pImageList->GetSafeHandle(), nullptr);
    EXPECT_EQ(pDC->GetSafeHdc(), nullptr);
    EXPECT_EQ(HandleOrDesktop(nullptr), GetDesktopWindow())
        << "the caller's own test of the pointer stays";

    CWnd wnd;
    wnd.m_hWnd = GetDesktopWindow();
    EXPECT_EQ(HandleOrDesktop(&wnd), GetDesktopWindow());
    // The handle was only borrowed: wnd must not hold the desktop window when its destructor runs.
    wnd.m_hWnd = nullptr;
}

} // namespace
} // namespace pellavin::test
