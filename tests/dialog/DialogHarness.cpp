/*
 * Runs a dialog's modal loop with test code inside it. Because DoModal blocks, both runners queue
 * their steps before calling it: wait until the dialog is visible, run the test's code, then
 * close. ViewerGeneralText separately reads text out of a viewer window's descendants.
 */
#include "DialogHarness.h"

#include "ModalDriver.h"

#include "resource.h"

namespace pellavin::test
{

const char* Describe(CloseBy close)
{
    switch (close)
    {
    case CloseBy::OkButton:
        return "OK button";
    case CloseBy::CancelButton:
        return "Cancel button";
    case CloseBy::EscapeKey:
        return "Esc key";
    case CloseBy::SystemClose:
        return "system menu's Close";
    }
    return "?";
}

INT_PTR ShowDialog(CDialog& dlg, const WhileShown& whileShown, CloseBy close)
{
    // The steps capture locals by reference, which holds because this function stays in DoModal
    // while the loop runs them.
    ModalSchedule schedule = ScheduleOnModalLoop({
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            if (dialog == nullptr || !IsWindowVisible(dialog))
                return false;
            // The default argument is an empty std::function, and calling one throws
            // std::bad_function_call.
            if (whileShown)
                whileShown(dialog, GetDlgItem(dialog, IDC_CERT_LIST));
            return true;
        },
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            switch (close)
            {
            case CloseBy::OkButton:
                return ClickButton(dialog, IDOK);
            case CloseBy::CancelButton:
                return ClickButton(dialog, IDCANCEL);
            case CloseBy::EscapeKey:
                return PressKey(GetDlgItem(dialog, IDC_CERT_LIST), VK_ESCAPE);
            case CloseBy::SystemClose:
                return CloseWithSysCommand(dialog);
            }
            return false;
        },
    });
    return dlg.DoModal();
}

INT_PTR ShowDialogWithSteps(CDialog& dlg, std::vector<DialogStep> steps, int closeWith)
{
    std::vector<ModalStep> modalSteps;
    modalSteps.push_back(
        [&dlg]
        {
            HWND dialog = dlg.GetSafeHwnd();
            return dialog != nullptr && IsWindowVisible(dialog);
        });
    for (DialogStep& step : steps)
    {
        // Each step is moved into its closure, so the closure owns it and steps holds only
        // moved-from functions afterwards.
        modalSteps.push_back(
            [&dlg, step = std::move(step)]
            {
                HWND dialog = dlg.GetSafeHwnd();
                return step(dialog, GetDlgItem(dialog, IDC_CERT_LIST));
            });
    }
    modalSteps.push_back([&dlg, closeWith] { return ClickButton(dlg.GetSafeHwnd(), closeWith); });
    ModalSchedule schedule = ScheduleOnModalLoop(std::move(modalSteps));
    return dlg.DoModal();
}

namespace
{

BOOL CALLBACK FindGeneralText(HWND window, LPARAM context)
{
    char className[64] = {};
    // The prefix test below is case-sensitive: "RichEdit20W" passes, "RICHEDIT50W" does not.
    GetClassNameA(window, className, sizeof className);
    // Wine's viewer shows the names on its General page in rich edit 2004.
    if (GetDlgCtrlID(window) != 2004 || std::string(className).rfind("RichEdit", 0) != 0)
        return TRUE;
    *reinterpret_cast<std::string*>(context) = WindowText(window);
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
}

} // namespace

std::string ViewerGeneralText(HWND viewer)
{
    std::string text;
    // EnumChildWindows also visits nested children, so a control inside a property page is found.
    // Without a match, text stays empty.
    EnumChildWindows(viewer, FindGeneralText, reinterpret_cast<LPARAM>(&text));
    return text;
}

} // namespace pellavin::test
