#include "PellavinFilterDlg.h"

#include <commctrl.h>

#include "DialogRules.h"

namespace
{

std::uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

using pellavin::IsOptionSet;

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPellavinFilterDlg, CPellavinDlg)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_CERT_LIST, &CPellavinFilterDlg::OnCustomDrawList)
END_MESSAGE_MAP()
// clang-format on

CPellavinFilterDlg::CPellavinFilterDlg(CWnd* pParent)
    : CPellavinDlg(pParent), m_bValidNowOnly(false), m_bPrivateKeyOnly(false), m_bExcludeCAs(false)
{
}

bool CPellavinFilterDlg::IsTimeValidNow(PCCERT_CONTEXT pCertificate)
{
    // FILETIMEs from the system clock and in certificates are both UTC.
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const CERT_INFO* pInfo = pCertificate->pCertInfo;
    return pellavin::ClassifyValidity(Ticks(pInfo->NotBefore), Ticks(pInfo->NotAfter),
                                      Ticks(now)) == pellavin::Validity::Valid;
}

bool CPellavinFilterDlg::HasPrivateKey(PCCERT_CONTEXT pCertificate)
{
    DWORD size = 0;
    return CertGetCertificateContextProperty(pCertificate, CERT_KEY_PROV_INFO_PROP_ID, NULL,
                                             &size) &&
           size != 0;
}

bool CPellavinFilterDlg::AllowsPurpose(PCCERT_CONTEXT pCertificate,
                                       const std::vector<std::string>& purposes)
{
    if (purposes.empty())
        return true;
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
    // purpose; 0, its usages were narrowed to none. Both show "<All>".
    const bool allPurposes =
        pUsage->cUsageIdentifier == 0 && GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
    std::vector<std::string> usages(pUsage->rgpszUsageIdentifier,
                                    pUsage->rgpszUsageIdentifier + pUsage->cUsageIdentifier);
    return pellavin::AllowsAnyPurpose(allPurposes, usages, purposes);
}

bool CPellavinFilterDlg::IsCertificationAuthority(PCCERT_CONTEXT pCertificate)
{
    const CERT_INFO* pInfo = pCertificate->pCertInfo;
    const CERT_EXTENSION* pExtension =
        CertFindExtension(szOID_BASIC_CONSTRAINTS2, pInfo->cExtension, pInfo->rgExtension);
    if (pExtension == NULL)
        return false;
    CERT_BASIC_CONSTRAINTS2_INFO constraints = {};
    DWORD size = sizeof(constraints);
    // The record holds no pointers, so it decodes into itself.
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_BASIC_CONSTRAINTS2, pExtension->Value.pbData,
                             pExtension->Value.cbData, 0, NULL, &constraints, &size))
        return false;
    return constraints.fCA != FALSE;
}

bool CPellavinFilterDlg::IsListed(PCCERT_CONTEXT pCertificate) const
{
    if (IsOptionSet(m_bValidNowOnly) && !IsTimeValidNow(pCertificate))
        return false;
    if (IsOptionSet(m_bPrivateKeyOnly) && !HasPrivateKey(pCertificate))
        return false;
    if (IsOptionSet(m_bExcludeCAs) && IsCertificationAuthority(pCertificate))
        return false;
    return AllowsPurpose(pCertificate, m_purposes);
}

void CPellavinFilterDlg::AddCertificate(PCCERT_CONTEXT pCertificate, int /* nPosition */)
{
    // The reference is ours: one we do not list is freed at once, one we list
    // goes on to the base, which keeps it for its row.
    if (!IsListed(pCertificate))
    {
        CertFreeCertificateContext(pCertificate);
        return;
    }
    // The base selects the certificate handed to it at position 0 when nothing
    // is preselected. The enumeration position would leave every row
    // unselected whenever the store's first certificate is left out, so the
    // position counts the rows listed so far: it is also the row this
    // certificate gets.
    CPellavinDlg::AddCertificate(pCertificate, GetCertificateCount());
}

void CPellavinFilterDlg::OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (pDraw->nmcd.dwDrawStage)
    {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
    {
        // Asked at every paint, so a row that expires while the dialog is
        // open turns grey with its next paint. Row i is entry i.
        const DWORD_PTR row = pDraw->nmcd.dwItemSpec;
        if (row < m_certificates.size() && !IsTimeValidNow(m_certificates[row]))
            pDraw->clrText = ::GetSysColor(COLOR_GRAYTEXT);
        break;
    }
    default:
        break;
    }
}
