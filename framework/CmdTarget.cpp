// CCmdTarget and CCmdUI: command routing through the message maps.
#include "FrameworkState.h"

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMessage = WM_COMMAND;
    UINT nNotifyCode = static_cast<UINT>(nCode);
    // CN_UPDATE_COMMAND_UI has all bits set, so its high word is no message.
    if (HIWORD(nNotifyCode) == WM_NOTIFY)
    {
        nMessage = WM_NOTIFY;
        nNotifyCode = LOWORD(nNotifyCode);
    }
    const AFX_MSGMAP_ENTRY* pEntry =
        AfxGetThreadState().messageEntries.FindCommand(GetMessageMap(), nMessage, nNotifyCode, nID);
    if (pEntry == nullptr)
        return FALSE;
    if (pHandlerInfo != nullptr)
    {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = pEntry->pfn;
        return TRUE;
    }
    switch (pEntry->nSig)
    {
    case AfxSigCmd_v:
        (this->*AfxMsgFn<void (CCmdTarget::*)()>(pEntry->pfn))();
        return TRUE;
    case AfxSigCmd_UI:
        ASSERT(pExtra != nullptr);
        (this->*AfxMsgFn<void (CCmdTarget::*)(CCmdUI*)>(pEntry->pfn))(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    case AfxSigCmd_RANGE:
        (this->*AfxMsgFn<void (CCmdTarget::*)(UINT)>(pEntry->pfn))(nID);
        return TRUE;
    case AfxSigNotify_v:
    {
        ASSERT(pExtra != nullptr);
        AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        (this->*AfxMsgFn<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pEntry->pfn))(pNotify->pNMHDR,
                                                                               pNotify->pResult);
        return TRUE;
    }
    default:
        ASSERT(FALSE);
        return FALSE;
    }
}

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnableChanged = TRUE;
    if (m_pOther == nullptr)
        return;
    HWND hWnd = m_pOther->m_hWnd;
    // Idle passes ask again and again; a control already in the state wanted
    // is left alone, which spares the system two round trips each time.
    if ((::IsWindowEnabled(hWnd) != FALSE) == (bOn != FALSE))
        return;
    // A control disabled while it has the focus would leave the keyboard
    // nowhere to go: move the focus on first.
    if (!bOn && ::GetFocus() == hWnd)
        ::SendMessage(::GetParent(hWnd), WM_NEXTDLGCTL, 0, FALSE);
    ::EnableWindow(hWnd, bOn);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    ASSERT(pTarget != nullptr);
    // Controls without an id of their own (IDC_STATIC) stand for no command.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged)
    {
        AFX_CMDHANDLERINFO info = {};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}
