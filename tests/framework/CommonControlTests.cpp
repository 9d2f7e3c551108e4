// The common-control classes, the edit control's newer members, the string
// exchanges of combo boxes and list boxes, the wait cursor and modeless
// dialogs, on the real controls of a dialog template in a real message loop.
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <afxcmn.h>

#include <ModalDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace pellavin::test
{
namespace
{

// The controls template, its controls attached to objects of their classes.
class CControlsDlg : public CDialog
{
public:
    CControlsDlg() : CDialog(IDD_TEST_CONTROLS) {}

    // The four members have no window until the first exchange attaches them, so a test may use
    // them only once the dialog is up.
    CEdit m_edit;
    CProgressCtrl m_progress;
    CSpinButtonCtrl m_spin;
    CSliderCtrl m_slider;

protected:
    // CDialog::OnInitDialog runs this through UpdateData(FALSE), and that first pass subclasses
    // each control. DDX_Control leaves a member alone that already has its window, so a later pass
    // does no harm.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_CONTROLS_EDIT, m_edit);
        DDX_Control(pDX, IDC_CONTROLS_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_CONTROLS_SPIN, m_spin);
        DDX_Control(pDX, IDC_CONTROLS_SLIDER, m_slider);
    }
};

// Runs one step on the shown dialog, then cancels it.
void RunOnControls(const std::function<void(CControlsDlg&)>& step)
{
    // Declared before the schedule, whose callback holds the dialog by reference: locals are
    // destroyed in reverse order, so the callback goes first.
    CControlsDlg dlg;
    auto schedule = ScheduleOnModalLoop(
        [&]
        {
            // The handle is null until DoModal has created the window. Answering false means "not
            // yet", so the step never meets a dialog without controls.
            if (dlg.m_hWnd == nullptr || !IsWindowVisible(dlg.m_hWnd))
                return false;
            // The step runs inside DoModal's own message loop. A failed ASSERT_ in it returns from
            // the step alone, so the click below still ends the dialog and the test can't hang
            // there.
            step(dlg);
            return ClickButton(dlg.m_hWnd, IDCANCEL);
        });
    // IDCANCEL also proves that the dialog came up, since DoModal gives -1 when it can't create
    // the window.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// SetSel's DWORD: the start in the low word, the end in the high word.
constexpr DWORD Selection(WORD wStart, WORD wEnd)
{
    // The cast has to come before the shift: a WORD is promoted to int, where an end of 32768 or
    // more shifted by 16 would overflow. Selection(32768, 40000) is 0x9C408000.
    return wStart | (static_cast<DWORD>(wEnd) << 16);
}

// Guards the unpacking of the DWORD. Read as signed words, the end 40000 would become -25536 and
// the control would select something else.
TEST(EditControlTest, SetSelTakesEveryPositionOfAWord)
{
    RunOnControls(
        [](CControlsDlg& dlg)
        {
            // Longer than any 16-bit position.
            dlg.m_edit.SetLimitText(0);
            // 70000 lies above 65535, so an end of 70000 read back in the last case can only come
            // from -1 and not from the word's own value.
            dlg.m_edit.SetWindowText(std::basic_string<TCHAR>(70000, _T('x')).c_str());
            // With a shorter text the control would cut the positions below to its length, and
            // every failure after that would mislead.
            ASSERT_EQ(dlg.m_edit.GetWindowTextLength(), 70000);
            struct Case
            {
                const char* what;
                DWORD dwSelection;
                int nStart;
                // Read with the two-int form of GetSel, because 70000 doesn't fit into a word of
                // the DWORD form.
                int nEnd;
            };
            const Case cases[] = {
                {"below 32768", Selection(100, 32767), 100, 32767},
                {"from 32768", Selection(32768, 40000), 32768, 40000},
                {"up to 65534, the last position a word holds", Selection(0, 65534), 0, 65534},
                {"both in the upper half", Selection(50000, 65534), 50000, 65534},
                // 0xFFFF alone stands for -1: to the end of the text.
                {"0xFFFF as the end", Selection(40000, 0xFFFF), 40000, 70000},
            };
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.what);
                dlg.m_edit.SetSel(c.dwSelection);
                // Starts at -1, which no case expects, so a GetSel that writes nothing fails the
                // comparison.
                int nStart = -1;
                int nEnd = -1;
                dlg.m_edit.GetSel(nStart, nEnd);
                EXPECT_EQ(nStart, c.nStart);
                EXPECT_EQ(nEnd, c.nEnd);
            }
            // -1 as the start: nothing is selected.
            dlg.m_edit.SetSel(Selection(0xFFFF, 10));
            int nStart = -1;
            int nEnd = -1;
            dlg.m_edit.GetSel(nStart, nEnd);
            // Only the equality counts. Where the caret stands afterwards is left open.
            EXPECT_EQ(nStart, nEnd);
        });
}

