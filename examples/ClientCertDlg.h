// CClientCertDlg: the certificate chooser narrowed to the certificates a
// program can authenticate with as a client: those that have a private key
// and allow client authentication.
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

#include "PellavinDlg.h"

class CClientCertDlg : public CPellavinDlg
{
public:
    explicit CClientCertDlg(CWnd* pParent = NULL);

protected:
    // Overrides of the chooser's steps
    virtual void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition);
};

// Whether the certificate names its private key (CERT_KEY_PROV_INFO_PROP_ID).
// Only the reference is checked, not that the key can be opened.
bool HasPrivateKey(PCCERT_CONTEXT pCertificate);

// Whether the certificate's enhanced key usages allow client authentication.
// A certificate that names no usage at all serves every purpose.
bool AllowsClientAuthentication(PCCERT_CONTEXT pCertificate);
