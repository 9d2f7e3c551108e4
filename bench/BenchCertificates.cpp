/*
 * Signs a batch of certificates in memory and loads them into memory stores for the benchmark.
 * MakeCertificates creates one key, encodes the issuer names once, then for each index derives a
 * seed and draws from its bits the unit, issuer, usages, expiry and friendly name, so the same
 * count gives the same mix on each run. The signed bytes land in the pool; MemoryStore::Fill later
 * parses the first n of them into a store and attaches the friendly names, which are no part of
 * the signed data. Failures are printed where they occur and passed up.
 */
#include "BenchCertificates.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace pellavin::bench
{
namespace
{

const DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
// Signing dominates the making: under Wine 10,000 certificates take about 4 s
// with a 512-bit key and 14 s with a 1024-bit one. Nothing the dialog does
// looks at the key.
const DWORD kKeyBits = 512;

// Identifiers with a name in the dialog's purpose table, and ones without.
const char* const kKnownUsages[] = {
    "1.3.6.1.5.5.7.3.1",      // server authentication
    "1.3.6.1.5.5.7.3.2",      // client authentication
    "1.3.6.1.5.5.7.3.3",      // code signing
    "1.3.6.1.5.5.7.3.4",      // secure email
    "1.3.6.1.5.5.7.3.8",      // time stamping
    "1.3.6.1.4.1.311.20.2.2", // smart card logon
    "1.3.6.1.4.1.311.10.3.4", // encrypting file system
    "1.3.6.1.5.5.7.3.9",      // OCSP signing
};
const char* const kUnknownUsages[] = {
    "1.2.3.4.5",
    "1.3.6.1.4.1.99999.1",
};
const char* const kIssuers[] = {
    "CN=Pellavin Bench Root CA, O=Pellavin Bench, C=IE",
    "CN=Pellavin Bench Issuing CA 1, OU=Issuing, O=Pellavin Bench, C=IE",
    "CN=Pellavin Bench Issuing CA 2, OU=Issuing, O=Pellavin Bench, C=IE",
};

// FILETIME counts units of 100 ns, 10,000,000 to the second, so a day is 864,000,000,000 of them;
// ULL keeps the product out of 32-bit arithmetic, which it would overflow.
const ULONGLONG kTicksPerDay = 24ULL * 60 * 60 * 10000000;

// Reads the last error itself, so it has to come straight after the failed call, before another
// API call can replace the code.
void PrintError(const char* what)
{
    std::fprintf(stderr, "bench: %s failed, error 0x%08lx\n", what, GetLastError());
}

// Deterministic, so that every run lists the same mix.
uint32_t Scramble(uint32_t x)
{
    // Each step can be undone (shifts folded in with xor, odd multipliers modulo 2^32), so
    // different inputs give different seeds. Zero maps to zero; MakeCertificates passes i + 1 and
    // so starts at 1.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

class KeyProvider
{
public:
    KeyProvider() = default;
    ~KeyProvider()
    {
        // The key goes before the provider it lives in. Zero marks a handle that was not obtained,
        // so a Create that failed halfway releases just what it got.
        if (m_hKey != 0)
            CryptDestroyKey(m_hKey);
        if (m_hProv != 0)
            CryptReleaseContext(m_hProv, 0);
    }
    KeyProvider(const KeyProvider&) = delete;
    KeyProvider& operator=(const KeyProvider&) = delete;

    // A key in memory only: no container is left behind in the prefix.
    bool Create()
    {
        if (!CryptAcquireContextW(&m_hProv, nullptr, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                                  CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        {
            PrintError("CryptAcquireContext");
            return false;
        }
        // The upper 16 bits of the flags carry the key length: 512 << 16 is 0x02000000. The key
        // becomes the provider's AT_SIGNATURE key, which is how the export below and the later
        // signing find it without m_hKey.
        if (!CryptGenKey(m_hProv, AT_SIGNATURE, kKeyBits << 16, &m_hKey))
        {
            PrintError("CryptGenKey");
            return false;
        }
        DWORD size = 0;
        if (!CryptExportPublicKeyInfo(m_hProv, AT_SIGNATURE, X509_ASN_ENCODING, nullptr, &size))
        {
            PrintError("CryptExportPublicKeyInfo");
            return false;
        }
        // The structure comes first in this buffer and its pointers lead to data further on in the
        // same buffer, so the bytes must stay where they are once filled.
        m_publicKey.resize(size);
        if (!CryptExportPublicKeyInfo(m_hProv, AT_SIGNATURE, X509_ASN_ENCODING,
                                      reinterpret_cast<PCERT_PUBLIC_KEY_INFO>(m_publicKey.data()),
                                      &size))
        {
            PrintError("CryptExportPublicKeyInfo");
            return false;
        }
        return true;
    }

    HCRYPTPROV provider() const { return m_hProv; }
    const CERT_PUBLIC_KEY_INFO* publicKey() const
    {
        return reinterpret_cast<const CERT_PUBLIC_KEY_INFO*>(m_publicKey.data());
    }

private:
    HCRYPTPROV m_hProv = 0; // owned: released in the destructor
    HCRYPTKEY m_hKey = 0;   // owned: destroyed in the destructor
    std::vector<BYTE> m_publicKey;
};

bool EncodeName(const std::string& text, std::vector<BYTE>& encoded)
{
    DWORD size = 0;
    if (!CertStrToNameA(X509_ASN_ENCODING, text.c_str(), CERT_X500_NAME_STR, nullptr, nullptr,
                        &size, nullptr))
    {
        PrintError("CertStrToName");
        return false;
    }
    encoded.resize(size);
    if (!CertStrToNameA(X509_ASN_ENCODING, text.c_str(), CERT_X500_NAME_STR, nullptr,
                        encoded.data(), &size, nullptr))
    {
        PrintError("CertStrToName");
        return false;
    }
    encoded.resize(size);
    return true;
}

bool EncodeUsages(const std::vector<const char*>& usages, std::vector<BYTE>& encoded)
{
    CERT_ENHKEY_USAGE usage = {};
    usage.cUsageIdentifier = static_cast<DWORD>(usages.size());
    usage.rgpszUsageIdentifier = const_cast<LPSTR*>(usages.data());
    DWORD size = 0;
    if (!CryptEncodeObject(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, &usage, nullptr, &size))
    {
        PrintError("CryptEncodeObject(usage)");
        return false;
    }
    encoded.resize(size);
    if (!CryptEncodeObject(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, &usage, encoded.data(),
                           &size))
    {
        PrintError("CryptEncodeObject(usage)");
        return false;
    }
    encoded.resize(size);
    return true;
}

// The usage identifiers of certificate i, in certificate order; counts the mix.
// About a fifth have no usage extension, most name one to three known
// purposes, and about one in six lists an identifier without a name.
bool ChooseUsages(uint32_t seed, std::vector<const char*>& usages, CertificateMix& mix)
{
    usages.clear();
    // Of 20 kinds, 0 to 3 have no extension, 4 to 8 name one known purpose, 9 to 13 two, 14 to 16
    // three, and 17 to 19 include an unknown one. Seed 110 gives kind 10, so two purposes: 110 /
    // 20 is 5, which picks entries 5 and (5 + 3) % 8 = 0, smart card logon and server
    // authentication.
    const uint32_t kind = seed % 20;
    const size_t knownCount = sizeof(kKnownUsages) / sizeof(kKnownUsages[0]);
    // A step of 3 shares no factor with the 8 entries, so k from 0 to 2 yields three different
    // purposes. With 3 or 6 entries it would repeat one.
    const auto known = [&](int k) { return kKnownUsages[(seed / 20 + 3 * k) % knownCount]; };
    if (kind < 4)
    {
        ++mix.noUsageExtension;
        return false;
    }
    if (kind < 17)
    {
        const int n = kind < 9 ? 1 : kind < 14 ? 2 : 3;
        for (int k = 0; k < n; ++k)
            usages.push_back(known(k));
        ++mix.knownOnly[n];
        return true;
    }
    const char* unknown = kUnknownUsages[(seed / 7) % 2];
    if (kind == 17)
        usages = {unknown};
    else if (kind == 18)
        usages = {known(0), unknown};
    else
        usages = {known(0), unknown, known(1)};
    ++mix.withUnknown;
    return true;
}

FILETIME AddDays(const FILETIME& start, ULONGLONG days)
{
    ULARGE_INTEGER value;
    value.LowPart = start.dwLowDateTime;
    value.HighPart = start.dwHighDateTime;
    value.QuadPart += days * kTicksPerDay;
    FILETIME result;
    result.dwLowDateTime = value.LowPart;
    result.dwHighDateTime = value.HighPart;
    return result;
}

} // namespace

// count must not be negative, since reserve would throw on the converted value. The counts are
// added to what mix already holds, and on a failure after the clear the pool keeps the
// certificates made so far.
bool MakeCertificates(int count, std::vector<BenchCertificate>& pool, CertificateMix& mix)
{
    KeyProvider key;
    if (!key.Create())
        return false;

    std::vector<std::vector<BYTE>> issuers;
    for (const char* issuer : kIssuers)
    {
        issuers.emplace_back();
        if (!EncodeName(issuer, issuers.back()))
            return false;
    }

    const SYSTEMTIME from = {2024, 1, 1, 1, 0, 0, 0, 0};
    FILETIME notBefore;
    SystemTimeToFileTime(&from, &notBefore);
    // Used twice, inside the certificate and for the signing itself, so both name the same
    // algorithm. SHA-256 is about the limit for the 512-bit key: 51 bytes of digest structure plus
    // 11 of padding take 62 of its 64 bytes.
    CRYPT_ALGORITHM_IDENTIFIER signature = {};
    signature.pszObjId = const_cast<LPSTR>(szOID_RSA_SHA256RSA);

    pool.clear();
    pool.reserve(static_cast<size_t>(count));
    std::vector<BYTE> subject;
    std::vector<BYTE> usageValue;
    std::vector<const char*> usages;
    char name[160];
    for (int i = 0; i < count; ++i)
    {
        const uint32_t seed = Scramble(static_cast<uint32_t>(i) + 1);
        std::snprintf(name, sizeof(name),
                      "CN=Bench Person %05d, OU=Unit %d, O=Pellavin Bench, C=IE", i,
                      static_cast<int>(seed % 37));
        if (!EncodeName(name, subject))
            return false;

        // Little-endian, high byte below 0x80: a positive number, unique per i.
        const BYTE serial[8] = {static_cast<BYTE>(i),
                                static_cast<BYTE>(i >> 8),
                                static_cast<BYTE>(i >> 16),
                                static_cast<BYTE>(seed),
                                static_cast<BYTE>(seed >> 8),
                                static_cast<BYTE>(seed >> 16),
                                0x5A,
                                0x1C};

        CERT_EXTENSION extension = {};
        const bool hasUsages = ChooseUsages(seed, usages, mix);
        if (hasUsages)
        {
            if (!EncodeUsages(usages, usageValue))
                return false;
            extension.pszObjId = const_cast<LPSTR>(szOID_ENHANCED_KEY_USAGE);
            extension.Value.cbData = static_cast<DWORD>(usageValue.size());
            extension.Value.pbData = usageValue.data();
        }

        // CERT_INFO stores pointers, not copies: serial, subject, issuer, usageValue, extension
        // and the key's buffer must all stay unchanged until the signing call below has returned.
        CERT_INFO info = {};
        info.dwVersion = CERT_V3;
        info.SerialNumber.cbData = sizeof(serial);
        info.SerialNumber.pbData = const_cast<BYTE*>(serial);
        info.SignatureAlgorithm = signature;
        std::vector<BYTE>& issuer = issuers[seed % issuers.size()];
        info.Issuer.cbData = static_cast<DWORD>(issuer.size());
        info.Issuer.pbData = issuer.data();
        info.NotBefore = notBefore;
        // Spread over about four years, so that the dates differ.
        info.NotAfter = AddDays(notBefore, 365 + (seed >> 8) % 1461);
        info.Subject.cbData = static_cast<DWORD>(subject.size());
        info.Subject.pbData = subject.data();
        info.SubjectPublicKeyInfo = *key.publicKey();
        info.cExtension = hasUsages ? 1 : 0;
        info.rgExtension = hasUsages ? &extension : nullptr;

        // Room for any of these certificates at once: the size query would
        // sign as well, doubling the time.
        BenchCertificate certificate;
        certificate.der.resize(2048);
        // In: the room available; out: the bytes written. A certificate longer than 2048 bytes
        // makes the call fail, and with it the whole batch.
        DWORD size = static_cast<DWORD>(certificate.der.size());
        if (!CryptSignAndEncodeCertificate(key.provider(), AT_SIGNATURE, X509_ASN_ENCODING,
                                           X509_CERT_TO_BE_SIGNED, &info, &signature, nullptr,
                                           certificate.der.data(), &size))
        {
            PrintError("CryptSignAndEncodeCertificate");
            return false;
        }
        certificate.der.resize(size);

        // The top byte, 0 to 255, is divisible by 3 in 86 of 256 cases. The name is kept beside
        // the encoding because it becomes a store property in Fill.
        if ((seed >> 24) % 3 == 0)
        {
            wchar_t friendly[64];
            std::swprintf(friendly, sizeof(friendly) / sizeof(friendly[0]), L"Bench key %05d", i);
            certificate.friendlyName = friendly;
            ++mix.friendlyNames;
        }
        pool.push_back(std::move(certificate));
    }
    return true;
}

MemoryStore::~MemoryStore()
{
    // With flag 0, contexts that others still hold stay valid after the close.
    if (m_hStore != nullptr)
        CertCloseStore(m_hStore, 0);
}

MemoryStore::MemoryStore(MemoryStore&& other) noexcept : m_hStore(other.m_hStore)
{
    other.m_hStore = nullptr;
}

MemoryStore& MemoryStore::operator=(MemoryStore&& other) noexcept
{
    if (this != &other)
    {
        if (m_hStore != nullptr)
            CertCloseStore(m_hStore, 0);
        m_hStore = other.m_hStore;
        other.m_hStore = nullptr;
    }
    return *this;
}

// n above the pool size is cut to it, and n of 0 or less gives an open store with nothing in it,
// unlike the null handle that reports failure.
MemoryStore MemoryStore::Fill(const std::vector<BenchCertificate>& pool, int n)
{
    MemoryStore store;
    store.m_hStore =
        CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr);
    if (store.m_hStore == nullptr)
    {
        PrintError("CertOpenStore");
        return store;
    }
    for (int i = 0; i < n && i < static_cast<int>(pool.size()); ++i)
    {
        const BenchCertificate& certificate = pool[static_cast<size_t>(i)];
        PCCERT_CONTEXT added = nullptr;
        if (!CertAddEncodedCertificateToStore(store.m_hStore, kEncoding, certificate.der.data(),
                                              static_cast<DWORD>(certificate.der.size()),
                                              CERT_STORE_ADD_ALWAYS, &added))
        {
            PrintError("CertAddEncodedCertificateToStore");
            // Returning a fresh object lets the local one close the partly filled store on the way
            // out.
            return MemoryStore();
        }
        if (!certificate.friendlyName.empty())
        {
            CRYPT_DATA_BLOB blob;
            // The property's length is in bytes and includes the terminator: "Bench key 00012" has
            // 15 characters, so 16 * 2 = 32 bytes.
            blob.cbData =
                static_cast<DWORD>((certificate.friendlyName.size() + 1) * sizeof(wchar_t));
            blob.pbData =
                reinterpret_cast<BYTE*>(const_cast<wchar_t*>(certificate.friendlyName.c_str()));
            if (!CertSetCertificateContextProperty(added, CERT_FRIENDLY_NAME_PROP_ID, 0, &blob))
                PrintError("CertSetCertificateContextProperty");
        }
        // added is a reference of our own, apart from the store's, and has to be given back for
        // each certificate.
        CertFreeCertificateContext(added);
    }
    return store;
}

} // namespace pellavin::bench