// The member is measured against the bare message, so the test holds on a control with cue banners
// and on one without: both calls must succeed or both must fail.
TEST(EditControlTest, CueBannerIsWideInEveryBuild)
{
    RunOnControls(
        [](CControlsDlg& dlg)
        {
            dlg.m_edit.SetWindowText(_T(""));
            // A text the ANSI code page cannot hold: it reaches the control whole.
            const wchar_t kBanner[] = L"Search \u6771\u4eac";
            const BOOL bSet = dlg.m_edit.SetCueBanner(kBanner);
            // Sent as a wide message whatever the character set of the build, so no conversion can
            // touch the text. Setting the same banner a second time changes nothing for the reads
            // below.
            const LRESULT nSystemSet = SendMessageW(dlg.m_edit.m_hWnd, EM_SETCUEBANNER, 0,
                                                    reinterpret_cast<LPARAM>(kBanner));
            EXPECT_EQ(bSet != FALSE, nSystemSet != 0) << "what the control answers";
            // Wine's edit control has a cue banner in every version; on Windows only
            // Common-Controls 6 has, and the member answers FALSE as the message does.
            if (!nSystemSet)
                return;
            wchar_t szBanner[32] = {};
            EXPECT_TRUE(dlg.m_edit.GetCueBanner(szBanner, 32));
            EXPECT_STREQ(szBanner, kBanner);
            EXPECT_EQ(dlg.m_edit.GetCueBanner(), CString(kBanner));
            // Seven places hold the six letters of "Search" and the terminator. The whole banner
            // has nine characters, so this read has to cut it.
            wchar_t szCut[7] = {};
            dlg.m_edit.GetCueBanner(szCut, 7);
            EXPECT_STREQ(szCut, L"Search") << "cut to the buffer";
            // An empty text takes the banner away again, and the TRUE exercises the second
            // parameter, which keeps a banner visible while the control has the focus.
            EXPECT_TRUE(dlg.m_edit.SetCueBanner(L"", TRUE));
            EXPECT_TRUE(dlg.m_edit.GetCueBanner().IsEmpty());
        });
}

// Each check builds on the position the one before it left, so the order of the calls matters.
TEST(CommonControlTest, ProgressBarRangePositionAndSteps)
{
    RunOnControls(
        [](CControlsDlg& dlg)
        {
            CProgressCtrl& bar = dlg.m_progress;
            // Neither end is -1 in the control's own range, so both values must have been written
            // by GetRange.
            int nLower = -1;
            int nUpper = -1;
            bar.GetRange(nLower, nUpper);
            EXPECT_EQ(nLower, 0);
            EXPECT_EQ(nUpper, 100) << "the control's own range";
            // Both ends are outside what a 16-bit word holds, which only the 32-bit range message
            // can carry.
            bar.SetRange32(-1000, 200000);
            bar.GetRange(nLower, nUpper);
            EXPECT_EQ(nLower, -1000);
            EXPECT_EQ(nUpper, 200000);
            EXPECT_EQ(bar.SetPos(150000), 0) << "the position before";
            EXPECT_EQ(bar.GetPos(), 150000);
            // OffsetPos, like SetPos and StepIt, gives the position before the move: it returns
            // 150000 and leaves 150000 - 500 = 149500. The step of 250 then leads to 149750.
            EXPECT_EQ(bar.OffsetPos(-500), 150000);
            EXPECT_EQ(bar.GetPos(), 149500);
            EXPECT_EQ(bar.SetStep(250), 10) << "the step before";
            EXPECT_EQ(bar.StepIt(), 149500);
            EXPECT_EQ(bar.GetPos(), 149750);
            // The position asked for is beyond the upper end of 200000, and the bar stops at that
            // end instead of refusing the call.
            bar.SetPos(300000);
            EXPECT_EQ(bar.GetPos(), 200000) << "kept within the range";

            // PBM_SETRANGE's words: 16-bit ends, 0 or more.
            bar.SetRange(10, 32767);
            bar.GetRange(nLower, nUpper);
            EXPECT_EQ(nLower, 10);
            // 32767 is the largest end that reads the same whether its word is taken as signed or
            // as unsigned.
            EXPECT_EQ(nUpper, 32767);
        });
}

