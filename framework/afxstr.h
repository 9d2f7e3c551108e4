// Narrow and wide strings. CString is the one of the build's character type
// (TCHAR); converting between the two goes through the ANSI code page.
// Nothing throws: running out of memory ends the process, as it would for the
// runtime's own allocations.
#pragma once

#include "afx.h"

#include <type_traits>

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
    void Assign(PCXSTR pch, int nLength);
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
