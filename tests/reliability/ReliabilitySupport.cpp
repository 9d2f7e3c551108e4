/*
 * Puts certificates given as bytes into a store, sets their properties, and checks what the dialog
 * showed against what CryptoAPI reports. AddHostile fetches bytes with HostileBytes and hands them
 * to AddEncoded. ReadRows copies the list while the dialog is up; ExpectRowsMatchEntries then
 * compares that copy with the dialog's entries and the store, taking the expected texts from
 * ExpectedCells. A failed check is recorded and the code goes on, so callers must test a returned
 * certificate before using it. ExpectAllReleased consumes the store and so comes last.
 */
#include "ReliabilitySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "HostileCertificates.h"
#include "PurposeTable.h"
#include "resource.h"

namespace pellavin::test
{

namespace
{

// The buffer starts as zeros, so an id without a string gives an empty text; a string longer than
// 1023 bytes is cut.
std::string LoadText(UINT id)
{
    char text[1024] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

std::string PurposesText(PCCERT_CONTEXT context)
{
    const std::vector<std::string> identifiers = UsageIdentifiers(context);
    if (identifiers.empty())
        return LoadText(IDS_PURPOSE_ALL);
    const std::string separator = ListSeparator();
    std::string text;
    for (std::size_t i = 0; i < identifiers.size(); ++i)
    {
        if (i != 0)
            text += separator;
        // An identifier without a string adds no name but keeps its separator: three identifiers
        // with the middle one unknown give the first name, two separators and the third name.
        const unsigned id = GetPurposeStringId(identifiers[i].c_str());
        if (id != 0)
            text += LoadText(id);
    }
    return text;
}

std::string FriendlyNameText(PCCERT_CONTEXT context)
{
    const std::vector<BYTE> bytes = FriendlyNameBytes(context);
    // Dividing by 2 drops an odd last byte: 11 bytes give 5 characters, 1 byte gives none.
    std::wstring wide(bytes.size() / 2, L'\0');
    if (!wide.empty())
        std::memcpy(&wide[0], bytes.data(), wide.size() * sizeof(wchar_t));
    // Without a NUL, find returns npos, the largest value, and min keeps the whole text; with one,
    // "AB\0C" is cut to 2 characters.
    wide.resize(std::min(wide.size(), wide.find(L'\0')));
    return ShownText(wide);
}

bool SetProperty(PCCERT_CONTEXT context, DWORD id, const std::vector<BYTE>& bytes)
{
    // An empty vector becomes a blob of size 0. CryptoAPI deletes a property when the pointer to
    // the blob is null, and here it never is, so an empty property is not a deletion.
    CRYPT_DATA_BLOB blob = {static_cast<DWORD>(bytes.size()),
                            const_cast<BYTE*>(bytes.empty() ? nullptr : bytes.data())};
    return CertSetCertificateContextProperty(context, id, 0, &blob) != FALSE;
}

// Up to 24 characters from `at`, with bytes outside printable ASCII escaped.
std::string Excerpt(const std::string& text, std::size_t at)
{
    std::ostringstream out;
    for (std::size_t i = at; i < text.size() && i < at + 24; ++i)
    {
        // Where char is signed, 0xE9 would be negative and print as FFFFFFE9. The backslash is
        // escaped below as well, so an escape cannot be mistaken for text.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\')
            out << text[i];
        else
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out << escaped;
        }
    }
    return out.str();
}

} // namespace

std::vector<BYTE> HostileBytes(const char* name)
{
    for (std::size_t i = 0; i < kHostileCertificateCount; ++i)
    {
        const Fixture& fixture = kHostileCertificates[i];
        if (std::strcmp(fixture.name, name) == 0)
            return std::vector<BYTE>(fixture.data, fixture.data + fixture.size);
    }
    ADD_FAILURE() << "no hostile certificate named \"" << name << "\"";
    return std::vector<BYTE>();
}

UniqueCert AddEncoded(HCERTSTORE store, const std::vector<BYTE>& der, const std::string& what)
{
    if (der.empty())
        return UniqueCert();
    PCCERT_CONTEXT added = nullptr;
    // Set beforehand so that a refusal which sets no error code does not report one left by an
    // earlier call.
    SetLastError(0xdeadbeef);
    // Adding always makes a new context, even for identical bytes, which the tests need for twins
    // and for certificates added twice.
    if (!CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                          der.data(), static_cast<DWORD>(der.size()),
                                          CERT_STORE_ADD_ALWAYS, &added))
    {
        ADD_FAILURE() << what << ": CryptoAPI refused the certificate, error 0x" << std::hex
                      << GetLastError();
        return UniqueCert();
    }
    return UniqueCert(added);
}