// The order of the steps matters: the buddy's text is what the position is read from, so the buddy
// is exchanged only at the very end.
TEST(CommonControlTest, SpinButtonRangePositionBuddyBaseAndAcceleration)
{
    RunOnControls(
        [](CControlsDlg& dlg)
        {
            CSpinButtonCtrl& spin = dlg.m_spin;
            HWND hBuddy = GetDlgItem(dlg.m_hWnd, IDC_CONTROLS_SPIN_BUDDY);
            // With this style the spin button takes the window before it in the Z order, which in
            // a template is the control listed just before it.
            EXPECT_EQ(spin.GetBuddy()->GetSafeHwnd(), hBuddy) << "UDS_AUTOBUDDY";

            spin.SetRange(-10, 300);
            int nLower = 0;
            int nUpper = 0;
            spin.GetRange(nLower, nUpper);
            EXPECT_EQ(nLower, -10);
            EXPECT_EQ(nUpper, 300);
            // The minimum -10 is the word 0xFFF6 and the maximum 300 is 0x012C, so the packed
            // range is 0xFFF6012C. The cast makes both sides unsigned.
            EXPECT_EQ(spin.GetRange(), static_cast<DWORD>(MAKELONG(300, -10)))
                << "the maximum in the low word";
            spin.SetPos(-7);
            EXPECT_EQ(WindowText(hBuddy), "-7") << "UDS_SETBUDDYINT writes the buddy";
            // The position comes back as a bare word. -7 is 0xFFF9 and would compare as 65529
            // without the cast to short.
            EXPECT_EQ(static_cast<short>(LOWORD(spin.GetPos())), -7);
            EXPECT_EQ(HIWORD(spin.GetPos()), 0) << "no error in the high word";

            spin.SetRange32(-100000, 100000);
            spin.GetRange32(nLower, nUpper);
            EXPECT_EQ(nLower, -100000);
            EXPECT_EQ(nUpper, 100000);
            // The answer is the position set through the 16-bit message, which shows that both
            // forms work on one and the same position.
            EXPECT_EQ(spin.SetPos32(-70000), -7) << "the position before";
            EXPECT_EQ(WindowText(hBuddy), "-70000");
            // Starts as TRUE so that the FALSE expected below must have been written by GetPos32.
            BOOL bError = TRUE;
            EXPECT_EQ(spin.GetPos32(&bError), -70000);
            EXPECT_FALSE(bError);
            // Written straight into the buddy, past the spin button. The control reads the buddy's
            // text when it is asked for its position, finds no number and reports the error.
            SetWindowTextA(hBuddy, "no number");
            spin.GetPos32(&bError);
            EXPECT_TRUE(bError) << "the buddy holds no position";

            EXPECT_EQ(spin.SetBase(16), 10);
            EXPECT_EQ(spin.GetBase(), 16u);
            spin.SetPos32(255);
            // Parsed instead of compared as text: strtol with base 16 takes the digits with or
            // without a 0x prefix, leading zeros and either case.
            EXPECT_EQ(std::strtol(WindowText(hBuddy).c_str(), nullptr, 16), 255)
                << "the buddy shows hexadecimal: " << WindowText(hBuddy);
            // A spin button knows the bases 10 and 16 only. The answer 0 means that the base is
            // unchanged, which the next check confirms.
            EXPECT_EQ(spin.SetBase(7), 0) << "a base refused";
            EXPECT_EQ(spin.GetBase(), 16u);

            // Steps of 1 from the start and of 50 once the arrow has been held for 2 seconds. The
            // entries must be in ascending order of nSec.
            UDACCEL accel[] = {{0, 1}, {2, 50}};
            EXPECT_TRUE(spin.SetAccel(2, accel));
            UDACCEL back[4] = {};
            // There is room for four entries, but the answer counts the two that were set.
            EXPECT_EQ(spin.GetAccel(4, back), 2u);
            EXPECT_EQ(back[1].nSec, 2u);
            EXPECT_EQ(back[1].nInc, 50u);

            // Left to the end because the checks above read positions from the text of the first
            // buddy. Handles are compared, as the CWnd returned need not be a lasting object.
            CWnd* pBefore = spin.SetBuddy(dlg.GetDlgItem(IDC_CONTROLS_EDIT));
            EXPECT_EQ(pBefore->GetSafeHwnd(), hBuddy) << "the buddy before";
            EXPECT_EQ(spin.GetBuddy()->GetSafeHwnd(), GetDlgItem(dlg.m_hWnd, IDC_CONTROLS_EDIT));
        });
}

