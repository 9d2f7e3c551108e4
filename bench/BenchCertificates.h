// Many distinct certificates, made in-process in seconds: one RSA key signs
// them all, each with its own serial number and subject, a mix of usages and,
// on about a third, a friendly name.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

namespace pellavin::bench
{

struct BenchCertificate
{
    std::vector<BYTE> der;
    std::wstring friendlyName; // empty: none
};

// Counts of what the made certificates carry, to print beside the figures.
struct CertificateMix
{
    int noUsageExtension = 0;
    int knownOnly[4] = {}; // by number of known identifiers, 1 to 3 (0 unused)
    int withUnknown = 0;   // at least one identifier that has no name
    int friendlyNames = 0;
};

// Makes count certificates into pool; false (with the error printed) when the
// key provider or an encoding fails.
bool MakeCertificates(int count, std::vector<BenchCertificate>& pool, CertificateMix& mix);

// Owns a store handle: closed in the destructor.
class MemoryStore
{
public:
    MemoryStore() = default;
    ~MemoryStore();
    MemoryStore(MemoryStore&& other) noexcept;
    MemoryStore& operator=(MemoryStore&& other) noexcept;
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

    HCERTSTORE get() const { return m_hStore; }

    // A new memory store with the first n certificates of pool, friendly names
    // set as properties; an empty store object when it cannot be made.
    static MemoryStore Fill(const std::vector<BenchCertificate>& pool, int n);

private:
    HCERTSTORE m_hStore = nullptr; // owned: closed in the destructor
};

} // namespace pellavin::bench
