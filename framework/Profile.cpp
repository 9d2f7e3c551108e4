// The application's settings: in the registry once SetRegistryKey has named a
// key, else in the application's INI file.
#include "afxwin.h"

#include <cstdlib>

// Here the members are defined under their own names, not winbase.h's.
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString

namespace
{

// Closes the key it holds.
class CRegKeyHolder
{
public:
    explicit CRegKeyHolder(HKEY hKey = nullptr) : m_hKey(hKey) {}
    ~CRegKeyHolder()
    {
        if (m_hKey != nullptr)
            ::RegCloseKey(m_hKey);
    }
    CRegKeyHolder(const CRegKeyHolder&) = delete;
    CRegKeyHolder& operator=(const CRegKeyHolder&) = delete;

    HKEY m_hKey;
};

// The INI form of binary data: two letters a byte, 'A' to 'P' for the low
// four bits and then the high four, as the platform's class library writes
// them, so that files it wrote read back here.
CString EncodeBinary(const BYTE* pData, UINT nBytes)
{
    CString strText;
    LPTSTR psz = strText.GetBuffer(static_cast<int>(nBytes * 2));
    for (UINT i = 0; i < nBytes; ++i)
    {
        psz[2 * i] = static_cast<TCHAR>(_T('A') + (pData[i] & 0x0F));
        psz[2 * i + 1] = static_cast<TCHAR>(_T('A') + ((pData[i] >> 4) & 0x0F));
    }
    strText.ReleaseBuffer(static_cast<int>(nBytes * 2));
    return strText;
}

// False for text that is not of that form.
bool DecodeBinary(const CString& strText, LPBYTE* ppData, UINT* pBytes)
{
    const int nLength = strText.GetLength();
    if (nLength % 2 != 0)
        return false;
    for (int i = 0; i < nLength; ++i)
    {
        if (strText[i] < _T('A') || strText[i] > _T('P'))
            return false;
    }
    const UINT nBytes = static_cast<UINT>(nLength / 2);
    *pBytes = nBytes;
    if (nBytes == 0)
        return true;
    *ppData = new BYTE[nBytes];
    for (UINT i = 0; i < nBytes; ++i)
    {
        const int nLow = strText[static_cast<int>(2 * i)] - _T('A');
        const int nHigh = strText[static_cast<int>(2 * i + 1)] - _T('A');
        (*ppData)[i] = static_cast<BYTE>(nLow | (nHigh << 4));
    }
    return true;
}

// The most binary data an INI entry holds: two characters a byte.
const UINT kMaxIniBinary = 16383;

// The value of an INI entry, up to 32767 characters (Wine fails on larger
// buffers); false when it is missing.
bool ReadIniString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszFile, CString& strValue)
{
    // A default that no written value can be: a value has no line break.
    const TCHAR szMissing[] = _T("\n");
    for (DWORD nSize = 256; nSize <= 32768; nSize *= 2)
    {
        LPTSTR psz = strValue.GetBuffer(static_cast<int>(nSize));
        const DWORD nCopied =
            ::GetPrivateProfileString(lpszSection, lpszEntry, szMissing, psz, nSize, lpszFile);
        strValue.ReleaseBuffer(static_cast<int>(nCopied));
        if (nCopied < nSize - 1)
            break;
    }
    return strValue != szMissing;
}

// Reads a registry value of the type given, into a buffer of new[] (null
// for an empty value); false when there is none of that type.
bool ReadRegistryValue(HKEY hKey, LPCTSTR lpszEntry, DWORD dwWantedType, LPBYTE* ppData,
                       DWORD* pcbData)
{
    *ppData = nullptr;
    *pcbData = 0;
    for (int nTries = 0; nTries < 4; ++nTries)
    {
        DWORD dwType = 0;
        DWORD cbData = 0;
        if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &dwType, nullptr, &cbData) !=
                ERROR_SUCCESS ||
            dwType != dwWantedType)
            return false;
        if (cbData == 0)
            return true;
        LPBYTE pData = new BYTE[cbData];
        DWORD cbRead = cbData;
        const LONG lResult = ::RegQueryValueEx(hKey, lpszEntry, nullptr, &dwType, pData, &cbRead);
        if (lResult == ERROR_SUCCESS && dwType == dwWantedType)
        {
            *ppData = pData;
            *pcbData = cbRead;
            return true;
        }
        delete[] pData;
        // The value grew between the two calls: ask again.
        if (lResult != ERROR_MORE_DATA)
            return false;
    }
    return false;
}

} // namespace

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    ASSERT(lpszRegistryKey != nullptr);
    if (lpszRegistryKey == nullptr)
        return;
    LPTSTR pszKey = _tcsdup(lpszRegistryKey);
    free(const_cast<LPTSTR>(m_pszRegistryKey));
    m_pszRegistryKey = pszKey;
    // The application's key under the company's is named after the application.
    LPTSTR pszProfile = _tcsdup(m_pszAppName != nullptr ? m_pszAppName : _T(""));
    free(const_cast<LPTSTR>(m_pszProfileName));
    m_pszProfileName = pszProfile;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    VERIFY(strKey.LoadString(nIDRegistryKey));
    SetRegistryKey(strKey.GetString());
}