// The calls share one slider, and the range of 0 to 90000 that the first part leaves is what the
// later numbers rest on.
TEST(CommonControlTest, SliderRangePositionSizesTicksAndSelection)
{
    RunOnControls(
        [](CControlsDlg& dlg)
        {
            CSliderCtrl& slider = dlg.m_slider;
            // Beyond 16 bits: the ends go one by one.
            slider.SetRange(-50000, 100000, TRUE);
            EXPECT_EQ(slider.GetRangeMin(), -50000);
            EXPECT_EQ(slider.GetRangeMax(), 100000);
            int nMin = 0;
            int nMax = 0;
            slider.GetRange(nMin, nMax);
            EXPECT_EQ(nMin, -50000);
            EXPECT_EQ(nMax, 100000);
            slider.SetRangeMax(90000);
            EXPECT_EQ(slider.GetRangeMax(), 90000);
            // Raising the minimum from -50000 must not disturb the maximum set just before. The
            // order also leaves the ends right at every moment.
            slider.SetRangeMin(0);
            EXPECT_EQ(slider.GetRangeMin(), 0);

            slider.SetPos(70000);
            EXPECT_EQ(slider.GetPos(), 70000);
            slider.SetPos(200000);
            EXPECT_EQ(slider.GetPos(), 90000) << "kept within the range";

            EXPECT_EQ(slider.SetLineSize(5), 1) << "the line size before";
            EXPECT_EQ(slider.GetLineSize(), 5);
            // The starting page size is read and not written down as a number, so the test makes
            // no claim about the control's own choice.
            const int nPageBefore = slider.GetPageSize();
            EXPECT_EQ(slider.SetPageSize(1000), nPageBefore);
            EXPECT_EQ(slider.GetPageSize(), 1000);

            // TBS_AUTOTICKS: one every 10000 between the ends, which count too.
            slider.SetTicFreq(10000);
            // Eight ticks from 10000 to 80000 and the two ends, 0 and 90000, make ten.
            EXPECT_EQ(slider.GetNumTics(), 10u);
            slider.ClearTics(TRUE);
            EXPECT_EQ(slider.GetNumTics(), 2u) << "the ends are left";
            EXPECT_TRUE(slider.SetTic(4500));
            // The two ends and the one tick set by hand at 4500, which needs no place on the grid
            // of 10000.
            EXPECT_EQ(slider.GetNumTics(), 3u);

            slider.SetSelection(100, 80000);
            slider.GetSelection(nMin, nMax);
            EXPECT_EQ(nMin, 100);
            EXPECT_EQ(nMax, 80000);
            slider.ClearSel(TRUE);
            slider.GetSelection(nMin, nMax);
            // An empty selection is one whose ends agree. Which value they have is not checked.
            EXPECT_EQ(nMin, nMax) << "nothing selected";
        });
}

