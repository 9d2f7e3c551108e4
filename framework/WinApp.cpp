// CWinApp and the program's start.
#include "FrameworkState.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_nThreadID(::GetCurrentThreadId()), m_pszAppName(lpszAppName)
{
    AFX_MODULE_STATE& state = AfxGetModuleState();
    ASSERT(state.pApp == nullptr); // one application object per program
    state.pApp = this;
}

CWinApp::~CWinApp()
{
    free(const_cast<LPTSTR>(m_pszExeName));
    free(const_cast<LPTSTR>(m_pszProfileName));
    free(const_cast<LPTSTR>(m_pszRegistryKey));
    AFX_MODULE_STATE& state = AfxGetModuleState();
    if (state.pApp == this)
        state.pApp = nullptr;
}

void CWinApp::InitModule(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    m_nThreadID = ::GetCurrentThreadId();
    m_hInstance = hInstance;
    m_lpCmdLine = lpCmdLine;
    m_nCmdShow = nCmdShow;

    // The program's file name without its folder and extension.
    TCHAR szPath[MAX_PATH] = {};
    ::GetModuleFileName(hInstance, szPath, MAX_PATH);
    TCHAR* pszName = szPath;
    for (TCHAR* p = szPath; *p != 0; p = ::CharNext(p))
    {
        if (*p == _T('\\') || *p == _T('/') || *p == _T(':'))
            pszName = p + 1;
    }
    TCHAR* pszDot = nullptr;
    for (TCHAR* p = pszName; *p != 0; p = ::CharNext(p))
    {
        if (*p == _T('.'))
            pszDot = p;
    }
    if (pszDot != nullptr)
        *pszDot = 0;
    if (m_pszExeName == nullptr)
        m_pszExeName = _tcsdup(pszName);

    if (m_pszAppName == nullptr)
    {
        if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE))
            m_strAppName = pszName;
        m_pszAppName = m_strAppName;
    }
    // The INI file named after the program, unless the program has named
    // the file or called SetRegistryKey already.
    if (m_pszProfileName == nullptr && m_pszExeName != nullptr)
    {
        CString strProfile(m_pszExeName);
        strProfile += _T(".INI");
        m_pszProfileName = _tcsdup(strProfile);
    }
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run()
{
    AFX_THREAD_STATE& state = AfxGetThreadState();
    state.bAppLoopRunning = true;
    bool bIdle = true;
    LONG lIdleCount = 0;
    for (;;)
    {
        while (bIdle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (!OnIdle(lIdleCount++))
                bIdle = false;
        }

        do
        {
            if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
            {
                state.bAppLoopRunning = false;
                return ExitInstance();
            }
            if (!PreTranslateMessage(&m_msgCur))
            {
                ::TranslateMessage(&m_msgCur);
                ::DispatchMessage(&m_msgCur);
            }
            if (AfxIsIdleMessage(&m_msgCur))
            {
                bIdle = true;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount == 0)
        AfxDeleteTempObjects(0);
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return AfxWalkPreTranslateTree(pMsg);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconW(AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON),
                       MAKEINTRESOURCEW(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

CWinApp* AFXAPI AfxGetApp()
{
    return AfxGetModuleState().pApp;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    // The main window is the application thread's; other threads have none.
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->m_nThreadID != ::GetCurrentThreadId())
        return nullptr;
    return pApp->m_pMainWnd;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    AFX_MODULE_STATE& state = AfxGetModuleState();
    state.hInstance = hInstance;
    state.hResource = hInstance;
    AfxInitCommonControls();

    CWinApp* pApp = AfxGetApp();
    ASSERT(pApp != nullptr); // the program defines no application object
    if (pApp == nullptr)
        return -1;
    pApp->InitModule(hInstance, lpCmdLine, nCmdShow);

    int nResult;
    if (pApp->InitInstance())
    {
        nResult = pApp->Run();
    }
    else
    {
        // No message loop will run: a main window still up has nothing left to serve.
        if (pApp->m_pMainWnd != nullptr && pApp->m_pMainWnd->m_hWnd != nullptr)
            pApp->m_pMainWnd->DestroyWindow();
        // A modal loop that met WM_QUIT left it in the queue for us: its code
        // is the program's, as if Run had met it.
        MSG msgQuit;
        if (::PeekMessage(&msgQuit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            pApp->m_msgCur = msgQuit;
        nResult = pApp->ExitInstance();
    }
    AfxDeleteTempObjects(0);
    return nResult;
}
