/*
 * Keeps a choice, certificate thumbprints and an optional size, in the application's profile, in a
 * section derived from the caller's key. Reading, writing and forgetting each go through
 * ProfileFor and then SectionFor, so they agree on the section. Without a key or an application,
 * reading gives a default choice and the other two do nothing.
 */
#include "ChoiceMemory.h"

#include <string>

namespace pellavin
{
namespace
{

const TCHAR kCertificatesEntry[] = _T("Certificates");
const TCHAR kSizeEntry[] = _T("Size");

// The key in UTF-8 whatever the build's character set, so that a narrow and a
// wide build of one program name the same section.
std::string KeyInUtf8(LPCTSTR lpszKey)
{
#ifdef _UNICODE
    const wchar_t* pWide = lpszKey;
    const int wideLength = lstrlenW(lpszKey);
    std::wstring converted;
#else
    const int narrowLength = lstrlenA(lpszKey);
    // The length leaves out the terminator, so the converted counts do too. In code page 1252 the
    // byte E9 becomes the wide character U+00E9, and then the two UTF-8 bytes C3 A9.
    const int wideLength = ::MultiByteToWideChar(CP_ACP, 0, lpszKey, narrowLength, NULL, 0);
    std::wstring converted(static_cast<std::size_t>(wideLength > 0 ? wideLength : 0), L'\0');
    if (wideLength > 0)
        ::MultiByteToWideChar(CP_ACP, 0, lpszKey, narrowLength, &converted[0], wideLength);
    const wchar_t* pWide = converted.c_str();
#endif
    if (wideLength <= 0)
        return std::string();
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, pWide, wideLength, NULL, 0, NULL, NULL);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, pWide, wideLength, &utf8[0], length, NULL, NULL);
    return utf8;
}

// The section's name is plain ASCII, so it widens character by character.
CString SectionFor(LPCTSTR lpszKey)
{
    const std::string name = RememberSectionName(KeyInUtf8(lpszKey));
    CString section;
    for (char c : name)
        section += static_cast<TCHAR>(static_cast<unsigned char>(c));
    return section;
}

// What can be stored for: a key, and an application whose profile holds it.
CWinApp* ProfileFor(LPCTSTR lpszKey)
{
    if (lpszKey == NULL || *lpszKey == 0)
        return NULL;
    return AfxGetApp();
}

// A profile text as ASCII; anything else becomes a byte that no rule accepts.
std::string Ascii(const CString& text)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const unsigned code = static_cast<unsigned>(static_cast<_TUCHAR>(text[i]));
        ascii += code < 0x80 ? static_cast<char>(code) : '\x80';
    }
    return ascii;
}

} // namespace

bool GetThumbprint(PCCERT_CONTEXT pCertificate, Thumbprint& thumbprint)
{
    // Goes in as the array's capacity and comes back as the bytes written: a longer hash fails the
    // call, a shorter one the comparison. After false the array's contents mean nothing.
    DWORD size = static_cast<DWORD>(thumbprint.size());
    return pCertificate != NULL &&
           CertGetCertificateContextProperty(pCertificate, CERT_SHA1_HASH_PROP_ID,
                                             thumbprint.data(), &size) &&
           size == thumbprint.size();
}

RememberedChoice ReadRememberedChoice(LPCTSTR lpszKey)
{
    RememberedChoice choice;
    CWinApp* pApp = ProfileFor(lpszKey);
    if (pApp == NULL)
        return choice;
    const CString section = SectionFor(lpszKey);
    // A text that ParseThumbprints refuses yields no certificates at all, not the part read before
    // the error; the size is still read.
    if (!ParseThumbprints(Ascii(pApp->GetProfileString(section, kCertificatesEntry, _T(""))),
                          choice.certificates))
        choice.certificates.clear();
    LPBYTE pData = NULL;
    UINT nBytes = 0;
    if (pApp->GetProfileBinary(section, kSizeEntry, &pData, &nBytes))
        choice.hasSize = DecodeSize(pData, nBytes, choice.size);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller; when nothing
    // was read the pointer is NULL, which delete[] accepts.
    delete[] pData;
    return choice;
}

void WriteRememberedChoice(LPCTSTR lpszKey, const RememberedChoice& choice)
{
    CWinApp* pApp = ProfileFor(lpszKey);
    if (pApp == NULL)
        return;
    const CString section = SectionFor(lpszKey);
    const std::string text = FormatThumbprints(choice.certificates);
    pApp->WriteProfileString(section, kCertificatesEntry, CString(text.c_str()));
    // Without a size, one stored earlier stays in the profile and the next read returns it.
    if (choice.hasSize)
    {
        std::vector<std::uint8_t> bytes = EncodeSize(choice.size);
        pApp->WriteProfileBinary(section, kSizeEntry, bytes.data(),
                                 static_cast<UINT>(bytes.size()));
    }
}

void ForgetRememberedChoice(LPCTSTR lpszKey)
{
    CWinApp* pApp = ProfileFor(lpszKey);
    // A NULL entry name makes WriteProfileString delete the whole section, both entries at once.
    if (pApp != NULL)
        pApp->WriteProfileString(SectionFor(lpszKey), NULL, NULL);
}

} // namespace pellavin
