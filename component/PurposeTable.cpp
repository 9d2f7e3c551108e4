/*
 * Turns an enhanced-key-usage identifier into the string-table number of its readable name, from
 * one constant table that also fixes the order callers see when they walk it. Narrow identifiers
 * go through a binary search over a sorted index of pointers, built on the first narrow lookup;
 * wide ones walk the table row by row. Both paths accept only an identical text and answer 0 for
 * anything else, so a change to the matching rule in one has to be made in the other.
 */
#include "PurposeTable.h"

#include "resource.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace pellavin
{
namespace
{

// The order here is what GetPurposeTable hands out, so moving a row changes what walking callers
// see. Narrow lookups don't depend on it, as they sort pointers of their own. No row may use
// string number 0, which means "no name".
const PurposeRow kPurposeRows[] = {
    {"1.3.6.1.5.5.7.3.1", IDS_PURPOSE_SERVER_AUTH},
    {"1.3.6.1.5.5.7.3.2", IDS_PURPOSE_CLIENT_AUTH},
    {"1.3.6.1.5.5.7.3.3", IDS_PURPOSE_CODE_SIGNING},
    {"1.3.6.1.5.5.7.3.4", IDS_PURPOSE_SECURE_EMAIL},
    {"1.3.6.1.5.5.7.3.8", IDS_PURPOSE_TIME_STAMPING},
    {"1.3.6.1.5.5.7.3.9", IDS_PURPOSE_OCSP_SIGNING},
    {"1.3.6.1.5.5.7.48.1.5", IDS_PURPOSE_OCSP_NOCHECK},
    {"1.3.6.1.5.5.7.48.1.2", IDS_PURPOSE_OCSP_NONCE},
    {"1.3.6.1.4.1.311.2.2.1", IDS_PURPOSE_MS_TRUST_LIST_SIGNING},
    {"1.3.6.1.4.1.311.10.3.1", IDS_PURPOSE_MS_CTL_SIGNING},
    {"1.3.6.1.4.1.311.10.3.2", IDS_PURPOSE_MS_TIME_STAMPING},
    {"1.3.6.1.4.1.311.10.3.3", IDS_PURPOSE_MS_SERVER_GATED_CRYPTO},
    {"2.16.840.1.113730.4.1", IDS_PURPOSE_NS_SERVER_GATED_CRYPTO},
    {"1.3.6.1.5.5.7.3.5", IDS_PURPOSE_IPSEC_END_SYSTEM},
    {"1.3.6.1.5.5.7.3.6", IDS_PURPOSE_IPSEC_TUNNEL},
    {"1.3.6.1.5.5.7.3.7", IDS_PURPOSE_IPSEC_USER},
    {"1.3.6.1.4.1.311.10.3.4", IDS_PURPOSE_EFS},
    {"1.3.6.1.4.1.311.10.3.5", IDS_PURPOSE_DRIVER_VERIFICATION},
    {"1.3.6.1.4.1.311.10.3.6", IDS_PURPOSE_COMPONENT_VERIFICATION},
    {"1.3.6.1.4.1.311.10.3.7", IDS_PURPOSE_OEM_COMPONENT_VERIFICATION},
    {"1.3.6.1.4.1.311.10.3.8", IDS_PURPOSE_EMBEDDED_COMPONENT_VERIFICATION},
    {"1.3.6.1.4.1.311.10.6.1", IDS_PURPOSE_LICENSES},
    {"1.3.6.1.4.1.311.10.6.2", IDS_PURPOSE_LICENSE_SERVER},
    {"1.3.6.1.4.1.311.20.2.2", IDS_PURPOSE_SMARTCARD_LOGON},
    {"1.3.6.1.4.1.311.61.1.1", IDS_PURPOSE_KERNEL_MODE_CODE_SIGNING},
    {"1.3.6.1.4.1.311.10.5.1", IDS_PURPOSE_DRM},
    {"1.3.6.1.4.1.311.10.5.2", IDS_PURPOSE_MS_DRM_EKU},
    {"1.3.6.1.4.1.311.10.3.10", IDS_PURPOSE_QUALIFIED_SUBORDINATION},
    {"1.3.6.1.4.1.311.10.3.11", IDS_PURPOSE_KEY_RECOVERY},
    {"1.3.6.1.4.1.311.10.3.12", IDS_PURPOSE_DOCUMENT_SIGNING},
    {"1.3.6.1.5.5.8.2.2", IDS_PURPOSE_IPSEC_IKE_INTERMEDIATE},
    {"1.3.6.1.4.1.311.10.3.4.1", IDS_PURPOSE_EFS_RECOVERY},
    {"1.3.6.1.4.1.311.10.3.9", IDS_PURPOSE_ROOT_LIST_SIGNER},
    {"1.3.6.1.4.1.311.10.12.1", IDS_PURPOSE_ANY_APPLICATION_POLICY},
    {"1.3.6.1.4.1.311.21.19", IDS_PURPOSE_DS_EMAIL_REPLICATION},
    {"1.3.6.1.4.1.311.21.20", IDS_PURPOSE_CERTIFICATE_REQUEST_AGENT},
    {"1.3.6.1.4.1.311.21.6", IDS_PURPOSE_KEY_RECOVERY_AGENT},
    {"1.3.6.1.4.1.311.21.5", IDS_PURPOSE_CA_ENCRYPTION},
    {"1.3.6.1.4.1.311.10.3.13", IDS_PURPOSE_LIFETIME_SIGNING},
    {"1.3.6.1.4.1.311.10.3.14", IDS_PURPOSE_MOBILE_DEVICE_SOFTWARE},
    {"1.3.6.1.4.1.311.10.3.15", IDS_PURPOSE_SMART_DISPLAY},
    {"1.3.6.1.4.1.311.10.3.16", IDS_PURPOSE_CSP_SIGNATURE},
};

} // namespace

// The result is a view, not a copy: its pointers refer to the constant table and stay good for the
// whole run.
PurposeTable GetPurposeTable()
{
    return {kPurposeRows, std::size(kPurposeRows)};
}

} // namespace pellavin

