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
    ModalSchedule schedule = ScheduleOnModalLoop({
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            if (dialog == nullptr || !IsWindowVisible(dialog))
                return false;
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

} // namespace pellavin::test
