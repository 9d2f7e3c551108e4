#include "ClientCertDlg.h"

#include <cstring>
#include <vector>

CClientCertDlg::CClientCertDlg(CWnd* pParent) : CPellavinDlg(pParent) {}

void CClientCertDlg::AddCertificate(PCCERT_CONTEXT pCertificate, int /* nPosition */)
{
    // The reference is ours: one we do not list is freed here, one we list
    // goes on to the base, which keeps it for its row.
    if (!HasPrivateKey(pCertificate) || !AllowsClientAuthentication(pCertificate))
    {
        CertFreeCertificateContext(pCertificate);
        return;
    }
    // Without a preselection the base selects the certificate that it is
    // handed at position 0. Handing on the enumeration position would leave
    // every row unselected whenever the store's first certificate is one we
    // skip. So the position counts the certificates listed so far: the first
    // one listed gets 0 and starts selected, and each position is also the
    // row its certificate gets.
    CPellavinDlg::AddCertificate(pCertificate, GetCertificateCount());
}

bool HasPrivateKey(PCCERT_CONTEXT pCertificate)
{
    DWORD size = 0;
    return CertGetCertificateContextProperty(pCertificate, CERT_KEY_PROV_INFO_PROP_ID, NULL,
                                             &size) &&
           size != 0;
}

bool AllowsClientAuthentication(PCCERT_CONTEXT pCertificate)
{
    DWORD size = 0;
    if (!CertGetEnhancedKeyUsage(pCertificate, 0, NULL, &size) || size < sizeof(CERT_ENHKEY_USAGE))
        return false;
    // Allocated by new, so aligned for the record at its start.
    std::vector<BYTE> buffer(size);
    PCERT_ENHKEY_USAGE pUsage = reinterpret_cast<PCERT_ENHKEY_USAGE>(buffer.data());
    SetLastError(0);
    if (!CertGetEnhancedKeyUsage(pCertificate, 0, pUsage, &size))
        return false;
    // No identifier means one of two things, told apart by the last error:
    // CRYPT_E_NOT_FOUND, the certificate names no usage and serves every
    // purpose; 0, its usages were narrowed to none.
    if (pUsage->cUsageIdentifier == 0)
        return GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
    for (DWORD i = 0; i < pUsage->cUsageIdentifier; ++i)
    {
        const char* oid = pUsage->rgpszUsageIdentifier[i];
        if (std::strcmp(oid, szOID_PKIX_KP_CLIENT_AUTH) == 0 ||
            std::strcmp(oid, szOID_ANY_ENHANCED_KEY_USAGE) == 0)
            return true;
    }
    return false;
}
