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

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#endif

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
