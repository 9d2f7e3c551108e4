// CWinApp and AfxWinMain: the start of a program, and its end without a
// message loop when InitInstance says so.
#include "Probes.h"
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

namespace pellavin::test
{
namespace
{

class CTestApp : public CWinApp
{
public:
    explicit CTestApp(LPCTSTR lpszAppName = nullptr) : CWinApp(lpszAppName) {}

    BOOL initResult = FALSE;
    int quitCode = 0; // posted by InitInstance when it succeeds, or from a dialog's loop
    bool quitInDialog = false;
    int initCalls = 0;
    int runCalls = 0;
    int exitCalls = 0;
    HWND hMainWnd = nullptr;
    bool wasTheApp = false;
    INT_PTR dialogResult = 0;
    CWnd mainWnd;

    BOOL InitInstance() override
    {
        ++initCalls;
        wasTheApp = AfxGetApp() == this && m_hInstance == AfxGetInstanceHandle();
        hMainWnd = CreateTestWindow(WS_OVERLAPPEDWINDOW);
        mainWnd.Attach(hMainWnd);
        m_pMainWnd = &mainWnd;
        if (quitInDialog)
        {
            CProbeDialog dlg(IDD_TEST_BUTTONS);
            dlg.onKickIdle = [this](WPARAM, LPARAM)
            {
                PostQuitMessage(quitCode);
                return LRESULT(0);
            };
            dialogResult = dlg.DoModal();
        }
        if (initResult)
            PostQuitMessage(quitCode);
        return initResult;
    }

    int Run() override
    {
        ++runCalls;
        return CWinApp::Run();
    }

    int ExitInstance() override
    {
        ++exitCalls;
        return CWinApp::ExitInstance();
    }
};

TEST(AppTest, WinMainEndsWithoutALoopWhenInitInstanceFails)
{
    struct Case
    {
        const char* what;
        BOOL initResult;
        bool quitInDialog;
        int runCalls;
        int expected;
        bool mainWindowLeft;
    };
    const Case cases[] = {
        // The main window has nothing left to serve and goes.
        {"InitInstance false", FALSE, false, 0, 0, false},
        // Run ends at WM_QUIT with its code; the main window is left to its owner.
        {"InitInstance true", TRUE, false, 1, 9, true},
        // The modal loop leaves the quit for the program, which ends with its code.
        {"InitInstance false after a quit in a dialog", FALSE, true, 0, 9, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTestApp app;
        app.initResult = c.initResult;
        app.quitCode = 9;
        app.quitInDialog = c.quitInDialog;
        HINSTANCE hInstance = GetModuleHandleA(nullptr);
        TCHAR szCmdLine[] = _T("");
        EXPECT_EQ(AfxWinMain(hInstance, nullptr, szCmdLine, SW_SHOW), c.expected);
        EXPECT_EQ(app.initCalls, 1);
        EXPECT_EQ(app.runCalls, c.runCalls);
        EXPECT_EQ(app.exitCalls, 1);
        EXPECT_TRUE(app.wasTheApp);
        EXPECT_EQ(app.m_hInstance, hInstance);
        EXPECT_EQ(IsWindow(app.hMainWnd) != FALSE, c.mainWindowLeft);
        if (c.quitInDialog)
        {
            EXPECT_EQ(app.dialogResult, -1);
        }
    }
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit left over";
    EXPECT_EQ(AfxGetApp(), nullptr) << "the application object is gone";
}

TEST(AppTest, NameFromTheProgramUnlessGiven)
{
    TCHAR szCmdLine[] = _T("");
    CTestApp unnamed;
    AfxWinMain(GetModuleHandleA(nullptr), nullptr, szCmdLine, SW_SHOW);
    EXPECT_EQ(CString(unnamed.m_pszAppName), CString("framework_tests"));
}

TEST(AppTest, TheMainWindowPointerGoesWithItsObject)
{
    CWinApp app(_T("Given"));
    EXPECT_EQ(CString(app.m_pszAppName), CString("Given"));
    {
        CWnd wnd;
        app.m_pMainWnd = &wnd;
        EXPECT_EQ(AfxGetMainWnd(), &wnd);
    }
    EXPECT_EQ(app.m_pMainWnd, nullptr);

    // And with its window, once that goes first.
    CWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(CreateTestWindow(WS_OVERLAPPEDWINDOW)));
    app.m_pMainWnd = &wnd;
    DestroyWindow(wnd.m_hWnd);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(AppTest, LoadIconFromTheProgram)
{
    CWinApp app;
    EXPECT_NE(app.LoadIcon(IDI_TEST_APP), nullptr);
    EXPECT_EQ(app.LoadIcon(IDI_TEST_MISSING), nullptr);
}

} // namespace
} // namespace pellavin::test