TEST(CommonControlTest, ToolTipToolsAndTheirTexts)
{
    RunOnControls(
        [](CControlsDlg& dlg)
        {
            CToolTipCtrl tips;
            ASSERT_TRUE(tips.Create(&dlg, TTS_ALWAYSTIP));
            // FromHandlePermanent finds only objects attached for good, so the equal pointer shows
            // that Create bound the window to tips itself and not to a temporary wrapper.
            EXPECT_EQ(CWnd::FromHandlePermanent(tips.m_hWnd), &tips);
            EXPECT_EQ(GetWindow(tips.m_hWnd, GW_OWNER), dlg.m_hWnd);
            // No member of the dialog is attached to this button, so the pointer may be a
            // temporary object of the framework. It is used within this one step and not kept.
            CWnd* pButton = dlg.GetDlgItem(IDC_CONTROLS_TIPPED);
            CString strText;

            struct Case
            {
                const char* what;
                // A callable, so that each row can go through its own form of AddTool. The lambdas
                // hold tips, dlg and pButton by reference and must run within this step.
                std::function<BOOL()> add;
                CWnd* pWnd;
                // 0 means that the window itself is the tool. Any other number names a tool within
                // pWnd, and the same pair must be given again to find it.
                UINT_PTR nIDTool;
                const char* text;
            };
            // In client coordinates of the dialog, the window the second tool belongs to.
            const CRect rcTool(5, 5, 50, 20);
            const Case cases[] = {
                {"a whole window", [&] { return tips.AddTool(pButton, _T("Tipped text")); },
                 pButton, 0, "Tipped text"},
                {"a rectangle with an id",
                 [&] { return tips.AddTool(&dlg, _T("Corner"), &rcTool, 7); }, &dlg, 7, "Corner"},
                {"a string-table entry",
                 [&] { return tips.AddTool(&dlg, IDS_TEST_SHORT, nullptr, 8); }, &dlg, 8,
                 "Short text"},
            };
            int nTools = 0;
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.what);
                EXPECT_TRUE(c.add());
                // The tools of earlier rows stay, so the count grows by one with each row and
                // nTools is 3 after the loop.
                EXPECT_EQ(tips.GetToolCount(), ++nTools);
                tips.GetText(strText, c.pWnd, c.nIDTool);
                EXPECT_EQ(strText, CString(c.text));
            }

            tips.UpdateTipText(_T("Changed"), pButton);
            tips.GetText(strText, pButton);
            EXPECT_EQ(strText, CString("Changed"));
            // Tool 7 is given a string-table text here after the literal "Corner", so both forms
            // of UpdateTipText are covered.
            tips.UpdateTipText(IDS_TEST_SHORT, &dlg, 7);
            tips.GetText(strText, &dlg, 7);
            EXPECT_EQ(strText, CString("Short text"));

            tips.DelTool(pButton);
            EXPECT_EQ(tips.GetToolCount(), nTools - 1);
            // strText still holds "Short text" from the read before, so the empty result shows
            // that GetText clears it for an unknown tool.
            tips.GetText(strText, pButton);
            EXPECT_TRUE(strText.IsEmpty()) << "the tool is gone";

            EXPECT_EQ(tips.SetMaxTipWidth(200), -1) << "no limit before";
            EXPECT_EQ(tips.SetMaxTipWidth(300), 200);
            tips.SetDelayTime(100);
            // The form with one argument derives all three delays from it, and the initial delay
            // is the one equal to the number given.
            EXPECT_EQ(tips.SendMessage(TTM_GETDELAYTIME, TTDT_INITIAL), 100);
            tips.Activate(FALSE);
            tips.Pop();
            // Built by hand as a mouse move to (10, 10), a point inside rcTool. RelayEvent gives
            // no result, so the test asks only that the call goes through.
            MSG msg = {};
            msg.hwnd = dlg.m_hWnd;
            msg.message = WM_MOUSEMOVE;
            msg.lParam = MAKELPARAM(10, 10);
            tips.RelayEvent(&msg);
        });
}

// String exchanges

enum class StringKind
{
    // Each value stands for one exchange function in CStringsDlg::DoDataExchange. The plain ones
    // take a prefix, the Exact ones the whole text, and both ignore case.
    CB,
    CBExact,
    LB,
    LBExact,
};

// DDX_CBString and its kin on one control, the lists filled before the first exchange.
class CStringsDlg : public CDialog
{
public:
    // The kind and the control must fit together: the CB exchanges send combo box messages and the
    // LB ones list box messages, which the other class doesn't understand.
    CStringsDlg(StringKind kind, int nIDC) : CDialog(IDD_TEST_CONTROLS), m_kind(kind), m_nIDC(nIDC)
    {
    }

