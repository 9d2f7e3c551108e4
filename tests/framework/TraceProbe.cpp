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
    ::OutputDebugStringA("<break>");
    AfxDebugBreak();
    ::OutputDebugStringA("<end>");
    return 0;
}
