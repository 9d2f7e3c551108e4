// What tells one certificate from another where their names agree: the type
// and size of its public key, and its thumbprint, as CryptoAPI reports them.
// Internal to the component: not installed.
#pragma once

#include "CertServices.h"
#include "ChooserExplain.h"

#include <cstdint>
#include <vector>

namespace pellavin
{

// The certificate's public key: RSA with its modulus bits
// (CertGetPublicKeyLength), an elliptic-curve key with its curve, named by the
// identifier in the key's algorithm parameters; anything else, or a null
// certificate, as KeyAlgorithm::Unknown.
KeyFacts GetKeyFacts(PCCERT_CONTEXT pCertificate);

// The certificate's SHA-1 thumbprint (CERT_SHA1_HASH_PROP_ID, 20 bytes), or no
// bytes when CryptoAPI cannot give it.
std::vector<std::uint8_t> GetThumbprint(PCCERT_CONTEXT pCertificate);

} // namespace pellavin
