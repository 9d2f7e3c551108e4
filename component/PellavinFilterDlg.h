// CPellavinFilterDlg: the certificate chooser narrowed to the certificates a
// program can use, each filter off until the caller turns it on, with expired
// and not yet valid rows drawn in the system's grey-text colour.
//
//   CPellavinFilterDlg dlg(this);
//   dlg.m_hStore = hStore;
//   dlg.m_bPrivateKeyOnly = true;
//   dlg.m_purposes.push_back(szOID_PKIX_KP_CLIENT_AUTH);
//   if (dlg.DoModal() == IDOK)
//       ...                           // read the choice as from CPellavinDlg
//
// Rows are numbered as shown: row i is entry i of the accessors, and without a
// preselection the first row listed starts selected.
#pragma once

#include "PellavinDlg.h"

#include <string>
#include <vector>

class CPellavinFilterDlg : public CPellavinDlg
{
public:
    explicit CPellavinFilterDlg(CWnd* pParent = NULL);

    // Filters, written between construction and DoModal; all off by default
    bool m_bValidNowOnly;   // only certificates valid now: NotBefore <= now <= NotAfter, UTC
    bool m_bPrivateKeyOnly; // only certificates with a private key (CERT_KEY_PROV_INFO_PROP_ID)
    bool m_bExcludeCAs;     // no certificates whose basic constraints say CA
    // Only certificates that allow at least one of these purposes (object
    // identifiers such as szOID_PKIX_KP_CLIENT_AUTH); empty: any purpose. A
    // certificate without usage information allows every purpose.
    std::vector<std::string> m_purposes;

    // The tests behind the filters, for derived classes that filter further.
    // Whether the certificate is valid at this moment (UTC).
    static bool IsTimeValidNow(PCCERT_CONTEXT pCertificate);
    // Whether it names its private key (CERT_KEY_PROV_INFO_PROP_ID); only the
    // reference is checked, not that the key can be opened.
    static bool HasPrivateKey(PCCERT_CONTEXT pCertificate);
    // Whether its enhanced key usages allow at least one of the purposes. No
    // usage information allows all; usages narrowed to none allow none.
    static bool AllowsPurpose(PCCERT_CONTEXT pCertificate,
                              const std::vector<std::string>& purposes);
    // Whether its basic constraints say it is a certification authority.
    static bool IsCertificationAuthority(PCCERT_CONTEXT pCertificate);

protected:
    // Overrides of the chooser's steps
    virtual void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition);

    // Notification handlers
    afx_msg void OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    bool IsListed(PCCERT_CONTEXT pCertificate) const;
};
