#include "OrvistanApp.h"

#include "OrvistanDlg.h"

// clang-format off
BEGIN_MESSAGE_MAP(COrvistanApp, CWinApp)
END_MESSAGE_MAP()
// clang-format on

COrvistanApp::COrvistanApp() : CWinApp(NULL) {}

COrvistanApp theApp;

// Shows the main dialog and returns false, so that the program ends when it
// closes instead of running a message loop.
BOOL COrvistanApp::InitInstance()
{
    {
        COrvistanDlg dlg(NULL);
        m_pMainWnd = &dlg;
        dlg.DoModal();
        // The pointer must not outlive the dialog object, whether or not its
        // window was ever made.
        m_pMainWnd = NULL;
    }
    return FALSE;
}
