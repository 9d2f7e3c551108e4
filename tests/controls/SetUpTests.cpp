// How the dialog prepares its controls before the rows come: the list's styles
// and selection mode, the caption and prompt, and the buttons' arrangement.
#include "PellavinDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlsSupport.h"
#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// Checks the four edges separately with EXPECT, so a misplaced rectangle reports each edge that
// differs instead of stopping at the first one.
void ExpectSameRect(const RECT& actual, const RECT& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

// Writes a byte into a one-byte option, as a caller's memset or struct copy may.
void SetOptionByte(bool& option, unsigned char byte)
{
    // The copy below writes exactly one byte; a larger bool would keep old content in the rest.
    static_assert(sizeof(bool) == 1, "the options are one byte each");
    // Assigning 2 to a bool would convert it to true and lose the value, while copying the byte
    // leaves 2 itself in the option.
    std::memcpy(&option, &byte, 1);
}

struct SelectionModeCase
{
    unsigned char multiSelect;          // the option's byte
    std::vector<int> selectedAfterBoth; // after rows 0 and 2 are selected in turn
};

const SelectionModeCase kSelectionModeCases[] = {
    // The second selection takes the place of the first.
    {0, {2}},
    {1, {0, 2}},
    // Any non-zero byte counts as true.
    {2, {0, 2}},
};

TEST(ListSetUp, StylesAndSelectionModeFollowTheOption)
{
    for (const SelectionModeCase& test : kSelectionModeCases)
    {
        SCOPED_TRACE("m_bMultiSelect byte " + std::to_string(test.multiSelect));
        // The store is declared outside the inner block, so the dialog and the certificates taken
        // from it are gone before the store is closed at the bottom.
        UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
        // Row i of the list is compared with order[i], because a store need not enumerate its
        // certificates in the order of the names given here.
        const std::vector<std::string> order = EnumerationOrder(store.get());
        {
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            SetOptionByte(dlg.m_bMultiSelect, test.multiSelect);
            DWORD extended = 0;
            LONG style = 0;
            std::vector<int> selected;
            // The list window exists only while the dialog runs, so the callback copies what it
            // reads into the locals above for checking afterwards.
            ShowDialog(dlg,
                       [&](HWND, HWND list)
                       {
                           extended = static_cast<DWORD>(
                               SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
                           style = GetWindowLongA(list, GWL_STYLE);
                           // The dialog may open with a row already selected; clearing first makes
                           // the result depend on the two selections that follow and on nothing
                           // else.
                           SetSelected(list, -1, false);
                           SetSelected(list, 0, true);
                           SetSelected(list, 2, true);
                           selected = SelectedRows(list);
                       });

            // Compared for equality and not by mask, so an extra extended style fails as well as a
            // lacking one.
            EXPECT_EQ(extended, static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP));
            // The window style states the opposite of the option: the single-selection bit is set
            // for byte 0 and clear for bytes 1 and 2.
            EXPECT_EQ((style & LVS_SINGLESEL) != 0, test.multiSelect == 0);
            EXPECT_EQ(selected, test.selectedAfterBoth);

            // What the dialog recorded when it closed.
            std::vector<std::string> captured;
            // The call moves position to the row it found, so adding one resumes the search behind
            // it. With rows 0 and 2 selected it finds 0, starts again at 1, finds 2, starts at 3
            // and gets null, which ends the loop.
            int position = 0;
            while (UniqueCert certificate{dlg.GetNextSelectedCertificate(position)})
            {
                captured.push_back(SubjectName(certificate.get()));
                ++position;
            }
            std::vector<std::string> expected;
            for (int row : test.selectedAfterBoth)
                expected.push_back(order[row]);
            // Comparing whole vectors checks the number and the order of the certificates as well
            // as their names.
            EXPECT_EQ(captured, expected);
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store)));
    }
}

// A derived chooser that hides its list in one of the set-up hooks, and
// records what reaches the list around the fill.
class CHidingListDlg : public CPellavinDlg
{
public:
    enum HideIn
    {
        kNowhere,
        kInitListControl,
        kArrangeButtons,
    };

    explicit CHidingListDlg(HideIn hideIn) : m_hideIn(hideIn) {}

    // "redraw off", "redraw on" and "rows" for a run of insertions, in order.
    std::vector<std::string> events;

protected:
    // The base class sets the list up first; hiding it afterwards means that the base call cannot
    // undo it.
    void InitListControl() override
    {
        CPellavinDlg::InitListControl();
        // Installed before the rows are inserted, so the whole fill is recorded, but after the
        // base set-up, whose own messages stay out of the events. The dialog's address travels as
        // reference data, since the callback is static.
        SetWindowSubclass(m_wndList.GetSafeHwnd(), Record, 0, reinterpret_cast<DWORD_PTR>(this));
        if (m_hideIn == kInitListControl)
            m_wndList.ShowWindow(SW_HIDE);
    }

