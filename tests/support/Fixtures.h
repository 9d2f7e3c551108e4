// Test certificates by name, as contexts and in memory stores.
#pragma once

#include "FixtureData.h"
#include "UniqueCert.h"
#include "UniqueStore.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace pellavin::test
{

// The fixture of that name; an unknown name fails the test and gives a fixture
// with no data.
const Fixture& FindFixture(const char* name);

// The private key made for that fixture, or null (no test failure) if it has none.
const FixtureKey* FindFixtureKey(const char* name);

// A context of the fixture outside any store of the caller's (CryptoAPI puts it
// in a store of its own), e.g. a preselection that matches no row.
UniqueCert CreateFixtureContext(const char* name);

// Adds the fixture to the store and returns the store's own context. Uses
// CERT_STORE_ADD_ALWAYS, so the same fixture may be added twice.
UniqueCert AddFixture(HCERTSTORE store, const char* name);

// A new memory store holding the named fixtures. Its enumeration order is not
// the order given here: take rows from EnumerationOrder (StoreHelpers.h).
UniqueStore MakeMemoryStore(std::initializer_list<const char*> names = {});
UniqueStore MakeMemoryStore(const std::vector<std::string>& names);

} // namespace pellavin::test
