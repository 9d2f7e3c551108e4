// What CryptoAPI says tells certificates apart, on real certificates: the key
// of certificates openssl signed, and of certificates CryptoAPI encoded with
// the keys chosen here; the thumbprint against a hash of the encoding.
#include "CertIdentity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "TestSupport.h"

using namespace pellavin::test;
using pellavin::EcCurve;
using pellavin::KeyAlgorithm;
using pellavin::KeyFacts;

namespace
{

const std::vector<BYTE> kNullParameters = {0x05, 0x00};
const std::vector<BYTE> kP384 = {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x22};
const std::vector<BYTE> kP521 = {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x23};
const std::vector<BYTE> kSecp256k1 = {0x06, 0x05, 0x2B, 0x81, 0x04, 0x00, 0x0A};

// An RSA public key of that many bits, as CryptoAPI encodes it from a key
// blob; the modulus is made up, with its top bit set so that it has the size.
std::vector<BYTE> RsaPublicKey(DWORD bits)
{
    BLOBHEADER header = {PUBLICKEYBLOB, CUR_BLOB_VERSION, 0, CALG_RSA_KEYX};
    RSAPUBKEY rsa = {0x31415352 /* "RSA1" */, bits, 65537};
    std::vector<BYTE> blob(sizeof header + sizeof rsa + bits / 8, 0x5B);
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, &rsa, sizeof rsa);
    blob[sizeof header + sizeof rsa] = 0x01; // odd, least significant first
    blob.back() = 0xC5;
    DWORD size = 0;
    if (!CryptEncodeObject(X509_ASN_ENCODING, RSA_CSP_PUBLICKEYBLOB, blob.data(), nullptr, &size))
    {
        ADD_FAILURE() << "RSA key not encoded, error 0x" << std::hex << GetLastError();
        return std::vector<BYTE>();
    }
    std::vector<BYTE> encoded(size);
    if (!CryptEncodeObject(X509_ASN_ENCODING, RSA_CSP_PUBLICKEYBLOB, blob.data(), encoded.data(),
                           &size))
    {
        ADD_FAILURE() << "RSA key not encoded, error 0x" << std::hex << GetLastError();
        return std::vector<BYTE>();
    }
    encoded.resize(size);
    return encoded;
}

// An uncompressed curve point of that many bytes per coordinate; not on any
// curve, which nothing here checks.
std::vector<BYTE> EcPoint(std::size_t coordinateBytes)
{
    std::vector<BYTE> point(1 + 2 * coordinateBytes, 0x2A);
    point[0] = 0x04;
    return point;
}

UniqueCert BuildCertificate(const PublicKeyFields& key)
{
    CertificateFields fields;
    fields.subject.commonName = L"Key Test";
    fields.issuer.commonName = L"Key Test";
    fields.notAfter.wYear = 2040;
    fields.notAfter.wMonth = 1;
    fields.notAfter.wDay = 1;
    fields.publicKey = key;
    const std::vector<BYTE> der = EncodeCertificate(fields);
    if (der.empty())
        return UniqueCert();
    UniqueCert context(CertCreateCertificateContext(X509_ASN_ENCODING, der.data(),
                                                    static_cast<DWORD>(der.size())));
    EXPECT_TRUE(context) << "not a certificate, error 0x" << std::hex << GetLastError();
    return context;
}

// Bits CryptoAPI may count differently for keys we do not name: not compared.
const std::uint32_t kAnyBits = 0xFFFFFFFF;

struct KeyCase
{
    const char* what;
    const char* fixture; // made by openssl; null: built from `key`
    PublicKeyFields key;
    KeyFacts expected;
};

