// Seeds the local machine's "My" store with the demo certificates that the
// host program lists, or empties that store:
//     seed_store          replace an earlier demo set with this build's
//     seed_store --clear  remove every certificate of the store
// It touches no other store; run it in the project's own Wine prefix only.
#include "FixtureData.h"
#include "UniqueCert.h"
#include "UniqueStore.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using pellavin::test::FixtureKey;
using pellavin::test::UniqueCert;
using pellavin::test::UniqueStore;

namespace
{

struct DemoCertificate
{
    const char* fixture;
    const wchar_t* friendlyName; // null: none
};

const DemoCertificate kDemoSet[] = {
    {"demo-web", L"My web server"}, // server auth; private key
    {"demo-person", nullptr},       // client auth; private key
    {"demo-codesign", nullptr},     // code signing; private key
    {"demo-email", nullptr},        // secure email
    {"demo-multi", nullptr},        // four purposes, one in no table
    {"demo-expired", nullptr},      // ended in 2020
    {"demo-no-usage", nullptr},     // no usage information
    {"demo-utf8", nullptr},         // non-ASCII subject
    {"demo-timestamp", nullptr},    // time stamping
    {"demo-smartcard", nullptr},    // smart card logon, client auth
};

// Every demo certificate is issued by it: that is how an earlier build's demo
// set (other keys, other bytes) is recognised.
const char* const kDemoIssuer = "demo-ca";

const wchar_t* const kProvider = MS_ENHANCED_PROV_W;
const DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// Owns a key provider handle.
class UniqueProvider
{
public:
    UniqueProvider() = default;
    ~UniqueProvider()
    {
        if (m_provider)
            CryptReleaseContext(m_provider, 0);
    }
    UniqueProvider(const UniqueProvider&) = delete;
    UniqueProvider& operator=(const UniqueProvider&) = delete;

    HCRYPTPROV get() const { return m_provider; }
    // For the out parameter of CryptAcquireContext; only while empty.
    HCRYPTPROV* out() { return &m_provider; }

private:
    HCRYPTPROV m_provider = 0; // owned: released in the destructor
};

// Owns a key handle (not the key in its container).
class UniqueKey
{
public:
    UniqueKey() = default;
    ~UniqueKey()
    {
        if (m_key)
            CryptDestroyKey(m_key);
    }
    UniqueKey(const UniqueKey&) = delete;
    UniqueKey& operator=(const UniqueKey&) = delete;

    HCRYPTKEY* out() { return &m_key; }

private:
    HCRYPTKEY m_key = 0; // owned: destroyed in the destructor
};

const pellavin::test::Fixture* FindFixture(const char* name)
{
    for (std::size_t i = 0; i < pellavin::test::kFixtureCount; ++i)
    {
        if (std::strcmp(pellavin::test::kFixtures[i].name, name) == 0)
            return &pellavin::test::kFixtures[i];
    }
    return nullptr;
}

const FixtureKey* FindKey(const char* name)
{
    for (std::size_t i = 0; i < pellavin::test::kFixtureKeyCount; ++i)
    {
        if (std::strcmp(pellavin::test::kFixtureKeys[i].name, name) == 0)
            return &pellavin::test::kFixtureKeys[i];
    }
    return nullptr;
}

std::string Utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size) - 1);
    return utf8;
}

