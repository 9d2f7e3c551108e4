/*
 * Builds the DER of an X.509 certificate from chosen fields and can add it to a store. The parts
 * are encoded from the inside out: names and usage list first, then the body that refers to them,
 * then the wrapper that joins body and signature. CryptoAPI's structures hold pointers, not
 * copies, so a buffer they point at has to stay alive and unchanged until the Encode call that
 * reads it returns. A failed encoding is recorded as a gtest failure and comes back as an empty
 * vector.
 */
#include "CertificateBuilder.h"

#include <gtest/gtest.h>

namespace pellavin::test
{

namespace
{

// The P-256 base point: a valid public key that nobody holds the key of.
const BYTE kPublicKey[65] = {0x04, 0x6B, 0x17, 0xD1, 0xF2, 0xE1, 0x2C, 0x42, 0x47, 0xF8, 0xBC,
                             0xE6, 0xE5, 0x63, 0xA4, 0x40, 0xF2, 0x77, 0x03, 0x7D, 0x81, 0x2D,
                             0xEB, 0x33, 0xA0, 0xF4, 0xA1, 0x39, 0x45, 0xD8, 0x98, 0xC2, 0x96,
                             0x4F, 0xE3, 0x42, 0xE2, 0xFE, 0x1A, 0x7F, 0x9B, 0x8E, 0xE7, 0xEB,
                             0x4A, 0x7C, 0x0F, 0x9E, 0x16, 0x2B, 0xCE, 0x33, 0x57, 0x6B, 0x31,
                             0x5E, 0xCE, 0xCB, 0xB6, 0x40, 0x68, 0x37, 0xBF, 0x51, 0xF5};
// The named curve's identifier, DER-encoded, as the key's algorithm parameters.
const BYTE kCurveParameters[] = {0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};
// An ECDSA signature of r = 1, s = 1.
const BYTE kSignature[] = {0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01};

// Calls CryptEncodeObject twice, first without a buffer to learn the size and then to fill one.
// The structure must be the one the type stands for, since the compiler cannot check a void
// pointer; `what` only names the part in a failure message.
std::vector<BYTE> Encode(LPCSTR type, const void* structure, const char* what)
{
    DWORD size = 0;
    if (!CryptEncodeObject(X509_ASN_ENCODING, type, structure, nullptr, &size))
    {
        ADD_FAILURE() << what << ": not encoded, error 0x" << std::hex << GetLastError();
        return std::vector<BYTE>();
    }
    std::vector<BYTE> encoded(size);
    if (!CryptEncodeObject(X509_ASN_ENCODING, type, structure, encoded.data(), &size))
    {
        ADD_FAILURE() << what << ": not encoded, error 0x" << std::hex << GetLastError();
        return std::vector<BYTE>();
    }
    // The first size may be an upper bound; the second call sets the count of bytes really
    // written, and the rest must not end up in the certificate.
    encoded.resize(size);
    return encoded;
}

std::vector<BYTE> EncodeName(const NameFields& name)
{
    // cbData gives the length, so that a NUL inside the name stays in it; 0
    // would make CryptoAPI measure up to the first NUL.
    CERT_RDN_ATTR attribute = {
        const_cast<LPSTR>(szOID_COMMON_NAME),
        CERT_RDN_UTF8_STRING,
        {static_cast<DWORD>(name.commonName.size() * sizeof(wchar_t)),
         reinterpret_cast<BYTE*>(const_cast<wchar_t*>(name.commonName.c_str()))}};
    CERT_RDN rdn = {1, &attribute};
    // An empty name still encodes, as a sequence with nothing in it, so an empty result means
    // failure and not an empty name.
    CERT_NAME_INFO info = {name.empty ? 0u : 1u, name.empty ? nullptr : &rdn};
    return Encode(X509_UNICODE_NAME, &info, "name");
}

FILETIME ToFileTime(const SYSTEMTIME& time)
{
    FILETIME file = {};
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(SystemTimeToFileTime(&time, &file))
        << "no such date: " << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    return file;
}

} // namespace

std::vector<BYTE> EncodeCertificate(const CertificateFields& fields)
{
    std::vector<BYTE> subject = EncodeName(fields.subject);
    std::vector<BYTE> issuer = EncodeName(fields.issuer);
    std::vector<BYTE> serial = fields.serial.empty() ? std::vector<BYTE>{1} : fields.serial;

    std::vector<LPSTR> usages;
    // By reference, as the pointers go into the strings of `fields`; a copy would be gone after
    // each turn of the loop.
    for (const std::string& usage : fields.usages)
        usages.push_back(const_cast<LPSTR>(usage.c_str()));
    CERT_ENHKEY_USAGE usage = {static_cast<DWORD>(usages.size()),
                               usages.empty() ? nullptr : usages.data()};
    std::vector<BYTE> usageValue;
    // With the flag set and no usages this encodes an empty list, which is not the same as having
    // no extension. With the flag clear the usages are ignored.
    if (fields.usageExtension)
        usageValue = Encode(X509_ENHANCED_KEY_USAGE, &usage, "usage extension");
    CERT_EXTENSION extension = {const_cast<LPSTR>(szOID_ENHANCED_KEY_USAGE),
                                FALSE,
                                {static_cast<DWORD>(usageValue.size()), usageValue.data()}};

    SYSTEMTIME notBefore = fields.notBefore;
    // The year alone decides: with year 0, a month or day that was set is dropped too.
    if (notBefore.wYear == 0)
    {
        notBefore = SYSTEMTIME{};
        notBefore.wYear = 2020;
        notBefore.wMonth = 1;
        notBefore.wDay = 1;
    }

    CERT_INFO info = {};
    info.dwVersion = CERT_V3;
    info.SerialNumber = {static_cast<DWORD>(serial.size()), serial.data()};
    // X.509 wants the same algorithm inside the body and beside the signature, so this changes
    // together with the one in signedContent.
    info.SignatureAlgorithm.pszObjId = const_cast<LPSTR>(szOID_ECDSA_SHA256);
    info.Issuer = {static_cast<DWORD>(issuer.size()), issuer.data()};
    info.NotBefore = ToFileTime(notBefore);
    // Has no default, unlike the start: a zeroed notAfter has month 0, which is no date, and fails
    // the test.
    info.NotAfter = ToFileTime(fields.notAfter);
    info.Subject = {static_cast<DWORD>(subject.size()), subject.data()};
    CERT_PUBLIC_KEY_INFO& key = info.SubjectPublicKeyInfo;
    const PublicKeyFields& chosen = fields.publicKey;
    if (chosen.algorithm.empty())
    {
        key.Algorithm.pszObjId = const_cast<LPSTR>(szOID_ECC_PUBLIC_KEY);
        key.Algorithm.Parameters = {sizeof kCurveParameters, const_cast<BYTE*>(kCurveParameters)};
        key.PublicKey = {sizeof kPublicKey, const_cast<BYTE*>(kPublicKey), 0};
    }
    else
    {
        key.Algorithm.pszObjId = const_cast<LPSTR>(chosen.algorithm.c_str());
        key.Algorithm.Parameters = {static_cast<DWORD>(chosen.parameters.size()),
                                    const_cast<BYTE*>(chosen.parameters.data())};
        key.PublicKey = {static_cast<DWORD>(chosen.key.size()),
                         const_cast<BYTE*>(chosen.key.data()), 0};
    }
    if (fields.usageExtension)
    {
        info.cExtension = 1;
        info.rgExtension = &extension;
    }
    std::vector<BYTE> toBeSigned = Encode(X509_CERT_TO_BE_SIGNED, &info, "certificate body");
    if (toBeSigned.empty())
        return toBeSigned;

    CERT_SIGNED_CONTENT_INFO signedContent = {};
    signedContent.ToBeSigned = {static_cast<DWORD>(toBeSigned.size()), toBeSigned.data()};
    signedContent.SignatureAlgorithm.pszObjId = const_cast<LPSTR>(szOID_ECDSA_SHA256);
    signedContent.Signature = {sizeof kSignature, const_cast<BYTE*>(kSignature), 0};
    return Encode(X509_CERT, &signedContent, "certificate");
}

bool AddEncodedCertificate(HCERTSTORE store, const CertificateFields& fields)
{
    const std::vector<BYTE> der = EncodeCertificate(fields);
    // The last argument asks for no context back, so the caller has nothing to free.
    return CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                            static_cast<DWORD>(der.size()), CERT_STORE_ADD_ALWAYS,
                                            nullptr) != FALSE;
}

} // namespace pellavin::test
