#include "ClientCertDlg.h"

CClientCertDlg::CClientCertDlg(CWnd* pParent) : CPellavinFilterDlg(pParent)
{
    m_bValidNowOnly = true;
    m_bPrivateKeyOnly = true;
    m_purposes.push_back(szOID_PKIX_KP_CLIENT_AUTH);
}
