// The View Certificate button: its enabled state at idle time, and the system
// viewer it opens on the first selected row.
#include "PellavinDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlsSupport.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// Reads the button's own enabled state, which a hidden button has too, so the hidden case is
// checked in the same way as the others.
bool ViewEnabled(HWND dialog)
{
    return IsWindowEnabled(GetDlgItem(dialog, IDC_VIEW_CERTIFICATE)) != FALSE;
}

struct EnableCase
{
    const char* description;
    std::vector<std::string> store;
    const char* preselectOutside; // a fixture made outside the store, or null
    bool hideViewButton;
    bool enabledAtFirst;
};

const EnableCase kEnableCases[] = {
    {"an empty store", {}, nullptr, false, false},
    {"a preselection that matches no row", {"alice", "bob", "carol"}, "dave", false, false},
    {"the first row selected by default", {"alice", "bob", "carol"}, nullptr, false, true},
    // Hidden, but still kept in step with the selection.
    {"the button hidden", {"alice", "bob", "carol"}, nullptr, true, true},
};

TEST(ViewButton, IsEnabledExactlyWhileARowIsSelected)
{
    for (const EnableCase& test : kEnableCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeMemoryStore(test.store);
        {
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bHideViewButton = test.hideViewButton;
            // The temporary context is released at the end of this statement, before the dialog is
            // shown.
            if (test.preselectOutside)
                dlg.SetSelectedCertificate(CreateFixtureContext(test.preselectOutside).get());
            // An empty store has no row to select, so the selecting steps do nothing and the
            // button is expected to stay disabled throughout.
            const bool hasRows = !test.store.empty();
            // The first and third flags start as the opposite of what is expected, so a step that
            // never ran fails the test. The other two do the same whenever the store has rows.
            bool enabledAtFirst = !test.enabledAtFirst;
            bool enabledSelected = false;
            bool enabledCleared = true;
            bool enabledReselected = false;
            // Each step reads the effect of the step before it and then makes the next change.
            // Reading in the same step would be too early, since the button follows the selection
            // only when the dialog goes idle between ticks.
            std::vector<DialogStep> steps = {
                [&](HWND dialog, HWND list)
                {
                    enabledAtFirst = ViewEnabled(dialog);
                    // Where nothing was selected at first, this takes the button from disabled to
                    // enabled; where row 0 was selected, it moves the selection and the button
                    // must stay enabled.
                    if (hasRows)
                        SetSelected(list, 1, true);
                    return true;
                },
                [&](HWND dialog, HWND list)
                {
                    enabledSelected = ViewEnabled(dialog);
                    // As a Ctrl+click on the only selected row leaves it.
                    SetSelected(list, -1, false);
                    return true;
                },
                [&](HWND dialog, HWND list)
                {
                    enabledCleared = ViewEnabled(dialog);
                    // Selecting again after the clearing shows that the button also recovers from
                    // being disabled while the dialog runs.
                    if (hasRows)
                        SetSelected(list, 2, true);
                    return true;
                },
                [&](HWND dialog, HWND)
                {
                    enabledReselected = ViewEnabled(dialog);
                    return true;
                },
            };
            ShowDialogWithSteps(dlg, std::move(steps));
            EXPECT_EQ(enabledAtFirst, test.enabledAtFirst) << "after the first idle pass";
            EXPECT_EQ(enabledSelected, hasRows) << "with a row selected";
            EXPECT_FALSE(enabledCleared) << "once the selection is cleared";
            EXPECT_EQ(enabledReselected, hasRows) << "with a row selected again";
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store)));
    }
}

// Callback for EnumChildWindows: TRUE goes on to the next child and FALSE stops at the first
// match, whose handle goes out through context. Without a match the caller's handle keeps its
// initial value.
BOOL CALLBACK FindInstallButton(HWND window, LPARAM context)
{
    std::string text = WindowText(window);
    // An ampersand marks the access key and may stand inside the words, as in "Install
    // &Certificate", where the search below would miss it.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    if (text.find("Install Certificate") == std::string::npos)
        return TRUE;
    *reinterpret_cast<HWND*>(context) = window;
    return FALSE;
}

struct ViewerCase
{
    const char* description;
    // True leaves the dialog's own m_dwViewFlags untouched, so those cases test the value it is
    // constructed with.
    bool defaultFlags;
    DWORD flags;         // when not the default
    UINT closeMessage;   // WM_CLOSE, or WM_COMMAND for IDOK
    bool installOffered; // the viewer offers to add the certificate to a store
};

const ViewerCase kViewerCases[] = {
    {"default flags, viewer closed with WM_CLOSE", true, 0, WM_CLOSE, false},
    {"default flags, viewer closed with OK", true, 0, WM_COMMAND, false},
    {"flags 0: adding to a store is offered", false, 0, WM_CLOSE, true},
};

