// CClientCertDlg: the certificate chooser narrowed to the certificates a
// program can authenticate with as a client: those valid now that have a
// private key and allow client authentication, and, when asked, only those
// whose subject contains a given text.
//
//   CClientCertDlg dlg(this);
//   dlg.m_hStore = hStore;
//   dlg.m_strSubjectContains = _T("alice");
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

    // Only subjects that contain this text, whatever its case; empty: any.
    CString m_strSubjectContains;

    // The subject as the chooser's "Issued to" column shows it.
    static CString GetSubjectName(PCCERT_CONTEXT pCertificate);

protected:
    // Overrides of the chooser's steps
    virtual void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition);
};
