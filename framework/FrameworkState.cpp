// The framework's state, the resource module and assertion reports.
#include "FrameworkState.h"

#include <cstdio>

namespace
{

// Both trivially destructible, so that they can be read at any time, also
// after the thread's destructors have run.
thread_local AFX_THREAD_STATE* t_pThreadState = nullptr; // owned by t_threadStateOwner
thread_local bool t_bThreadEnding = false;

// Frees the thread's state when the thread ends.
struct CThreadStateOwner
{
    ~CThreadStateOwner()
    {
        // Temporary objects made outside any modal loop wait for no idle pass.
        if (t_pThreadState != nullptr)
            AfxDeleteTempObjects(0);
        t_bThreadEnding = true;
        delete t_pThreadState;
        t_pThreadState = nullptr;
    }
};
thread_local CThreadStateOwner t_threadStateOwner;

} // namespace

AFX_MODULE_STATE& AfxGetModuleState()
{
    static AFX_MODULE_STATE* const pState = new AFX_MODULE_STATE;
    return *pState;
}

AFX_THREAD_STATE& AfxGetThreadState()
{
    if (t_pThreadState == nullptr)
    {
        t_pThreadState = new AFX_THREAD_STATE;
        // The first use of the owner registers its destructor for this
        // thread; once that has run, a late state is left to the process's end.
        if (!t_bThreadEnding)
            (void)&t_threadStateOwner;
    }
    return *t_pThreadState;
}

void AfxDeleteTempObjects(int nLevel)
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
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
    return state.hInstance != nullptr ? state.hInstance : ::GetModuleHandle(nullptr);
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
    if (::FindResource(hResource, lpszName, lpszType) != nullptr)
        return hResource;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    if (hInstance != hResource && ::FindResource(hInstance, lpszName, lpszType) != nullptr)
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