namespace
{

// Whole texts, character by character: a wide character matches a byte of the
// ASCII table only when it has the same value, so nothing outside ASCII can.
template <typename XCHAR> bool SameIdentifier(const char* tableOid, const XCHAR* oid)
{
    // Stops at the first difference or at the common end, so neither text is read past its
    // terminator: table text ending in 3.1 against 3.10 fails where the terminator meets the final
    // 0.
    for (;; ++tableOid, ++oid)
    {
        // Both sides are made unsigned before comparing, so a negative character value can't be
        // sign-extended into a false match or mismatch.
        const auto expected = static_cast<unsigned char>(*tableOid);
        if (static_cast<std::make_unsigned_t<XCHAR>>(*oid) != expected)
            return false;
        if (expected == 0)
            return true;
    }
}

// Costs up to one comparison per row; the first matching row in table order wins.
template <typename XCHAR> unsigned LookUp(const XCHAR* oid)
{
    for (const pellavin::PurposeRow& row : pellavin::GetPurposeTable())
    {
        if (SameIdentifier(row.oid, oid))
            return row.stringId;
    }
    return 0;
}

} // namespace

namespace
{

// The rows ordered by identifier, the first of equal ones first: a lookup
// compares a handful of identifiers instead of walking every row, most of
// which share their first sixteen characters. Trivially destructible, so
// usable at any time.
using SortedRows = std::array<const pellavin::PurposeRow*, std::size(pellavin::kPurposeRows)>;

const SortedRows& GetSortedRows()
{
    // Built once, on first use; the language makes concurrent first calls wait for the
    // initialisation to finish.
    static const SortedRows rows = []
    {
        SortedRows sorted = {};
        for (size_t i = 0; i < sorted.size(); ++i)
            sorted[i] = &pellavin::kPurposeRows[i];
        // Text order, not numeric: an identifier ending in 10.3.10 comes before one ending in
        // 10.3.2. The search must compare the same way. Stability keeps the earlier of two equal
        // rows first, so both lookups would pick the same one.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const pellavin::PurposeRow* a, const pellavin::PurposeRow* b)
                         { return std::strcmp(a->oid, b->oid) < 0; });
        return sorted;
    }();
    return rows;
}

} // namespace

unsigned GetPurposeStringId(const char* oid)
{
    // With 42 rows the search needs at most six comparisons, plus the final check for equality.
    const SortedRows& rows = GetSortedRows();
    // strcmp orders by unsigned characters and is zero exactly for identical
    // texts, the matching rule of the walk.
    const auto found = std::lower_bound(rows.begin(), rows.end(), oid,
                                        [](const pellavin::PurposeRow* row, const char* key)
                                        { return std::strcmp(row->oid, key) < 0; });
    // The search gives only the first row not less than oid, so equality is still to be tested:
    // 1.3.6.1.5.5.7.3 lands on the row ending in 7.3.1 and yields 0. An identifier after the last
    // row, such as 2.5.29.37.0, gives end(), which must not be dereferenced.
    return found != rows.end() && std::strcmp((*found)->oid, oid) == 0 ? (*found)->stringId : 0;
}

unsigned GetPurposeStringId(const wchar_t* oid)
{
    return LookUp(oid);
}
