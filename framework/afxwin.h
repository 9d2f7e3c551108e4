// Windows, dialogs, command routing, painting and the application object.
//
// Messages reach an object through its class's message map, a table built on
// the base class's table. Handlers are named in the map with their class,
// e.g. ON_BN_CLICKED(IDC_VIEW, &CMyDlg::OnView); a handler of the wrong form
// does not compile. What no map handles goes to the window's own procedure.
#pragma once

#include "afx.h"
#include "afxres.h"
#include "afxtypes.h"

#include <type_traits>

class CCmdTarget;
class CCmdUI;
class CDataExchange;
class CWinApp;
class CWnd;

// Message maps

// Every handler is stored in this one form and called back in its own.
typedef void (CCmdTarget::*AFX_PMSG)();

// The forms of handler a map entry can name.
enum AfxSig : UINT_PTR
{
    AfxSig_end = 0,
    AfxSig_v_v,      // window message: void ()
    AfxSig_hcur_v,   // window message: HCURSOR ()
    AfxSig_l_w_l,    // window message: LRESULT (WPARAM, LPARAM)
    AfxSig_v_up,     // window message: void (UINT_PTR), as WM_TIMER
    AfxSig_v_u_ii,   // window message: void (UINT, int, int), as WM_SIZE
    AfxSigCmd_v,     // command: void ()
    AfxSigCmd_UI,    // command update: void (CCmdUI*)
    AfxSigNotify_v,  // control notification (WM_NOTIFY): void (NMHDR*, LRESULT*)
    AfxSigCmd_RANGE, // command or notification of a range of ids: void (UINT nID)
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // window message, or WM_COMMAND for commands and their updates
    UINT nCode;    // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;      // first and last control or command id
    UINT nLastID;
    UINT_PTR nSig; // an AfxSig
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // null for the root of every map
    const AFX_MSGMAP_ENTRY* lpEntries;    // ends with an AfxSig_end entry
};

// What OnCmdMsg is given with a WM_NOTIFY, whose nCode is
// MAKELONG(notification code, WM_NOTIFY).
struct AFX_NOTIFY
{
    LRESULT* pResult; // the answer to the control, 0 unless the handler sets it
    NMHDR* pNMHDR;
};

struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Storing a handler as AFX_PMSG and getting it back in the same form it was
// stored in is well defined; the warning is about calling it in another form,
// which the signature in the entry prevents.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <typename PMF> AFX_PMSG AfxMsgPtr(PMF pfn)
{
    static_assert(std::is_member_function_pointer<PMF>::value, "a handler is a member function");
    return reinterpret_cast<AFX_PMSG>(pfn);
}

template <typename PMF> PMF AfxMsgFn(AFX_PMSG pfn)
{
    static_assert(std::is_member_function_pointer<PMF>::value, "a handler is a member function");
    return reinterpret_cast<PMF>(pfn);
}
#pragma GCC diagnostic pop

// A handler named in a map belongs to the map's class or to one of its bases:
// the object it is called on is of that class.
template <class TThis, class TClass, class TResult, class... TArgs>
auto AfxCheckedHandler(TResult (TClass::*pfn)(TArgs...)) -> decltype(pfn)
{
    static_assert(std::is_base_of<TClass, TThis>::value,
                  "a handler is a member of the map's class or of one of its bases");
    return pfn;
}

// The macros of a map are laid out by hand.
// clang-format off
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        typedef theClass ThisClass;                                                                \
        typedef baseClass TheBaseClass;                                                            \
        static_assert(std::is_base_of<TheBaseClass, ThisClass>::value,                             \
                      "a message map is built on the map of a base class");                        \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                          \
            {0, 0, 0, 0, AfxSig_end, nullptr}};                                                    \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]};      \
        return &messageMap;                                                                        \
    }

#define ON_WM_DESTROY()                                                                            \
    {WM_DESTROY, 0, 0, 0, AfxSig_v_v,                                                              \
        AfxMsgPtr(static_cast<void (CWnd::*)()>(&ThisClass::OnDestroy))},

#define ON_WM_PAINT()                                                                              \
    {WM_PAINT, 0, 0, 0, AfxSig_v_v,                                                                \
        AfxMsgPtr(static_cast<void (CWnd::*)()>(&ThisClass::OnPaint))},