UniqueCert AddHostile(HCERTSTORE store, const char* name)
{
    return AddEncoded(store, HostileBytes(name), name);
}

bool SetUsagePropertyBytes(PCCERT_CONTEXT context, const std::vector<BYTE>& bytes)
{
    return SetProperty(context, CERT_ENHKEY_USAGE_PROP_ID, bytes);
}

std::vector<BYTE> WideBytes(const std::wstring& text, bool withNul)
{
    // The terminator that c_str provides makes the extra character readable. "ab" gives 4 bytes,
    // or 6 with its NUL; NULs inside the text are kept, as the length comes from size().
    const std::size_t length = (text.size() + (withNul ? 1 : 0)) * sizeof(wchar_t);
    const BYTE* begin = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(begin, begin + length);
}

// The index order here must agree with kNames in Describe and with ExpectedCells; a change in one
// place alone would compare or name the wrong column.
void ApplyHidden(CPellavinDlg& dlg, const Hidden& hidden)
{
    dlg.m_bHideIssuedTo = hidden[0];
    dlg.m_bHideIssuedBy = hidden[1];
    dlg.m_bHidePurposes = hidden[2];
    dlg.m_bHideFriendlyName = hidden[3];
    dlg.m_bHideExpiration = hidden[4];
}

std::string Describe(const Hidden& hidden)
{
    static const char* const kNames[] = {"issued to", "issued by", "purposes", "friendly name",
                                         "expiration"};
    std::string text;
    for (std::size_t i = 0; i < hidden.size(); ++i)
    {
        if (!hidden[i])
            continue;
        text += text.empty() ? "hidden: " : ", ";
        text += kNames[i];
    }
    return text.empty() ? "every column" : text;
}

// A hidden column takes no place in the result: with only purposes hidden, the friendly name is
// cell 2 instead of 3.
std::vector<std::string> ExpectedCells(PCCERT_CONTEXT context, const Hidden& hidden)
{
    std::vector<std::string> cells;
    if (!hidden[0])
        cells.push_back(SubjectName(context));
    if (!hidden[1])
        cells.push_back(IssuerName(context));
    if (!hidden[2])
        cells.push_back(PurposesText(context));
    if (!hidden[3])
        cells.push_back(FriendlyNameText(context));
    if (!hidden[4])
        cells.push_back(ShortDate(NotAfter(context)));
    return cells;
}

std::vector<ShownRow> ReadRows(HWND list, int columns)
{
    std::vector<ShownRow> rows(static_cast<std::size_t>(ItemCount(list)));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    {
        for (int column = 0; column < columns; ++column)
            rows[row].cells.push_back(ItemText(list, row, column));
        rows[row].selected = ItemState(list, row, LVIS_SELECTED) != 0;
    }
    return rows;
}

int ExpectRowsMatchEntries(const CPellavinDlg& dlg, HCERTSTORE store,
                           const std::vector<ShownRow>& rows, const Hidden& hidden)
{
    std::vector<UniqueCert> enumerated = EnumerateCertificates(store);
    EXPECT_EQ(rows.size(), enumerated.size()) << "rows against the store's certificates";
    EXPECT_EQ(dlg.GetCertificateCount(), static_cast<int>(enumerated.size()))
        << "entries against the store's certificates";
    // The checks above do not stop the function, so the loop covers only indexes present in all
    // three. std::max keeps a negative count from turning into a huge size.
    const std::size_t count =
        std::min({rows.size(), enumerated.size(),
                  static_cast<std::size_t>(std::max(0, dlg.GetCertificateCount()))});
    int differing = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        bool selected = false;
        UniqueCert entry(dlg.GetCertificate(static_cast<int>(i), &selected));
        bool same = true;
        if (!SameEncoding(entry.get(), enumerated[i].get()))
        {
            ADD_FAILURE() << "entry " << i << " is not the store's certificate " << i;
            same = false;
        }
        if (selected != rows[i].selected)
        {
            ADD_FAILURE() << "entry " << i << " has flag " << selected << ", its row showed "
                          << rows[i].selected;
            same = false;
        }
        const std::vector<std::string> expected = ExpectedCells(entry.get(), hidden);
        for (std::size_t c = 0; c < expected.size() && c < rows[i].cells.size(); ++c)
        {
            std::ostringstream what;
            what << "row " << i << ", sub-item " << c;
            // Wine's list view gives back a text that is one U+FEFF and nothing
            // else as empty; Windows keeps it.
            if (rows[i].cells[c].empty() && expected[c] == Utf8(L"\ufeff"))
                continue;
            // ExpectSameText stands on the left so that it runs for each cell compared; to the
            // right of same it would be skipped once one had failed.
            same = ExpectSameText(rows[i].cells[c], expected[c], what.str()) && same;
        }
        if (!same)
            ++differing;
    }

    // The walk over the selected entries visits exactly the rows shown selected.
    std::vector<int> shownSelected;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].selected)
            shownSelected.push_back(static_cast<int>(i));
    }
    std::vector<int> walked;
    // The call moves position to the entry it found, and the loop steps past it. With rows 1 and 3
    // selected the walk starts at 0, finds 1, goes on from 2, finds 3, goes on from 4 and must get
    // null with position -1.
    for (int position = 0;; ++position)
    {
        UniqueCert certificate(dlg.GetNextSelectedCertificate(position));
        if (!certificate)
        {
            EXPECT_EQ(position, -1) << "the position after the last selected entry";
            break;
        }
        walked.push_back(position);
    }
    EXPECT_EQ(walked, shownSelected) << "entries the selection walk visits";
    return differing;
}

