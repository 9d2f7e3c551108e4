// What the control tests share: control rectangles in the dialog's client
// coordinates.
#pragma once

#include <afxwin.h>

#include "DialogHarness.h"

namespace pellavin::test
{

// The child's window rectangle in the dialog's client coordinates.
RECT ChildRect(HWND dialog, int id);

// A rectangle given in the template's dialog units (x, y, width, height) in
// the dialog's client pixels, each value mapped as the dialog manager maps a
// control's position and size.
RECT TemplateRect(HWND dialog, int x, int y, int width, int height);

} // namespace pellavin::test
