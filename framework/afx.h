// Core of the class library: assertions, the resource module, CObject and the
// string classes. One source for both character sets: TCHAR, LPCTSTR and the
// unsuffixed API names are narrow unless UNICODE and _UNICODE are defined,
// which the class library's target does for a wide build.
#pragma once

#include <windows.h>
#include <tchar.h>

#define AFXAPI __stdcall
#define afx_msg

// Assertions guard the preconditions of the wrappers. A failed one is a
// programming error: it is reported and the process ends at once, without a
// message box that could wait for a person.
void AFXAPI AfxAssertFailedLine(const char* lpszFileName, int nLine, const char* lpszExpression);

// TRACE writes printf-formatted text, narrow or wide, to the debugger's
// output; like ASSERT, it is there in Debug builds only (without NDEBUG), and
// its arguments are not evaluated in Release builds. AfxDebugBreak stops in
// the debugger there; without one attached the program ends.
void __cdecl AfxTrace(const char* pszFormat, ...);
void __cdecl AfxTrace(const wchar_t* pszFormat, ...);

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define TRACE(...) ((void)0)
#define AfxDebugBreak() ((void)0)
#else
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define AfxDebugBreak() ::DebugBreak()
#endif
#define TRACE0(sz) TRACE(sz)
#define TRACE1(sz, p1) TRACE(sz, p1)
#define TRACE2(sz, p1, p2) TRACE(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(sz, p1, p2, p3)

// The module that resources come from (the program's own unless changed), and
// the module that holds a given resource.
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

class CObject
{
public:
    virtual ~CObject() = default;

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

protected:
    CObject() = default;
};

#include "afxstr.h"
