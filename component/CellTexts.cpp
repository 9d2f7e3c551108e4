// The texts of a row's cells, as both choosers write them.
#include "CellTexts.h"

#include <cstring>
#include <cwchar>
#include <tchar.h>
#include <type_traits>
#include <vector>

#include "PellavinDlg.h"
#include "PurposeTable.h"

namespace pellavin
{
namespace
{
// The property is always wide: a wide build takes it as it is, a narrow one
// converts it through the ANSI code page.
template <typename XCHAR> void AssignFriendlyName(CStringT<XCHAR>& text, CStringW&& wide)
{
    if constexpr (std::is_same<XCHAR, wchar_t>::value)
        text = static_cast<CStringW&&>(wide);
    else
        text = CStringT<XCHAR>(wide);
}
} // namespace

// The certificate's display name, read in two calls as the name functions
// want: the size (with the NUL) first, then the text.
CString GetCertificateName(PCCERT_CONTEXT pCertificate, DWORD dwFlags)
{
    CString text;
    DWORD n =
        CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, dwFlags, NULL, NULL, 0);
    if (n == 0)
        return text;
    TCHAR* buffer = text.GetBuffer(static_cast<int>(n));
    if (CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, dwFlags, NULL, buffer, n) ==
        0)
        buffer[0] = _T('\0');
    text.ReleaseBuffer();
    return text;
}

// The purposes cell: the names of the certificate's usages joined by the
// user's list separator, or "<All>" when it names none.
CString GetPurposesText(PCCERT_CONTEXT pCertificate, PurposeJoin join)
{
    CString text;
    DWORD size = 0;
    CertGetEnhancedKeyUsage(pCertificate, 0, NULL, &size);
    if (size == 0)
    {
        text.LoadString(IDS_PURPOSE_ALL);
        return text;
    }

    const CString separator = GetLocaleInfoString(LOCALE_USER_DEFAULT, LOCALE_SLIST);
    // Zero-filled, so a second call that writes nothing leaves a count of 0. A
    // usual record fits on the stack: the fill makes no allocation for it.
    alignas(CERT_ENHKEY_USAGE) BYTE local[512];
    std::vector<BYTE> large;
    BYTE* buffer = local;
    if (size > sizeof(local))
    {
        large.resize(size);
        buffer = large.data();
    }
    const DWORD allocated = size;
    std::memset(buffer, 0, allocated);
    CertGetEnhancedKeyUsage(pCertificate, 0, reinterpret_cast<PCERT_ENHKEY_USAGE>(buffer), &size);
    const CERT_ENHKEY_USAGE* pUsage = reinterpret_cast<const CERT_ENHKEY_USAGE*>(buffer);
    if (allocated < sizeof(CERT_ENHKEY_USAGE) || pUsage->cUsageIdentifier == 0)
    {
        text.LoadString(IDS_PURPOSE_ALL);
        return text;
    }

    for (DWORD i = 0; i < pUsage->cUsageIdentifier; ++i)
    {
        CString name;
        // The identifiers are narrow in every build: ASCII in the platform's record.
        const unsigned id = GetPurposeStringId(pUsage->rgpszUsageIdentifier[i]);
        if (id != 0)
            name.LoadString(id);
        if (join == PurposeJoin::kNamedOnly)
            pellavin::AppendShownPurposeName(text, separator, name);
        else
            pellavin::AppendPurposeName(text, i, separator, name);
    }
    return text;
}

// The friendly-name property, read no further than its byte size allows nor
// past its first NUL: a property stored with an odd size or without its
// terminator must not run off the buffer. Returns false when there is none.
bool GetFriendlyName(PCCERT_CONTEXT pCertificate, CString& text)
{
    DWORD size = 0;
    CertGetCertificateContextProperty(pCertificate, CERT_FRIENDLY_NAME_PROP_ID, NULL, &size);
    if (size == 0)
        return false;

    // Room for size / 2 characters and a terminator: the odd byte of an odd
    // size lands in the terminator's place, which is never read.
    const int length = static_cast<int>(size / 2);
    CStringW wide;
    wchar_t* buffer = wide.GetBuffer(length);
    wmemset(buffer, L'\0', length + 1);
    DWORD written = size;
    if (!CertGetCertificateContextProperty(pCertificate, CERT_FRIENDLY_NAME_PROP_ID, buffer,
                                           &written))
        buffer[0] = L'\0';
    wide.ReleaseBuffer(static_cast<int>(wcsnlen(buffer, length)));
    AssignFriendlyName(text, static_cast<CStringW&&>(wide));
    return true;
}

} // namespace pellavin