#define ON_WM_QUERYDRAGICON()                                                                      \
    {WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hcur_v,                                                     \
        AfxMsgPtr(static_cast<HCURSOR (CWnd::*)()>(&ThisClass::OnQueryDragIcon))},

#define ON_WM_CLOSE()                                                                              \
    {WM_CLOSE, 0, 0, 0, AfxSig_v_v,                                                                \
        AfxMsgPtr(static_cast<void (CWnd::*)()>(&ThisClass::OnClose))},

// OnTimer(UINT_PTR nIDEvent): a UINT form compiles only where the two are one.
#define ON_WM_TIMER()                                                                              \
    {WM_TIMER, 0, 0, 0, AfxSig_v_up,                                                               \
        AfxMsgPtr(static_cast<void (CWnd::*)(UINT_PTR)>(&ThisClass::OnTimer))},

#define ON_WM_SIZE()                                                                               \
    {WM_SIZE, 0, 0, 0, AfxSig_v_u_ii,                                                              \
        AfxMsgPtr(static_cast<void (CWnd::*)(UINT, int, int)>(&ThisClass::OnSize))},

#define ON_MESSAGE(message, memberFxn)                                                             \
    {message, 0, 0, 0, AfxSig_l_w_l,                                                               \
        AfxMsgPtr(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(                                  \
            AfxCheckedHandler<ThisClass>(memberFxn)))},

#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v,                                  \
        AfxMsgPtr(static_cast<void (CCmdTarget::*)()>(AfxCheckedHandler<ThisClass>(memberFxn)))},

#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                     \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v,                         \
        AfxMsgPtr(static_cast<void (CCmdTarget::*)()>(AfxCheckedHandler<ThisClass>(memberFxn)))},

// The handler of a range of ids is told which one: void (UINT nID).
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE,                          \
        AfxMsgPtr(static_cast<void (CCmdTarget::*)(UINT)>(AfxCheckedHandler<ThisClass>(memberFxn)))},

#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE,                 \
        AfxMsgPtr(static_cast<void (CCmdTarget::*)(UINT)>(AfxCheckedHandler<ThisClass>(memberFxn)))},

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSigCmd_UI,                   \
        AfxMsgPtr(static_cast<void (CCmdTarget::*)(CCmdUI*)>(                                      \
            AfxCheckedHandler<ThisClass>(memberFxn)))},

// Notifications that controls send their parent with WM_COMMAND.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)

// The control's notification with that code (NM_CUSTOMDRAW, LVN_ITEMCHANGED,
// ...), sent to its parent as WM_NOTIFY. The handler sets *pResult to answer.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_v,                  \
        AfxMsgPtr(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(                             \
            AfxCheckedHandler<ThisClass>(memberFxn)))},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSigCmd_UI,                       \
        AfxMsgPtr(static_cast<void (CCmdTarget::*)(CCmdUI*)>(                                      \
            AfxCheckedHandler<ThisClass>(memberFxn)))},
// clang-format on

// Command targets

class CCmdTarget : public CObject
{
public:
    CCmdTarget() = default;

    // Routes a command (nCode CN_COMMAND or a notification code), its update
    // (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) or a control's WM_NOTIFY
    // (MAKELONG(code, WM_NOTIFY), pExtra an AFX_NOTIFY) to this object's map. With
    // pHandlerInfo it only tells whether a handler exists, and calls nothing.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    DECLARE_MESSAGE_MAP()
};

// One update request: the command id and the control that shows it.
class CCmdUI
{
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);

    // Offers the request to the target's update handler. With
    // bDisableIfNoHndler, when no handler enables or disables the control, it
    // is enabled exactly when the target handles the command.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    CWnd* m_pOther = nullptr; // not owned: the control being updated
    BOOL m_bEnableChanged = FALSE;
};

// Windows

