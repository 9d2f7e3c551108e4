// The global string functions: inserting texts into a string-table entry and
// cutting a string into pieces.
#include "afxwin.h"

namespace
{

void FormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nInserts)
{
    CString strFormat;
    if (!strFormat.LoadString(nIDS))
    {
        TRACE(traceAppMsg, 0, "AfxFormatString: no string-table entry %u\n", nIDS);
        return;
    }
    CString strResult;
    LPCTSTR psz = strFormat.GetString();
    while (*psz != 0)
    {
        const int iInsert = psz[0] == '%' ? psz[1] - '1' : -1;
        if (iInsert >= 0 && iInsert < nInserts)
        {
            strResult += rglpsz[iInsert];
            psz += 2;
            continue;
        }
        strResult += *psz++;
    }
    rString = static_cast<CString&&>(strResult);
}

} // namespace

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    FormatStrings(rString, nIDS, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    LPCTSTR rglpsz[] = {lpsz1, lpsz2};
    FormatStrings(rString, nIDS, rglpsz, 2);
}

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString,
                                TCHAR chSep)
{
    rString.Empty();
    if (lpszFullString == nullptr || iSubString < 0)
        return FALSE;
    for (; iSubString > 0; --iSubString)
    {
        while (*lpszFullString != 0 && *lpszFullString != chSep)
            ++lpszFullString;
        if (*lpszFullString == 0)
            return FALSE;
        ++lpszFullString; // past the separator
    }
    LPCTSTR pszEnd = lpszFullString;
    while (*pszEnd != 0 && *pszEnd != chSep)
        ++pszEnd;
    rString = CString(lpszFullString, static_cast<int>(pszEnd - lpszFullString));
    return TRUE;
}
