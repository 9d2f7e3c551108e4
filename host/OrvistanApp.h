// COrvistanApp: the host program that exercises the certificate selection
// dialog over the local machine's "My" store.
#pragma once

#include <afxwin.h>

class COrvistanApp : public CWinApp
{
public:
    COrvistanApp();

    // Overrides
    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()
};

extern COrvistanApp theApp;
