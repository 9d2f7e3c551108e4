// A caller's program: shows the chooser over a memory store of the
// certificates named on its command line, selects the last row, presses OK
// and prints the subject it was given back. Exits 0 when that worked.
//   consumer.exe CERT.der...
#include <afxwin.h>

#include <shellapi.h>
#include <stdio.h>
#include <tchar.h>

#include <string>

#include "PellavinFilterDlg.h"
#include "resource.h"

namespace
{

// Our own parameter left unused: with Pellavin's -Wextra -Werror on our
// targets, this file would not build.
void IgnoreOwnWarnings(int nUnused) {}

// The certificate file's contents added to the store; false if that failed.
bool AddCertificateFile(HCERTSTORE hStore, LPCWSTR pszPath)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    BYTE data[16384];
    DWORD cbData = 0;
    const BOOL bRead = ReadFile(hFile, data, sizeof(data), &cbData, NULL);
    CloseHandle(hFile);
    return bRead && CertAddEncodedCertificateToStore(hStore, X509_ASN_ENCODING, data, cbData,
                                                     CERT_STORE_ADD_ALWAYS, NULL);
}

CString GetSubjectName(PCCERT_CONTEXT pCert)
{
    CString text;
    const DWORD n = CertGetNameString(pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, NULL, NULL, 0);
    if (n <= 1)
        return text;
    CertGetNameString(pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, NULL, text.GetBuffer(n), n);
    text.ReleaseBuffer();
    return text;
}

CString g_strSelected; // the label of the row the timer selected

// Standard output in UTF-8, whichever character set the program is built for.
void Print(const CString& text)
{
#ifdef UNICODE
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    std::string bytes(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], n, NULL, NULL);
    fputs(bytes.c_str(), stdout);
#else
    fputs(text, stdout);
#endif
}

// As a user would: once the chooser is up, select its last row and press OK.
void CALLBACK OnTick(HWND, UINT, UINT_PTR idTimer, DWORD)
{
    HWND hDlg = GetActiveWindow();
    HWND hList = hDlg != NULL ? GetDlgItem(hDlg, IDC_CERT_LIST) : NULL;
    if (hList == NULL || !IsWindowVisible(hDlg))
        return;
    KillTimer(NULL, idTimer);
    const int nLast = static_cast<int>(SendMessage(hList, LVM_GETITEMCOUNT, 0, 0)) - 1;
    LVITEM item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    SendMessage(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(hList, LVM_SETITEMSTATE, nLast, reinterpret_cast<LPARAM>(&item));
    TCHAR szLabel[256] = {};
    item.iSubItem = 0;
    item.pszText = szLabel;
    item.cchTextMax = 256;
    SendMessage(hList, LVM_GETITEMTEXT, nLast, reinterpret_cast<LPARAM>(&item));
    g_strSelected = szLabel;
    PostMessage(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
}

} // namespace

class CConsumerApp : public CWinApp
{
public:
    BOOL InitInstance() override;
    int ExitInstance() override { return m_nExitCode; }

private:
    int m_nExitCode = 1;
};

CConsumerApp theApp;

BOOL CConsumerApp::InitInstance()
{
    IgnoreOwnWarnings(0);
    HCERTSTORE hStore = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, NULL);
    if (hStore == NULL)
        return FALSE;
    int nArgs = 0;
    LPWSTR* ppszArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
    bool bAdded = ppszArgs != NULL && nArgs > 1;
    for (int i = 1; bAdded && i < nArgs; ++i)
        bAdded = AddCertificateFile(hStore, ppszArgs[i]);
    LocalFree(ppszArgs);
    if (!bAdded)
    {
        Print(_T("could not read the certificates\n"));
        CertCloseStore(hStore, 0);
        return FALSE;
    }

    // The ready-made chooser with no filter on lists what CPellavinDlg lists;
    // taking it shows that its header and code come with the package too.
    CPellavinFilterDlg dlg(NULL);
    dlg.m_hStore = hStore;
    dlg.m_strPrompt.LoadString(IDS_CONSUMER_PROMPT);
    SetTimer(NULL, 0, 50, OnTick);
    const INT_PTR nResult = dlg.DoModal();
    int pos = 0;
    PCCERT_CONTEXT pChosen = nResult == IDOK ? dlg.GetNextSelectedCertificate(pos) : NULL;
    if (pChosen != NULL)
    {
        Print(_T("selected: ") + g_strSelected + _T("\nchosen: ") + GetSubjectName(pChosen) +
              _T("\n"));
        CertFreeCertificateContext(pChosen);
        m_nExitCode = 0;
    }
    else
    {
        TCHAR szLine[64];
        wsprintf(szLine, _T("nothing chosen: DoModal returned %d\n"), static_cast<int>(nResult));
        Print(szLine);
    }
    fflush(stdout);
    CertCloseStore(hStore, 0);
    return FALSE;
}

int WINAPI _tWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