    // Hides the list at a different point of the set-up. The expected events are the same as for
    // the earlier hook, so the dialog has to look at the list's visibility after both hooks have
    // run.
    void ArrangeButtons() override
    {
        CPellavinDlg::ArrangeButtons();
        if (m_hideIn == kArrangeButtons)
            m_wndList.ShowWindow(SW_HIDE);
    }

private:
    // Notes the messages of interest and passes every message on, so the list behaves as it would
    // without the recorder.
    static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR data)
    {
        auto* dlg = reinterpret_cast<CHidingListDlg*>(data);
        switch (message)
        {
        case WM_SETREDRAW:
            dlg->events.push_back(wParam ? "redraw on" : "redraw off");
            break;
        // Both forms are matched, so the record does not depend on which character set the
        // inserting code uses.
        case LVM_INSERTITEMA:
        case LVM_INSERTITEMW:
            // A run of insertions leaves a single entry: three rows between the two redraw
            // messages give "redraw off", "rows", "redraw on". The expected lists therefore do not
            // depend on the row count.
            if (dlg->events.empty() || dlg->events.back() != "rows")
                dlg->events.push_back("rows");
            break;
        // This is the last message a window gets, so the subclass has to be taken off here; the
        // message is still forwarded below.
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, Record, id);
            break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HideIn m_hideIn;
};

// WM_SETREDRAW TRUE makes a hidden window visible on Windows (Wine leaves the
// style alone), so a list that a derived class hid gets no WM_SETREDRAW.
TEST(ListSetUp, RedrawIsSuspendedOnlyForAVisibleList)
{
    struct Case
    {
        const char* what;
        CHidingListDlg::HideIn hideIn;
        std::vector<std::string> events;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"the template's visible list",
         CHidingListDlg::kNowhere,
         {"redraw off", "rows", "redraw on"},
         true},
        {"hidden in InitListControl", CHidingListDlg::kInitListControl, {"rows"}, false},
        {"hidden in ArrangeButtons", CHidingListDlg::kArrangeButtons, {"rows"}, false},
    };
    // One store serves all the cases; each dialog ends with its pass of the loop, before the store
    // is closed.
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // A new dialog for each case starts with no events, so nothing carries over from the case
        // before.
        CHidingListDlg dlg(test.hideIn);
        dlg.m_hStore = store.get();
        LONG style = 0;
        int rows = 0;
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       // Reads the list's own visible bit, whereas IsWindowVisible would also
                       // depend on the parent windows.
                       style = GetWindowLongA(list, GWL_STYLE);
                       rows = ItemCount(list);
                   });
        EXPECT_EQ(dlg.events, test.events);
        EXPECT_EQ((style & WS_VISIBLE) != 0, test.visibleAfter);
        // A hidden list must still receive all three rows; only the redraw messages are left out.
        EXPECT_EQ(rows, 3);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

struct CustomTextCase
{
    const char* title;
    const char* prompt;
    const char* expectedCaption;
    const char* expectedPrompt;
};

// Title and prompt vary independently, which shows that supplying one leaves the other alone.
const CustomTextCase kCustomTextCases[] = {
    {"", "", "Select Certificate", "Select the certificate you want to use."},
    {"Sign the invoice", "", "Sign the invoice", "Select the certificate you want to use."},
    {"", "Pick the key for the VPN.", "Select Certificate", "Pick the key for the VPN."},
    {"Sign the invoice", "Pick the key for the VPN.", "Sign the invoice",
     "Pick the key for the VPN."},
};

TEST(CustomText, ReplacesOnlyWhatTheCallerSupplied)
{
    for (const CustomTextCase& test : kCustomTextCases)
    {
        SCOPED_TRACE(std::string("title \"") + test.title + "\", prompt \"" + test.prompt + "\"");
        CPellavinDlg dlg;
        dlg.m_strTitle = test.title;
        dlg.m_strPrompt = test.prompt;
        std::string caption;
        std::string prompt;
        ShowDialog(dlg,
                   [&](HWND dialog, HWND)
                   {
                       // Both texts are read while the dialog is up, because its windows are gone
                       // once DoModal has returned.
                       caption = WindowText(dialog);
                       prompt = WindowText(GetDlgItem(dialog, IDC_PROMPT));
                   });
        EXPECT_EQ(caption, test.expectedCaption);
        EXPECT_EQ(prompt, test.expectedPrompt);
    }
}

struct Buttons
{
    RECT ok, cancel, view;                         // where they are
    RECT templateOk, templateCancel, templateView; // where the template puts them
    bool okVisible, cancelVisible, viewVisible;
};

