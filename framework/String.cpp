// CStringA and CStringW.
#include "afx.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace
{

// Raises a structured exception that cannot be continued, so callers such as Reserve carry on
// without checking a result. ExitProcess keeps the no-return promise should the raise ever come
// back.
[[noreturn]] void OutOfMemory()
{
    ::RaiseException(static_cast<DWORD>(STATUS_NO_MEMORY), EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ::ExitProcess(static_cast<UINT>(STATUS_NO_MEMORY));
}

// A C string longer than a string holds ends the process as above.
int CheckedLength(size_t nLength)
{
    if (nLength > static_cast<size_t>(INT_MAX))
        OutOfMemory();
    return static_cast<int>(nLength);
}

// What differs between the two widths, chosen by overloading on the character type.
int StringLength(const char* psz)
{
    return CheckedLength(std::strlen(psz));
}

int StringLength(const wchar_t* psz)
{
    return CheckedLength(std::wcslen(psz));
}

// Compares by character code and stops at the first terminator, so text after an embedded null
// does not count.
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
    // The source length is passed explicitly, so the source need not be terminated, and the system
    // neither writes nor counts a terminator. AssignConverted adds it afterwards.
    return ::WideCharToMultiByte(CP_ACP, 0, pchSrc, nSrcLength, pchDest, nDestLength, nullptr,
                                 nullptr);
}

int ConvertString(const char* pchSrc, int nSrcLength, wchar_t* pchDest, int nDestLength)
{
    return ::MultiByteToWideChar(CP_ACP, 0, pchSrc, nSrcLength, pchDest, nDestLength);
}

// Returns the characters copied without the terminator, or 0 when there is no such entry. Longer
// text is cut to nBufferMax - 1 characters with no other sign, which is what LoadString tests for.
int LoadStringResource(HINSTANCE hInstance, UINT nID, char* pszBuffer, int nBufferMax)
{
    return ::LoadStringA(hInstance, nID, pszBuffer, nBufferMax);
}

int LoadStringResource(HINSTANCE hInstance, UINT nID, wchar_t* pszBuffer, int nBufferMax)
{
    return ::LoadStringW(hInstance, nID, pszBuffer, nBufferMax);
}

// Case is folded by the C runtime here, while MakeUpper and MakeLower go through the system's own
// case functions, so the two need not agree on characters outside ASCII.
int CompareStringsNoCase(const char* psz1, const char* psz2)
{
    return ::_stricmp(psz1, psz2);
}

int CompareStringsNoCase(const wchar_t* psz1, const wchar_t* psz2)
{
    return ::_wcsicmp(psz1, psz2);
}

// The C runtime's own formatting (msvcrt), not the standard C++ library's:
// only it reads %s as a string of the format's own width in wide formats.
int FormattedLength(const char* pszFormat, va_list args)
{
    // The count leaves out the terminator and is negative when the format cannot be processed.
    return ::_vscprintf(pszFormat, args);
}

int FormattedLength(const wchar_t* pszFormat, va_list args)
{
    return ::_vscwprintf(pszFormat, args);
}

// nLength is the size of the buffer with the terminator's place included, unlike the text lengths
// used elsewhere here.
int FormatInto(char* pszBuffer, int nLength, const char* pszFormat, va_list args)
{
    return ::_vsnprintf(pszBuffer, static_cast<size_t>(nLength), pszFormat, args);
}

int FormatInto(wchar_t* pszBuffer, int nLength, const wchar_t* pszFormat, va_list args)
{
    return ::_vsnwprintf(pszBuffer, static_cast<size_t>(nLength), pszFormat, args);
}

bool IsSpace(char ch)
{
    // isspace takes the values of an unsigned char or EOF. Where char is signed, a character above
    // 127 would otherwise arrive as a negative number.
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

bool IsSpace(wchar_t ch)
{
    return std::iswspace(static_cast<wint_t>(ch)) != 0;
}

// Works on a counted range, so embedded nulls do not stop it, and characters are replaced one for
// one, leaving the length as it was.
void UpperInPlace(char* pch, int nLength)
{
    ::CharUpperBuffA(pch, static_cast<DWORD>(nLength));
}

void UpperInPlace(wchar_t* pch, int nLength)
{
    ::CharUpperBuffW(pch, static_cast<DWORD>(nLength));
}

void LowerInPlace(char* pch, int nLength)
{
    ::CharLowerBuffA(pch, static_cast<DWORD>(nLength));
}

void LowerInPlace(wchar_t* pch, int nLength)
{
    ::CharLowerBuffW(pch, static_cast<DWORD>(nLength));
}

// Whether ch is one of the characters of the set; a null set holds none.
template <typename XCHAR> bool IsOneOf(XCHAR ch, const XCHAR* pszSet)
{
    if (pszSet == nullptr)
        return false;
    // The terminator ends the set, so a null character is never found in it.
    for (; *pszSet != 0; ++pszSet)
        if (*pszSet == ch)
            return true;
    return false;
}

// One static terminator for each character type. It lets GetString return a readable pointer for a
// string without a buffer, and being shared it must not be written to.
template <typename XCHAR> const XCHAR* EmptyString()
{
    static const XCHAR chNil = 0;
    return &chNil;
}

// The length of two texts joined. A string holds at most INT_MAX characters:
// past that the process ends as when memory runs out, before any sum wraps.
int JoinedLength(int nLength1, int nLength2)
{
    // The sum is taken in 64 bits: 2147483647 + 1 gives 2147483648 here and is caught, where an
    // int would already have overflowed.
    const long long nJoined = static_cast<long long>(nLength1) + nLength2;
    if (nJoined > INT_MAX)
        OutOfMemory();
    return static_cast<int>(nJoined);
}

// The most characters a buffer can have room for: its size in bytes, with
// the terminator, must also fit a size_t (a 32-bit program's wide buffer).
template <typename XCHAR> int MaxCapacity()
{
    // With a 32-bit size_t and two-byte characters this is 4294967295 / 2 - 1 = 2147483646, one
    // below INT_MAX, and that becomes the limit. For one-byte characters the result exceeds
    // INT_MAX, so INT_MAX is the limit.
    const size_t nBySize = SIZE_MAX / sizeof(XCHAR) - 1;
    return nBySize < static_cast<size_t>(INT_MAX) ? static_cast<int>(nBySize) : INT_MAX;
}

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer that
// the system fills in, hence the cast. The caller owns the text and releases it with LocalFree.
int FormatSystemMessage(const char* pszFormat, va_list* pArgs, char** ppszMessage)
{
    return static_cast<int>(
        ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0,
                         0, reinterpret_cast<LPSTR>(ppszMessage), 0, pArgs));
}

int FormatSystemMessage(const wchar_t* pszFormat, va_list* pArgs, wchar_t** ppszMessage)
{
    return static_cast<int>(
        ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0,
                         0, reinterpret_cast<LPWSTR>(ppszMessage), 0, pArgs));
}

