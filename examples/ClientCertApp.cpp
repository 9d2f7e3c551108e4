#include "ClientCertApp.h"

#include "ClientCertMainDlg.h"

BEGIN_MESSAGE_MAP(CClientCertApp, CWinApp)
END_MESSAGE_MAP()

CClientCertApp::CClientCertApp() : CWinApp(NULL) {}

CClientCertApp theApp;

// Runs the main dialog, then returns false so that the program ends without
// running a message loop of its own.
BOOL CClientCertApp::InitInstance()
{
    CClientCertMainDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = NULL;
    return FALSE;
}
