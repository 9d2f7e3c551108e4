// Core of the class library: assertions, the resource module, CObject and the
// string classes. One source for both character sets: TCHAR, LPCTSTR and the
// unsuffixed API names are narrow unless UNICODE and _UNICODE are defined,
// which the class library's target does for a wide build.
#pragma once

// The class library, the component and every file that uses them are built
// in one character set: TCHAR, CString, LPCTSTR and AfxWinMain change type
// with it, and a mix shows garbled text or does not link. CMake puts the
// library's choice in PELLAVIN_UNICODE (1 wide, 0 narrow) on whatever links it.
// Each message stays on one line, as the compiler prints it.
// clang-format off
#if defined(UNICODE) != defined(_UNICODE)
#error "Define both UNICODE and _UNICODE, or neither: TCHAR follows _UNICODE, the Windows API UNICODE."
#endif
#if defined(PELLAVIN_UNICODE) && PELLAVIN_UNICODE && !defined(UNICODE)
#error "Pellavin is configured wide (PELLAVIN_UNICODE=ON), and this file is compiled without UNICODE. Build it wide too, or configure Pellavin with -DPELLAVIN_UNICODE=OFF (an installed Pellavin: set(PELLAVIN_UNICODE OFF) before find_package)."
#endif
#if defined(PELLAVIN_UNICODE) && !PELLAVIN_UNICODE && defined(UNICODE)
#error "Pellavin is configured narrow (PELLAVIN_UNICODE=OFF), and this file is compiled with UNICODE. Configure Pellavin with -DPELLAVIN_UNICODE=ON (an installed Pellavin: set(PELLAVIN_UNICODE ON) before find_package) instead of defining UNICODE yourself, or build this file without UNICODE."
#endif

// clang-format on

#include <windows.h>
#include <tchar.h>

// Windows 7 is the oldest system the class library and the component are
// written for; a program may aim at a later one (MinGW's default is Windows
// 10, 0x0A00).
// clang-format off
#if _WIN32_WINNT < 0x0601 || WINVER < 0x0601
#error "Pellavin needs _WIN32_WINNT and WINVER of 0x0601 (Windows 7) or later; this file is compiled for an older Windows."
#endif
// clang-format on

// Every file compiled with these headers refers to the symbol of its
// character set, and the class library defines only its own: built without
// CMake (where PELLAVIN_UNICODE is not set), a mix fails to link with an
// undefined reference that says what to do.
#ifdef UNICODE
extern "C" const int PELLAVIN_UNICODE_ON_is_needed_for_code_compiled_with_UNICODE;
__attribute__((used)) static const int* const g_pPellavinCharacterSet =
    &PELLAVIN_UNICODE_ON_is_needed_for_code_compiled_with_UNICODE;
#else
extern "C" const int PELLAVIN_UNICODE_OFF_is_needed_for_code_compiled_without_UNICODE;
__attribute__((used)) static const int* const g_pPellavinCharacterSet =
    &PELLAVIN_UNICODE_OFF_is_needed_for_code_compiled_without_UNICODE;
#endif

#define AFXAPI __stdcall
#define afx_msg

// Assertions guard the preconditions of the wrappers. A failed one is a
// programming error: it is reported and the process ends at once, without a
// message box that could wait for a person.
void AFXAPI AfxAssertFailedLine(const char* lpszFileName, int nLine, const char* lpszExpression);

// TRACE writes printf-formatted text, narrow or wide, to the debugger's
// output: TRACE(format, ...) or TRACE(category, level, format, ...), the
// second written when level is at most the category's (0 unless set). Wide
// text goes out converted to the ANSI code page, as OutputDebugStringW does
// for a debugger that reads narrow text; Wine's log shows only that. Like
// ASSERT, it is there in Debug builds only (without NDEBUG), and its arguments
// are not evaluated in Release builds. The arguments pass as for
// CString::Format. AfxDebugBreak stops in the debugger there; without one
// attached the program ends.
class CTraceCategory
{
public:
    explicit constexpr CTraceCategory(LPCTSTR pszCategoryName, UINT nStartingLevel = 0) noexcept
        : m_pszName(pszCategoryName), m_nLevel(nStartingLevel)
    {
    }
    LPCTSTR GetName() const noexcept { return m_pszName; }
    UINT GetLevel() const noexcept { return m_nLevel; }
    void SetLevel(UINT nLevel) noexcept { m_nLevel = nLevel; }

private:
    LPCTSTR m_pszName; // not owned: a literal or a string that outlives the category
    UINT m_nLevel;
};

extern CTraceCategory traceAppMsg;
extern CTraceCategory traceWinMsg;
extern CTraceCategory traceCmdRouting;
extern CTraceCategory traceOle;
extern CTraceCategory traceDatabase;
extern CTraceCategory traceInternet;
extern CTraceCategory traceDumpContext;
extern CTraceCategory traceMemory;
extern CTraceCategory traceHtml;
extern CTraceCategory traceSocket;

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

namespace PellavinFormat
{
// TRACE's own "...", given only what Passed hands on.
void __cdecl TracePassed(const char* pszFormat, ...);
void __cdecl TracePassed(const wchar_t* pszFormat, ...);
} // namespace PellavinFormat

template <typename... Args> void AfxTrace(const char* pszFormat, const Args&... args)
{
    PellavinFormat::TracePassed(pszFormat, PellavinFormat::Passed(args)...);
}

template <typename... Args> void AfxTrace(const wchar_t* pszFormat, const Args&... args)
{
    PellavinFormat::TracePassed(pszFormat, PellavinFormat::Passed(args)...);
}

template <typename... Args>
void AfxTrace(const CTraceCategory& category, UINT nLevel, const char* pszFormat,
              const Args&... args)
{
    if (nLevel <= category.GetLevel())
        PellavinFormat::TracePassed(pszFormat, PellavinFormat::Passed(args)...);
}

template <typename... Args>
void AfxTrace(const CTraceCategory& category, UINT nLevel, const wchar_t* pszFormat,
              const Args&... args)
{
    if (nLevel <= category.GetLevel())
        PellavinFormat::TracePassed(pszFormat, PellavinFormat::Passed(args)...);
}