// Where the text of a string-table entry lives: entries are stored sixteen to
// a block, and block n holds the numbers 16 (n - 1) to 16 n - 1.
HINSTANCE FindStringResourceHandle(UINT nID)
{
    // Entry 100 gives 100 >> 4 = 6, plus 1 is block 7, which holds 96 to 111.
    return AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
}

} // namespace

// A copy gets a buffer of its own; nothing is shared. Even an empty source leads to an allocation,
// because Assign reserves room for the terminator.
template <typename BaseType> CStringT<BaseType>::CStringT(const CStringT& strSrc)
{
    Assign(strSrc.GetString(), strSrc.GetLength());
}

template <typename BaseType>
CStringT<BaseType>::CStringT(CStringT&& strSrc) noexcept
    : m_pszData(strSrc.m_pszData), m_nLength(strSrc.m_nLength), m_nCapacity(strSrc.m_nCapacity)
{
    // The source must let go of the buffer, or both destructors would free it. Null data with zero
    // length and capacity is the state of a string without a buffer, so the source remains usable
    // as an empty string.
    strSrc.m_pszData = nullptr;
    strSrc.m_nLength = 0;
    strSrc.m_nCapacity = 0;
    strSrc.m_nBufferLength = -1;
}

template <typename BaseType> CStringT<BaseType>::CStringT(PCXSTR pszSrc)
{
    *this = pszSrc;
}

