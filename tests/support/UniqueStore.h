// Owns one handle to a certificate store.
//
// Traps of the API underneath:
// - CertCloseStore(store, 0) reports success while contexts of the store are
//   still alive: the store lives on until the last one is freed. Use
//   CloseStoreChecked (StoreHelpers.h) where a leak matters.
// - Never use CERT_CLOSE_STORE_FORCE_FLAG: it frees contexts that others hold.
// - Wine accepts a null store in CertEnumCertificatesInStore and CertCloseStore;
//   Windows may not. reset() never passes null.
#pragma once

#include <windows.h>
#include <wincrypt.h>

namespace pellavin::test
{

class UniqueStore
{
public:
    UniqueStore() = default;
    explicit UniqueStore(HCERTSTORE owned) noexcept : m_store(owned) {}
    ~UniqueStore() { reset(); }

    UniqueStore(UniqueStore&& other) noexcept : m_store(other.release()) {}
    UniqueStore& operator=(UniqueStore&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueStore(const UniqueStore&) = delete;
    UniqueStore& operator=(const UniqueStore&) = delete;

    HCERTSTORE get() const noexcept { return m_store; }
    explicit operator bool() const noexcept { return m_store != nullptr; }

    // Gives up ownership: the caller closes the result.
    HCERTSTORE release() noexcept
    {
        HCERTSTORE store = m_store;
        m_store = nullptr;
        return store;
    }

    void reset(HCERTSTORE owned = nullptr) noexcept
    {
        if (owned == m_store)
            return;
        if (m_store)
            CertCloseStore(m_store, 0);
        m_store = owned;
    }

private:
    HCERTSTORE m_store = nullptr; // owned: closed by reset()
};

} // namespace pellavin::test
