// Certificates made while a test runs, from fields it chooses (for the seeded
// random test and the large store), encoded by CryptoAPI. The signature is a
// dummy: nothing verifies it when a certificate is listed.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

namespace pellavin::test
{

struct NameFields
{
    bool empty = false;      // the empty name, no attribute at all
    std::wstring commonName; // otherwise one CN, UTF8String; may hold NULs
};

// A subject public key as the certificate holds it.
struct PublicKeyFields
{
    std::string algorithm;        // identifier, e.g. szOID_RSA_RSA; empty: the default key
    std::vector<BYTE> parameters; // DER of the algorithm's parameters; empty: none
    std::vector<BYTE> key;        // the bits of subjectPublicKey
};

struct CertificateFields
{
    NameFields subject;
    NameFields issuer;
    std::vector<BYTE> serial;  // little-endian, as CRYPT_INTEGER_BLOB holds it
    SYSTEMTIME notBefore = {}; // UTC; wYear 0: 1 January 2020
    SYSTEMTIME notAfter = {};  // UTC; CryptoAPI picks UTCTime for 1950-2049
    bool usageExtension = false;
    std::vector<std::string> usages; // the extension's identifiers, in order
    PublicKeyFields publicKey;       // without an algorithm: a P-256 key
};

// The DER of the certificate, or no bytes (and a test failure) when CryptoAPI
// cannot encode it.
std::vector<BYTE> EncodeCertificate(const CertificateFields& fields);

// Encodes the certificate and adds it to the store as it is, even beside a
// twin; false when the store refuses it.
bool AddEncodedCertificate(HCERTSTORE store, const CertificateFields& fields);

} // namespace pellavin::test
