// Built once per form of handler: PELLAVIN_HANDLER_FORM 0 uses the right forms
// and must compile; every other value names a handler of the wrong form in a
// map entry, which must not.
#include <afxwin.h>

#include <commctrl.h>

class COtherDlg : public CDialog
{
public:
    COtherDlg() : CDialog(1u) {}
    afx_msg void OnClicked();
};

class CFormsDlg : public CDialog
{
public:
    CFormsDlg() : CDialog(1u) {}

protected:
#if PELLAVIN_HANDLER_FORM == 1
    afx_msg int OnDestroy(); // ON_WM_DESTROY wants void ()
#elif PELLAVIN_HANDLER_FORM == 2
    afx_msg void OnKick(WPARAM, LPARAM); // ON_MESSAGE wants LRESULT (WPARAM, LPARAM)
#elif PELLAVIN_HANDLER_FORM == 3
    afx_msg void OnUpdate(); // ON_UPDATE_COMMAND_UI wants void (CCmdUI*)
#elif PELLAVIN_HANDLER_FORM == 4
    afx_msg void OnClicked(UINT nID); // ON_BN_CLICKED wants void ()
#elif PELLAVIN_HANDLER_FORM == 5
    afx_msg HCURSOR OnQueryDragIcon(int nUnused); // ON_WM_QUERYDRAGICON wants HCURSOR ()
#elif PELLAVIN_HANDLER_FORM == 6
    afx_msg void OnClicked();
#elif PELLAVIN_HANDLER_FORM == 7
    afx_msg void OnNotified(); // ON_NOTIFY wants void (NMHDR*, LRESULT*)
#else
    afx_msg void OnDestroy();
    afx_msg LRESULT OnKick(WPARAM, LPARAM);
    afx_msg void OnUpdate(CCmdUI*);
    afx_msg void OnClicked();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnNotified(NMHDR*, LRESULT*);
#endif

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormsDlg, CDialog)
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 1
ON_WM_DESTROY()
#endif
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 2
ON_MESSAGE(WM_APP, &CFormsDlg::OnKick)
#endif
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 3
ON_UPDATE_COMMAND_UI(1000, &CFormsDlg::OnUpdate)
#endif
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 4
ON_BN_CLICKED(1000, &CFormsDlg::OnClicked)
#endif
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 5
ON_WM_QUERYDRAGICON()
#endif
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 7
ON_NOTIFY(NM_CLICK, 1000, &CFormsDlg::OnNotified)
#endif
#if PELLAVIN_HANDLER_FORM == 6
ON_BN_CLICKED(1000, &COtherDlg::OnClicked) // a handler of a class that is no base
#endif
END_MESSAGE_MAP()
