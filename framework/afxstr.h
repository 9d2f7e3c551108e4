// Narrow and wide strings. CString is the one of the build's character type
// (TCHAR); converting between the two goes through the ANSI code page.
// Nothing throws: running out of memory ends the process, as it would for the
// runtime's own allocations, and so does a string that would be longer than
// a string holds (INT_MAX characters, or what a 32-bit size_t can count).
#pragma once

#include "afx.h"

#include <cstdarg>
#include <type_traits>

template <typename BaseType> class CStringT;

// What the class library's formatting functions (Format, AppendFormat,
// FormatMessage, TRACE) hand on through "..." for each argument. GCC passes an
// object that is not trivially copyable through "..." as a hidden reference,
// so a string object gives its text here; any other such object is refused.
namespace PellavinFormat
{
const char* Passed(const CStringT<char>& str) noexcept;
const wchar_t* Passed(const CStringT<wchar_t>& str) noexcept;

template <typename T>
struct IsStringObject
    : std::integral_constant<bool, std::is_base_of<CStringT<char>, T>::value ||
                                       std::is_base_of<CStringT<wchar_t>, T>::value>
{
};

template <typename T, typename std::enable_if<!IsStringObject<T>::value, int>::type = 0>
auto Passed(const T& arg) noexcept ->
    typename std::conditional<std::is_trivially_copyable<T>::value, const T&, int>::type
{
    // clang-format off
    static_assert(std::is_trivially_copyable<T>::value, "this object cannot pass through the \"...\" of Format, AppendFormat, FormatMessage or TRACE: give its text (std::string: c_str(); CString is taken as its text) or the number the format reads");
    // clang-format on
    if constexpr (std::is_trivially_copyable<T>::value)
        return arg;
    else
        return 0; // only the assertion is reported
}
} // namespace PellavinFormat

