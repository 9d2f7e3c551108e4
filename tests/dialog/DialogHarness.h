// Shows a dialog of the component for real, inside its own modal loop, and
// lets a test look at it and act on it while it runs.
#pragma once

#include <afxwin.h>

#include <functional>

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

} // namespace pellavin::test
