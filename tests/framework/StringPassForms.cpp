// Built once per form of passing an argument through "...":
// PELLAVIN_STRING_PASS 0 uses the forms that work and must compile; every
// other value passes an object where it cannot go, which must not.
#include <afxwin.h>

#include <cstdio>
#include <string>

// A caller's own function of printf's kind.
void __cdecl WriteLog(LPCTSTR pszFormat, ...);

void PassStrings(const CString& strSubject, int nCount)
{
    CString str;
    TCHAR szBuffer[64];
    const std::basic_string<TCHAR> text = _T("text");
#if PELLAVIN_STRING_PASS == 1
    WriteLog(_T("%s"), strSubject);
#elif PELLAVIN_STRING_PASS == 2
    _tprintf(_T("%s"), strSubject);
#elif PELLAVIN_STRING_PASS == 3
    _stprintf(szBuffer, _T("%s"), strSubject);
#elif PELLAVIN_STRING_PASS == 4
    wsprintf(szBuffer, _T("%s"), strSubject);
#elif PELLAVIN_STRING_PASS == 5
    WriteLog(_T("%s"), text);
#elif PELLAVIN_STRING_PASS == 6
    str.Format(_T("%s"), text);
#elif PELLAVIN_STRING_PASS == 7
    TRACE(_T("%s\n"), text);
#else
    // The class library's own functions take strings as their text.
    str.Format(_T("Issued to: %s, %d"), strSubject, nCount);
    str.Format(1u, strSubject, nCount);
    str.AppendFormat(_T(" %s"), strSubject + _T("!"));
    str.AppendFormat(1u, strSubject);
    str.FormatMessage(_T("%1 %2!d!"), strSubject, nCount);
    str.FormatMessage(1u, strSubject);
    TRACE(_T("%s %d\n"), strSubject, nCount);
    TRACE(traceAppMsg, 0, _T("%s\n"), strSubject);
    TRACE("%s\n", CStringA(strSubject));
    AfxFormatString2(str, 1u, strSubject, str);
    // Anything else gives its text or its value.
    WriteLog(_T("%s %s %d"), strSubject.GetString(), static_cast<LPCTSTR>(strSubject), nCount);
    _stprintf(szBuffer, _T("%s"), text.c_str());
    str.Format(_T("%s"), text.c_str());
#endif
    (void)szBuffer;
    (void)strSubject;
    (void)nCount;
}