// The subject's display name in UTF-8, for the console of a Linux host.
std::string Subject(PCCERT_CONTEXT context)
{
    wchar_t name[256] = {};
    CertGetNameStringW(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
    return Utf8(name);
}

std::wstring ContainerName(const char* fixture)
{
    std::wstring name = L"Pellavin demo ";
    for (const char* c = fixture; *c; ++c)
        name += static_cast<wchar_t>(*c);
    return name;
}

// The keys live in the user's key set, though the certificates are the
// machine's: Wine's CryptAcquireCertificatePrivateKey fails
// (CRYPT_E_NO_KEY_PROPERTY) for a key whose CRYPT_KEY_PROV_INFO names
// CRYPT_MACHINE_KEYSET, while it finds one of the user's. Windows accepts both.
const DWORD kKeySet = 0;

void DeleteContainer(const std::wstring& container, DWORD keySet)
{
    HCRYPTPROV unused = 0; // CRYPT_DELETEKEYSET hands back no handle
    CryptAcquireContextW(&unused, container.c_str(), kProvider, PROV_RSA_FULL,
                         CRYPT_DELETEKEYSET | keySet);
}

// Imports the key into a machine container of its own, then points the
// certificate at it (CERT_KEY_PROV_INFO_PROP_ID). An empty result means done.
std::string AttachKey(PCCERT_CONTEXT context, const char* fixture, const FixtureKey& key)
{
    std::wstring container = ContainerName(fixture);
    DeleteContainer(container, kKeySet); // an earlier build's key would not match
    UniqueProvider provider;
    if (!CryptAcquireContextW(provider.out(), container.c_str(), kProvider, PROV_RSA_FULL,
                              CRYPT_NEWKEYSET | kKeySet))
        return "no key container, error " + std::to_string(GetLastError());
    UniqueKey imported;
    if (!CryptImportKey(provider.get(), key.blob, static_cast<DWORD>(key.size), 0, 0,
                        imported.out()))
        return "key not imported, error " + std::to_string(GetLastError());

    DWORD size = 0;
    if (!CryptExportPublicKeyInfo(provider.get(), AT_KEYEXCHANGE, X509_ASN_ENCODING, nullptr,
                                  &size))
        return "no public key, error " + std::to_string(GetLastError());
    std::vector<DWORD> buffer((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* publicKey = reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(buffer.data());
    if (!CryptExportPublicKeyInfo(provider.get(), AT_KEYEXCHANGE, X509_ASN_ENCODING, publicKey,
                                  &size))
        return "no public key, error " + std::to_string(GetLastError());
    if (!CertComparePublicKeyInfo(X509_ASN_ENCODING, &context->pCertInfo->SubjectPublicKeyInfo,
                                  publicKey))
        return "the key does not belong to the certificate";

    std::wstring providerName = kProvider;
    CRYPT_KEY_PROV_INFO info = {};
    info.pwszContainerName = &container[0];
    info.pwszProvName = &providerName[0];
    info.dwProvType = PROV_RSA_FULL;
    info.dwFlags = kKeySet;
    info.dwKeySpec = AT_KEYEXCHANGE;
    if (!CertSetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, 0, &info))
        return "key property not set, error " + std::to_string(GetLastError());
    return std::string();
}

// Whether the certificate's key can be had the way a program asks for it; an
// empty result means yes.
std::string KeyProblem(PCCERT_CONTEXT context)
{
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE handle = 0;
    DWORD keySpec = 0;
    BOOL mustFree = FALSE;
    if (!CryptAcquireCertificatePrivateKey(context, 0, nullptr, &handle, &keySpec, &mustFree))
        return "CryptAcquireCertificatePrivateKey failed, error " + std::to_string(GetLastError());
    if (mustFree)
        CryptReleaseContext(handle, 0);
    if (keySpec != AT_KEYEXCHANGE)
        return "key of type " + std::to_string(keySpec) + ", not key exchange";
    return std::string();
}

// Deletes the store's certificates for which `doomed` holds; returns how many.
template <typename Predicate> int DeleteCertificates(HCERTSTORE store, Predicate doomed)
{
    // Collected first: deleting while enumerating would disturb the walk.
    std::vector<UniqueCert> victims;
    PCCERT_CONTEXT current = nullptr; // owned by the enumeration
    while ((current = CertEnumCertificatesInStore(store, current)) != nullptr)
    {
        if (doomed(current))
            victims.push_back(UniqueCert::Duplicate(current));
    }
    int deleted = 0;
    for (UniqueCert& victim : victims)
    {
        // Frees the context handed in, even when it fails.
        if (CertDeleteCertificateFromStore(victim.release()))
            ++deleted;
        else
            std::fprintf(stderr, "seed_store: a certificate was not deleted, error 0x%08lx\n",
                         GetLastError());
    }
    // Without it Wine forgets the deletions when the store closes (additions
    // are kept either way).
    if (deleted != 0 && !CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr))
        std::fprintf(stderr, "seed_store: deletions not committed, error 0x%08lx\n",
                     GetLastError());
    return deleted;
}

UniqueStore OpenMyStore()
{
    UniqueStore store(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"My"));
    if (!store)
        std::fprintf(stderr, "seed_store: LocalMachine\\My not opened, error 0x%08lx\n",
                     GetLastError());
    return store;
}

