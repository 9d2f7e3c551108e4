// The framework's state, the resource module and assertion reports.
#include "FrameworkState.h"

#include <cstdio>

// The module that this copy of the class library is linked into: the program,
// or the DLL that links it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace
{

// Each thread's state hangs in a thread-local slot of the system's, and every
// state is on one list, so that the module frees them itself: when a thread
// ends (the loader's thread callback, below) and when the module is unloaded.
// No C++ thread_local object with a destructor: MinGW's runtime resets a
// thread's other thread-local variables before such a destructor runs, and in
// a DLL a thread that ends after FreeLibrary blocks in that cleanup while it
// holds the loader lock. All of these are constant-initialised and have no
// destructor, so they can be read at any time.
INIT_ONCE g_slotOnce = INIT_ONCE_STATIC_INIT;
DWORD g_dwSlot = TLS_OUT_OF_INDEXES;
bool g_bUnloaded = false;
SRWLOCK g_statesLock = SRWLOCK_INIT;
AFX_THREAD_STATE* g_pFirstState = nullptr; // owned: the states of threads that live

BOOL CALLBACK AllocateSlot(PINIT_ONCE, PVOID, PVOID*)
{
    g_dwSlot = ::TlsAlloc();
    return TRUE;
}

void DeleteTempObjects(AFX_THREAD_STATE& state, int nLevel)
{
    state.windows.DeleteTemporaries(nLevel,
                                    [](CWnd* pWnd)
                                    {
                                        pWnd->m_hWnd = nullptr;
                                        delete pWnd;
                                    });
    state.imageLists.DeleteTemporaries(nLevel,
                                       [](CImageList* pImageList)
                                       {
                                           pImageList->m_hImageList = nullptr;
                                           delete pImageList;
                                       });
}

// Runs under the loader lock, so it frees memory and does nothing else.
// Temporary objects made outside any modal loop waited for no idle pass and
// go too.
void DeleteThreadState(AFX_THREAD_STATE* pState)
{
    DeleteTempObjects(*pState, 0);
    delete pState;
}

// The state of the thread that is ending.
void FreeThreadState()
{
    if (g_dwSlot == TLS_OUT_OF_INDEXES || g_bUnloaded)
        return;
    auto* pState = static_cast<AFX_THREAD_STATE*>(::TlsGetValue(g_dwSlot));
    if (pState == nullptr)
        return;
    ::TlsSetValue(g_dwSlot, nullptr);
    ::AcquireSRWLockExclusive(&g_statesLock);
    if (pState->pPrevState != nullptr)
        pState->pPrevState->pNextState = pState->pNextState;
    else
        g_pFirstState = pState->pNextState;
    if (pState->pNextState != nullptr)
        pState->pNextState->pPrevState = pState->pPrevState;
    ::ReleaseSRWLockExclusive(&g_statesLock);
    DeleteThreadState(pState);
}

// A DLL that is unloaded frees the states of the threads that outlive it,
// since its code is gone before they end.
void FreeAllThreadStates()
{
    if (g_dwSlot == TLS_OUT_OF_INDEXES)
        return;
    g_bUnloaded = true;
    ::AcquireSRWLockExclusive(&g_statesLock);
    AFX_THREAD_STATE* pState = g_pFirstState;
    g_pFirstState = nullptr;
    ::ReleaseSRWLockExclusive(&g_statesLock);
    while (pState != nullptr)
    {
        AFX_THREAD_STATE* pNext = pState->pNextState;
        DeleteThreadState(pState);
        pState = pNext;
    }
    ::TlsFree(g_dwSlot);
}

// Whether the process is ending, rather than a DLL being unloaded. The
// loader need not pass a TLS callback the reserved pointer it passes DllMain,
// so ntdll is asked as well.
bool IsProcessEnding(PVOID pReserved)
{
    if (pReserved != nullptr)
        return true;
    using PFN_SHUTDOWN = BOOLEAN(NTAPI*)();
    HMODULE hNtdll = ::GetModuleHandle(_T("ntdll.dll"));
    const auto pfnShutdown = hNtdll != nullptr
                                 ? reinterpret_cast<PFN_SHUTDOWN>(reinterpret_cast<void (*)()>(
                                       ::GetProcAddress(hNtdll, "RtlDllShutdownInProgress")))
                                 : nullptr;
    return pfnShutdown != nullptr && pfnShutdown() != FALSE;
}

// A process that is ending frees nothing, nor does a program, which goes only
// with its process: the other threads are gone, maybe in the middle of using
// their states or of a change to the list, and static objects may still use
// the states as they are destroyed.
void NTAPI ThreadStateCallback(PVOID hModule, DWORD dwReason, PVOID pReserved)
{
    if (dwReason == DLL_THREAD_DETACH)
        FreeThreadState();
    else if (dwReason == DLL_PROCESS_DETACH && hModule != ::GetModuleHandle(nullptr) &&
             !IsProcessEnding(pReserved))
        FreeAllThreadStates();
}

// The loader calls the callbacks of this section, the module's TLS directory,
// for every thread that ends and when the module goes, in a program and in a
// DLL alike.
__attribute__((used, section(".CRT$XLP"))) const PIMAGE_TLS_CALLBACK g_pfnThreadStateCallback =
    ThreadStateCallback;

} // namespace

