// CClientCertApp: a small program whose main dialog lets its user choose a
// client certificate from the local machine's "My" store and says which one
// it was.
#pragma once

#include <afxwin.h>

class CClientCertApp : public CWinApp
{
public:
    CClientCertApp();

    // Overrides
    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()
};

extern CClientCertApp theApp;
