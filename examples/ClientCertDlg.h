// CClientCertDlg: the certificate chooser narrowed to the certificates a
// program can authenticate with as a client: those valid now that have a
// private key and allow client authentication.
//
//   CClientCertDlg dlg(this);
//   dlg.m_hStore = hStore;
//   if (dlg.DoModal() == IDOK)
//   {
//       int pos = 0;
//       if (PCCERT_CONTEXT pCert = dlg.GetNextSelectedCertificate(pos))
//           ...                       // use it, then CertFreeCertificateContext
//   }
#pragma once

#include "PellavinFilterDlg.h"

class CClientCertDlg : public CPellavinFilterDlg
{
public:
    explicit CClientCertDlg(CWnd* pParent = NULL);
};