pellavin::HideFlags pellavin::GetHideFlags(const CPellavinDlg& dlg)
{
    const bool* flags[pellavin::kColumnCount] = {&dlg.m_bHideIssuedTo, &dlg.m_bHideIssuedBy,
                                                 &dlg.m_bHidePurposes, &dlg.m_bHideFriendlyName,
                                                 &dlg.m_bHideExpiration};
    pellavin::HideFlags hide = {};
    for (int i = 0; i < pellavin::kColumnCount; ++i)
        hide[i] = IsOptionSet(*flags[i]) ? 1 : 0;
    return hide;
}

namespace pellavin
{

CaseFolder::CaseFolder() : m_bPlainAscii(false)
{
    // Whether the user's language folds the ASCII letters as plain ASCII
    // does: then a text of ASCII alone is folded here, without a call per cell.
    const TCHAR upper[] = _T("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    TCHAR lower[32] = {};
    const int n = ::LCMapString(LOCALE_USER_DEFAULT, kFoldFlags, upper, 26, lower, 32);
    m_bPlainAscii = n == 26 && ::lstrcmp(lower, _T("abcdefghijklmnopqrstuvwxyz")) == 0;
}

CString CaseFolder::Fold(const CString& text) const
{
    const int length = text.GetLength();
    const TCHAR* p = text.GetString();
    bool ascii = m_bPlainAscii;
    for (int i = 0; ascii && i < length; ++i)
        ascii = static_cast<unsigned>(p[i]) < 0x80;
    CString folded;
    if (length == 0)
        return folded;
    if (ascii)
    {
        TCHAR* out = folded.GetBuffer(length);
        for (int i = 0; i < length; ++i)
            out[i] = p[i] >= _T('A') && p[i] <= _T('Z') ? static_cast<TCHAR>(p[i] + 32) : p[i];
        folded.ReleaseBuffer(length);
        return folded;
    }
    const int n = ::LCMapString(LOCALE_USER_DEFAULT, kFoldFlags, p, length, NULL, 0);
    // A text the platform cannot fold is searched as it is.
    if (n <= 0)
        return text;
    TCHAR* out = folded.GetBuffer(n);
    const int written = ::LCMapString(LOCALE_USER_DEFAULT, kFoldFlags, p, length, out, n);
    folded.ReleaseBuffer(written > 0 ? written : 0);
    return written > 0 ? folded : text;
}

std::string SortKeyMaker::Key(const CString& text) const
{
    std::string key;
    if (text.IsEmpty())
        return key;
    // Most keys fit on the stack: one call makes them. The destination is
    // bytes, counted as bytes, whatever the character set.
    BYTE local[256];
    int n = ::LCMapString(LOCALE_USER_DEFAULT, kKeyFlags, text.GetString(), text.GetLength(),
                          reinterpret_cast<LPTSTR>(local), sizeof(local));
    if (n > 0)
    {
        // Without the terminating zero byte.
        key.assign(reinterpret_cast<const char*>(local), static_cast<std::size_t>(n - 1));
        return key;
    }
    n = ::LCMapString(LOCALE_USER_DEFAULT, kKeyFlags, text.GetString(), text.GetLength(), NULL, 0);
    if (n <= 0)
        return key;
    std::vector<BYTE> large(static_cast<std::size_t>(n));
    n = ::LCMapString(LOCALE_USER_DEFAULT, kKeyFlags, text.GetString(), text.GetLength(),
                      reinterpret_cast<LPTSTR>(large.data()), n);
    if (n > 0)
        key.assign(reinterpret_cast<const char*>(large.data()), static_cast<std::size_t>(n - 1));
    return key;
}

} // namespace pellavin
