// Owns one reference to a certificate context.
//
// Traps of the API underneath:
// - CertEnumCertificatesInStore and CertFindCertificateInStore free the context
//   passed in as "previous". Never hand them a context a UniqueCert owns, and
//   wrap an enumerated context only through Duplicate().
// - CertFreeCertificateContext(NULL) is harmless, but a context freed twice is
//   not: reset() with the pointer already held does nothing.
// - A live context keeps its store's memory alive after CertCloseStore; a leak
//   check on that store fails until every UniqueCert of it is released.
#pragma once

#include <windows.h>
#include <wincrypt.h>

namespace pellavin::test
{

class UniqueCert
{
public:
    UniqueCert() = default;
    explicit UniqueCert(PCCERT_CONTEXT owned) noexcept : m_context(owned) {}
    ~UniqueCert() { reset(); }

    UniqueCert(UniqueCert&& other) noexcept : m_context(other.release()) {}
    UniqueCert& operator=(UniqueCert&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueCert(const UniqueCert&) = delete;
    UniqueCert& operator=(const UniqueCert&) = delete;

    // A new reference to a context the caller keeps (null gives an empty one).
    static UniqueCert Duplicate(PCCERT_CONTEXT borrowed) noexcept
    {
        return UniqueCert(borrowed ? CertDuplicateCertificateContext(borrowed) : nullptr);
    }

    PCCERT_CONTEXT get() const noexcept { return m_context; }
    explicit operator bool() const noexcept { return m_context != nullptr; }

    // Gives up ownership: the caller frees the result.
    PCCERT_CONTEXT release() noexcept
    {
        PCCERT_CONTEXT context = m_context;
        m_context = nullptr;
        return context;
    }

    void reset(PCCERT_CONTEXT owned = nullptr) noexcept
    {
        if (owned == m_context)
            return;
        if (m_context)
            CertFreeCertificateContext(m_context);
        m_context = owned;
    }

private:
    PCCERT_CONTEXT m_context = nullptr; // owned: freed by reset()
};

} // namespace pellavin::test
