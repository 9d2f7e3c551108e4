// What the reliability tests share: certificates from bytes, the properties a
// certificate cannot carry itself, the cells a row must show (worked out from
// CryptoAPI and the locale functions, never from the dialog), the check that
// row i and entry i are the same certificate, and the figures the tests report.
#pragma once

#include "PellavinDlg.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace pellavin::test
{

// Adds the encoded certificate with CERT_STORE_ADD_ALWAYS and returns the
// store's context; a certificate that CryptoAPI refuses fails the test.
UniqueCert AddEncoded(HCERTSTORE store, const std::vector<BYTE>& der, const std::string& what);
UniqueCert AddHostile(HCERTSTORE store, const char* name);

// The encoded certificate of that name from the hostile set; an unknown name
// fails the test and gives no bytes.
std::vector<BYTE> HostileBytes(const char* name);

// Sets CERT_ENHKEY_USAGE_PROP_ID to exactly these bytes, encoded or not.
bool SetUsagePropertyBytes(PCCERT_CONTEXT context, const std::vector<BYTE>& bytes);

// The bytes of a UTF-16 text as a property holds them, with or without its NUL.
std::vector<BYTE> WideBytes(const std::wstring& text, bool withNul);

// Which of the five columns are hidden, in column order.
using Hidden = std::array<bool, 5>;
constexpr Hidden kAllColumns = {false, false, false, false, false};

void ApplyHidden(CPellavinDlg& dlg, const Hidden& hidden);
std::string Describe(const Hidden& hidden);

// The texts the visible cells of the certificate's row must hold, in sub-item
// order: the names from CertGetNameString of the build, the purpose names of
// the usages CertGetEnhancedKeyUsage reports joined by the list separator (or
// "<All>"), the friendly-name property read no further than its size (converted
// by the ANSI code page in a narrow build), and the short date of NotAfter.
std::vector<std::string> ExpectedCells(PCCERT_CONTEXT context, const Hidden& hidden);

struct ShownRow
{
    std::vector<std::string> cells; // the visible columns' sub-items
    bool selected = false;
};

// Every row of the list as it stands, the given number of sub-items each.
std::vector<ShownRow> ReadRows(HWND list, int columns);

// Checks what the dialog showed and holds against the store: as many rows as
// entries as certificates enumerated; entry i is the store's i-th certificate
// (by its bytes, since two may share issuer and serial number); row i shows
// the cells of entry i; each entry's flag is its row's last selection, and
// the walk over the selected entries visits exactly the rows shown selected.
// Returns the number of rows that differed.
int ExpectRowsMatchEntries(const CPellavinDlg& dlg, HCERTSTORE store,
                           const std::vector<ShownRow>& rows, const Hidden& hidden);

// Fails the test with a short account of the first difference, since the
// texts may be 64 KiB long.
bool ExpectSameText(const std::string& actual, const std::string& expected,
                    const std::string& what);

// Leaves freed heap blocks of many sizes full of non-zero bytes, so that a
// reader that runs past the end of a text it was given finds characters there
// rather than a lucky NUL.
void DirtyHeap();

// The leak check on a store that owns the contexts, counted in the figures.
bool ExpectAllReleased(UniqueStore&& store, const std::string& what);

// A number from the environment, or the fallback when unset or not a number.
unsigned long EnvironmentNumber(const char* name, unsigned long fallback);

// Prints "[ FIGURE   ] name value" for tools/reliability.sh, which adds up the
// figures of every test it runs.
void ReportFigure(const char* name, double value);

// Prints "[ CASE     ] what" when PELLAVIN_RELIABILITY_LOG_CASES is set, so
// that the log of a test that crashed names the case it was in.
void ReportCase(const std::string& what);

} // namespace pellavin::test
