// COrvistanDlg: the host's main dialog, whose one button shows the certificate
// selection dialog over the local machine's "My" store.
#pragma once

#include <afxwin.h>

#include "resource.h"

class COrvistanDlg : public CDialog
{
public:
    explicit COrvistanDlg(CWnd* pParent = NULL);

    enum
    {
        IDD = IDD_HOST_MAIN
    };

protected:
    HICON m_hIcon; // shared icon resource: not destroyed

    // Overrides
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();

    // Message handlers
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();

    // Command handlers
    afx_msg void OnShowCertificateDialog();

    DECLARE_MESSAGE_MAP()
};
