/*
 * Writes certificate properties in the shapes tests need, lists a store's contents and closes a
 * store while checking for other references. The setters build the structure of one property and
 * hand it to CertSetCertificateContextProperty, whose failure comes back as false. The friendly
 * name as text and the empty usage record go through the more general setter beside them.
 * EnumerationOrder reads its names through the references of EnumerateCertificates and frees them
 * before it returns.
 */
#include "StoreHelpers.h"

#include "CertFacts.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace pellavin::test
{

bool SetFriendlyName(PCCERT_CONTEXT context, const wchar_t* name)
{
    // Bytes, not characters: L"bob" gives (3 + 1) * 2 = 8.
    const DWORD size = static_cast<DWORD>((std::wcslen(name) + 1) * sizeof(wchar_t));
    return SetFriendlyNameBytes(context, name, size);
}

bool SetFriendlyNameBytes(PCCERT_CONTEXT context, const void* bytes, DWORD size)
{
    CRYPT_DATA_BLOB blob = {size, static_cast<BYTE*>(const_cast<void*>(bytes))};
    return CertSetCertificateContextProperty(context, CERT_FRIENDLY_NAME_PROP_ID, 0, &blob) !=
           FALSE;
}

bool SetUsageProperty(PCCERT_CONTEXT context, const std::vector<std::string>& identifiers)
{
    std::vector<LPSTR> texts;
    for (const std::string& identifier : identifiers)
        texts.push_back(const_cast<LPSTR>(identifier.c_str()));
    CERT_ENHKEY_USAGE usage = {static_cast<DWORD>(texts.size()),
                               texts.empty() ? nullptr : texts.data()};
    DWORD size = 0;
    // The first call only reports the room needed. The second writes the record and may lower
    // `size`, so the blob takes `size` and not encoded.size().
    if (!CryptEncodeObject(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, &usage, nullptr, &size))
        return false;
    std::vector<BYTE> encoded(size);
    if (!CryptEncodeObject(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, &usage, encoded.data(),
                           &size))
        return false;
    CRYPT_DATA_BLOB blob = {size, encoded.data()};
    return CertSetCertificateContextProperty(context, CERT_ENHKEY_USAGE_PROP_ID, 0, &blob) != FALSE;
}

bool SetEmptyUsageProperty(PCCERT_CONTEXT context)
{
    return SetUsageProperty(context, {});
}

bool SetKeyProvider(PCCERT_CONTEXT context, const std::wstring& container)
{
    // CRYPT_KEY_PROV_INFO wants writable strings, so it points into local copies that live until
    // the call returns.
    std::wstring name = container;
    std::wstring provider = MS_ENHANCED_PROV_W;
    CRYPT_KEY_PROV_INFO info = {};
    info.pwszContainerName = &name[0];
    info.pwszProvName = &provider[0];
    info.dwProvType = PROV_RSA_FULL;
    info.dwKeySpec = AT_KEYEXCHANGE;
    return CertSetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, 0, &info) !=
           FALSE;
}

std::vector<UniqueCert> EnumerateCertificates(HCERTSTORE store)
{
    std::vector<UniqueCert> certificates;
    if (!store)
        return certificates;
    // The enumeration owns `current` and frees it at the next call.
    PCCERT_CONTEXT current = nullptr;
    // A reference of our own is needed because the next call frees `current`.
    while ((current = CertEnumCertificatesInStore(store, current)) != nullptr)
        certificates.push_back(UniqueCert::Duplicate(current));
    return certificates;
}

std::vector<std::string> EnumerationOrder(HCERTSTORE store)
{
    std::vector<std::string> subjects;
    for (const UniqueCert& certificate : EnumerateCertificates(store))
        subjects.push_back(SubjectName(certificate.get()));
    return subjects;
}

bool CloseStoreChecked(UniqueStore&& store)
{
    // Ownership leaves the caller's object here, so it is empty on every return.
    HCERTSTORE handle = store.release();
    if (!handle)
    {
        ADD_FAILURE() << "leak check on no store";
        return false;
    }
    // A marker, so that a CRYPT_E_PENDING_CLOSE left by an earlier call is not taken for this
    // one's.
    SetLastError(0xdeadbeef);
    if (CertCloseStore(handle, CERT_CLOSE_STORE_CHECK_FLAG))
        return true;
    const DWORD error = GetLastError();
    EXPECT_EQ(static_cast<DWORD>(CRYPT_E_PENDING_CLOSE), error)
        << "CertCloseStore failed for another reason";
    return false;
}

} // namespace pellavin::test
