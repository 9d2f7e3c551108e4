// A DLL of a caller's that links the chooser and shows it for the program
// that loads it. Its exports take only plain values, as a DLL's should.
#include "PellavinDlg.h"

#define PELLAVIN_DLL_EXPORT extern "C" __declspec(dllexport)

// Shows the chooser over the store, owned by the window given (may be null);
// returns what DoModal returned and the number of rows it listed.
PELLAVIN_DLL_EXPORT INT_PTR PellavinDllShowChooser(HCERTSTORE hStore, HWND hWndParent, int* pnRows)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CPellavinDlg dlg(CWnd::FromHandle(hWndParent));
    dlg.m_hStore = hStore;
    const INT_PTR nResult = dlg.DoModal();
    if (pnRows != NULL)
        *pnRows = dlg.GetCertificateCount();
    return nResult;
}

// Makes a temporary window object, and with it the thread's state of the
// DLL's class library, outside any modal loop.
PELLAVIN_DLL_EXPORT void PellavinDllMakeWindowObject()
{
    CWnd::FromHandle(::GetDesktopWindow());
}
