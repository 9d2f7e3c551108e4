// CStringA and CStringW.
#include "afx.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace
{

// What differs between the two widths, chosen by overloading on the character type.
int StringLength(const char* psz)
{
    return static_cast<int>(std::strlen(psz));
}

int StringLength(const wchar_t* psz)
{
    return static_cast<int>(std::wcslen(psz));
}

int CompareStrings(const char* psz1, const char* psz2)
{
    return std::strcmp(psz1, psz2);
}

int CompareStrings(const wchar_t* psz1, const wchar_t* psz2)
{
    return std::wcscmp(psz1, psz2);
}

// Converted length of the other width, or the conversion itself when pchDest
// is given.
int ConvertString(const wchar_t* pchSrc, int nSrcLength, char* pchDest, int nDestLength)
{
    return ::WideCharToMultiByte(CP_ACP, 0, pchSrc, nSrcLength, pchDest, nDestLength, nullptr,
                                 nullptr);
}

int ConvertString(const char* pchSrc, int nSrcLength, wchar_t* pchDest, int nDestLength)
{
    return ::MultiByteToWideChar(CP_ACP, 0, pchSrc, nSrcLength, pchDest, nDestLength);
}

int LoadStringResource(HINSTANCE hInstance, UINT nID, char* pszBuffer, int nBufferMax)
{
    return ::LoadStringA(hInstance, nID, pszBuffer, nBufferMax);
}

int LoadStringResource(HINSTANCE hInstance, UINT nID, wchar_t* pszBuffer, int nBufferMax)
{
    return ::LoadStringW(hInstance, nID, pszBuffer, nBufferMax);
}

template <typename XCHAR> const XCHAR* EmptyString()
{
    static const XCHAR chNil = 0;
    return &chNil;
}

[[noreturn]] void OutOfMemory()
{
    ::RaiseException(static_cast<DWORD>(STATUS_NO_MEMORY), EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ::ExitProcess(static_cast<UINT>(STATUS_NO_MEMORY));
}

// Where the text of a string-table entry lives: entries are stored sixteen to
// a block, and block n holds the numbers 16 (n - 1) to 16 n - 1.
HINSTANCE FindStringResourceHandle(UINT nID)
{
    return AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
}

} // namespace

template <typename BaseType> CStringT<BaseType>::CStringT(const CStringT& strSrc)
{
    Assign(strSrc.GetString(), strSrc.GetLength());
}

template <typename BaseType>
CStringT<BaseType>::CStringT(CStringT&& strSrc) noexcept
    : m_pszData(strSrc.m_pszData), m_nLength(strSrc.m_nLength), m_nCapacity(strSrc.m_nCapacity)
{
    strSrc.m_pszData = nullptr;
    strSrc.m_nLength = 0;
    strSrc.m_nCapacity = 0;
    strSrc.m_nBufferLength = -1;
}

template <typename BaseType> CStringT<BaseType>::CStringT(PCXSTR pszSrc)
{
    *this = pszSrc;
}

template <typename BaseType> CStringT<BaseType>::CStringT(PCXSTR pchSrc, int nLength)
{
    ASSERT(nLength >= 0);
    if (pchSrc != nullptr && nLength > 0)
        Assign(pchSrc, nLength);
}

template <typename BaseType> CStringT<BaseType>::CStringT(PCYSTR pszSrc)
{
    *this = pszSrc;
}

template <typename BaseType> CStringT<BaseType>::CStringT(const CStringT<YCHAR>& strSrc)
{
    AssignConverted(strSrc.GetString(), strSrc.GetLength());
}

template <typename BaseType> CStringT<BaseType>::~CStringT()
{
    std::free(m_pszData);
}

template <typename BaseType>
CStringT<BaseType>& CStringT<BaseType>::operator=(const CStringT& strSrc)
{
    if (this != &strSrc)
        Assign(strSrc.GetString(), strSrc.GetLength());
    return *this;
}

template <typename BaseType>
CStringT<BaseType>& CStringT<BaseType>::operator=(CStringT&& strSrc) noexcept
{
    if (this == &strSrc)
        return *this;
    std::free(m_pszData);
    m_pszData = strSrc.m_pszData;
    m_nLength = strSrc.m_nLength;
    m_nCapacity = strSrc.m_nCapacity;
    m_nBufferLength = -1;
    strSrc.m_pszData = nullptr;
    strSrc.m_nLength = 0;
    strSrc.m_nCapacity = 0;
    strSrc.m_nBufferLength = -1;
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator=(PCXSTR pszSrc)
{
    Assign(pszSrc, pszSrc != nullptr ? StringLength(pszSrc) : 0);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator=(PCYSTR pszSrc)
{
    AssignConverted(pszSrc, pszSrc != nullptr ? StringLength(pszSrc) : 0);
    return *this;
}

template <typename BaseType>
CStringT<BaseType>& CStringT<BaseType>::operator+=(const CStringT& strSrc)
{
    Append(strSrc.GetString(), strSrc.GetLength());
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator+=(PCXSTR pszSrc)
{
    if (pszSrc != nullptr)
        Append(pszSrc, StringLength(pszSrc));
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator+=(XCHAR ch)
{
    Append(&ch, 1);
    return *this;
}

template <typename BaseType> void CStringT<BaseType>::Empty() noexcept
{
    std::free(m_pszData);
    m_pszData = nullptr;
    m_nLength = 0;
    m_nCapacity = 0;
    m_nBufferLength = -1;
}

template <typename BaseType>
typename CStringT<BaseType>::PCXSTR CStringT<BaseType>::GetString() const noexcept
{
    return m_pszData != nullptr ? m_pszData : EmptyString<XCHAR>();
}

template <typename BaseType>
typename CStringT<BaseType>::PXSTR CStringT<BaseType>::GetBuffer(int nMinBufferLength)
{
    ASSERT(nMinBufferLength >= 0);
    const int nLength = nMinBufferLength > m_nLength ? nMinBufferLength : m_nLength;
    Reserve(nLength);
    m_nBufferLength = nLength;
    return m_pszData;
}

template <typename BaseType> void CStringT<BaseType>::ReleaseBuffer(int nNewLength)
{
    if (m_pszData == nullptr)
        return;
    const int nLent = m_nBufferLength >= 0 ? m_nBufferLength : m_nLength;
    m_nBufferLength = -1;
    if (nNewLength < 0)
    {
        nNewLength = 0;
        while (nNewLength < nLent && m_pszData[nNewLength] != 0)
            ++nNewLength;
    }
    ASSERT(nNewLength <= nLent);
    if (nNewLength > nLent)
        nNewLength = nLent;
    m_pszData[nNewLength] = 0;
    m_nLength = nNewLength;
}

template <typename BaseType> BOOL CStringT<BaseType>::LoadString(UINT nID)
{
    return LoadString(FindStringResourceHandle(nID), nID);
}

template <typename BaseType> BOOL CStringT<BaseType>::LoadString(HINSTANCE hInstance, UINT nID)
{
    // The size of an entry cannot be asked for: read into a growing buffer
    // until the text no longer fills it.
    CStringT strText;
    for (int nSize = 256;; nSize *= 2)
    {
        const int nLength = LoadStringResource(hInstance, nID, strText.GetBuffer(nSize), nSize + 1);
        if (nLength <= 0)
            return FALSE;
        strText.ReleaseBuffer(nLength);
        if (nLength < nSize)
            break;
    }
    *this = static_cast<CStringT&&>(strText);
    return TRUE;
}

template <typename BaseType> int CStringT<BaseType>::Compare(PCXSTR psz) const
{
    return CompareStrings(GetString(), psz != nullptr ? psz : EmptyString<XCHAR>());
}

template <typename BaseType> void CStringT<BaseType>::Assign(PCXSTR pch, int nLength)
{
    // The source may lie inside our own buffer; it is no longer than our text
    // then, so Reserve keeps the buffer where it is.
    Reserve(nLength);
    if (nLength > 0)
        std::memmove(m_pszData, pch, static_cast<size_t>(nLength) * sizeof(XCHAR));
    m_pszData[nLength] = 0;
    m_nLength = nLength;
}

template <typename BaseType> void CStringT<BaseType>::Append(PCXSTR pch, int nLength)
{
    if (nLength <= 0)
        return;
    // Appending the string to itself: find the source again once the buffer has grown.
    const bool bInside = m_pszData != nullptr && pch >= m_pszData && pch < m_pszData + m_nLength;
    const ptrdiff_t nOffset = bInside ? pch - m_pszData : 0;
    Reserve(m_nLength + nLength);
    if (bInside)
        pch = m_pszData + nOffset;
    std::memmove(m_pszData + m_nLength, pch, static_cast<size_t>(nLength) * sizeof(XCHAR));
    m_nLength += nLength;
    m_pszData[m_nLength] = 0;
}

template <typename BaseType> void CStringT<BaseType>::AssignConverted(PCYSTR pch, int nLength)
{
    if (nLength <= 0)
    {
        Assign(nullptr, 0);
        return;
    }
    const int nConverted = ConvertString(pch, nLength, static_cast<PXSTR>(nullptr), 0);
    if (nConverted <= 0)
    {
        Assign(nullptr, 0);
        return;
    }
    Reserve(nConverted);
    ConvertString(pch, nLength, m_pszData, nConverted);
    m_pszData[nConverted] = 0;
    m_nLength = nConverted;
}

template <typename BaseType> void CStringT<BaseType>::Reserve(int nCapacity)
{
    if (m_pszData != nullptr && nCapacity <= m_nCapacity)
        return;
    // Grow geometrically, so that appending one character at a time stays linear.
    int nNewCapacity = m_nCapacity + m_nCapacity / 2;
    if (nNewCapacity < nCapacity)
        nNewCapacity = nCapacity;
    void* pNew = std::realloc(m_pszData, (static_cast<size_t>(nNewCapacity) + 1) * sizeof(XCHAR));
    if (pNew == nullptr)
        OutOfMemory();
    const bool bFirst = m_pszData == nullptr;
    m_pszData = static_cast<PXSTR>(pNew);
    m_nCapacity = nNewCapacity;
    if (bFirst)
        m_pszData[0] = 0;
}

template class CStringT<char>;
template class CStringT<wchar_t>;