// Multiple selection, rows 2 and 5 selected, row 5 focused: the viewer shows row 2.
TEST(Viewer, OpensOnTheFirstSelectedRowAndTheDialogGoesOn)
{
    for (const ViewerCase& test : kViewerCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeMemoryStore({"alice", "bob", "carol", "dave", "erin", "frank"});
        // Gives the subject expected in each row, so the text shown by the viewer can be matched
        // to a row number.
        const std::vector<std::string> order = EnumerationOrder(store.get());
        {
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bMultiSelect = true;
            if (!test.defaultFlags)
                dlg.m_dwViewFlags = test.flags;
            std::vector<int> selected;
            int focused = -1;
            std::string shown;
            HWND viewer = nullptr;
            // Starts as the opposite of the expected value, so the check fails if the viewer step
            // never gets this far.
            bool installVisible = !test.installOffered;
            int windowsBefore = 0;
            int windowsWhileViewing = 0;
            std::vector<DialogStep> steps = {
                [&](HWND, HWND list)
                {
                    SetSelected(list, -1, false);
                    SetSelected(list, 2, true);
                    SetSelected(list, 5, true);
                    // The focus is set apart from the first selected row, so a viewer opened on
                    // the focused row would show order[5] and be caught below.
                    SetFocused(list, 5);
                    selected = SelectedRows(list);
                    focused = FocusedRow(list);
                    return true;
                },
                [&](HWND dialog, HWND)
                {
                    // Counted before the click, so the viewer's windows appear as an increase over
                    // this number.
                    windowsBefore = CountThreadWindows();
                    return ClickButton(dialog, IDC_VIEW_CERTIFICATE);
                },
                // Runs inside the viewer's own modal loop.
                [&](HWND, HWND)
                {
                    viewer = FindDialogByCaption("Certificate");
                    // Returning false tries again at the next tick, as the viewer may not be up
                    // yet, or may be up with its text still empty.
                    if (!viewer)
                        return false;
                    shown = ViewerGeneralText(viewer);
                    if (shown.empty())
                        return false;
                    HWND install = nullptr;
                    EnumChildWindows(viewer, FindInstallButton, reinterpret_cast<LPARAM>(&install));
                    // A button that does not exist and one that exists but is hidden both count as
                    // not offered.
                    installVisible = install && IsWindowVisible(install);
                    windowsWhileViewing = CountThreadWindows();
                    // The message is posted and not sent, so this step returns before the viewer
                    // handles it and closes.
                    if (test.closeMessage == WM_CLOSE)
                        PostMessageA(viewer, WM_CLOSE, 0, 0);
                    else
                        PostMessageA(viewer, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    return true;
                },
                [&](HWND dialog, HWND)
                { return !IsWindow(viewer) && IsWindowVisible(dialog) && IsWindowEnabled(dialog); },
            };
            const INT_PTR result = ShowDialogWithSteps(dlg, std::move(steps));

            // Ends the test here if the count is wrong, because order[2] and order[5] are indexed
            // below.
            ASSERT_EQ(order.size(), 6u);
            EXPECT_EQ(selected, std::vector<int>({2, 5}));
            EXPECT_EQ(focused, 5);
            EXPECT_GT(windowsWhileViewing, windowsBefore) << "the viewer is on this thread";
            // Searched for and not compared whole, since the text holds labels and the issuer
            // besides the subject.
            EXPECT_NE(shown.find(order[2]), std::string::npos) << shown;
            EXPECT_EQ(shown.find(order[5]), std::string::npos) << shown;
            EXPECT_EQ(installVisible, test.installOffered);

            // The dialog went on and closed normally, with the selection as it was.
            EXPECT_EQ(result, IDOK);
            std::vector<bool> flags;
            // Walks all the certificates, selected or not, so the flags give the full picture:
            // true at 2 and 5 and false at the other four.
            for (int i = 0; i < dlg.GetCertificateCount(); ++i)
            {
                bool flag = false;
                // Takes ownership of the returned context, which is released at the end of each
                // pass.
                UniqueCert certificate(dlg.GetCertificate(i, &flag));
                flags.push_back(flag);
            }
            EXPECT_EQ(flags, std::vector<bool>({false, false, true, false, false, true}));
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store)));
    }
}

// A click that arrives when no row is selected, e.g. right after the user
// cleared the selection and before the next idle pass disabled the button.
TEST(Viewer, AClickWithNoRowSelectedOpensNothing)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        int windowsBefore = 0;
        int windowsAfter = 0;
        bool viewerFound = false;
        int ticks = 0;
        std::vector<DialogStep> steps = {
            [&](HWND dialog, HWND list)
            {
                SetSelected(list, -1, false);
                windowsBefore = CountThreadWindows();
                // Posts the notification a click would produce, in the same step that clears the
                // selection, so it is queued before an idle pass can disable the button.
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_VIEW_CERTIFICATE, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_VIEW_CERTIFICATE)));
                return true;
            },
            // A few ticks: the posted click is handled before the first.
            [&](HWND, HWND)
            {
                // A viewer that does open is recorded and closed, because its modal loop would
                // otherwise keep the dialog from going on to its end.
                if (HWND viewer = FindDialogByCaption("Certificate"))
                {
                    viewerFound = true;
                    PostMessageA(viewer, WM_CLOSE, 0, 0);
                    return true;
                }
                windowsAfter = CountThreadWindows();
                // False at the first and second tick repeats the step and true at the third ends
                // it, which gives a late viewer time to appear; the window count kept is that of
                // the last tick.
                return ++ticks == 3;
            },
        };
        ShowDialogWithSteps(dlg, std::move(steps));
        EXPECT_FALSE(viewerFound);
        // Also catches a window opened under another caption, which the search by caption would
        // miss.
        EXPECT_EQ(windowsAfter, windowsBefore);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

} // namespace