    // Set before DoModal and read after it. OK stores the control's text here, while Cancel would
    // leave the value as it was.
    CString m_strValue;

protected:
    // The lists must be filled before the base class is called, because CDialog::OnInitDialog runs
    // the first exchange, and that searches the items.
    BOOL OnInitDialog() override
    {
        // The items are in alphabetical order already, so they get the indexes 0 to 3 whether a
        // control sorts or not. kStringCases relies on these indexes.
        for (LPCTSTR item : {_T("alpha"), _T("alphabet"), _T("beta"), _T("Gamma")})
        {
            const LPARAM lParam = reinterpret_cast<LPARAM>(item);
            ::SendDlgItemMessage(m_hWnd, IDC_CONTROLS_COMBO, CB_ADDSTRING, 0, lParam);
            ::SendDlgItemMessage(m_hWnd, IDC_CONTROLS_COMBO_LIST, CB_ADDSTRING, 0, lParam);
            ::SendDlgItemMessage(m_hWnd, IDC_CONTROLS_LIST, LB_ADDSTRING, 0, lParam);
        }
        // A selection that the exchange replaces, or clears.
        ::SendDlgItemMessage(m_hWnd, IDC_CONTROLS_COMBO, CB_SETCURSEL, 2, 0);
        ::SendDlgItemMessage(m_hWnd, IDC_CONTROLS_COMBO_LIST, CB_SETCURSEL, 2, 0);
        ::SendDlgItemMessage(m_hWnd, IDC_CONTROLS_LIST, LB_SETCURSEL, 2, 0);
        return CDialog::OnInitDialog();
    }

    // The same call serves both directions: pDX says whether the member fills the control or the
    // control fills the member.
    void DoDataExchange(CDataExchange* pDX) override
    {
        switch (m_kind)
        {
        case StringKind::CB:
            DDX_CBString(pDX, m_nIDC, m_strValue);
            break;
        case StringKind::CBExact:
            DDX_CBStringExact(pDX, m_nIDC, m_strValue);
            break;
        case StringKind::LB:
            DDX_LBString(pDX, m_nIDC, m_strValue);
            break;
        case StringKind::LBExact:
            DDX_LBStringExact(pDX, m_nIDC, m_strValue);
            break;
        }
    }

private:
    StringKind m_kind;
    int m_nIDC;
};

// Used from left to right: value goes in, nSelected and shown are read while the dialog is up,
// typed is entered, and readBack is checked after OK.
struct StringCase
{
    const char* what;
    StringKind kind;
    int nIDC;
    const char* value;    // the member the dialog is filled from
    int nSelected;        // the item selected then, -1 for none
    const char* shown;    // a combo box's text then (its edit control's, or the item's)
    const char* typed;    // typed into a drop-down's edit control before OK; null: nothing
    const char* readBack; // the member after OK
};

// The indexes are 0 alpha, 1 alphabet, 2 beta and 3 Gamma. "GAM" finds item 3, the edit control
// shows "Gamma", and OK brings back "Gamma" rather than the "GAM" that went in.
const StringCase kStringCases[] = {
    // A prefix selects the first item that begins with it; the item's text comes back.
    {"combo box, a prefix", StringKind::CB, IDC_CONTROLS_COMBO, "alp", 0, "alpha", nullptr,
     "alpha"},
    {"combo box, without regard to case", StringKind::CB, IDC_CONTROLS_COMBO, "GAM", 3, "Gamma",
     nullptr, "Gamma"},
    // No item: none is selected, and the edit control keeps the text, which comes back.
    {"combo box, no such item", StringKind::CB, IDC_CONTROLS_COMBO, "delta", -1, "delta", nullptr,
     "delta"},
    {"exact, a prefix only", StringKind::CBExact, IDC_CONTROLS_COMBO, "alp", -1, "alp", nullptr,
     "alp"},
    {"exact, the whole text in other case", StringKind::CBExact, IDC_CONTROLS_COMBO, "ALPHABET", 1,
     "alphabet", nullptr, "alphabet"},
    // What the user types is what the member gets.
    {"combo box, typed over", StringKind::CB, IDC_CONTROLS_COMBO, "beta", 2, "beta", "typed text",
     "typed text"},
    // A drop-down list has no edit control: the selected item, or nothing.
    {"drop-down list, a prefix", StringKind::CB, IDC_CONTROLS_COMBO_LIST, "bet", 2, "beta", nullptr,
     "beta"},
    {"drop-down list, no such item", StringKind::CB, IDC_CONTROLS_COMBO_LIST, "delta", -1, "",
     nullptr, ""},
    {"drop-down list, exact", StringKind::CBExact, IDC_CONTROLS_COMBO_LIST, "Alpha", 0, "alpha",
     nullptr, "alpha"},
    {"list box, a prefix", StringKind::LB, IDC_CONTROLS_LIST, "gam", 3, nullptr, nullptr, "Gamma"},
    {"list box, no such item", StringKind::LB, IDC_CONTROLS_LIST, "zeta", -1, nullptr, nullptr, ""},
    {"list box exact, a prefix only", StringKind::LBExact, IDC_CONTROLS_LIST, "alp", -1, nullptr,
     nullptr, ""},
    {"list box exact, the whole text", StringKind::LBExact, IDC_CONTROLS_LIST, "ALPHABET", 1,
     nullptr, nullptr, "alphabet"},
};

