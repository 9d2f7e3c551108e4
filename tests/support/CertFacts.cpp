/*
 * Reads the facts of a certificate, and two locale settings, straight from the system for the
 * tests to compare with. Most functions ask for the size first, then fetch into a buffer of that
 * size. Failures and null contexts give an empty or zero result instead of an error, and text goes
 * through BuildText so that it has the build's form.
 */
#include "CertFacts.h"

#include "BuildText.h"

#include <cstring>

namespace pellavin::test
{

namespace
{

// The text of the build's character type in a buffer that need not hold a NUL.
std::string FromBuffer(const std::vector<TCHAR>& buffer)
{
    // Stops at the first NUL or at the end of the buffer, whichever comes first.
    std::size_t length = 0;
    while (length < buffer.size() && buffer[length] != 0)
        ++length;
    return BuildText(buffer.data(), length);
}

std::string NameString(PCCERT_CONTEXT context, DWORD flags)
{
    if (!context)
        return std::string();
    // The size counts the terminating NUL, so 1 means an empty name.
    const DWORD size =
        CertGetNameString(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, nullptr, 0);
    if (size == 0)
        return std::string();
    std::vector<TCHAR> buffer(size);
    CertGetNameString(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, buffer.data(), size);
    return FromBuffer(buffer);
}

} // namespace

// Two null contexts do not count as equal. The lengths are compared first, so memcmp never reads
// past the shorter encoding.
bool SameEncoding(PCCERT_CONTEXT a, PCCERT_CONTEXT b)
{
    return a != nullptr && b != nullptr && a->cbCertEncoded == b->cbCertEncoded &&
           std::memcmp(a->pbCertEncoded, b->pbCertEncoded, a->cbCertEncoded) == 0;
}

std::string SubjectName(PCCERT_CONTEXT context)
{
    return NameString(context, 0);
}

std::string IssuerName(PCCERT_CONTEXT context)
{
    return NameString(context, CERT_NAME_ISSUER_FLAG);
}

// An empty result does not tell a failed call from a certificate that lists no usages.
std::vector<std::string> UsageIdentifiers(PCCERT_CONTEXT context)
{
    std::vector<std::string> usages;
    DWORD size = 0;
    if (!context || !CertGetEnhancedKeyUsage(context, 0, nullptr, &size) || size == 0)
        return usages;
    // DWORD-aligned: the record is a structure with pointers into itself.
    std::vector<DWORD> buffer((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
    if (!CertGetEnhancedKeyUsage(context, 0, usage, &size))
        return usages;
    // The identifiers point into the buffer, so they are copied before it goes.
    for (DWORD i = 0; i < usage->cUsageIdentifier; ++i)
        usages.emplace_back(usage->rgpszUsageIdentifier[i]);
    return usages;
}

std::vector<BYTE> FriendlyNameBytes(PCCERT_CONTEXT context)
{
    DWORD size = 0;
    if (!context ||
        !CertGetCertificateContextProperty(context, CERT_FRIENDLY_NAME_PROP_ID, nullptr, &size))
        return std::vector<BYTE>();
    std::vector<BYTE> bytes(size);
    // With a size of 0 there is nothing to fetch, and a null data pointer would only ask for the
    // size again.
    if (size != 0 && !CertGetCertificateContextProperty(context, CERT_FRIENDLY_NAME_PROP_ID,
                                                        bytes.data(), &size))
        return std::vector<BYTE>();
    bytes.resize(size);
    return bytes;
}

// The date stays in UTC. A null context gives all zeros, which is no valid date, so ShortDate
// turns it into an empty string.
SYSTEMTIME NotAfter(PCCERT_CONTEXT context)
{
    SYSTEMTIME date = {};
    if (context)
        FileTimeToSystemTime(&context->pCertInfo->NotAfter, &date);
    return date;
}

std::string ShortDate(const SYSTEMTIME& date)
{
    const int size = GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, nullptr, 0);
    if (size <= 0)
        return std::string();
    std::vector<TCHAR> buffer(size);
    if (GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer.data(), size) ==
        0)
        return std::string();
    return FromBuffer(buffer);
}

std::string ListSeparator()
{
    const int size = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, nullptr, 0);
    if (size <= 0)
        return std::string();
    std::vector<TCHAR> buffer(size);
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, buffer.data(), size) == 0)
        return std::string();
    return FromBuffer(buffer);
}

} // namespace pellavin::test
