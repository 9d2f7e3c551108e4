// The certificates that demo/make_certs.py makes at build time, embedded as
// byte arrays so that no test or tool needs a file path.
#pragma once

#include <cstddef>

namespace pellavin::test
{

// One DER-encoded X.509 certificate under its stable name (see make_certs.py).
struct Fixture
{
    const char* name;
    const unsigned char* data; // not owned: static storage
    std::size_t size;
};

// The private key of the fixture with the same name, as a PRIVATEKEYBLOB for
// CryptImportKey (RSA, key exchange).
struct FixtureKey
{
    const char* name;
    const unsigned char* blob; // not owned: static storage
    std::size_t size;
};

extern const Fixture kFixtures[];
extern const std::size_t kFixtureCount;
extern const FixtureKey kFixtureKeys[];
extern const std::size_t kFixtureKeyCount;

} // namespace pellavin::test
