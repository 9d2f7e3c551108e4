// The framework's state, the resource module and assertion reports.
#include "FrameworkState.h"

#include <cstdio>

AFX_FRAMEWORK_STATE& AfxGetFrameworkState()
{
    static AFX_FRAMEWORK_STATE* const pState = new AFX_FRAMEWORK_STATE;
    return *pState;
}

void AfxDeleteTempObjects(int nLevel)
{
    AFX_FRAMEWORK_STATE& state = AfxGetFrameworkState();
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
    AFX_FRAMEWORK_STATE& state = AfxGetFrameworkState();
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
    const AFX_FRAMEWORK_STATE& state = AfxGetFrameworkState();
    return state.hInstance != nullptr ? state.hInstance : ::GetModuleHandle(nullptr);
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    const AFX_FRAMEWORK_STATE& state = AfxGetFrameworkState();
    return state.hResource != nullptr ? state.hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    AfxGetFrameworkState().hResource = hInstResource;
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
