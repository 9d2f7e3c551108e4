// TRACE's output to the debugger.
#include "afx.h"

#include <cstdarg>

// Formats into a string object before the single debugger call, so the message needs no fixed
// buffer and arrives in one piece.
void __cdecl AfxTrace(const char* pszFormat, ...)
{
    CStringA strText;
    va_list args;
    va_start(args, pszFormat);
    strText.FormatV(pszFormat, args);
    va_end(args);
    ::OutputDebugStringA(strText);
}

void __cdecl AfxTrace(const wchar_t* pszFormat, ...)
{
    CStringW strText;
    va_list args;
    va_start(args, pszFormat);
    strText.FormatV(pszFormat, args);
    va_end(args);
    ::OutputDebugStringW(strText);
}
