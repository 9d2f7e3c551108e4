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
#elif PELLAVIN_HANDLER_FORM == 8
    afx_msg void OnTimer(UINT nIDEvent); // ON_WM_TIMER wants void (UINT_PTR): 64 bits in x64
#elif PELLAVIN_HANDLER_FORM == 9
    afx_msg void OnRange(); // ON_COMMAND_RANGE wants void (UINT)
#elif PELLAVIN_HANDLER_FORM == 10
    afx_msg void OnSize(UINT nType, int cx); // ON_WM_SIZE wants void (UINT, int, int)
#else
    afx_msg void OnDestroy();
    afx_msg LRESULT OnKick(WPARAM, LPARAM);
    afx_msg void OnUpdate(CCmdUI*);
    afx_msg void OnClicked();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnNotified(NMHDR*, LRESULT*);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRange(UINT nID);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnChanged();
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
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 8
ON_WM_TIMER()
#endif
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 9
ON_COMMAND_RANGE(1001, 1005, &CFormsDlg::OnRange)
#endif
#if PELLAVIN_HANDLER_FORM == 0 || PELLAVIN_HANDLER_FORM == 10
ON_WM_SIZE()
#endif
#if PELLAVIN_HANDLER_FORM == 0
ON_WM_CLOSE()
ON_EN_CHANGE(1006, &CFormsDlg::OnChanged)
ON_LBN_SELCHANGE(1007, &CFormsDlg::OnChanged)
ON_CBN_SELCHANGE(1008, &CFormsDlg::OnChanged)
ON_CONTROL_RANGE(BN_CLICKED, 1010, 1012, &CFormsDlg::OnRange)
ON_UPDATE_COMMAND_UI_RANGE(1010, 1012, &CFormsDlg::OnUpdate)
#endif
#if PELLAVIN_HANDLER_FORM == 6
ON_BN_CLICKED(1000, &COtherDlg::OnClicked) // a handler of a class that is no base
#endif
END_MESSAGE_MAP()
