// CClientCertApp: a small program that lets its user choose a client
// certificate from the local machine's "My" store and says which one it was.
#pragma once

#include <afxwin.h>

class CClientCertApp : public CWinApp
{
public:
    CClientCertApp();

    // Overrides
    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()

private:
    void ShowMessage(const CString& strText) const;
};

extern CClientCertApp theApp;
