// The profile members called from a file that has put winbase.h's renaming
// macros away, as some programs do: they reach the class library's members
// under their own names.
#include <afxwin.h>

#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString

namespace pellavin::test
{

UINT GetProfileIntUnrenamed(CWinApp& app, LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return app.GetProfileInt(lpszSection, lpszEntry, nDefault);
}

CString GetProfileStringUnrenamed(CWinApp& app, LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                  LPCTSTR lpszDefault)
{
    return app.GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL WriteProfileStringUnrenamed(CWinApp& app, LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                 LPCTSTR lpszValue)
{
    return app.WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

} // namespace pellavin::test
