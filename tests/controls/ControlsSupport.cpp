#include "ControlsSupport.h"

#include "ModalDriver.h"

#include "resource.h"

namespace pellavin::test
{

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