AFX_MODULE_STATE& AfxGetModuleState()
{
    // Constant-initialised and trivially destroyed: ready before any static
    // object of the module is constructed, and usable in their destructors.
    static AFX_MODULE_STATE state;
    return state;
}

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState()
{
    return &AfxGetModuleState();
}

AFX_THREAD_STATE& AfxGetThreadState()
{
    ::InitOnceExecuteOnce(&g_slotOnce, AllocateSlot, nullptr, nullptr);
    // Without a slot (none left, or the DLL's static objects being destroyed
    // after its states went) one state serves, and stays.
    if (g_dwSlot == TLS_OUT_OF_INDEXES || g_bUnloaded)
    {
        static AFX_THREAD_STATE* const pShared = new AFX_THREAD_STATE;
        return *pShared;
    }
    if (auto* pState = static_cast<AFX_THREAD_STATE*>(::TlsGetValue(g_dwSlot)))
        return *pState;
    auto* pState = new AFX_THREAD_STATE;
    ::TlsSetValue(g_dwSlot, pState);
    ::AcquireSRWLockExclusive(&g_statesLock);
    pState->pNextState = g_pFirstState;
    if (g_pFirstState != nullptr)
        g_pFirstState->pPrevState = pState;
    g_pFirstState = pState;
    ::ReleaseSRWLockExclusive(&g_statesLock);
    return *pState;
}

void AfxDeleteTempObjects(int nLevel)
{
    DeleteTempObjects(AfxGetThreadState(), nLevel);
}

void AfxInitCommonControls()
{
    static const BOOL bDone = []
    {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES};
        return ::InitCommonControlsEx(&init);
    }();
    (void)bDone;
}

bool AfxIsIdleMessage(const MSG* pMsg)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    switch (pMsg->message)
    {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    {
        const bool bSame = state.nLastMouseMessage == pMsg->message &&
                           state.ptLastMouse.x == pMsg->pt.x && state.ptLastMouse.y == pMsg->pt.y;
        state.nLastMouseMessage = pMsg->message;
        state.ptLastMouse = pMsg->pt;
        return !bSame;
    }
    case WM_PAINT:
    case 0x0118: // the system's timer that blinks the caret
        return false;
    default:
        return true;
    }
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    // On its own thread the application comes first: that is where a program
    // keeps its accelerators, and its default walks the windows.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_nThreadID == ::GetCurrentThreadId())
        return pApp->PreTranslateMessage(pMsg);
    return AfxWalkPreTranslateTree(pMsg);
}

BOOL AfxWalkPreTranslateTree(MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Past a top-level window GetParent gives its owner, another window.
        if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
            break;
    }
    return FALSE;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    const AFX_MODULE_STATE& state = AfxGetModuleState();
    // Until AfxWinMain says otherwise, the module that this copy of the class
    // library is part of: the program, or a DLL that links it, whose
    // resources are its own.
    return state.hInstance != nullptr ? state.hInstance : reinterpret_cast<HINSTANCE>(&__ImageBase);
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    const AFX_MODULE_STATE& state = AfxGetModuleState();
    return state.hResource != nullptr ? state.hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    AfxGetModuleState().hResource = hInstResource;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE hResource = AfxGetResourceHandle();
    HINSTANCE hInstance = AfxGetInstanceHandle();
    // With one module to look in the answer is that module whether the
    // resource is there or not: a lookup would be wasted on every string.
    if (hInstance == hResource)
        return hResource;
    if (::FindResource(hResource, lpszName, lpszType) != nullptr)
        return hResource;
    if (::FindResource(hInstance, lpszName, lpszType) != nullptr)
        return hInstance;
    return hResource;
}

void AFXAPI AfxAssertFailedLine(const char* lpszFileName, int nLine, const char* lpszExpression)
{
    char szMessage[512];
    std::snprintf(szMessage, sizeof(szMessage), "%s(%d): assertion failed: %s\n", lpszFileName,
                  nLine, lpszExpression);
    ::OutputDebugStringA(szMessage);
    std::fputs(szMessage, stderr);
    std::fflush(stderr);
    if (::IsDebuggerPresent())
        ::DebugBreak();
    ::TerminateProcess(::GetCurrentProcess(), 3);
}