class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    // A window that is still ours goes with its object.
    ~CWnd() override;

    // Works on a null pointer too, as callers of this library expect.
    HWND GetSafeHwnd() const;
    operator HWND() const { return m_hWnd; }

    // The object of ours for a window, or else a temporary one that the
    // framework deletes when the thread's modal loop next goes idle: use it
    // at once, never keep it. Objects belong to the thread that made them.
    static CWnd* FromHandle(HWND hWnd);
    // The object of ours for a window, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Takes over the window's messages (they go through our map, the rest to
    // its own procedure) until it is destroyed or unsubclassed.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    virtual BOOL DestroyWindow();

    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    // The top-level window that holds this one; itself when it is one.
    CWnd* GetTopLevelParent() const;
    static CWnd* GetDesktopWindow();

    // Dialog items by id
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    // *lpTrans, when given, says whether the text was a number in range.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    // Checks one button of the range and clears the others.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);

    // The window that had the focus before (a temporary object), or null.
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Over the parent (a child window) or the owner (a pop-up), or over
    // pAlternateOwner; over the work area when there is none, or when that
    // window is hidden or minimised. Never beyond the work area.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // pWndInsertAfter: a window, or &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // With no caption, the system's "Error" (AfxMessageBox uses the
    // application's name).
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // WM_TIMER goes to OnTimer unless lpfnTimer is given; 0 when it fails.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR nIDEvent);

    BOOL ShowWindow(int nCmdShow);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);

    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Non-zero when the style changed; nFlags other than 0 go to SetWindowPos
    // so that the frame follows.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    BOOL IsIconic() const;
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    // Offers every child control, by its id, to the target's update handlers.
    // With bDisableIfNoHndler, a button that has no update handler is enabled
    // exactly when the target handles its command; other controls, and
    // buttons that work by themselves (auto check boxes and radio buttons,
    // group boxes), are left alone.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The message that a window procedure of ours is handling.
    static const MSG* GetCurrentMessage();

    HWND m_hWnd = nullptr;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A WM_NOTIFY from a child, offered to the ON_NOTIFY entries of the maps;
    // false lets the window's own procedure answer it.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called once the window has gone and the object has let go of it.
    virtual void PostNcDestroy();
    // Default processing of the message being handled.
    LRESULT Default();

    // Message handlers whose default is the window's own processing
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    // A dialog's own processing ends it as Cancel does.
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    WNDPROC m_pfnSuper = nullptr; // the window's procedure before we subclassed it

    DECLARE_MESSAGE_MAP()

private:
    // The stand-ins of SetWindowPos's places in the Z order.
    explicit CWnd(HWND hWndInsertAfter) : m_hWnd(hWndInsertAfter) {}
    bool IsInsertAfterStandIn() const;
    void OnFinalDestroy();

    friend LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// Controls: each member is the control's own message, of the build's
// character set. The classes add no data to CWnd, so the object that
// GetDlgItem gives can be used as one of them.

class CStatic : public CWnd
{
public:
    // The image shown before, which the caller destroys when it is no
    // longer needed (the control does not).
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
};

class CButton : public CWnd
{
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
};

class CEdit : public CWnd
{
public:
    // The start in the low word, the end in the high word.
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    // Each word a position up to 65534; 0xFFFF in a word stands for -1.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    // nEndChar -1 selects to the end; nStartChar -1 selects nothing.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    // 0: the most the control can hold.
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    void LimitText(int nChars = 0);
    int GetLineCount() const;
    int LineLength(int nLine = -1) const;
    int LineIndex(int nLine = -1) const;
    // Copies at most nMaxLength characters of the line, without a terminator.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL CanUndo() const;
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    // The grey prompt an empty field shows; always wide, as the message takes
    // it. The edit control of Common-Controls 6 shows it, an older one fails.
    BOOL SetCueBanner(LPCWSTR lpszText, BOOL fDrawIfFocused = FALSE);
    BOOL GetCueBanner(LPWSTR lpszText, int cchText) const;
    // Empty when there is none.
    CString GetCueBanner() const;
};

// The list part answers CB_ERR (-1) for an index out of range.
class CComboBox : public CWnd
{
public:
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // -1 clears the selection; returns CB_ERR then, as the control does.
    int SetCurSel(int nSelect);
    // lpszText must hold GetLBTextLen(nIndex) + 1 characters.
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    BOOL LimitText(int nMaxChars);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
};

// The same members as the combo box's list, with GetText for GetLBText;
// LB_ERR (-1) for an index out of range.
class CListBox : public CWnd
{
public:
    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    // Of a single-selection list box.
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // lpszBuffer must hold GetTextLen(nIndex) + 1 characters.
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    // Of a multiple-selection list box.
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
};

