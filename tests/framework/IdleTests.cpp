// Idle time in the modal loop: WM_KICKIDLE, and the update of the dialog's
// controls that it drives.
#include "Probes.h"
#include "TestResources.h"

#include <ModalDriver.h>
#include <afxpriv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace pellavin::test
{
namespace
{

// The counts of the idle calls, split where a count starts again at 0.
std::vector<std::vector<LPARAM>> Bursts(const std::vector<LPARAM>& counts)
{
    std::vector<std::vector<LPARAM>> bursts;
    for (LPARAM count : counts)
    {
        // The empty() test covers a record that does not begin with 0, since back() needs a burst
        // to exist. Counts 0, 1, 0, 1, 2 become {0, 1} and {0, 1, 2}.
        if (count == 0 || bursts.empty())
            bursts.emplace_back();
        bursts.back().push_back(count);
    }
    return bursts;
}

TEST(IdleTest, KickIdleRepeatsWhileAnsweredAndRestsUntilTheNextMessage)
{
    CProbeDialog dlg(IDD_TEST_BUTTONS);
    std::vector<LPARAM> counts;
    std::vector<WPARAM> wParams;
    dlg.onKickIdle = [&](WPARAM wParam, LPARAM lParam)
    {
        wParams.push_back(wParam);
        counts.push_back(lParam);
        return LRESULT(lParam < 3 ? 1 : 0);
    };
    size_t burstsAtFirstTick = 0;
    std::vector<std::vector<LPARAM>> burstsAtSecondTick;
    auto schedule = ScheduleOnModalLoop({
        [&] { return !counts.empty(); },
        [&]
        {
            burstsAtFirstTick = Bursts(counts).size();
            return true;
        },
        // One timer message in between: one more round of idle calls.
        [&]
        {
            burstsAtSecondTick = Bursts(counts);
            dlg.EndDialog(IDOK);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // A message that arrives meanwhile cuts a round short; none goes past the 0.
    for (const std::vector<LPARAM>& burst : Bursts(counts))
    {
        for (size_t i = 0; i < burst.size(); ++i)
            EXPECT_EQ(burst[i], static_cast<LPARAM>(i));
        EXPECT_LE(burst.size(), 4u);
    }
    ASSERT_EQ(burstsAtSecondTick.size(), burstsAtFirstTick + 1);
    // Some round ran to the 0 that ends it; which one a busy machine lets
    // run whole varies, since a message arriving meanwhile cuts a round short.
    const std::vector<std::vector<LPARAM>> bursts = Bursts(counts);
    EXPECT_NE(std::find(bursts.begin(), bursts.end(), std::vector<LPARAM>{0, 1, 2, 3}),
              bursts.end());
    for (WPARAM wParam : wParams)
        EXPECT_EQ(wParam, static_cast<WPARAM>(MSGF_DIALOGBOX));
}

// What one control should be after UpdateDialogControls, for both values of the flag.
struct ControlState
{
    const char* what;
    int nID;
    bool enabledWhenDisablingUnhandled; // bDisableIfNoHndler TRUE
    bool enabledOtherwise;              // FALSE
};

// Template states: the text, Command and Updated start disabled, the rest enabled.
const ControlState kControls[] = {
    {"OK: CDialog's command handler", IDOK, true, true},
    {"Cancel: CDialog's command handler", IDCANCEL, true, true},
    {"push button without any handler", IDC_TEST_UNHANDLED, false, true},
    {"push button with a command handler", IDC_TEST_COMMAND, true, false},
    {"update handler enables it, though no command handler", IDC_TEST_UPDATED, true, true},
    {"auto check box: works by itself", IDC_TEST_CHECK, true, true},
    {"static text: no button", IDC_TEST_TEXT, false, false},
    {"list: no button", IDC_TEST_LIST, true, true},
};

// The parameter is the bDisableIfNoHndler that the test passes on.
class UpdateDialogControlsTest : public ::testing::TestWithParam<BOOL>
{
};

TEST_P(UpdateDialogControlsTest, OffersEveryControlToTheTarget)
{
    const BOOL bDisableIfNoHndler = GetParam();
    CProbeDialog dlg(IDD_TEST_BUTTONS);
    UINT updatedID = 0;
    HWND updatedControl = nullptr;
    dlg.onUpdate = [&](CCmdUI* pCmdUI)
    {
        updatedID = pCmdUI->m_nID;
        // Handle and ID are copied out during the call, so nothing refers to the CCmdUI
        // afterwards. Without an m_pOther the handle stays null and the last check fails.
        updatedControl = pCmdUI->m_pOther != nullptr ? pCmdUI->m_pOther->m_hWnd : nullptr;
        pCmdUI->Enable(TRUE);
    };
    std::map<int, bool> enabled;
    HWND expectedControl = nullptr;
    dlg.onKickIdle = [&](WPARAM, LPARAM)
    {
        // The controls exist while the dialog is open, so the update and the reading of the
        // results both happen here, ahead of EndDialog.
        dlg.UpdateDialogControls(&dlg, bDisableIfNoHndler);
        for (const ControlState& control : kControls)
            enabled[control.nID] = IsWindowEnabled(GetDlgItem(dlg.m_hWnd, control.nID)) != FALSE;
        expectedControl = GetDlgItem(dlg.m_hWnd, IDC_TEST_UPDATED);
        dlg.EndDialog(IDOK);
        return LRESULT(0);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);

    for (const ControlState& control : kControls)
    {
        SCOPED_TRACE(control.what);
        // IDC_TEST_COMMAND starts disabled: with TRUE its command handler gets it enabled, with
        // FALSE it is left as it was. IDC_TEST_UNHANDLED goes the other way, from enabled to
        // disabled with TRUE.
        EXPECT_EQ(enabled[control.nID], bDisableIfNoHndler ? control.enabledWhenDisablingUnhandled
                                                           : control.enabledOtherwise);
    }
    EXPECT_EQ(updatedID, static_cast<UINT>(IDC_TEST_UPDATED));
    EXPECT_EQ(updatedControl, expectedControl) << "m_pOther is the control being updated";
}

INSTANTIATE_TEST_SUITE_P(DisableIfNoHandler, UpdateDialogControlsTest,
                         ::testing::Values(TRUE, FALSE),
                         [](const ::testing::TestParamInfo<BOOL>& info) {
                             // Gives the two runs readable test names in place of the index.
                             return info.param ? std::string("Disabling") : std::string("Leaving");
                         });

} // namespace
} // namespace pellavin::test
