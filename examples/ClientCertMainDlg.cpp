#include "ClientCertMainDlg.h"

#include "ClientCertDlg.h"
#include "resource.h"

namespace
{

CString LoadText(UINT nID)
{
    CString strText;
    strText.LoadString(nID);
    return strText;
}

} // namespace

BEGIN_MESSAGE_MAP(CClientCertMainDlg, CDialog)
ON_BN_CLICKED(IDC_CHOOSE, &CClientCertMainDlg::OnChoose)
END_MESSAGE_MAP()

CClientCertMainDlg::CClientCertMainDlg(CWnd* pParent)
    : CDialog(IDD_CLIENT_CERT_MAIN, pParent), m_nValidNow(BST_CHECKED)
{
}

BOOL CClientCertMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CClientCertMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SUBJECT, m_strSubject);
    DDV_MaxChars(pDX, m_strSubject, 64);
    DDX_Check(pDX, IDC_VALID_NOW, m_nValidNow);
}

void CClientCertMainDlg::OnChoose()
{
    // A field the user must correct keeps the focus, and nothing is shown.
    if (!UpdateData(TRUE))
        return;

    // Client certificates usually live in the current user's store
    // (CERT_SYSTEM_STORE_CURRENT_USER); the demo set is in the machine's.
    // Read-only is enough for choosing.
    HCERTSTORE hStore =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                      CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG, L"My");
    if (hStore == NULL)
    {
        AfxMessageBox(IDS_RESULT_NO_STORE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    {
        CClientCertDlg dlg(this);
        dlg.m_hStore = hStore;
        dlg.m_bValidNowOnly = m_nValidNow == BST_CHECKED;
        CString strSubject = m_strSubject;
        dlg.m_strSubjectContains = strSubject.Trim();
        dlg.m_strTitle = LoadText(IDS_CHOOSER_TITLE);
        dlg.m_strPrompt = LoadText(IDS_CHOOSER_PROMPT);

        // Cancel: nothing was chosen, whatever rows were selected.
        if (dlg.DoModal() != IDOK)
        {
            m_strResult = LoadText(IDS_RESULT_CANCELLED);
        }
        else
        {
            int nPosition = 0;
            PCCERT_CONTEXT pChosen = dlg.GetNextSelectedCertificate(nPosition);
            if (pChosen != NULL)
            {
                m_strResult.Format(IDS_RESULT_CHOSEN, CClientCertDlg::GetSubjectName(pChosen));
                CertFreeCertificateContext(pChosen);
            }
            else
            {
                m_strResult = LoadText(IDS_RESULT_NONE);
            }
        }
    }
    // The dialog's references are gone with it; the store can go too.
    CertCloseStore(hStore, 0);
    SetDlgItemText(IDC_RESULT, m_strResult);
}
