// Shows a dialog of the component for real, inside its own modal loop, and
// lets a test look at it and act on it while it runs.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

namespace pellavin::test
{

// The four ways a user ends the dialog.
enum class CloseBy
{
    OkButton,
    CancelButton,
    EscapeKey,
    SystemClose,
};

const char* Describe(CloseBy close);

using WhileShown = std::function<void(HWND dialog, HWND list)>;

// Runs dlg.DoModal(). Once the dialog is visible, whileShown gets its window
// and the certificate list; then the dialog is closed the given way. Returns
// what DoModal returned.
INT_PTR ShowDialog(CDialog& dlg, const WhileShown& whileShown = {},
                   CloseBy close = CloseBy::OkButton);

// One step on the running dialog; false means "not yet", and the step runs
// again at the next tick.
using DialogStep = std::function<bool(HWND dialog, HWND list)>;

// Runs dlg.DoModal(): once the dialog is visible, the steps run in turn, each
// at a later tick, so that the dialog goes idle between them; then the button
// closeWith (OK unless told) closes it. Returns what DoModal returned.
INT_PTR ShowDialogWithSteps(CDialog& dlg, std::vector<DialogStep> steps, int closeWith = IDOK);

// The text of the certificate viewer's General page ("Issued to: ...
// Issued by: ..."), or "" while it shows none.
std::string ViewerGeneralText(HWND viewer);

} // namespace pellavin::test
