// Store properties, enumeration order and the leak check.
#pragma once

#include "UniqueCert.h"
#include "UniqueStore.h"

#include <string>
#include <vector>

namespace pellavin::test
{

// Sets CERT_FRIENDLY_NAME_PROP_ID to the name with its terminating NUL.
bool SetFriendlyName(PCCERT_CONTEXT context, const wchar_t* name);

// Sets CERT_FRIENDLY_NAME_PROP_ID to exactly these bytes: an odd size or a
// name without its NUL, which a reader must not run past.
bool SetFriendlyNameBytes(PCCERT_CONTEXT context, const void* bytes, DWORD size);

// Sets CERT_ENHKEY_USAGE_PROP_ID to a usage record with no identifier, which
// no certificate extension can express: CertGetEnhancedKeyUsage then reports
// 0 identifiers with last error 0 ("valid for nothing") instead of
// CRYPT_E_NOT_FOUND ("no usage information").
bool SetEmptyUsageProperty(PCCERT_CONTEXT context);
// Sets CERT_ENHKEY_USAGE_PROP_ID to these identifiers, in this order: the usages
// then come from the property instead of the certificate's extension.
bool SetUsageProperty(PCCERT_CONTEXT context, const std::vector<std::string>& identifiers);

// Sets CERT_KEY_PROV_INFO_PROP_ID to name a key container of the enhanced RSA
// provider. Whether the key exists is not what a chooser checks.
bool SetKeyProvider(PCCERT_CONTEXT context, const std::wstring& container);

// The subjects (simple display names) in the order the store enumerates them,
// which is the order of the dialog's rows; never the order they were added in.
std::vector<std::string> EnumerationOrder(HCERTSTORE store);

// The store's certificates in enumeration order, each a reference of its own.
// Release them before a leak check on the store.
std::vector<UniqueCert> EnumerateCertificates(HCERTSTORE store);

// Closes the store with CERT_CLOSE_STORE_CHECK_FLAG: true when nothing else
// kept it alive. False (last error CRYPT_E_PENDING_CLOSE) means a context of
// it, or another handle to it (CertDuplicateStore), is still alive: close the
// test's own other handles first. The handle is closed either way, and the
// store itself goes with the last reference. Check the store that owns the
// contexts, not a collection over it.
bool CloseStoreChecked(UniqueStore&& store);

} // namespace pellavin::test