int Clear()
{
    UniqueStore store = OpenMyStore();
    if (!store)
        return 1;
    const int deleted = DeleteCertificates(store.get(), [](PCCERT_CONTEXT) { return true; });
    for (const DemoCertificate& demo : kDemoSet)
    {
        if (!FindKey(demo.fixture))
            continue;
        // Also where an earlier build of this tool put them.
        DeleteContainer(ContainerName(demo.fixture), kKeySet);
        DeleteContainer(ContainerName(demo.fixture), CRYPT_MACHINE_KEYSET);
    }
    std::printf("LocalMachine\\My: %d certificates removed, demo key containers deleted\n",
                deleted);
    return 0;
}

// Removes the certificates of the demo issuer; -1 when the store cannot be opened.
int RemoveEarlierDemoSet()
{
    const pellavin::test::Fixture* issuerData = FindFixture(kDemoIssuer);
    UniqueCert issuer;
    if (issuerData)
        issuer.reset(CertCreateCertificateContext(kEncoding, issuerData->data,
                                                  static_cast<DWORD>(issuerData->size)));
    UniqueStore store = OpenMyStore();
    if (!issuer || !store)
        return -1;
    return DeleteCertificates(store.get(),
                              [&](PCCERT_CONTEXT context)
                              {
                                  return CertCompareCertificateName(
                                             X509_ASN_ENCODING, &context->pCertInfo->Issuer,
                                             &issuer.get()->pCertInfo->Subject) != FALSE;
                              });
}

// Adds one demo certificate with its friendly name and key; the number of
// problems, each printed.
int AddDemoCertificate(HCERTSTORE store, const DemoCertificate& demo)
{
    const pellavin::test::Fixture* fixture = FindFixture(demo.fixture);
    PCCERT_CONTEXT context = nullptr;
    if (!fixture || !CertAddEncodedCertificateToStore(store, kEncoding, fixture->data,
                                                      static_cast<DWORD>(fixture->size),
                                                      CERT_STORE_ADD_REPLACE_EXISTING, &context))
    {
        std::printf("  %s NOT added, error 0x%08lx\n", demo.fixture, GetLastError());
        return 1;
    }
    UniqueCert stored(context); // the store's context: properties set on it persist
    int problems = 0;
    std::string notes;
    if (demo.friendlyName)
    {
        CRYPT_DATA_BLOB name = {
            static_cast<DWORD>((std::wcslen(demo.friendlyName) + 1) * sizeof(wchar_t)),
            reinterpret_cast<BYTE*>(const_cast<wchar_t*>(demo.friendlyName))};
        if (CertSetCertificateContextProperty(stored.get(), CERT_FRIENDLY_NAME_PROP_ID, 0, &name))
            notes += ", friendly name \"" + Utf8(demo.friendlyName) + "\"";
        else
        {
            notes += ", friendly name NOT set";
            ++problems;
        }
    }
    if (const FixtureKey* key = FindKey(demo.fixture))
    {
        std::string why = AttachKey(stored.get(), demo.fixture, *key);
        if (why.empty())
            why = KeyProblem(stored.get());
        notes += why.empty() ? ", private key attached" : ", private key NOT attached: " + why;
        problems += why.empty() ? 0 : 1;
    }
    std::printf("  added %-16s %s%s\n", demo.fixture, Subject(stored.get()).c_str(), notes.c_str());
    return problems;
}

int Seed()
{
    // Removed through a handle of its own: under Wine, deleting and re-adding
    // the same certificates through one handle loses the additions when it
    // closes.
    const int replaced = RemoveEarlierDemoSet();
    if (replaced < 0)
        return 1;
    std::printf("LocalMachine\\My: %d earlier demo certificates removed\n", replaced);

    UniqueStore store = OpenMyStore();
    if (!store)
        return 1;
    int problems = 0;
    for (const DemoCertificate& demo : kDemoSet)
        problems += AddDemoCertificate(store.get(), demo);
    std::printf("LocalMachine\\My: %zu demo certificates, %d problems\n",
                sizeof kDemoSet / sizeof kDemoSet[0], problems);
    return problems == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool clear = argc == 2 && std::strcmp(argv[1], "--clear") == 0;
    if (argc > 2 || (argc == 2 && !clear))
    {
        std::fprintf(stderr, "usage: seed_store [--clear]\n");
        return 2;
    }
    return clear ? Clear() : Seed();
}
