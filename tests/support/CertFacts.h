// What CryptoAPI and the locale functions say about a certificate: the
// expected values that tests compare the dialog's cells with.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

namespace pellavin::test
{

// Whether both contexts hold the same encoded certificate. Two certificates may
// share issuer and serial number (CertCompareCertificate says equal); their
// bytes still tell them apart.
bool SameEncoding(PCCERT_CONTEXT a, PCCERT_CONTEXT b);

// CertGetNameString of the build, CERT_NAME_SIMPLE_DISPLAY_TYPE, as BuildText.h
// carries it (the ANSI code page in a narrow build).
std::string SubjectName(PCCERT_CONTEXT context);
std::string IssuerName(PCCERT_CONTEXT context);

// The enhanced key usages that CertGetEnhancedKeyUsage (flags 0) reports, in
// the certificate's order; empty for none.
std::vector<std::string> UsageIdentifiers(PCCERT_CONTEXT context);

// The bytes of CERT_FRIENDLY_NAME_PROP_ID, exactly as stored; empty when unset.
std::vector<BYTE> FriendlyNameBytes(PCCERT_CONTEXT context);

// The end of validity as stored (UTC).
SYSTEMTIME NotAfter(PCCERT_CONTEXT context);

// GetDateFormat of the build (LOCALE_USER_DEFAULT, DATE_SHORTDATE) of the date.
std::string ShortDate(const SYSTEMTIME& date);

// GetLocaleInfo of the build (LOCALE_USER_DEFAULT, LOCALE_SLIST).
std::string ListSeparator();

} // namespace pellavin::test