template <typename BaseType> class CStringT
{
public:
    typedef BaseType XCHAR;
    typedef XCHAR* PXSTR;
    typedef const XCHAR* PCXSTR;
    // The character type of the other width.
    typedef
        typename std::conditional<std::is_same<BaseType, char>::value, wchar_t, char>::type YCHAR;
    typedef const YCHAR* PCYSTR;

    CStringT() noexcept = default;
    CStringT(const CStringT& strSrc);
    CStringT(CStringT&& strSrc) noexcept;
    CStringT(PCXSTR pszSrc);
    CStringT(PCXSTR pchSrc, int nLength);
    // nRepeat times the character ch; none for a count below one. Explicit, so
    // that a number or a character never turns into a string unasked.
    explicit CStringT(XCHAR ch, int nRepeat = 1);
    CStringT(PCYSTR pszSrc);
    CStringT(const CStringT<YCHAR>& strSrc);
    ~CStringT();

    CStringT& operator=(const CStringT& strSrc);
    CStringT& operator=(CStringT&& strSrc) noexcept;
    CStringT& operator=(PCXSTR pszSrc);
    CStringT& operator=(PCYSTR pszSrc);
    CStringT& operator+=(const CStringT& strSrc);
    CStringT& operator+=(PCXSTR pszSrc);
    CStringT& operator+=(XCHAR ch);

    int GetLength() const noexcept { return m_nLength; }
    bool IsEmpty() const noexcept { return m_nLength == 0; }
    void Empty() noexcept;
    PCXSTR GetString() const noexcept;
    operator PCXSTR() const noexcept { return GetString(); }

    // Lends a buffer of at least nMinBufferLength characters and a terminator,
    // holding the current text. ReleaseBuffer(-1) sets the length at the first
    // NUL, and never beyond the buffer that was lent.
    PXSTR GetBuffer(int nMinBufferLength);
    void ReleaseBuffer(int nNewLength = -1);

    // Non-zero when the string-table entry was found; otherwise the string is
    // left as it was.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    // Like strcmp: negative, zero or positive.
    int Compare(PCXSTR psz) const;
    // The same, with letters of either case taken as equal (_stricmp, _wcsicmp).
    int CompareNoCase(PCXSTR psz) const;

    // printf formatting through the C runtime's own functions, whose
    // conversions are the platform's: %s is a string of the format's width,
    // %S one of the other width, %hs always narrow and %ls always wide. The
    // length is measured first, so any length fits. A CStringA or CStringW
    // argument is taken as its text, as with the platform's compiler; another
    // object that is not trivially copyable does not compile. A format that
    // the runtime rejects leaves the string as it was.
    template <typename... Args> void Format(PCXSTR pszFormat, const Args&... args)
    {
        FormatPassed(pszFormat, PellavinFormat::Passed(args)...);
    }
    // The format is the string-table entry nFormatID; without it the string
    // is left as it was.
    template <typename... Args> void Format(UINT nFormatID, const Args&... args)
    {
        FormatPassed(nFormatID, PellavinFormat::Passed(args)...);
    }
    void FormatV(PCXSTR pszFormat, va_list args);
    template <typename... Args> void AppendFormat(PCXSTR pszFormat, const Args&... args)
    {
        AppendFormatPassed(pszFormat, PellavinFormat::Passed(args)...);
    }
    template <typename... Args> void AppendFormat(UINT nFormatID, const Args&... args)
    {
        AppendFormatPassed(nFormatID, PellavinFormat::Passed(args)...);
    }
    void AppendFormatV(PCXSTR pszFormat, va_list args);

    // The system's FormatMessage with FORMAT_MESSAGE_FROM_STRING: %1 to %99
    // insert the arguments in any order, each a string unless the insert
    // says otherwise (%1!d!). Arguments pass as for Format. A format that the
    // system rejects leaves the string as it was; so does a missing entry.
    template <typename... Args> void FormatMessage(PCXSTR pszFormat, const Args&... args)
    {
        FormatMessagePassed(pszFormat, PellavinFormat::Passed(args)...);
    }
    template <typename... Args> void FormatMessage(UINT nFormatID, const Args&... args)
    {
        FormatMessagePassed(nFormatID, PellavinFormat::Passed(args)...);
    }
    void FormatMessageV(PCXSTR pszFormat, va_list* pArgList);

    // Zero-based index of the first match at or after iStart, or -1; -1 too
    // when iStart is past the end.
    int Find(XCHAR ch, int iStart = 0) const noexcept;
    int Find(PCXSTR pszSub, int iStart = 0) const noexcept;
    int ReverseFind(XCHAR ch) const noexcept;
    int FindOneOf(PCXSTR pszCharSet) const noexcept;

    // Counts and positions outside the string are cut to it.
    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT Left(int nCount) const;
    CStringT Right(int nCount) const;

    // Without an argument white space goes (the C runtime's isspace/iswspace).
    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);

    // Letters of the user's language too (CharUpperBuff, CharLowerBuff).
    CStringT& MakeUpper();
    CStringT& MakeLower();

    // Each returns how many characters or substrings it replaced or removed.
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Remove(XCHAR chRemove);
    // Each returns the new length; an index past the end means the end.
    int Insert(int iIndex, XCHAR ch);
    int Insert(int iIndex, PCXSTR psz);
    int Delete(int iIndex, int nCount = 1);

    // The next token at or after iStart, delimited by any of pszTokens;
    // iStart moves past its delimiter. At the end: an empty string and -1.
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    // The index must lie inside the string (asserted); outside it GetAt
    // gives 0 and SetAt changes nothing.
    XCHAR GetAt(int iChar) const;
    void SetAt(int iChar, XCHAR ch);
    XCHAR operator[](int iChar) const { return GetAt(iChar); }

    friend bool operator==(const CStringT& str1, const CStringT& str2)
    {
        return str1.Compare(str2.GetString()) == 0;
    }
    friend bool operator==(const CStringT& str1, PCXSTR psz2) { return str1.Compare(psz2) == 0; }
    friend bool operator==(PCXSTR psz1, const CStringT& str2) { return str2.Compare(psz1) == 0; }
    friend bool operator!=(const CStringT& str1, const CStringT& str2) { return !(str1 == str2); }
    friend bool operator!=(const CStringT& str1, PCXSTR psz2) { return !(str1 == psz2); }
    friend bool operator!=(PCXSTR psz1, const CStringT& str2) { return !(psz1 == str2); }

    friend CStringT operator+(const CStringT& str1, const CStringT& str2)
    {
        CStringT strResult(str1);
        strResult += str2;
        return strResult;
    }
    friend CStringT operator+(const CStringT& str1, PCXSTR psz2)
    {
        CStringT strResult(str1);
        strResult += psz2;
        return strResult;
    }
    friend CStringT operator+(PCXSTR psz1, const CStringT& str2)
    {
        CStringT strResult(psz1);
        strResult += str2;
        return strResult;
    }
    friend CStringT operator+(const CStringT& str1, XCHAR ch2)
    {
        CStringT strResult(str1);
        strResult += ch2;
        return strResult;
    }

private:
    // The formatting functions' own "...", given only what PellavinFormat passes.
    void __cdecl FormatPassed(PCXSTR pszFormat, ...);
    void __cdecl FormatPassed(UINT nFormatID, ...);
    void __cdecl AppendFormatPassed(PCXSTR pszFormat, ...);
    void __cdecl AppendFormatPassed(UINT nFormatID, ...);
    void __cdecl FormatMessagePassed(PCXSTR pszFormat, ...);
    void __cdecl FormatMessagePassed(UINT nFormatID, ...);

    void Assign(PCXSTR pch, int nLength);
    // Puts nLength characters of pch in place of nCount characters at iFirst.
    void Splice(int iFirst, int nCount, PCXSTR pch, int nLength);
    // Formats after the current text; false, and the text as it was, when the
    // runtime rejects the format.
    bool FormatAppended(PCXSTR pszFormat, va_list args);
    void Append(PCXSTR pch, int nLength);
    void AssignConverted(PCYSTR pch, int nLength);
    void Reserve(int nCapacity);

    PXSTR m_pszData = nullptr; // owned: null until something is stored
    int m_nLength = 0;
    int m_nCapacity = 0;      // characters that fit, not counting the terminator
    int m_nBufferLength = -1; // length of the buffer lent by GetBuffer, -1 when none is
};

extern template class CStringT<char>;
extern template class CStringT<wchar_t>;

typedef CStringT<char> CStringA;
typedef CStringT<wchar_t> CStringW;
typedef CStringT<TCHAR> CString;

inline const char* PellavinFormat::Passed(const CStringT<char>& str) noexcept
{
    return str.GetString();
}

inline const wchar_t* PellavinFormat::Passed(const CStringT<wchar_t>& str) noexcept
{
    return str.GetString();
}