bool ExpectSameText(const std::string& actual, const std::string& expected, const std::string& what)
{
    if (actual == expected)
        return true;
    // This form of std::mismatch reads expected as far as the first range goes, so that range ends
    // at the shorter length. "abc" against "abcd" gives 3, the position where the shorter text
    // ends.
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                      expected.begin())
            .first -
        actual.begin());
    ADD_FAILURE() << what << ": shows " << actual.size() << " characters, expected "
                  << expected.size() << "; they differ from character " << at << ": \""
                  << Excerpt(actual, at) << "\" instead of \"" << Excerpt(expected, at) << "\"";
    return false;
}

void DirtyHeap()
{
    // The C runtime's heap holds the dialog's buffers, the process heap
    // CryptoAPI's contexts.
    const HANDLE processHeap = GetProcessHeap();
    // The blocks are all held until the loops end; freeing each at once could hand the same memory
    // back for the next. Sizes run 8, 18, 30, 45 and on up to 256 KiB.
    std::vector<void*> blocks;
    std::vector<void*> processBlocks;
    for (std::size_t size = 8; size <= 256 * 1024; size = size * 5 / 4 + 8)
    {
        for (int copy = 0; copy < 4; ++copy)
        {
            // 0x5A5A read as UTF-16 is a CJK character, as ANSI a 'Z': never a NUL.
            if (void* block = std::malloc(size))
            {
                std::memset(block, 0x5A, size);
                blocks.push_back(block);
            }
            if (void* block = HeapAlloc(processHeap, 0, size))
            {
                std::memset(block, 0x5A, size);
                processBlocks.push_back(block);
            }
        }
    }
    for (void* block : blocks)
        std::free(block);
    for (void* block : processBlocks)
        HeapFree(processHeap, 0, block);
}

// The caller must first have let go of the dialog and of every UniqueCert from this store, or
// those references count as leaks.
bool ExpectAllReleased(UniqueStore&& store, const std::string& what)
{
    if (CloseStoreChecked(std::move(store)))
        return true;
    ADD_FAILURE() << what << ": a certificate reference of the store is still alive";
    ReportFigure("stores-with-live-references", 1);
    return false;
}

unsigned long EnvironmentNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    // Base 0 also accepts hexadecimal and octal: "0x10" is 16 and "010" is 8. "12abc" stops at the
    // 'a' and gives the fallback, while a number too large gives ULONG_MAX.
    const unsigned long value = std::strtoul(text, &end, 0);
    return *end == '\0' ? value : fallback;
}

void ReportFigure(const char* name, double value)
{
    std::printf("[ FIGURE   ] %s %.10g\n", name, value);
    std::fflush(stdout);
}

void ReportCase(const std::string& what)
{
    // Read once, at the first call; a later change of the variable has no effect.
    static const bool enabled = EnvironmentNumber("PELLAVIN_RELIABILITY_LOG_CASES", 0) != 0;
    if (!enabled)
        return;
    std::printf("[ CASE     ] %s\n", what.c_str());
    std::fflush(stdout);
}

} // namespace pellavin::test