const KeyCase kKeyCases[] = {
    {"openssl's P-256 key", "alice", {}, {KeyAlgorithm::Ec, 256, EcCurve::P256}},
    {"openssl's RSA 2048 key", "demo-web", {}, {KeyAlgorithm::Rsa, 2048, EcCurve::None}},
    {"an authority's P-256 key", "test-ca", {}, {KeyAlgorithm::Ec, 256, EcCurve::P256}},
    {"RSA 1024",
     nullptr,
     {szOID_RSA_RSA, kNullParameters, RsaPublicKey(1024)},
     {KeyAlgorithm::Rsa, 1024, EcCurve::None}},
    {"RSA 3072",
     nullptr,
     {szOID_RSA_RSA, kNullParameters, RsaPublicKey(3072)},
     {KeyAlgorithm::Rsa, 3072, EcCurve::None}},
    {"RSA 4096 without the NULL parameters",
     nullptr,
     {szOID_RSA_RSA, {}, RsaPublicKey(4096)},
     {KeyAlgorithm::Rsa, 4096, EcCurve::None}},
    {"P-384 by its identifier",
     nullptr,
     {szOID_ECC_PUBLIC_KEY, kP384, EcPoint(48)},
     {KeyAlgorithm::Ec, 384, EcCurve::P384}},
    {"P-521 by its identifier",
     nullptr,
     {szOID_ECC_PUBLIC_KEY, kP521, EcPoint(66)},
     {KeyAlgorithm::Ec, 521, EcCurve::P521}},
    {"a curve we do not name",
     nullptr,
     {szOID_ECC_PUBLIC_KEY, kSecp256k1, EcPoint(32)},
     {KeyAlgorithm::Ec, kAnyBits, EcCurve::Other}},
    {"Ed25519 is none of ours",
     nullptr,
     {"1.3.101.112", {}, std::vector<BYTE>(32, 0x11)},
     {KeyAlgorithm::Unknown, kAnyBits, EcCurve::None}},
};

TEST(CertKey, Cases)
{
    for (const KeyCase& c : kKeyCases)
    {
        SCOPED_TRACE(c.what);
        UniqueCert certificate =
            c.fixture != nullptr ? CreateFixtureContext(c.fixture) : BuildCertificate(c.key);
        ASSERT_TRUE(certificate);
        const KeyFacts key = pellavin::GetKeyFacts(certificate.get());
        EXPECT_EQ(c.expected.algorithm, key.algorithm);
        EXPECT_EQ(c.expected.curve, key.curve);
        if (c.expected.bits != kAnyBits)
        {
            EXPECT_EQ(c.expected.bits, key.bits);
        }
    }
}

TEST(CertKey, NoCertificateIsUnknown)
{
    const KeyFacts key = pellavin::GetKeyFacts(nullptr);
    EXPECT_EQ(KeyAlgorithm::Unknown, key.algorithm);
    EXPECT_EQ(0u, key.bits);
}

// The SHA-1 of the encoded certificate, hashed here.
std::vector<std::uint8_t> HashOfEncoding(PCCERT_CONTEXT certificate)
{
    BYTE hash[20] = {};
    DWORD size = sizeof hash;
    EXPECT_TRUE(CryptHashCertificate(0, CALG_SHA1, 0, certificate->pbCertEncoded,
                                     certificate->cbCertEncoded, hash, &size));
    return std::vector<std::uint8_t>(hash, hash + size);
}

TEST(CertThumbprint, IsTheSha1OfTheEncoding)
{
    // Twins share issuer and serial number; their thumbprints still differ.
    const char* const names[] = {"alice", "demo-web", "twin-a", "twin-b"};
    std::vector<std::vector<std::uint8_t>> seen;
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        UniqueCert certificate = CreateFixtureContext(name);
        ASSERT_TRUE(certificate);
        const std::vector<std::uint8_t> thumbprint = pellavin::GetThumbprint(certificate.get());
        EXPECT_EQ(20u, thumbprint.size());
        EXPECT_EQ(HashOfEncoding(certificate.get()), thumbprint);
        for (const std::vector<std::uint8_t>& other : seen)
            EXPECT_NE(other, thumbprint);
        seen.push_back(thumbprint);
    }
}

TEST(CertThumbprint, IsThePropertyTheStoreKeeps)
{
    // A thumbprint property set on the context is what CryptoAPI reports, and
    // so what the row shows beside the store's other tools.
    UniqueStore store = MakeMemoryStore();
    ASSERT_TRUE(store);
    UniqueCert certificate = AddFixture(store.get(), "alice");
    ASSERT_TRUE(certificate);
    BYTE stored[20];
    std::memset(stored, 0xAB, sizeof stored);
    CRYPT_HASH_BLOB blob = {sizeof stored, stored};
    ASSERT_TRUE(
        CertSetCertificateContextProperty(certificate.get(), CERT_SHA1_HASH_PROP_ID, 0, &blob));
    EXPECT_EQ(std::vector<std::uint8_t>(stored, stored + sizeof stored),
              pellavin::GetThumbprint(certificate.get()));
}

TEST(CertThumbprint, NoCertificateGivesNoBytes)
{
    EXPECT_TRUE(pellavin::GetThumbprint(nullptr).empty());
}

} // namespace