// Takes exactly nLength characters without looking for a terminator, so embedded nulls are kept
// and the caller must vouch for that many readable characters. Null or a length of zero or less
// leaves the string empty, without a buffer.
template <typename BaseType> CStringT<BaseType>::CStringT(PCXSTR pchSrc, int nLength)
{
    ASSERT(nLength >= 0);
    if (pchSrc != nullptr && nLength > 0)
        Assign(pchSrc, nLength);
}

template <typename BaseType> CStringT<BaseType>::CStringT(XCHAR ch, int nRepeat)
{
    if (nRepeat <= 0)
        return;
    Reserve(nRepeat);
    for (int i = 0; i < nRepeat; ++i)
        m_pszData[i] = ch;
    m_pszData[nRepeat] = 0;
    m_nLength = nRepeat;
}

template <typename BaseType> CStringT<BaseType>::CStringT(PCYSTR pszSrc)
{
    *this = pszSrc;
}

template <typename BaseType> CStringT<BaseType>::CStringT(const CStringT<YCHAR>& strSrc)
{
    // Passing the stored length converts the text past any embedded null as well.
    AssignConverted(strSrc.GetString(), strSrc.GetLength());
}

template <typename BaseType> CStringT<BaseType>::~CStringT()
{
    // The buffer comes from realloc in Reserve, so it has to be released with free.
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
    // Moving a string onto itself would otherwise free the buffer and then adopt the freed
    // pointer.
    if (this == &strSrc)
        return *this;
    std::free(m_pszData);
    m_pszData = strSrc.m_pszData;
    m_nLength = strSrc.m_nLength;
    m_nCapacity = strSrc.m_nCapacity;
    // A GetBuffer call still open on either string ends here; its recorded size belonged to a
    // buffer that has now changed hands.
    m_nBufferLength = -1;
    strSrc.m_pszData = nullptr;
    strSrc.m_nLength = 0;
    strSrc.m_nCapacity = 0;
    strSrc.m_nBufferLength = -1;
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator=(PCXSTR pszSrc)
{
    // Null empties the text but keeps the buffer for reuse, unlike Empty. A pointer into this
    // string's own text is allowed, because Assign copies with memmove.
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
    // ch is a parameter with storage of its own, so its address stays good when Append moves the
    // buffer.
    Append(&ch, 1);
    return *this;
}

// Gives the memory back as well as the text, so pointers obtained earlier from GetString or
// GetBuffer no longer point to anything valid.
template <typename BaseType> void CStringT<BaseType>::Empty() noexcept
{
    std::free(m_pszData);
    m_pszData = nullptr;
    m_nLength = 0;
    m_nCapacity = 0;
    m_nBufferLength = -1;
}

// Never returns null. The pointer holds until the string is next changed, since growth may move
// the buffer.
template <typename BaseType>
typename CStringT<BaseType>::PCXSTR CStringT<BaseType>::GetString() const noexcept
{
    return m_pszData != nullptr ? m_pszData : EmptyString<XCHAR>();
}

template <typename BaseType>
typename CStringT<BaseType>::PXSTR CStringT<BaseType>::GetBuffer(int nMinBufferLength)
{
    ASSERT(nMinBufferLength >= 0);
    // Asking for less than the current text still yields room for all of it: with 10 characters,
    // GetBuffer(4) records 10. The terminator has one further place beyond this count.
    const int nLength = nMinBufferLength > m_nLength ? nMinBufferLength : m_nLength;
    Reserve(nLength);
    // ReleaseBuffer needs this size as its limit. Until it is called, m_nLength still describes
    // the text from before the caller wrote into the buffer.
    m_nBufferLength = nLength;
    return m_pszData;
}

template <typename BaseType> void CStringT<BaseType>::ReleaseBuffer(int nNewLength)
{
    if (m_pszData == nullptr)
        return;
    // After GetBuffer the limit is the room handed out; without an open GetBuffer it is the
    // current length, so the call can then shorten the text but not lengthen it.
    const int nLent = m_nBufferLength >= 0 ? m_nBufferLength : m_nLength;
    m_nBufferLength = -1;
    if (nNewLength < 0)
    {
        // A negative length means the text ends at its terminator. After GetBuffer(10) and writing
        // "abc" this finds 3; if there is no terminator the search stops at the limit.
        nNewLength = 0;
        while (nNewLength < nLent && m_pszData[nNewLength] != 0)
            ++nNewLength;
    }
    ASSERT(nNewLength <= nLent);
    // Clipping keeps the terminator written below inside the buffer.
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
    // The size of an entry cannot be asked for. Most entries fit a buffer on
    // the stack, and the string then takes exactly their length; a longer one
    // is read into a growing buffer until the text no longer fills it.
    const int nLocalSize = 256;
    XCHAR szLocal[nLocalSize];
    const int nLocal = LoadStringResource(hInstance, nID, szLocal, nLocalSize);
    // A missing or empty entry returns FALSE and leaves the present text alone.
    if (nLocal <= 0)
        return FALSE;
    // A result of 255 fills the local buffer and may have been cut, so only a shorter one is known
    // to be complete.
    if (nLocal < nLocalSize - 1)
    {
        Assign(szLocal, nLocal);
        return TRUE;
    }
    // Loading into a separate string keeps the present text if a later read fails.
    CStringT strText;
    for (int nSize = 512;; nSize *= 2)
    {
        // GetBuffer(512) has a further place for the terminator, so 513 is passed and up to 512
        // characters can arrive. Exactly 512 may mean a cut text, and the loop goes on with 1024.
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
    // A null argument compares as an empty string.
    return CompareStrings(GetString(), psz != nullptr ? psz : EmptyString<XCHAR>());
}

template <typename BaseType> int CStringT<BaseType>::CompareNoCase(PCXSTR psz) const
{
    return CompareStringsNoCase(GetString(), psz != nullptr ? psz : EmptyString<XCHAR>());
}

template <typename BaseType> void CStringT<BaseType>::FormatPassed(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

template <typename BaseType> void CStringT<BaseType>::FormatPassed(UINT nFormatID, ...)
{
    CStringT strFormat;
    // When the entry is missing the string keeps its text; the call has no return value, so the
    // trace is the one sign of it.
    if (!strFormat.LoadString(nFormatID))
    {
        TRACE("CString format: no string-table entry %u\n", nFormatID);
        return;
    }
    va_list args;
    va_start(args, nFormatID);
    FormatV(strFormat.GetString(), args);
    va_end(args);
}

template <typename BaseType> void CStringT<BaseType>::FormatV(PCXSTR pszFormat, va_list args)
{
    // The arguments may point into this string: format beside it first.
    CStringT strResult;
    va_list argsCopy;
    // Formatting uses up a va_list, so it works on a copy and the caller's list stays as it was
    // passed.
    va_copy(argsCopy, args);
    const bool bFormatted = strResult.FormatAppended(pszFormat, argsCopy);
    va_end(argsCopy);
    if (bFormatted)
        *this = static_cast<CStringT&&>(strResult);
}

template <typename BaseType> void CStringT<BaseType>::AppendFormatPassed(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

template <typename BaseType> void CStringT<BaseType>::AppendFormatPassed(UINT nFormatID, ...)
{
    CStringT strFormat;
    if (!strFormat.LoadString(nFormatID))
    {
        TRACE("CString format: no string-table entry %u\n", nFormatID);
        return;
    }
    va_list args;
    va_start(args, nFormatID);
    AppendFormatV(strFormat.GetString(), args);
    va_end(args);
}

template <typename BaseType> void CStringT<BaseType>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    // An argument may point into this string, whose buffer can move while it grows. Formatting
    // elsewhere first keeps such pointers good until they have been read.
    CStringT strFormatted;
    va_list argsCopy;
    va_copy(argsCopy, args);
    const bool bFormatted = strFormatted.FormatAppended(pszFormat, argsCopy);
    va_end(argsCopy);
    if (bFormatted)
        *this += strFormatted;
}

// These formats use the system's numbered inserts, such as %1, rather than printf's. FormatMessage
// takes a pointer to the argument list, hence the address.
template <typename BaseType> void CStringT<BaseType>::FormatMessagePassed(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatMessageV(pszFormat, &args);
    va_end(args);
}

template <typename BaseType> void CStringT<BaseType>::FormatMessagePassed(UINT nFormatID, ...)
{
    CStringT strFormat;
    if (!strFormat.LoadString(nFormatID))
    {
        TRACE("CString format: no string-table entry %u\n", nFormatID);
        return;
    }
    va_list args;
    va_start(args, nFormatID);
    FormatMessageV(strFormat.GetString(), &args);
    va_end(args);
}

template <typename BaseType>
void CStringT<BaseType>::FormatMessageV(PCXSTR pszFormat, va_list* pArgList)
{
    ASSERT(pszFormat != nullptr);
    if (pszFormat == nullptr)
        return;
    // The system allocates the text (LocalAlloc); the arguments may point
    // into this string, which stays as it is until the text is made.
    PXSTR pszMessage = nullptr;
    const int nLength = FormatSystemMessage(pszFormat, pArgList, &pszMessage);
    // No text was made, so the string is left unchanged.
    if (pszMessage == nullptr)
        return;
    // The text is copied rather than adopted, because it came from the system's local heap and the
    // destructor releases buffers with free.
    Assign(pszMessage, nLength);
    ::LocalFree(pszMessage);
}

// Appends in two passes, measuring and then writing. For "ab" with "%d" and 123, nOld is 2 and
// nLength 3: the buffer gets room for 5, the digits go in at index 2, and the new length is 5.
// GetBuffer may move the text, so no argument may point into this string; FormatV and
// AppendFormatV call it on a fresh one.
template <typename BaseType> bool CStringT<BaseType>::FormatAppended(PCXSTR pszFormat, va_list args)
{
    ASSERT(pszFormat != nullptr);
    if (pszFormat == nullptr)
        return false;
    va_list argsMeasured;
    // Measuring consumes its list, and args is still needed for the writing pass.
    va_copy(argsMeasured, args);
    const int nLength = FormattedLength(pszFormat, argsMeasured);
    va_end(argsMeasured);
    if (nLength < 0)
        return false;
    const int nOld = m_nLength;
    PXSTR pszBuffer = GetBuffer(JoinedLength(nOld, nLength));
    // Room for the terminator too: the runtime writes it only when it fits.
    const int nWritten = FormatInto(pszBuffer + nOld, nLength + 1, pszFormat, args);
    if (nWritten != nLength)
    {
        // Cuts back to the old length, which puts the terminator where it was and drops any
        // partial output.
        ReleaseBuffer(nOld);
        return false;
    }
    ReleaseBuffer(nOld + nLength);
    return true;
}

template <typename BaseType> int CStringT<BaseType>::Find(XCHAR ch, int iStart) const noexcept
{
    if (iStart < 0)
        iStart = 0;
    PCXSTR psz = GetString();
    for (int i = iStart; i < m_nLength; ++i)
        if (psz[i] == ch)
            return i;
    return -1;
}

template <typename BaseType> int CStringT<BaseType>::Find(PCXSTR pszSub, int iStart) const noexcept
{
    if (iStart < 0)
        iStart = 0;
    // A start equal to the length is let through, so an empty pszSub is found at the very end.
    if (pszSub == nullptr || iStart > m_nLength)
        return -1;
    const int nSub = StringLength(pszSub);
    PCXSTR psz = GetString();
    // Subtracting keeps the test free of overflow and keeps memcmp within the text: with 5
    // characters and a pszSub of 2, the last i tried is 3.
    for (int i = iStart; nSub <= m_nLength - i; ++i)
        if (std::memcmp(psz + i, pszSub, static_cast<size_t>(nSub) * sizeof(XCHAR)) == 0)
            return i;
    return -1;
}

template <typename BaseType> int CStringT<BaseType>::ReverseFind(XCHAR ch) const noexcept
{
    PCXSTR psz = GetString();
    for (int i = m_nLength - 1; i >= 0; --i)
        if (psz[i] == ch)
            return i;
    return -1;
}

template <typename BaseType> int CStringT<BaseType>::FindOneOf(PCXSTR pszCharSet) const noexcept
{
    PCXSTR psz = GetString();
    for (int i = 0; i < m_nLength; ++i)
        if (IsOneOf(psz[i], pszCharSet))
            return i;
    return -1;
}

template <typename BaseType> CStringT<BaseType> CStringT<BaseType>::Mid(int iFirst) const
{
    // The count is deliberately as large as the text; the other overload clips it to what remains
    // after iFirst.
    return Mid(iFirst, m_nLength);
}

template <typename BaseType>
CStringT<BaseType> CStringT<BaseType>::Mid(int iFirst, int nCount) const
{
    if (iFirst < 0)
        iFirst = 0;
    // iFirst has to be clipped before nCount, since the remaining length is worked out from it.
    // For "abcdef", Mid(4, 10) has 2 characters left and returns "ef".
    if (iFirst > m_nLength)
        iFirst = m_nLength;
    if (nCount < 0)
        nCount = 0;
    if (nCount > m_nLength - iFirst)
        nCount = m_nLength - iFirst;
    return CStringT(GetString() + iFirst, nCount);
}

template <typename BaseType> CStringT<BaseType> CStringT<BaseType>::Left(int nCount) const
{
    return Mid(0, nCount);
}

template <typename BaseType> CStringT<BaseType> CStringT<BaseType>::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount > m_nLength)
        nCount = m_nLength;
    return Mid(m_nLength - nCount, nCount);
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::Trim()
{
    // Cutting the end first leaves TrimLeft fewer characters to move down.
    return TrimRight().TrimLeft();
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::Trim(XCHAR chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::Trim(PCXSTR pszTargets)
{
    // The set may point into this string, which TrimRight cuts.
    const CStringT strTargets(pszTargets);
    return TrimRight(strTargets.GetString()).TrimLeft(strTargets.GetString());
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimLeft()
{
    int n = 0;
    // A string without a buffer has length 0, so m_pszData is not read while it is null.
    while (n < m_nLength && IsSpace(m_pszData[n]))
        ++n;
    Splice(0, n, nullptr, 0);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimLeft(XCHAR chTarget)
{
    int n = 0;
    while (n < m_nLength && m_pszData[n] == chTarget)
        ++n;
    Splice(0, n, nullptr, 0);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimLeft(PCXSTR pszTargets)
{
    int n = 0;
    while (n < m_nLength && IsOneOf(m_pszData[n], pszTargets))
        ++n;
    // pszTargets is no longer needed once counting is done, so a set inside this string may be
    // overwritten by the move.
    Splice(0, n, nullptr, 0);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimRight()
{
    int n = m_nLength;
    while (n > 0 && IsSpace(m_pszData[n - 1]))
        --n;
    Splice(n, m_nLength - n, nullptr, 0);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimRight(XCHAR chTarget)
{
    int n = m_nLength;
    while (n > 0 && m_pszData[n - 1] == chTarget)
        --n;
    Splice(n, m_nLength - n, nullptr, 0);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimRight(PCXSTR pszTargets)
{
    int n = m_nLength;
    while (n > 0 && IsOneOf(m_pszData[n - 1], pszTargets))
        --n;
    Splice(n, m_nLength - n, nullptr, 0);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::MakeUpper()
{
    // An empty string may have no buffer at all.
    if (m_nLength > 0)
        UpperInPlace(m_pszData, m_nLength);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::MakeLower()
{
    if (m_nLength > 0)
        LowerInPlace(m_pszData, m_nLength);
    return *this;
}

// The length stays the same even when chNew is the null character, which then stands embedded in
// the text.
template <typename BaseType> int CStringT<BaseType>::Replace(XCHAR chOld, XCHAR chNew)
{
    int nCount = 0;
    for (int i = 0; i < m_nLength; ++i)
    {
        if (m_pszData[i] != chOld)
            continue;
        m_pszData[i] = chNew;
        ++nCount;
    }
    return nCount;
}

template <typename BaseType> int CStringT<BaseType>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    const int nOld = pszOld != nullptr ? StringLength(pszOld) : 0;
    // An empty pszOld would be found at the same place for ever, as the search advances by nOld.
    if (nOld == 0)
        return 0;
    // Either argument may point into this string: work from copies.
    const CStringT strOld(pszOld, nOld);
    // A null pszNew becomes an empty string, so the matches are simply deleted.
    const CStringT strNew(pszNew);
    CStringT strResult;
    int nCount = 0;
    int iFrom = 0;
    // The search runs over the unchanged text and resumes after each match, so matches do not
    // overlap and replacements are not searched again. "aaa" with "aa" replaced by "b" gives "ba"
    // and a count of 1.
    for (int iFound = Find(strOld.GetString()); iFound >= 0;
         iFound = Find(strOld.GetString(), iFound + nOld))
    {
        strResult.Append(GetString() + iFrom, iFound - iFrom);
        strResult += strNew;
        iFrom = iFound + nOld;
        ++nCount;
    }
    if (nCount == 0)
        return 0;
    // What follows the last match has not been copied yet.
    strResult.Append(GetString() + iFrom, m_nLength - iFrom);
    *this = static_cast<CStringT&&>(strResult);
    return nCount;
}

template <typename BaseType> int CStringT<BaseType>::Remove(XCHAR chRemove)
{
    int nKept = 0;
    // Kept characters slide down within the buffer; nKept never passes i, so nothing is
    // overwritten before it is read. Removing 'a' from "banana" leaves "bnn" and returns 3.
    for (int i = 0; i < m_nLength; ++i)
        if (m_pszData[i] != chRemove)
            m_pszData[nKept++] = m_pszData[i];
    const int nRemoved = m_nLength - nKept;
    if (m_pszData != nullptr)
        m_pszData[nKept] = 0;
    m_nLength = nKept;
    return nRemoved;
}

template <typename BaseType> int CStringT<BaseType>::Insert(int iIndex, XCHAR ch)
{
    if (iIndex < 0)
        iIndex = 0;
    if (iIndex > m_nLength)
        iIndex = m_nLength;
    Splice(iIndex, 0, &ch, 1);
    return m_nLength;
}

template <typename BaseType> int CStringT<BaseType>::Insert(int iIndex, PCXSTR psz)
{
    if (iIndex < 0)
        iIndex = 0;
    if (iIndex > m_nLength)
        iIndex = m_nLength;
    if (psz == nullptr)
        return m_nLength;
    const CStringT strInserted(psz); // psz may point into this string
    Splice(iIndex, 0, strInserted.GetString(), strInserted.GetLength());
    return m_nLength;
}

template <typename BaseType> int CStringT<BaseType>::Delete(int iIndex, int nCount)
{
    if (iIndex < 0)
        iIndex = 0;
    if (iIndex > m_nLength)
        iIndex = m_nLength;
    if (nCount < 0)
        nCount = 0;
    // With iIndex already in range the remainder is not negative: Delete(4, 10) on "abcdef"
    // removes 2 characters and returns 4.
    if (nCount > m_nLength - iIndex)
        nCount = m_nLength - iIndex;
    Splice(iIndex, nCount, nullptr, 0);
    return m_nLength;
}

// The caller starts with iStart at 0 and passes it back until it becomes -1. Runs of delimiters
// count as one: "a,,b" split at "," gives "a" with iStart 2, then "b" with iStart 5, then an empty
// string with -1. Loops should test iStart after each call.
template <typename BaseType>
CStringT<BaseType> CStringT<BaseType>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    if (iStart < 0 || iStart >= m_nLength)
    {
        iStart = -1;
        return CStringT();
    }
    PCXSTR psz = GetString();
    int iFirst = iStart;
    // A null pszTokens contains no delimiter, so the rest of the text comes back as one token.
    while (iFirst < m_nLength && IsOneOf(psz[iFirst], pszTokens))
        ++iFirst;
    if (iFirst >= m_nLength)
    {
        iStart = -1;
        return CStringT();
    }
    int iEnd = iFirst;
    while (iEnd < m_nLength && !IsOneOf(psz[iEnd], pszTokens))
        ++iEnd;
    // Steps over the delimiter. After a token that ends the text this is one past the length,
    // which makes the next call report the end.
    iStart = iEnd + 1;
    return CStringT(psz + iFirst, iEnd - iFirst);
}

template <typename BaseType>
typename CStringT<BaseType>::XCHAR CStringT<BaseType>::GetAt(int iChar) const
{
    ASSERT(iChar >= 0 && iChar < m_nLength);
    // Where ASSERT is compiled out, a bad index, the length itself included, reads as a null
    // character.
    if (iChar < 0 || iChar >= m_nLength)
        return 0;
    return m_pszData[iChar];
}

template <typename BaseType> void CStringT<BaseType>::SetAt(int iChar, XCHAR ch)
{
    ASSERT(iChar >= 0 && iChar < m_nLength);
    if (iChar < 0 || iChar >= m_nLength)
        return;
    // Storing a null character does not shorten the string; m_nLength is unchanged.
    m_pszData[iChar] = ch;
}

// Replaces nCount characters at iFirst with nLength characters from pch. The range must lie within
// the text, and pch must lie outside this buffer, which may move or be overwritten. On "abcdef",
// replacing 2 characters at 1 with "XYZ" moves "def" from index 3 to 4 and gives "aXYZdef".
template <typename BaseType>
void CStringT<BaseType>::Splice(int iFirst, int nCount, PCXSTR pch, int nLength)
{
    if (nCount == 0 && nLength == 0)
        return;
    const int nNewLength = JoinedLength(m_nLength - nCount, nLength);
    Reserve(nNewLength);
    // The tail has to move before the new text goes in, or the insertion could overwrite it. Its
    // old and new places can overlap, hence memmove.
    std::memmove(m_pszData + iFirst + nLength, m_pszData + iFirst + nCount,
                 static_cast<size_t>(m_nLength - iFirst - nCount) * sizeof(XCHAR));
    if (nLength > 0)
        std::memcpy(m_pszData + iFirst, pch, static_cast<size_t>(nLength) * sizeof(XCHAR));
    m_nLength = nNewLength;
    m_pszData[m_nLength] = 0;
}

template <typename BaseType> void CStringT<BaseType>::Assign(PCXSTR pch, int nLength)
{
    // The source may lie inside our own buffer; it is no longer than our text
    // then, so Reserve keeps the buffer where it is.
    Reserve(nLength);
    // pch may be null when the length is 0, and memmove must not be given a null pointer even
    // then.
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
    Reserve(JoinedLength(m_nLength, nLength));
    if (bInside)
        pch = m_pszData + nOffset;
    // Appending "ab" to itself reserves 4, finds the source again at offset 0 and copies it to
    // index 2, giving "abab".
    std::memmove(m_pszData + m_nLength, pch, static_cast<size_t>(nLength) * sizeof(XCHAR));
    m_nLength += nLength;
    m_pszData[m_nLength] = 0;
}

template <typename BaseType> void CStringT<BaseType>::AssignConverted(PCYSTR pch, int nLength)
{
    // The system's conversion functions treat a source length of 0 as an error, so empty text is
    // handled here.
    if (nLength <= 0)
    {
        Assign(nullptr, 0);
        return;
    }
    // With no destination this call just measures; the one below does the conversion into a buffer
    // of that size.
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
    // A string without a buffer gets one even for a capacity of 0, so callers can write the
    // terminator without checking for null.
    if (m_pszData != nullptr && nCapacity <= m_nCapacity)
        return;
    // Grow geometrically, so that appending one character at a time stays
    // linear, up to the most a buffer can hold.
    const int nMax = MaxCapacity<XCHAR>();
    if (nCapacity > nMax)
        OutOfMemory();
    // Grows by half: capacity 10 becomes 15 when 11 is needed, while a need of 40 is met exactly
    // by the test below. The comparison with nMax - m_nCapacity / 2 is made first so that the sum
    // cannot overflow.
    int nNewCapacity = m_nCapacity <= nMax - m_nCapacity / 2 ? m_nCapacity + m_nCapacity / 2 : nMax;
    if (nNewCapacity < nCapacity)
        nNewCapacity = nCapacity;
    // The extra place is for the terminator, which m_nCapacity does not count. realloc carries the
    // old text over if the buffer moves.
    void* pNew = std::realloc(m_pszData, (static_cast<size_t>(nNewCapacity) + 1) * sizeof(XCHAR));
    if (pNew == nullptr)
        OutOfMemory();
    const bool bFirst = m_pszData == nullptr;
    m_pszData = static_cast<PXSTR>(pNew);
    m_nCapacity = nNewCapacity;
    // Fresh memory has undefined contents, so a first buffer is made to read as an empty string.
    if (bFirst)
        m_pszData[0] = 0;
}

// The members are defined in this source file rather than in a header, so these two instantiations
// supply the code that other sources link to.
template class CStringT<char>;
template class CStringT<wchar_t>;