// Must run while the dialog is on screen: IsWindowVisible is false for a child whose parent is
// hidden, whatever the child's own style.
Buttons ReadButtons(HWND dialog)
{
    Buttons buttons = {};
    buttons.ok = ChildRect(dialog, IDOK);
    buttons.cancel = ChildRect(dialog, IDCANCEL);
    buttons.view = ChildRect(dialog, IDC_VIEW_CERTIFICATE);
    // The numbers are left, top, width and height. OK ends at 169 + 50 = 219 and Cancel at 224 +
    // 50 = 274, each 5 short of the next button; View ends at 279 + 62 = 341.
    buttons.templateOk = TemplateRect(dialog, 169, 145, 50, 14);
    buttons.templateCancel = TemplateRect(dialog, 224, 145, 50, 14);
    buttons.templateView = TemplateRect(dialog, 279, 145, 62, 14);
    buttons.okVisible = IsWindowVisible(GetDlgItem(dialog, IDOK)) != FALSE;
    buttons.cancelVisible = IsWindowVisible(GetDlgItem(dialog, IDCANCEL)) != FALSE;
    buttons.viewVisible = IsWindowVisible(GetDlgItem(dialog, IDC_VIEW_CERTIFICATE)) != FALSE;
    return buttons;
}

// Moves both vertical edges by the same amount, so the width stays; a positive dx moves towards
// View in client coordinates.
RECT Shifted(const RECT& rect, LONG dx)
{
    return {rect.left + dx, rect.top, rect.right + dx, rect.bottom};
}

// The process's default layout while it lives: a dialog without an owner
// made meanwhile is mirrored.
class ProcessLayout
{
public:
    explicit ProcessLayout(DWORD dwLayout)
    {
        // The previous layout has to be read before the new one is set, or the destructor would
        // restore the wrong one.
        GetProcessDefaultLayout(&m_dwPrevious);
        SetProcessDefaultLayout(dwLayout);
    }
    ~ProcessLayout() { SetProcessDefaultLayout(m_dwPrevious); }
    // A copy would restore the layout a second time, possibly while another object's setting
    // should hold.
    ProcessLayout(const ProcessLayout&) = delete;
    ProcessLayout& operator=(const ProcessLayout&) = delete;

private:
    DWORD m_dwPrevious = 0;
};

struct ButtonCase
{
    const char* name;
    DWORD dwLayout;     // the process's default layout
    unsigned char hide; // m_bHideViewButton's byte; any non-zero byte hides
};

const ButtonCase kButtonCases[] = {
    {"left to right, View shown", 0, 0},
    {"left to right, View hidden", 0, 1},
    {"left to right, View hidden by byte 2", 0, 2},
    {"mirrored, View shown", LAYOUT_RTL, 0},
    {"mirrored, View hidden", LAYOUT_RTL, 1},
};

// In the dialog's client coordinates, which run from the right in a mirrored
// dialog, the buttons stand where they stand left to right.
TEST(Buttons, StandWhereTheTemplateAndTheShiftPutThemInEitherDirection)
{
    for (const ButtonCase& test : kButtonCases)
    {
        SCOPED_TRACE(test.name);
        Buttons buttons = {};
        bool mirrored = false;
        {
            // Locals end in reverse order, so the dialog goes first and the layout is restored
            // after it, before the checks below can leave the test.
            ProcessLayout layout(test.dwLayout);
            CPellavinDlg dlg;
            SetOptionByte(dlg.m_bHideViewButton, test.hide);
            ShowDialog(dlg,
                       [&](HWND dialog, HWND)
                       {
                           buttons = ReadButtons(dialog);
                           mirrored = (GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
                       });
        }
        // Without this, a dialog that was not mirrored would pass the mirrored cases by merely
        // repeating the left-to-right ones.
        ASSERT_EQ(mirrored, test.dwLayout == LAYOUT_RTL);

        EXPECT_TRUE(buttons.okVisible);
        EXPECT_TRUE(buttons.cancelVisible);
        EXPECT_EQ(buttons.viewVisible, test.hide == 0);
        // Hidden or not, View is never moved.
        ExpectSameRect(buttons.view, buttons.templateView, "View Certificate");
        // With View shown there is no gap to fill, so OK and Cancel must stand exactly where the
        // template has them.
        if (test.hide == 0)
        {
            ExpectSameRect(buttons.ok, buttons.templateOk, "OK");
            ExpectSameRect(buttons.cancel, buttons.templateCancel, "Cancel");
            continue;
        }
        // The distance from Cancel's right edge to View's, taken from converted rectangles. In
        // template units it is 341 - 274 = 67, so Cancel runs from 291 to 341 and OK from 236 to
        // 286.
        const LONG dx = buttons.templateView.right - buttons.templateCancel.right;
        // With no shift, the checks below could not tell moved buttons from unmoved ones.
        ASSERT_GT(dx, 0);
        EXPECT_EQ(buttons.cancel.right, buttons.view.right);
        ExpectSameRect(buttons.cancel, Shifted(buttons.templateCancel, dx), "Cancel");
        // OK moves by the same distance as Cancel, which keeps the gap between the two.
        ExpectSameRect(buttons.ok, Shifted(buttons.templateOk, dx), "OK");
    }
}

} // namespace