// Dialog data exchange
//
// A failed validation tells the user why in a message box, puts the focus
// on the field (its text selected, in an edit control), and stops the
// exchange: the DDX_ and DDV_ routines after it do nothing, so the members
// they serve keep their values, and UpdateData returns FALSE. Nothing is
// thrown, so DoDataExchange itself runs on to its end: code of your own that
// comes after a routine which may fail should not count on the routines
// before it having succeeded.

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control's window; asserts that the dialog has it. A failure that
    // follows puts the focus on it.
    HWND PrepareCtrl(int nIDC);
    // The same, for an edit control, whose text a failure selects.
    HWND PrepareEditCtrl(int nIDC);
    // Called by a validation that failed, after telling the user why: the
    // focus goes to the last control prepared and the exchange stops.
    void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd; // not owned

private:
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    bool m_bFailed = false;

    // Whether a validation failed; the control prepared last (with bEdit,
    // only if it was prepared as an edit control).
    friend bool AfxExchangeStopped(const CDataExchange* pDX);
    friend HWND AfxLastExchangeControl(const CDataExchange* pDX, BOOL bEdit);
};

// Attaches the member to the dialog's control the first time: the control's
// messages go through the member's map from then on.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// The text of an edit control (or any window), as text or read as a number;
// one that does not read as a number of the member's type fails.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A check box's state: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button in the group that starts at nIDC
// (the one with WS_GROUP), -1 for none.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The index of the selected item, -1 for none.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// The text of the selected item, or of a combo box's edit control; empty for
// none. Filling the dialog selects the first item that begins with the text
// (all of it, for the Exact forms), without regard to case; with none such,
// no item is selected, and a combo box's edit control shows the text itself.
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// Validations, each after the DDX_ routine of its member. DDV_MaxChars also
// limits the edit control's text when the dialog is filled.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD const& value, DWORD minVal, DWORD maxVal);
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);

// Dialogs

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // A modeless dialog from its template, owned by the parent's top-level
    // window (the main window's without one); shown now if the template has
    // WS_VISIBLE, else by ShowWindow. It ends with DestroyWindow, never
    // EndDialog, so a modeless dialog's OnOK and OnCancel call that; an object
    // made with new deletes itself in PostNcDestroy. Its keys (Tab, Enter,
    // Esc) go through IsDialogMessage in the application's message loop and
    // in the modal loops of the thread. FALSE when it cannot be created.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog from its template in a modal loop of ours and returns
    // what EndDialog was given; -1 when the dialog cannot be created.
    // Commands the dialog has no handler for go on to the window that owns
    // it, then to the application object, as the platform's class library
    // routes them: a Help button reaches the application's
    // ON_COMMAND(ID_HELP, &CWinApp::OnHelp).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);

    // The focus as the dialog manager moves it (default button, the text of
    // an edit control selected).
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    // The default push button's id in the low word.
    DWORD GetDefID() const;
    void SetDefID(UINT nID);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // For a modeless dialog, whose template Create names.
    CDialog();

    virtual void OnOK();
    virtual void OnCancel();

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    LPCTSTR m_lpszTemplateName;
    CWnd* m_pParentWnd; // not owned
    INT_PTR m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()

private:
    // The window that owns the dialog, and the main window's top-level window,
    // which waits too (null when it is the owner or there is none).
    HWND GetModalOwner(HWND* phWndTop) const;
    void RunModalLoop();
    bool ContinueModal() const { return m_bContinueModal && m_hWnd != nullptr; }

    bool m_bContinueModal = false;
    bool m_bModeless = false; // made by Create
};

// The wait cursor from construction to destruction, over a lengthy operation
// that takes no input meanwhile.
class CWaitCursor
{
public:
    CWaitCursor();
    // The cursor shown before comes back.
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again after something changed it, such as a
    // message box.
    void Restore();

private:
    HCURSOR m_hCursorBefore;
};

// Painting

class CDC : public CObject
{
public:
    CDC() = default;
    // Deletes a device context that it holds.
    ~CDC() override;

    HDC GetSafeHdc() const;
    operator HDC() const { return m_hDC; }

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();

    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon);

    HDC m_hDC = nullptr;
};

// BeginPaint and EndPaint around its life.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// The application

class CWinApp : public CCmdTarget
{
public:
    // The one application object of the program; null: the name is taken
    // from the string table or else the program's file name.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop; ends with ExitInstance once WM_QUIT arrives.
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;

