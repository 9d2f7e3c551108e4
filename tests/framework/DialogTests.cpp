// CDialog::DoModal from the test templates, driven from inside its own loop:
// how it ends, its owner, when it shows, dialog data exchange and nesting.
#include "Probes.h"
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <FrameworkState.h>
#include <ModalDriver.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cctype>
#include <functional>
#include <utility>
#include <vector>

namespace pellavin::test
{
namespace
{

// The handle is null before the window exists and again once it is gone, so a scheduled step can
// ask at any time. Steps return false on a negative answer, to be tried again later.
bool IsShown(const CDialog& dlg)
{
    return dlg.m_hWnd != nullptr && IsWindowVisible(dlg.m_hWnd);
}

// One way to end a dialog: the action, which reports whether it could be carried out, and the
// value DoModal must then return.
struct EndCase
{
    const char* what;
    std::function<bool(HWND dialog)> end;
    INT_PTR expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the description in failure
// messages instead of the object's bytes.
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.what;
}

class DialogEndTest : public ::testing::TestWithParam<EndCase>
{
};

// The first step samples the owner once the dialog is up, the second ends the dialog in the way
// under test. Both run inside DoModal, so their findings are kept in locals and checked after it
// returns.
TEST_P(DialogEndTest, ReturnsTheResultWithTheOwnerDisabledMeanwhile)
{
    OwnerWindow owner;
    CProbeDialog dlg(IDD_TEST_BUTTONS, owner.Get());
    // 42 differs from IDOK (1) and IDCANCEL (2), so it can only come from this handler.
    dlg.onCommand = [&] { dlg.EndDialog(42); };
    // Each of these starts with the value that fails the checks below, so a step or handler that
    // never runs cannot pass unnoticed.
    bool ownerEnabledWhileShown = true;
    HWND ownerWhileShown = nullptr;
    bool ownerEnabledAtDestroy = false;
    HWND activeAtDestroy = nullptr;
    // Sampled while the window is being destroyed. Were the owner still disabled then, the system
    // could not activate it and would pick some other window.
    dlg.onDestroy = [&]
    {
        ownerEnabledAtDestroy = IsWindowEnabled(owner.Handle()) != FALSE;
        activeAtDestroy = GetActiveWindow();
    };

    auto schedule = ScheduleOnModalLoop({
        [&]
        {
            if (!IsShown(dlg))
                return false;
            ownerEnabledWhileShown = IsWindowEnabled(owner.Handle()) != FALSE;
            ownerWhileShown = GetWindow(dlg.m_hWnd, GW_OWNER);
            return true;
        },
        [&] { return GetParam().end(dlg.m_hWnd); },
    });
    EXPECT_EQ(dlg.DoModal(), GetParam().expected);

    EXPECT_EQ(ownerWhileShown, owner.Handle());
    EXPECT_FALSE(ownerEnabledWhileShown);
    EXPECT_TRUE(ownerEnabledAtDestroy) << "the owner is enabled before the dialog goes";
    EXPECT_EQ(activeAtDestroy, owner.Handle()) << "and active";
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DialogEndTest,
    ::testing::Values(
        EndCase{"OK button", [](HWND dialog) { return ClickButton(dialog, IDOK); }, IDOK},
        EndCase{"Cancel button", [](HWND dialog) { return ClickButton(dialog, IDCANCEL); },
                IDCANCEL},
        // The keys go to the focus, which the system gave the list.
        EndCase{"Enter: the default button", [](HWND) { return PressKey(nullptr, VK_RETURN); },
                IDOK},
        EndCase{"Esc", [](HWND) { return PressKey(nullptr, VK_ESCAPE); }, IDCANCEL},
        EndCase{"WM_CLOSE",
                [](HWND dialog) { return PostMessageA(dialog, WM_CLOSE, 0, 0) != FALSE; },
                IDCANCEL},
        EndCase{"system menu Close", [](HWND dialog) { return CloseWithSysCommand(dialog); },
                IDCANCEL},
        EndCase{"EndDialog from a handler",
                [](HWND dialog) {
                    // The id is in the low word and 0 in the high word, with no control handle:
                    // the form of a menu command. It reaches onCommand, which ends the dialog with
                    // 42.
                    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEST_COMMAND, 0), 0) !=
                           FALSE;
                },
                42}),
    [](const ::testing::TestParamInfo<EndCase>& info)
    {
        // GoogleTest allows only letters, digits and underscores in a test name, so "Enter: the
        // default button" becomes "Enter__the_default_button". Descriptions must still differ
        // after this replacement, since the names in a suite have to be unique.
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p)
            name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Creation fails in both cases, once before there is any window and once over a control. DoModal
// must report -1 and leave the owner enabled, or the user would be left with a window that takes
// no input.
TEST(DialogTest, NoDialogWithoutItsTemplate)
{
    struct Case
    {
        const char* what;
        UINT nIDTemplate;
    };
    const Case cases[] = {
        {"no such template", IDD_TEST_MISSING},
        {"a control that cannot be created", IDD_TEST_BROKEN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OwnerWindow owner;
        CProbeDialog dlg(c.nIDTemplate, owner.Get());
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
}

// Whether or not the template asks for WS_VISIBLE, the dialog must stay hidden until its
// initialisation is over, so that the user never sees it half filled. The flags start with the
// failing values.
TEST(DialogTest, ShownOnceInitialised)
{
    for (UINT nIDTemplate : {IDD_TEST_BUTTONS, IDD_TEST_VISIBLE})
    {
        SCOPED_TRACE(nIDTemplate == IDD_TEST_VISIBLE ? "WS_VISIBLE" : "hidden template");
        CProbeDialog dlg(nIDTemplate);
        bool visibleDuringInit = true;
        bool visibleWhenIdle = false;
        dlg.onInit = [&] { visibleDuringInit = IsWindowVisible(dlg.m_hWnd) != FALSE; };
        // The idle message comes when the loop has run out of messages, by which time the dialog
        // must have been shown. Returning 0 asks for no further idle pass.
        dlg.onKickIdle = [&](WPARAM, LPARAM)
        {
            visibleWhenIdle = IsWindowVisible(dlg.m_hWnd) != FALSE;
            dlg.EndDialog(IDOK);
            return LRESULT(0);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FALSE(visibleDuringInit);
        EXPECT_TRUE(visibleWhenIdle);
    }
}

// The dialog is built without a parent, so its owner has to come from the application object's
// m_pMainWnd. That owner must be disabled and enabled again just as an explicit one is.
TEST(DialogTest, TheApplicationsMainWindowOwnsByDefault)
{
    OwnerWindow owner;
    CWinApp app;
    app.m_pMainWnd = owner.Get();
    CProbeDialog dlg(IDD_TEST_BUTTONS);
    HWND ownerWhileShown = nullptr;
    bool ownerEnabledWhileShown = true;
    dlg.onKickIdle = [&](WPARAM, LPARAM)
    {
        ownerWhileShown = GetWindow(dlg.m_hWnd, GW_OWNER);
        ownerEnabledWhileShown = IsWindowEnabled(owner.Handle()) != FALSE;
        dlg.EndDialog(IDCANCEL);
        return LRESULT(0);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ownerWhileShown, owner.Handle());
    EXPECT_FALSE(ownerEnabledWhileShown);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
}

// The object must be tied to its window from the first creation message on, not only from
// WM_INITDIALOG. The recorded messages are compared as a whole, so a missing, extra or reordered
// one fails.
TEST(DialogTest, MessagesBeforeInitialisationReachTheObject)
{
    CProbeDialog dlg(IDD_TEST_BUTTONS);
    HWND hWndAtInit = nullptr;
    dlg.onInit = [&]
    {
        // Kept here because m_hWnd is null again after DoModal.
        hWndAtInit = dlg.m_hWnd;
        dlg.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    std::vector<UINT> messages;
    for (const CProbeDialog::EarlyMessage& early : dlg.earlyMessages)
    {
        messages.push_back(early.nMsg);
        EXPECT_EQ(early.hWnd, hWndAtInit) << "message " << early.nMsg;
    }
    EXPECT_EQ(messages, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SETFONT}));
}

// What no map handles gets the system's dialog processing, with its answer,
// both the messages only a dialog knows and those of any window.
TEST(DialogTest, UnhandledMessagesGetTheDialogManagersAnswers)
{
    CProbeDialog dlg(IDD_TEST_BUTTONS);
    LRESULT defId = 0;
    // No text has this length, so the check fails if the message is never answered.
    LRESULT textLength = -1;
    CString caption;
    dlg.onInit = [&]
    {
        // DM_GETDEFID is known to dialogs only, while the next two requests suit any window. The
        // answer carries the default button's id in the low word and DC_HASDEFID in the high word.
        defId = SendMessage(dlg.m_hWnd, DM_GETDEFID, 0, 0);
        textLength = SendMessage(dlg.m_hWnd, WM_GETTEXTLENGTH, 0, 0);
        dlg.GetWindowText(caption);
        dlg.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(defId, MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_EQ(caption, CString(_T("Hidden at creation")));
    // The length message and the text must agree: 18 characters for this caption.
    EXPECT_EQ(textLength, caption.GetLength());
}

// By the time onInit runs, the control members must already be attached to the template's windows.
// After the dialog they must be detached, with no entry left in the permanent map for a handle
// that the system may use again.
TEST(DialogTest, DataExchangeAttachesTheControls)
{
    CProbeDialog dlg(IDD_TEST_BUTTONS);
    HWND hList = nullptr;
    dlg.onInit = [&]
    {
        hList = GetDlgItem(dlg.m_hWnd, IDC_TEST_LIST);
        EXPECT_EQ(dlg.m_wndList.m_hWnd, hList);
        EXPECT_EQ(dlg.m_wndText.m_hWnd, GetDlgItem(dlg.m_hWnd, IDC_TEST_TEXT));
        // The permanent map must lead to the member itself, not to a temporary object made for the
        // handle.
        EXPECT_EQ(CWnd::FromHandlePermanent(hList), &dlg.m_wndList);
        EXPECT_EQ(SendMessageA(hList, WM_TEST_LIST_PROBE, 0, 0), kListProbeAnswer)
            << "the list's messages go through the member's map";
        // A second exchange keeps the controls as they are.
        dlg.UpdateData(FALSE);
        EXPECT_EQ(dlg.m_wndList.m_hWnd, hList);
        // And the list works as a list through the member.
        EXPECT_EQ(dlg.m_wndList.InsertColumn(0, _T("Column")), 0);
        EXPECT_EQ(dlg.m_wndList.InsertItem(0, _T("row")), 0);
        EXPECT_EQ(dlg.m_wndList.GetItemText(0, 0), "row");
        dlg.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // A null handle would make the last lookup below prove nothing.
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(dlg.m_wndList.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_wndText.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hList), nullptr);
}

// The inner DoModal runs on the stack of the outer dialog's command handler. This checks which
// windows are disabled during that time, and that the inner loop's clean-up leaves alone the
// temporary objects that the outer handler still holds.
TEST(DialogTest, ADialogRunsInsideAnotherOnesHandler)
{
    OwnerWindow owner;
    CProbeDialog outer(IDD_TEST_BUTTONS, owner.Get());
    CProbeDialog inner(IDD_TEST_VISIBLE, &outer);
    INT_PTR innerResult = 0;
    bool outerTemporaryKept = false;
    outer.onCommand = [&]
    {
        HWND hOk = GetDlgItem(outer.m_hWnd, IDOK);
        // GetDlgItem makes a temporary object for the button, which has no member of its own.
        // Afterwards the pointer is only compared with what the map holds, so the check does not
        // touch the object if it has been deleted.
        CWnd* pOk = outer.GetDlgItem(IDOK);
        innerResult = inner.DoModal();
        // The inner loop deleted only the temporary objects of its own level.
        outerTemporaryKept = AfxGetThreadState().windows.LookupTemporary(hOk) == pOk;
    };
    bool outerEnabledUnderInner = true;
    bool ownerEnabledUnderInner = true;

    // The command is posted, not sent: a sent one would run the handler, and the whole inner loop
    // with it, inside the first step. The second step therefore runs in the inner loop, and the
    // third waits until the inner window is gone before it closes the outer one.
    auto schedule = ScheduleOnModalLoop({
        [&]
        {
            return IsShown(outer) && PostMessageA(outer.m_hWnd, WM_COMMAND,
                                                  MAKEWPARAM(IDC_TEST_COMMAND, 0), 0) != FALSE;
        },
        [&]
        {
            if (!IsShown(inner))
                return false;
            outerEnabledUnderInner = IsWindowEnabled(outer.m_hWnd) != FALSE;
            ownerEnabledUnderInner = IsWindowEnabled(owner.Handle()) != FALSE;
            return ClickButton(inner.m_hWnd, IDOK);
        },
        [&] { return inner.m_hWnd == nullptr && ClickButton(outer.m_hWnd, IDCANCEL); },
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_FALSE(outerEnabledUnderInner);
    // Still disabled on account of the outer dialog, although it is not the inner one's owner.
    EXPECT_FALSE(ownerEnabledUnderInner);
    EXPECT_TRUE(outerTemporaryKept);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
}

// An application that handles Help and one command of its own.
class CRoutingApp : public CWinApp
{
public:
    // Counts of the commands that got as far as the application, read by the test after the
    // dialogs have closed.
    int helpCalls = 0;
    int commandCalls = 0;

protected:
    afx_msg void OnHelpCommand() { ++helpCalls; }
    afx_msg void OnTestCommand() { ++commandCalls; }

    DECLARE_MESSAGE_MAP()
};

// The application shares IDC_TEST_COMMAND with the probe dialog, which shows who is asked first;
// ID_HELP is left to the application.
BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
ON_COMMAND(ID_HELP, &CRoutingApp::OnHelpCommand)
ON_COMMAND(IDC_TEST_COMMAND, &CRoutingApp::OnTestCommand)
END_MESSAGE_MAP()

TEST(DialogTest, CommandsItDoesNotHandleGoToItsOwnerThenTheApplication)
{
    CRoutingApp app;
    OwnerWindow owner;
    CProbeDialog outer(IDD_TEST_BUTTONS, owner.Get());
    // A dialog with no handlers of its own, owned by one that handles
    // IDC_TEST_COMMAND.
    CDialog inner(IDD_TEST_VISIBLE, &outer);
    int outerCommands = 0;
    // Only the first command opens the inner dialog. The second arrives from the inner dialog by
    // routing while that one is still open, and is merely counted; without the condition it would
    // run DoModal again on a dialog already shown.
    outer.onCommand = [&]
    {
        if (++outerCommands == 1)
            inner.DoModal();
    };

    auto schedule = ScheduleOnModalLoop({
        [&]
        {
            return IsShown(outer) && PostMessageA(outer.m_hWnd, WM_COMMAND,
                                                  MAKEWPARAM(IDC_TEST_COMMAND, 0), 0) != FALSE;
        },
        [&]
        {
            // The owner's handler, then the application's Help.
            return IsShown(inner) &&
                   PostMessageA(inner.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_COMMAND, 0), 0) &&
                   PostMessageA(inner.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
        },
        [&]
        {
            // Help was posted after the test command, and posted messages arrive in order, so one
            // Help call means that both have been handled.
            if (app.helpCalls == 0)
                return false;
            // A control's notification is not a command: it stays with the dialog.
            PostMessageA(inner.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_COMMAND, EN_CHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(inner.m_hWnd, IDOK)));
            // The step is done whatever becomes of the notification. The OK click posted by the
            // next step queues up behind it, so it is handled before the dialog ends.
            return true;
        },
        [&] { return ClickButton(inner.m_hWnd, IDOK); },
        [&] { return inner.m_hWnd == nullptr && ClickButton(outer.m_hWnd, IDCANCEL); },
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    // One command from the first step and one routed from the inner dialog. A notification passed
    // on as a command would make it 3.
    EXPECT_EQ(outerCommands, 2);
    EXPECT_EQ(app.helpCalls, 1);
    EXPECT_EQ(app.commandCalls, 0); // the owner had it first
}

// Takes a posted message that the modal loop hands on.
class CWidthDialog : public CProbeDialog
{
public:
    using CProbeDialog::CProbeDialog;

    // What arrived with the message; both stay 0 if it never comes.
    WPARAM wParamSeen = 0;
    LPARAM lParamSeen = 0;

protected:
    // Ends the dialog itself, so DoModal returns IDOK only once the message has been delivered.
    afx_msg LRESULT OnPosted(WPARAM wParam, LPARAM lParam)
    {
        wParamSeen = wParam;
        lParamSeen = lParam;
        EndDialog(IDOK);
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

// The probe dialog's map is the base, so its handlers go on working beside this one.
BEGIN_MESSAGE_MAP(CWidthDialog, CProbeDialog)
ON_MESSAGE(WM_APP + 10, &CWidthDialog::OnPosted)
END_MESSAGE_MAP()

TEST(DialogTest, PostedMessagesKeepTheirFullWidthThroughTheModalLoop)
{
    CWidthDialog dlg(IDD_TEST_BUTTONS);
    // Posted rather than sent, so that the values wait in the queue and pass through the modal
    // loop's own retrieval and dispatch instead of going straight to the window procedure.
    dlg.onInit = [&] { PostMessageA(dlg.m_hWnd, WM_APP + 10, kFullWidthWParam, kFullWidthLParam); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.wParamSeen, kFullWidthWParam);
    EXPECT_EQ(dlg.lParamSeen, kFullWidthLParam);
}

// The main window opens dialog A, and A's handler a dialog with no parent: that
// one is owned by A, the window the user is in, which it disables meanwhile.
TEST(DialogTest, WithoutAParentTheMainWindowsLastActivePopupOwns)
{
    // The outer dialog names the main window as its parent, the inner one names nobody. If the
    // inner dialog took the main window itself as owner, the outer one would stay enabled
    // underneath it.
    OwnerWindow mainWindow;
    CWinApp app;
    app.m_pMainWnd = mainWindow.Get();
    CProbeDialog outer(IDD_TEST_BUTTONS, mainWindow.Get());
    CProbeDialog inner(IDD_TEST_VISIBLE);
    HWND outerAfterInner = nullptr;
    bool outerEnabledAfterInner = false;
    HWND activeAfterInner = nullptr;
    outer.onCommand = [&]
    {
        inner.DoModal();
        // Read as soon as the inner dialog has returned, while the outer window still exists: it
        // must be enabled and active again by then.
        outerAfterInner = outer.m_hWnd;
        outerEnabledAfterInner = IsWindowEnabled(outer.m_hWnd) != FALSE;
        activeAfterInner = GetActiveWindow();
    };
    HWND innerOwner = nullptr;
    bool outerEnabledUnderInner = true;
    bool mainEnabledUnderInner = true;

    // The first step runs in the outer loop and the second in the inner one, since the outer
    // handler is blocked in DoModal meanwhile. The third waits for the inner window to go.
    auto schedule = ScheduleOnModalLoop({
        [&]
        {
            return IsShown(outer) && PostMessageA(outer.m_hWnd, WM_COMMAND,
                                                  MAKEWPARAM(IDC_TEST_COMMAND, 0), 0) != FALSE;
        },
        [&]
        {
            if (!IsShown(inner))
                return false;
            innerOwner = GetWindow(inner.m_hWnd, GW_OWNER);
            outerEnabledUnderInner = IsWindowEnabled(outer.m_hWnd) != FALSE;
            mainEnabledUnderInner = IsWindowEnabled(mainWindow.Handle()) != FALSE;
            return ClickButton(inner.m_hWnd, IDOK);
        },
        [&] { return inner.m_hWnd == nullptr && ClickButton(outer.m_hWnd, IDCANCEL); },
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    // Two null handles would otherwise compare equal in the next check.
    ASSERT_NE(outerAfterInner, nullptr);
    EXPECT_EQ(innerOwner, outerAfterInner);
    EXPECT_FALSE(outerEnabledUnderInner) << "the user could click the dialog underneath";
    EXPECT_FALSE(mainEnabledUnderInner);
    EXPECT_TRUE(outerEnabledAfterInner);
    EXPECT_EQ(activeAfterInner, outerAfterInner);
    EXPECT_TRUE(IsWindowEnabled(mainWindow.Handle()));
}

// Who waits while a dialog runs: its owner and the main window, whichever
// window the user was in. A modeless window of the main window's (a palette)
// that was active last owns a dialog without a parent.
struct ModalOwnerCase
{
    const char* name;
    bool paletteIsParent;    // else the dialog has no parent
    bool mainDisabledBefore; // as under another modal dialog
};

// The palette must be the owner in every row, found as the last active popup or given as the
// parent. The last row adds a main window that was disabled beforehand and has to stay so.
const ModalOwnerCase kModalOwnerCases[] = {
    {"no parent, the palette active last", false, false},
    {"the palette as parent", true, false},
    {"no parent, the main window disabled already", false, true},
};

// Each round builds its own windows, shows one dialog and compares the enabled states during and
// after it. A dialog has to restore only what it changed, or closing it would unlock a window that
// another modal dialog still holds.
TEST(DialogTest, TheOwnerAndTheMainWindowWaitWhileADialogRuns)
{
    for (const ModalOwnerCase& test : kModalOwnerCases)
    {
        SCOPED_TRACE(test.name);
        OwnerWindow mainWindow;
        CWinApp app;
        app.m_pMainWnd = mainWindow.Get();
        CWnd palette;
        // The palette is a popup owned by the main window, which is what makes it a candidate for
        // that window's last active popup.
        palette.Attach(CreateTestWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, mainWindow.Handle()));
        SetActiveWindow(palette.m_hWnd);
        // The rows without a parent depend on this, so the test stops here if activation did not
        // work.
        ASSERT_EQ(GetLastActivePopup(mainWindow.Handle()), palette.m_hWnd);
        // Done after the palette was activated, so that only the enabled state differs from the
        // first row.
        if (test.mainDisabledBefore)
            EnableWindow(mainWindow.Handle(), FALSE);

        CProbeDialog dlg(IDD_TEST_BUTTONS, test.paletteIsParent ? &palette : nullptr);
        HWND ownerWhileShown = nullptr;
        bool mainEnabledWhileShown = true;
        bool paletteEnabledWhileShown = true;
        auto schedule = ScheduleOnModalLoop(std::vector<ModalStep>{
            [&]
            {
                if (!IsShown(dlg))
                    return false;
                ownerWhileShown = GetWindow(dlg.m_hWnd, GW_OWNER);
                mainEnabledWhileShown = IsWindowEnabled(mainWindow.Handle()) != FALSE;
                paletteEnabledWhileShown = IsWindowEnabled(palette.m_hWnd) != FALSE;
                return ClickButton(dlg.m_hWnd, IDOK);
            },
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);

        EXPECT_EQ(ownerWhileShown, palette.m_hWnd);
        EXPECT_FALSE(paletteEnabledWhileShown);
        EXPECT_FALSE(mainEnabledWhileShown) << "the user could close the document underneath";
        // What the dialog disabled is enabled again, and only that.
        EXPECT_TRUE(IsWindowEnabled(palette.m_hWnd));
        // In the last row mainDisabledBefore is true, so the window must still be disabled; in the
        // other two it must be enabled.
        EXPECT_EQ(IsWindowEnabled(mainWindow.Handle()) != FALSE, !test.mainDisabledBefore);
        EXPECT_EQ(GetActiveWindow(), palette.m_hWnd);
        // Gone before the next round, which makes a palette and a main window of its own.
        palette.DestroyWindow();
    }
}

// An application that handles F5 as an accelerator of its own.
class CAcceleratorApp : public CWinApp
{
public:
    // Every key press the application is offered, and those among them that it keeps for itself.
    int keysSeen = 0;
    int acceleratorsTaken = 0;

    // TRUE tells the loop that the message is dealt with, so it is neither handed to the dialog
    // nor dispatched. All else goes to the base class, on which the dialog's own keyboard handling
    // depends.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
        {
            ++keysSeen;
            if (pMsg->wParam == VK_F5)
            {
                ++acceleratorsTaken;
                return TRUE;
            }
        }
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

// F5 must stop at the application, while Esc must pass through it and still cancel the dialog.
TEST(ModalLoopTest, OffersMessagesToTheApplicationFirst)
{
    CAcceleratorApp app;
    CProbeDialog dlg(IDD_TEST_BUTTONS);
    auto schedule = ScheduleOnModalLoop({
        [&] { return IsShown(dlg) && PressKey(nullptr, VK_F5); },
        // Through the application's base the dialog still gets its keys.
        [&] { return PressKey(nullptr, VK_ESCAPE); },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(app.acceleratorsTaken, 1);
    // One key press each for F5 and Esc; a message offered twice would raise the count.
    EXPECT_EQ(app.keysSeen, 2);
}

// Records the WM_ENTERIDLE messages that a window receives.
struct EnterIdleLog
{
    // The wParam and lParam of each message, in order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> messages;

    // A subclass procedure is a plain callback without an object, so the log's address travels in
    // the reference data given to SetWindowSubclass.
    static LRESULT CALLBACK Record(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR data)
    {
        if (nMsg == WM_ENTERIDLE)
            reinterpret_cast<EnterIdleLog*>(data)->messages.emplace_back(wParam, lParam);
        // The message is only observed: it goes on to the window's earlier procedure, whose answer
        // is returned.
        return DefSubclassProc(hWnd, nMsg, wParam, lParam);
    }
};

TEST(ModalLoopTest, TellsTheOwnerWhenItGoesIdle)
{
    OwnerWindow owner;
    EnterIdleLog log;
    ASSERT_TRUE(SetWindowSubclass(owner.Handle(), EnterIdleLog::Record, 1,
                                  reinterpret_cast<DWORD_PTR>(&log)));
    CProbeDialog dlg(IDD_TEST_BUTTONS, owner.Get());
    HWND hDialog = nullptr;
    size_t toldAtFirstKick = 0;
    dlg.onKickIdle = [&](WPARAM, LPARAM)
    {
        hDialog = dlg.m_hWnd;
        // Taken at the first idle pass, which also ends the dialog, so it shows whether the owner
        // was told before the pass or after it.
        toldAtFirstKick = log.messages.size();
        dlg.EndDialog(IDOK);
        return LRESULT(0);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The log is destroyed before the owner, being declared after it. Left in place, the callback
    // could write to a dead log while the owner's window goes. Procedure and id must match those
    // given at installation.
    RemoveWindowSubclass(owner.Handle(), EnterIdleLog::Record, 1);

    ASSERT_NE(hDialog, nullptr);
    EXPECT_EQ(toldAtFirstKick, 1u) << "once the queue runs empty, before the idle pass";
    ASSERT_FALSE(log.messages.empty());
    // An owner identifies the source by these: wParam says that it is a dialog box, lParam which
    // one.
    for (const auto& message : log.messages)
    {
        EXPECT_EQ(message.first, static_cast<WPARAM>(MSGF_DIALOGBOX));
        EXPECT_EQ(message.second, reinterpret_cast<LPARAM>(hDialog));
    }
}

// Both window maps must be back at their starting size after 200 showings. An object left behind
// by each showing would add 200 entries.
TEST(DialogTest, ObjectsForWindowsDoNotPileUpOverManyShowings)
{
    const AFX_THREAD_STATE& state = AfxGetThreadState();
    // The counts are compared with a baseline instead of 0, since the thread may already have
    // objects from elsewhere.
    const size_t permanentBefore = state.windows.GetPermanentCount();
    const size_t temporaryBefore = state.windows.GetTemporaryCount();
    size_t mostTemporaryAtIdle = 0;
    for (int showing = 0; showing < 200; ++showing)
    {
        CProbeDialog dlg(IDD_TEST_BUTTONS);
        dlg.onInit = [&]
        {
            // Handlers get temporary objects like these all the time without deleting them; the
            // loop has to do that when it goes idle.
            dlg.GetDlgItem(IDOK);
            dlg.GetDlgItem(IDCANCEL);
            dlg.GetDlgItem(IDC_TEST_CHECK)->GetParent();
        };
        dlg.onKickIdle = [&](WPARAM, LPARAM lParam)
        {
            // Measured before this pass makes an object of its own, so it shows what the clean-up
            // has left.
            if (state.windows.GetTemporaryCount() > mostTemporaryAtIdle)
                mostTemporaryAtIdle = state.windows.GetTemporaryCount();
            dlg.GetDlgItem(IDC_TEST_UNHANDLED);
            // Returning 1 asks for another idle pass. Passes with lParam 0 to 2 do so and the one
            // with 3 ends the dialog, so objects made in one pass can be looked for in the next.
            if (lParam < 3)
                return LRESULT(1);
            dlg.EndDialog(IDOK);
            return LRESULT(0);
        };
        // Stops at the first showing that fails instead of reporting up to 200 of them.
        ASSERT_EQ(dlg.DoModal(), IDOK) << "showing " << showing;
    }
    EXPECT_EQ(state.windows.GetPermanentCount(), permanentBefore);
    EXPECT_EQ(state.windows.GetTemporaryCount(), temporaryBefore);
    // The one extra allows for the object that the previous pass made after its measurement. The
    // two button objects from onInit would already exceed it.
    EXPECT_LE(mostTemporaryAtIdle, temporaryBefore + 1)
        << "a loop going idle deletes what its handlers made";
}

} // namespace
} // namespace pellavin::test
