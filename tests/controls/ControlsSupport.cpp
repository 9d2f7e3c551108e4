#include "ControlsSupport.h"

#include "ModalDriver.h"

#include "resource.h"

namespace pellavin::test
{

INT_PTR ShowDialogWithSteps(CDialog& dlg, std::vector<DialogStep> steps)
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
        modalSteps.push_back(
            [&dlg, step = std::move(step)]
            {
                HWND dialog = dlg.GetSafeHwnd();
                return step(dialog, GetDlgItem(dialog, IDC_CERT_LIST));
            });
    }
    modalSteps.push_back([&dlg] { return ClickButton(dlg.GetSafeHwnd(), IDOK); });
    ModalSchedule schedule = ScheduleOnModalLoop(std::move(modalSteps));
    return dlg.DoModal();
}

RECT ChildRect(HWND dialog, int id)
{
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT TemplateRect(HWND dialog, int x, int y, int width, int height)
{
    // MapDialogRect maps each of the four values on its own.
    RECT mapped = {x, y, width, height};
    MapDialogRect(dialog, &mapped);
    return {mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
}

} // namespace pellavin::test