    // The application's settings (Profile.cpp): after SetRegistryKey under
    // HKEY_CURRENT_USER\Software\<key>\<m_pszProfileName>\<section>, else in
    // the INI file m_pszProfileName (without a folder, in the Windows folder).
    // A missing entry gives the default. winbase.h's macros rename three of
    // these to their A or W names; the members answer to either spelling.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
#pragma push_macro("GetProfileInt")
#pragma push_macro("GetProfileString")
#pragma push_macro("WriteProfileString")
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // A null entry deletes the section, a null value the entry.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // The names winbase.h's macros turn the three above into, for a caller's
    // file where the macros stand.
#ifdef UNICODE
    UINT GetProfileIntW(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
    {
        return GetProfileInt(lpszSection, lpszEntry, nDefault);
    }
    CString GetProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr)
    {
        return GetProfileString(lpszSection, lpszEntry, lpszDefault);
    }
    BOOL WriteProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
    {
        return WriteProfileString(lpszSection, lpszEntry, lpszValue);
    }
#else
    UINT GetProfileIntA(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
    {
        return GetProfileInt(lpszSection, lpszEntry, nDefault);
    }
    CString GetProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr)
    {
        return GetProfileString(lpszSection, lpszEntry, lpszDefault);
    }
    BOOL WriteProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
    {
        return WriteProfileString(lpszSection, lpszEntry, lpszValue);
    }
#endif
#pragma pop_macro("GetProfileInt")
#pragma pop_macro("GetProfileString")
#pragma pop_macro("WriteProfileString")
    // *ppData: a buffer of new[] that the caller delete[]s (null when there
    // is no entry, or it is empty); FALSE when there is no entry.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
    // Keys the caller closes with RegCloseKey, made when missing; null
    // without SetRegistryKey.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);

    // ID_HELP's handler, for a map's ON_COMMAND(ID_HELP, &CWinApp::OnHelp):
    // there is no help system here, which it tells the debugger.
    afx_msg void OnHelp();

    // Not owned; cleared when that object or its window goes. Its last
    // active popup owns the dialogs shown without a parent on the
    // application's thread. The application quits when its window
    // is destroyed only while Run's loop runs: a dialog shown from an
    // InitInstance that returns FALSE may be the main window here and other
    // windows still follow it. The platform's class library posts WM_QUIT
    // whenever the main window goes, which ends any modal loop or message box
    // that comes after, so portable programs make such a dialog the main
    // window only when nothing is shown after it.
    CWnd* m_pMainWnd = nullptr;
    // The thread that runs the application: the one that made the object,
    // then the one that calls AfxWinMain. Only there do AfxGetMainWnd and
    // the modal loops see the application.
    DWORD m_nThreadID;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName;
    // Of malloc, freed by the destructor (a program that replaces one frees
    // the old and gives a _tcsdup'ed one): made by AfxWinMain before
    // InitInstance; the key by SetRegistryKey. The file name of the program
    // without its extension; the INI file's name (NAME.INI), or with a
    // registry key the name of the application's key; the company's key.
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    MSG m_msgCur = {};

    DECLARE_MESSAGE_MAP()

private:
    void InitModule(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow);

    CString m_strAppName;

    friend int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
                                 int nCmdShow);
};

CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
// The application's name, or null before there is an application.
LPCTSTR AFXAPI AfxGetAppName();

// A message box captioned with the application's name, over the window the
// user is in on this thread; what MessageBox returns (IDOK, IDYES, ...).
// nIDHelp is kept for the platform's signature; no help is shown.
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string-table entry nIDPrompt; 0, and no box, without it.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// The string-table entry nIDS with each "%1" replaced by lpsz1 (and each
// "%2" by lpsz2), in one pass; other "%" stay as they are. Without the entry
// rString is left as it was.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// The iSubString-th (from 0) of the pieces of lpszFullString between chSep
// characters; FALSE and an empty rString when there are not that many.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString,
                                TCHAR chSep = '\n');

// Module state. Each module that links the class library, the program and
// each DLL, has a state of its own, whose instance and resource handles are
// that module's: a DLL finds its own templates, bitmaps and strings without a
// word. AFX_MANAGE_STATE(AfxGetStaticModuleState()) at the start of a DLL's
// exported functions, as the platform's class library asks of a DLL, has
// nothing left to switch, and keeps such code building unchanged.
struct AFX_MODULE_STATE;
AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();

class AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE*) {}
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p);

// The program's start, called by its _tWinMain (WinMain in a narrow build,
// wWinMain in a wide one, which MinGW links with -municode): initialises the
// framework for the module and calls the application's InitInstance; a false result ends
// the application at once with ExitInstance's result, a true one runs Run.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
