/*
 * Finds embedded certificates by name and turns them into CryptoAPI contexts, either free-standing
 * or added to a store. The store makers open an empty memory store and pass each name through
 * AddFixture, which relies on FindFixture. Each failure is reported once, where it is met, and the
 * callers above it carry on with an empty result.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pellavin::test
{

const Fixture& FindFixture(const char* name)
{
    // Static because a reference to it is returned; its null data is what callers test for.
    static const Fixture missing = {"", nullptr, 0};
    for (std::size_t i = 0; i < kFixtureCount; ++i)
    {
        if (std::strcmp(kFixtures[i].name, name) == 0)
            return kFixtures[i];
    }
    ADD_FAILURE() << "no fixture named \"" << name << "\"";
    return missing;
}

const FixtureKey* FindFixtureKey(const char* name)
{
    for (std::size_t i = 0; i < kFixtureKeyCount; ++i)
    {
        if (std::strcmp(kFixtureKeys[i].name, name) == 0)
            return &kFixtureKeys[i];
    }
    return nullptr;
}

UniqueCert CreateFixtureContext(const char* name)
{
    const Fixture& fixture = FindFixture(name);
    if (!fixture.data)
        return UniqueCert();
    UniqueCert context(CertCreateCertificateContext(
        X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, fixture.data, static_cast<DWORD>(fixture.size)));
    EXPECT_TRUE(context) << name << ": not a certificate, error 0x" << std::hex << GetLastError();
    return context;
}

UniqueCert AddFixture(HCERTSTORE store, const char* name)
{
    const Fixture& fixture = FindFixture(name);
    // Looking up the name first makes an unknown one fail the test even when the store is null.
    if (!store || !fixture.data)
        return UniqueCert();
    PCCERT_CONTEXT added = nullptr;
    if (!CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                          fixture.data, static_cast<DWORD>(fixture.size),
                                          CERT_STORE_ADD_ALWAYS, &added))
    {
        ADD_FAILURE() << name << ": not added, error 0x" << std::hex << GetLastError();
        return UniqueCert();
    }
    return UniqueCert(added);
}

namespace
{

UniqueStore OpenMemoryStore()
{
    UniqueStore store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!store)
        ADD_FAILURE() << "no memory store, error 0x" << std::hex << GetLastError();
    return store;
}

} // namespace

UniqueStore MakeMemoryStore(std::initializer_list<const char*> names)
{
    UniqueStore store = OpenMemoryStore();
    // The returned context is dropped at once, since the store keeps its own. A name that fails
    // does not stop the ones after it, and an empty list gives an empty store.
    for (const char* name : names)
        AddFixture(store.get(), name);
    return store;
}

UniqueStore MakeMemoryStore(const std::vector<std::string>& names)
{
    UniqueStore store = OpenMemoryStore();
    for (const std::string& name : names)
        AddFixture(store.get(), name.c_str());
    return store;
}

} // namespace pellavin::test