TEST(StringExchangeTest, SelectsByPrefixOrWholeTextAndReadsTheSelectionBack)
{
    for (const StringCase& c : kStringCases)
    {
        SCOPED_TRACE(c.what);
        CStringsDlg dlg(c.kind, c.nIDC);
        dlg.m_strValue = c.value;
        // Neither an index nor the -1 for no selection, so a row whose step never ran can't pass
        // as "none selected".
        LRESULT nSelected = -2;
        std::string shown;
        auto schedule = ScheduleOnModalLoop(
            [&]
            {
                if (dlg.m_hWnd == nullptr || !IsWindowVisible(dlg.m_hWnd))
                    return false;
                HWND hCtrl = GetDlgItem(dlg.m_hWnd, c.nIDC);
                const bool bList = c.nIDC == IDC_CONTROLS_LIST;
                // The two classes have different message numbers for the same question, and both
                // answer -1 when nothing is selected.
                nSelected = SendMessage(hCtrl, bList ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
                if (!bList)
                    shown = WindowText(hCtrl);
                // Only after shown has been read, since typing replaces that text.
                if (c.typed != nullptr)
                    SetWindowTextA(hCtrl, c.typed);
                // OK and not Cancel, because only OK runs the exchange that writes m_strValue.
                return ClickButton(dlg.m_hWnd, IDOK);
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(nSelected, c.nSelected);
        // Null for the list box rows, and a std::string must not be compared with a null pointer.
        if (c.shown != nullptr)
        {
            EXPECT_EQ(shown, c.shown);
        }
        EXPECT_EQ(dlg.m_strValue, CString(c.readBack));
    }
}

// Two nested objects check that the end of the inner one doesn't bring back the arrow while the
// outer one is still waiting.
TEST(WaitCursorTest, ShowsTheWaitCursorForItsLifeAndRestoresTheOneBefore)
{
    HCURSOR hArrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR hWait = LoadCursor(nullptr, IDC_WAIT);
    // Gives the outer object a known cursor to find, which the last check expects back.
    SetCursor(hArrow);
    {
        CWaitCursor wait;
        EXPECT_EQ(GetCursor(), hWait);
        {
            CWaitCursor inner;
            EXPECT_EQ(GetCursor(), hWait);
        }
        EXPECT_EQ(GetCursor(), hWait) << "an inner wait leaves the outer one's cursor";
        // As a message box would.
        SetCursor(hArrow);
        wait.Restore();
        EXPECT_EQ(GetCursor(), hWait);
    }
    EXPECT_EQ(GetCursor(), hArrow);
}

// Modeless dialogs

// The form, with nothing of its own.
class CPlainDlg : public CDialog
{
public:
    CPlainDlg() : CDialog(IDD_TEST_FORM) {}
};

// A modeless dialog made with new, which deletes itself when its window goes.
class CModelessDlg : public CDialog
{
public:
    // The flag belongs to the caller and must outlive the dialog, as the destructor writes to it.
    explicit CModelessDlg(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
    ~CModelessDlg() override { *m_pbDeleted = true; }

    int nCancels = 0;

protected:
    // CDialog::OnCancel would only call EndDialog, which hides a modeless dialog and leaves its
    // window alive. So the base class is not called.
    void OnCancel() override
    {
        ++nCancels;
        // Has to be the last statement: destroying the window leads to PostNcDestroy, which
        // deletes this object, and no member may be touched after that.
        DestroyWindow();
    }
    // Runs after the window's last message, when nothing in the framework needs the object any
    // more. It requires an object made with new.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_pbDeleted; // not owned
};

TEST(ModelessDialogTest, TabAndEscWorkInTheApplicationsMessageLoop)
{
    CWinApp app(_T("Modeless test"));
    bool bDeleted = false;
    auto* pDlg = new CModelessDlg(&bDeleted);
    ASSERT_TRUE(pDlg->Create(IDD_TEST_FORM));
    // Copied while the object still exists. After Run, pDlg points to deleted memory and only the
    // handle can be asked about.
    HWND hDlg = pDlg->m_hWnd;
    EXPECT_FALSE(IsWindowVisible(hDlg)) << "the template has no WS_VISIBLE";
    pDlg->ShowWindow(SW_SHOW);
    SetForegroundWindow(hDlg);
    // Puts the focus on a known field, so that one Tab has one right answer.
    pDlg->GotoDlgCtrl(pDlg->GetDlgItem(IDC_FORM_NAME));
    app.m_pMainWnd = pDlg;

    int nFocusAfterTab = 0;
    // The focus is read in a step of its own, because the loop must first take the Tab key and
    // pass it through the dialog's key handling.
    auto schedule = ScheduleOnModalLoop({
        [&] { return PressKey(nullptr, VK_TAB); },
        [&]
        {
            nFocusAfterTab = GetDlgCtrlID(GetFocus());
            return true;
        },
        [&] { return PressKey(nullptr, VK_ESCAPE); },
    });
    // The dialog is the main window: Run ends when Esc has destroyed it.
    app.Run();
    EXPECT_EQ(nFocusAfterTab, IDC_FORM_INT) << "Tab went to the next field";
    EXPECT_FALSE(IsWindow(hDlg)) << "Esc reached OnCancel, which destroyed the window";
    EXPECT_TRUE(bDeleted) << "PostNcDestroy deleted the object";
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(ModelessDialogTest, OwnedByItsParentAndHiddenByEndDialog)
{
    OwnerWindow owner;
    // This class doesn't delete itself as CModelessDlg does, so it may live on the stack.
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_CONTROLS, owner.Get()));
    EXPECT_EQ(GetWindow(dlg.m_hWnd, GW_OWNER), owner.Handle());
    EXPECT_TRUE(IsWindowEnabled(owner.Handle())) << "a modeless dialog leaves its owner usable";
    EXPECT_NE(dlg.m_progress.m_hWnd, nullptr) << "OnInitDialog exchanged the controls";
    dlg.ShowWindow(SW_SHOW);
    dlg.EndDialog(IDOK);
    EXPECT_TRUE(IsWindow(dlg.m_hWnd));
    EXPECT_FALSE(IsWindowVisible(dlg.m_hWnd)) << "EndDialog only hides a modeless dialog";
    // Needed after EndDialog, which left the window in place. Destroying it also detaches the
    // object, so m_hWnd is null again.
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    CControlsDlg missing;
    // A template that can't be found makes Create answer FALSE and leaves the object without a
    // window.
    EXPECT_FALSE(missing.Create(IDD_TEST_MISSING));
    EXPECT_EQ(missing.m_hWnd, nullptr);
}

// A modeless dialog next to a modal one: the modal loop hands it its keys too.
TEST(ModelessDialogTest, TabWorksWhileAModalDialogRuns)
{
    OwnerWindow owner;
    CPlainDlg modeless;
    ASSERT_TRUE(modeless.Create(IDD_TEST_FORM, owner.Get()));
    modeless.ShowWindow(SW_SHOW);
    CControlsDlg modal;
    int nFocusAfterTab = 0;
    auto schedule = ScheduleOnModalLoop({
        [&]
        {
            if (modal.m_hWnd == nullptr || !IsWindowVisible(modal.m_hWnd))
                return false;
            // The modal dialog took the activation when it opened. The modeless one has to get it
            // back before a Tab can move its focus.
            SetActiveWindow(modeless.m_hWnd);
            modeless.GotoDlgCtrl(modeless.GetDlgItem(IDC_FORM_NAME));
            return PressKey(nullptr, VK_TAB);
        },
        [&]
        {
            nFocusAfterTab = GetDlgCtrlID(GetFocus());
            return ClickButton(modal.m_hWnd, IDCANCEL);
        },
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_EQ(nFocusAfterTab, IDC_FORM_INT);
    modeless.DestroyWindow();
}

} // namespace
} // namespace pellavin::test