namespace
{

// HKEY_CURRENT_USER\Software\<key>\<application>[\<section>], made when
// bCreate, else opened; null when it cannot be.
HKEY OpenApplicationKey(LPCTSTR lpszRegistryKey, LPCTSTR lpszProfileName, LPCTSTR lpszSection,
                        bool bCreate)
{
    if (lpszRegistryKey == nullptr || lpszProfileName == nullptr)
        return nullptr;
    CString strPath(_T("Software\\"));
    strPath += lpszRegistryKey;
    strPath += _T("\\");
    strPath += lpszProfileName;
    if (lpszSection != nullptr)
    {
        strPath += _T("\\");
        strPath += lpszSection;
    }
    HKEY hKey = nullptr;
    const LONG lResult =
        bCreate ? ::RegCreateKeyEx(HKEY_CURRENT_USER, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr)
                : ::RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey);
    return lResult == ERROR_SUCCESS ? hKey : nullptr;
}

} // namespace

HKEY CWinApp::GetAppRegistryKey()
{
    return OpenApplicationKey(m_pszRegistryKey, m_pszProfileName, nullptr, true);
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    ASSERT(lpszSection != nullptr);
    return OpenApplicationKey(m_pszRegistryKey, m_pszProfileName, lpszSection, true);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    if (m_pszRegistryKey == nullptr)
        return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    CRegKeyHolder key(OpenApplicationKey(m_pszRegistryKey, m_pszProfileName, lpszSection, false));
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD cbData = sizeof(dwValue);
    if (key.m_hKey == nullptr ||
        ::RegQueryValueEx(key.m_hKey, lpszEntry, nullptr, &dwType,
                          reinterpret_cast<LPBYTE>(&dwValue), &cbData) != ERROR_SUCCESS ||
        dwType != REG_DWORD || cbData != sizeof(dwValue))
        return static_cast<UINT>(nDefault);
    return dwValue;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    if (m_pszRegistryKey == nullptr)
    {
        CString strValue;
        strValue.Format(_T("%d"), nValue);
        return ::WritePrivateProfileString(lpszSection, lpszEntry, strValue, m_pszProfileName);
    }
    CRegKeyHolder key(GetSectionKey(lpszSection));
    const DWORD dwValue = static_cast<DWORD>(nValue);
    return key.m_hKey != nullptr && ::RegSetValueEx(key.m_hKey, lpszEntry, 0, REG_DWORD,
                                                    reinterpret_cast<const BYTE*>(&dwValue),
                                                    sizeof(dwValue)) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    const CString strDefault(lpszDefault != nullptr ? lpszDefault : _T(""));
    if (m_pszRegistryKey == nullptr)
    {
        CString strValue;
        return ReadIniString(lpszSection, lpszEntry, m_pszProfileName, strValue) ? strValue
                                                                                 : strDefault;
    }
    CRegKeyHolder key(OpenApplicationKey(m_pszRegistryKey, m_pszProfileName, lpszSection, false));
    LPBYTE pData = nullptr;
    DWORD cbData = 0;
    if (key.m_hKey == nullptr || !ReadRegistryValue(key.m_hKey, lpszEntry, REG_SZ, &pData, &cbData))
        return strDefault;
    // The value need not end in a terminator: take what it holds, up to one.
    const int nChars = static_cast<int>(cbData / sizeof(TCHAR));
    const LPCTSTR psz = reinterpret_cast<LPCTSTR>(pData);
    int nLength = 0;
    while (nLength < nChars && psz[nLength] != 0)
        ++nLength;
    const CString strValue(psz, nLength);
    delete[] pData;
    return strValue;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    ASSERT(lpszSection != nullptr);
    if (m_pszRegistryKey == nullptr)
        return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (lpszEntry == nullptr)
    {
        CRegKeyHolder app(GetAppRegistryKey());
        if (app.m_hKey == nullptr)
            return FALSE;
        const LONG lResult = ::RegDeleteTree(app.m_hKey, lpszSection);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    CRegKeyHolder key(GetSectionKey(lpszSection));
    if (key.m_hKey == nullptr)
        return FALSE;
    if (lpszValue == nullptr)
    {
        const LONG lResult = ::RegDeleteValue(key.m_hKey, lpszEntry);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    const DWORD cbData = static_cast<DWORD>((_tcslen(lpszValue) + 1) * sizeof(TCHAR));
    return ::RegSetValueEx(key.m_hKey, lpszEntry, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(lpszValue), cbData) == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    ASSERT(ppData != nullptr && pBytes != nullptr);
    if (ppData == nullptr || pBytes == nullptr)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (m_pszRegistryKey == nullptr)
    {
        CString strValue;
        return ReadIniString(lpszSection, lpszEntry, m_pszProfileName, strValue) &&
               DecodeBinary(strValue, ppData, pBytes);
    }
    CRegKeyHolder key(OpenApplicationKey(m_pszRegistryKey, m_pszProfileName, lpszSection, false));
    DWORD cbData = 0;
    if (key.m_hKey == nullptr ||
        !ReadRegistryValue(key.m_hKey, lpszEntry, REG_BINARY, ppData, &cbData))
        return FALSE;
    *pBytes = cbData;
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    ASSERT(lpszSection != nullptr && lpszEntry != nullptr);
    ASSERT(pData != nullptr || nBytes == 0);
    if (m_pszRegistryKey == nullptr)
    {
        // What ReadIniString can read back (and more than Wine can write).
        if (nBytes > kMaxIniBinary)
            return FALSE;
        return ::WritePrivateProfileString(lpszSection, lpszEntry, EncodeBinary(pData, nBytes),
                                           m_pszProfileName);
    }
    CRegKeyHolder key(GetSectionKey(lpszSection));
    return key.m_hKey != nullptr &&
           ::RegSetValueEx(key.m_hKey, lpszEntry, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS;
}

void CWinApp::OnHelp()
{
    // Programs of the platform's class library open their help file here;
    // this library has no help system.
    ::OutputDebugString(_T("CWinApp::OnHelp: no help is available: this class library has no ")
                        _T("help system.\n"));
}
