// Framework classes whose handlers a test fills in and whose messages it
// records, on the test templates.
#pragma once

#include <afxcmn.h>

#include <functional>
#include <vector>

namespace pellavin::test
{

// Answered by CProbeList's own map, so a test can tell the list is subclassed.
constexpr UINT WM_TEST_LIST_PROBE = WM_APP + 50;
constexpr LRESULT kListProbeAnswer = 77;

class CProbeList : public CListCtrl
{
public:
    // The column of the last LVM_INSERTCOLUMN that the list received.
    LVCOLUMN lastColumn = {};

protected:
    afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertColumn(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CProbeDialog : public CDialog
{
public:
    explicit CProbeDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Each is run by the handler of the same name when set.
    std::function<void()> onInit;
    std::function<LRESULT(WPARAM, LPARAM)> onKickIdle; // unset: answer 0
    std::function<void()> onDestroy;
    std::function<void()> onCommand;       // IDC_TEST_COMMAND
    std::function<void(CCmdUI*)> onUpdate; // update of IDC_TEST_UPDATED

    struct EarlyMessage
    {
        UINT nMsg;
        HWND hWnd; // the object's window when the message came
    };
    // Messages of creation that came before WM_INITDIALOG.
    std::vector<EarlyMessage> earlyMessages;
    bool initialised = false;

    CStatic m_wndText;
    CProbeList m_wndList;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnDestroy();
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcCreate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTestCommand();
    afx_msg void OnUpdateTestUpdated(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    LRESULT RecordEarly();
};

} // namespace pellavin::test
