/*
 * Narrows the certificate chooser in two steps: the constructor presets the base class's filters,
 * and AddCertificate drops a certificate whose subject lacks the wanted text before the base class
 * sees it.
 */
#include "ClientCertDlg.h"

CClientCertDlg::CClientCertDlg(CWnd* pParent) : CPellavinFilterDlg(pParent)
{
    m_bValidNowOnly = true;
    m_bPrivateKeyOnly = true;
    m_purposes.push_back(szOID_PKIX_KP_CLIENT_AUTH);
}

CString CClientCertDlg::GetSubjectName(PCCERT_CONTEXT pCertificate)
{
    CString strName;
    const DWORD n =
        CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, NULL, NULL, 0);
    // The count includes the terminating null, so 1 means an empty name.
    if (n <= 1)
        return strName;
    TCHAR* pszBuffer = strName.GetBuffer(static_cast<int>(n));
    if (CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, NULL, pszBuffer, n) == 0)
        pszBuffer[0] = _T('\0');
    strName.ReleaseBuffer();
    return strName;
}

void CClientCertDlg::AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition)
{
    if (!m_strSubjectContains.IsEmpty())
    {
        CString strSubject = GetSubjectName(pCertificate);
        // MakeLower works in place, so it gets a copy; the member is needed unchanged for the next
        // certificate.
        CString strWanted = m_strSubjectContains;
        if (strSubject.MakeLower().Find(strWanted.MakeLower()) < 0)
        {
            // The reference is ours to free when the row is not listed.
            CertFreeCertificateContext(pCertificate);
            return;
        }
    }
    CPellavinFilterDlg::AddCertificate(pCertificate, nPosition);
}
