/*
 * Reads a certificate's key details and its SHA-1 hash through CryptoAPI and returns them as
 * values of their own. Both functions only borrow the certificate context, and both answer a null
 * one with an empty result.
 */
#include "CertIdentity.h"

#include <string>

namespace pellavin
{

KeyFacts GetKeyFacts(PCCERT_CONTEXT pCertificate)
{
    if (pCertificate == NULL || pCertificate->pCertInfo == NULL)
        return KeyFacts();
    CERT_PUBLIC_KEY_INFO* pKey = &pCertificate->pCertInfo->SubjectPublicKeyInfo;
    const char* pszId = pKey->Algorithm.pszObjId;
    // 0 when CryptoAPI cannot size the key; a named curve does without it.
    const DWORD bits = CertGetPublicKeyLength(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, pKey);
    // The parameters go on as raw encoded bytes; a missing identifier goes on as an empty string,
    // not as a null pointer.
    return ClassifyKey(pszId != NULL ? pszId : "", pKey->Algorithm.Parameters.pbData,
                       pKey->Algorithm.Parameters.cbData, bits);
}

std::vector<std::uint8_t> GetThumbprint(PCCERT_CONTEXT pCertificate)
{
    if (pCertificate == NULL)
        return std::vector<std::uint8_t>();
    DWORD size = 0;
    if (!CertGetCertificateContextProperty(pCertificate, CERT_SHA1_HASH_PROP_ID, NULL, &size) ||
        size == 0)
        return std::vector<std::uint8_t>();
    std::vector<std::uint8_t> thumbprint(size);
    if (!CertGetCertificateContextProperty(pCertificate, CERT_SHA1_HASH_PROP_ID, thumbprint.data(),
                                           &size))
        return std::vector<std::uint8_t>();
    // The second call leaves in size the number of bytes it wrote, and the vector is cut to that.
    thumbprint.resize(size);
    return thumbprint;
}

} // namespace pellavin
