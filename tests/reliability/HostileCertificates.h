// The odd and hostile certificates that tests/reliability/make_hostile_certs.py writes at
// build time, embedded like the ordinary fixtures. The script says what each
// one is; its DER is hand-written where openssl would refuse it.
#pragma once

#include "FixtureData.h"

namespace pellavin::test
{

extern const Fixture kHostileCertificates[];
extern const std::size_t kHostileCertificateCount;

} // namespace pellavin::test
