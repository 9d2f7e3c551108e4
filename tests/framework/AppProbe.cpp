// A program as a wizard makes a dialog program: afxext.h, an application
// object, and no WinMain of its own. Run by AppStartTests.cpp under a
// debugger, it tells what it sees in debug strings; its exit code is the
// number on its command line, which only a start through AfxWinMain hands it.
#include <afxext.h>

#include "AppProbeResource.h"

#include <cstdlib>

namespace
{

void Say(LPCTSTR lpszWhat, LPCTSTR lpszValue)
{
    CString strText(lpszWhat);
    strText += _T("=");
    strText += lpszValue != nullptr ? lpszValue : _T("(null)");
    ::OutputDebugString(strText);
}

class CAppProbe : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        Say(_T("exe"), m_pszExeName);
        Say(_T("profile"), m_pszProfileName);
        SetRegistryKey(IDS_APP_PROBE_KEY);
        Say(_T("key"), m_pszRegistryKey);
        Say(_T("profile"), m_pszProfileName);
        Say(_T("instance"),
            m_hInstance == ::GetModuleHandle(nullptr) ? _T("the program's") : _T("another"));
        // The help command, routed through this application's map.
        ::OutputDebugString(_T("<help>"));
        OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
        ::OutputDebugString(_T("</help>"));
        m_nExitCode = _ttoi(m_lpCmdLine);
        return FALSE;
    }

    int ExitInstance() override { return m_nExitCode; }

    DECLARE_MESSAGE_MAP()

private:
    int m_nExitCode = -1;
};

BEGIN_MESSAGE_MAP(CAppProbe, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CAppProbe theApp;

// The standard ids keep the platform's numbers.
static_assert(ID_HELP_INDEX == 0xE142 && ID_HELP_FINDER == 0xE143 && ID_HELP_USING == 0xE144 &&
                  ID_CONTEXT_HELP == 0xE145 && ID_HELP == 0xE146 && ID_DEFAULT_HELP == 0xE147,
              "the help commands' numbers");

} // namespace
