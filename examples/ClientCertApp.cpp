#include "ClientCertApp.h"

#include <tchar.h>

#include "ClientCertDlg.h"
#include "resource.h"

namespace
{

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// The certificate's subject as the chooser's "Issued to" column shows it.
CString GetSubjectName(PCCERT_CONTEXT pCertificate)
{
    CString text;
    const DWORD n =
        CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, NULL, NULL, 0);
    if (n <= 1)
        return text;
    TCHAR* buffer = text.GetBuffer(static_cast<int>(n));
    if (CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, NULL, buffer, n) == 0)
        buffer[0] = _T('\0');
    text.ReleaseBuffer();
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CClientCertApp, CWinApp)
END_MESSAGE_MAP()

CClientCertApp::CClientCertApp() : CWinApp(NULL) {}

CClientCertApp theApp;

// Shows the chooser, then the choice, and returns false so that the program
// ends without running a message loop.
BOOL CClientCertApp::InitInstance()
{
    // Client certificates usually live in the current user's store
    // (CERT_SYSTEM_STORE_CURRENT_USER); the demo set is in the machine's.
    // Read-only is enough for choosing.
    HCERTSTORE hStore =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                      CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG, L"My");
    if (hStore == NULL)
    {
        ShowMessage(LoadText(IDS_RESULT_NO_STORE));
        return FALSE;
    }

    CString result;
    {
        CClientCertDlg dlg;
        dlg.m_hStore = hStore;
        dlg.m_strTitle = LoadText(IDS_CHOOSER_TITLE);
        dlg.m_strPrompt = LoadText(IDS_CHOOSER_PROMPT);
        // Not made the main window: with the platform's class library the
        // thread would end when it closes, and the message box below with it.
        const INT_PTR nResult = dlg.DoModal();

        // Cancel: nothing was chosen, whatever rows were selected.
        if (nResult == IDOK)
        {
            int nPosition = 0;
            PCCERT_CONTEXT pChosen = dlg.GetNextSelectedCertificate(nPosition);
            if (pChosen != NULL)
            {
                result = LoadText(IDS_RESULT_CHOSEN) + GetSubjectName(pChosen);
                CertFreeCertificateContext(pChosen);
            }
            else
            {
                result = LoadText(IDS_RESULT_NONE);
            }
        }
    }
    // The dialog's references are gone with it; the store can go too.
    CertCloseStore(hStore, 0);

    if (!result.IsEmpty())
        ShowMessage(result);
    return FALSE;
}

void CClientCertApp::ShowMessage(const CString& strText) const
{
    MessageBox(NULL, strText, LoadText(IDS_RESULT_CAPTION), MB_OK | MB_ICONINFORMATION);
}
