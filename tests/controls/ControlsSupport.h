// What the control tests share: a shown dialog driven through several steps,
// and control rectangles in the dialog's client coordinates.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

namespace pellavin::test
{

// One step on the running dialog; false means "not yet", and the step runs
// again at the next tick.
using DialogStep = std::function<bool(HWND dialog, HWND list)>;

// Runs dlg.DoModal(): once the dialog is visible, the steps run in turn, each
// at a later tick, so that the dialog goes idle between them; then OK closes
// it. Returns what DoModal returned.
INT_PTR ShowDialogWithSteps(CDialog& dlg, std::vector<DialogStep> steps);

// The child's window rectangle in the dialog's client coordinates.
RECT ChildRect(HWND dialog, int id);

// A rectangle given in the template's dialog units (x, y, width, height) in
// the dialog's client pixels, each value mapped as the dialog manager maps a
// control's position and size.
RECT TemplateRect(HWND dialog, int x, int y, int width, int height);

} // namespace pellavin::test
