// CClientCertMainDlg: the example's main dialog. The user types part of a
// subject to look for, says whether only certificates valid now count, and
// opens the chooser; the dialog then says which certificate was chosen.
#pragma once

#include <afxwin.h>

class CClientCertMainDlg : public CDialog
{
public:
    explicit CClientCertMainDlg(CWnd* pParent = NULL);

    // Dialog data
    CString m_strSubject; // part of the subject to look for; empty: any
    int m_nValidNow;      // BST_CHECKED: only certificates valid now
    CString m_strResult;  // what the last choice came to

protected:
    // Overrides
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);

    // Command handlers
    afx_msg void OnChoose();

    DECLARE_MESSAGE_MAP()
};
