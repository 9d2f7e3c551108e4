// Run by the diagnostics test under a debugger: what TRACE and AfxDebugBreak
// send it, between markers written straight to the debugger.
#include <afx.h>

#include <string>

int main()
{
    ::OutputDebugStringA("<begin>");
    TRACE("narrow %d %s\n", 42, "text");
    TRACE(L"wide %d %ls\n", 7, L"text");
    const std::string longText(3000, 'x');
    TRACE("%s\n", longText.c_str());
    TRACE0("zero\n");
    TRACE2("two %d %d\n", 1, 2);
    TRACE(_T("object %s %d\n"), CString(_T("text")), 3);
    TRACE(traceAppMsg, 0, "category %s\n", CStringA("shown"));
    TRACE(traceAppMsg, 1, "level 1 is past the category's level 0\n");
    TRACE(traceWinMsg, 0, L"wide category %s\n", CStringW(L"shown"));
    // TRACE's function is there in Release builds too: wide text in every tree.
    ::OutputDebugStringA("<direct>");
    AfxTrace(L"wide %s\n", CStringW(L"Zo\u00EB"));
    ::OutputDebugStringA("<break>");
    AfxDebugBreak();
    ::OutputDebugStringA("<end>");
    return 0;
}
