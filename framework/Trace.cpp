// TRACE's output to the debugger.
#include "afx.h"

#include <cstdarg>

CTraceCategory traceAppMsg(_T("AppMsg"));
CTraceCategory traceWinMsg(_T("WinMsg"));
CTraceCategory traceCmdRouting(_T("CmdRouting"));
CTraceCategory traceOle(_T("Ole"));
CTraceCategory traceDatabase(_T("Database"));
CTraceCategory traceInternet(_T("Internet"));
CTraceCategory traceDumpContext(_T("DumpContext"));
CTraceCategory traceMemory(_T("Memory"));
CTraceCategory traceHtml(_T("Html"));
CTraceCategory traceSocket(_T("Socket"));

void __cdecl PellavinFormat::TracePassed(const char* pszFormat, ...)
{
    CStringA strText;
    va_list args;
    va_start(args, pszFormat);
    strText.FormatV(pszFormat, args);
    va_end(args);
    ::OutputDebugStringA(strText);
}

void __cdecl PellavinFormat::TracePassed(const wchar_t* pszFormat, ...)
{
    CStringW strText;
    va_list args;
    va_start(args, pszFormat);
    strText.FormatV(pszFormat, args);
    va_end(args);
    // Wine's log (WINEDEBUG=+debugstr) shows narrow text only; Windows itself
    // hands a debugger that reads narrow text the ANSI code page's bytes.
    ::OutputDebugStringA(CStringA(strText));
}
