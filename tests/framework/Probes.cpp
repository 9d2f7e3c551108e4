/*
 * Lets a test look into a list view and a dialog through their message maps. The list records the
 * column it is asked to insert, and the dialog calls the test's function objects from its
 * handlers, doing without those that are unset. Creation messages are recorded until OnInitDialog
 * sets the flag that ends the recording.
 */
#include "Probes.h"

#include "TestResources.h"

#include <afxpriv.h>

namespace pellavin::test
{

BEGIN_MESSAGE_MAP(CProbeList, CListCtrl)
ON_MESSAGE(WM_TEST_LIST_PROBE, &CProbeList::OnProbe)
ON_MESSAGE(LVM_INSERTCOLUMN, &CProbeList::OnInsertColumn)
END_MESSAGE_MAP()

LRESULT CProbeList::OnProbe(WPARAM, LPARAM)
{
    return kListProbeAnswer;
}

LRESULT CProbeList::OnInsertColumn(WPARAM, LPARAM lParam)
{
    // Copies the structure but not the heading, so pszText must not be followed after the call.
    lastColumn = *reinterpret_cast<const LVCOLUMN*>(lParam);
    // Without this the control would not insert the column.
    return Default();
}

BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
ON_WM_DESTROY()
ON_MESSAGE(WM_KICKIDLE, &CProbeDialog::OnKickIdle)
ON_MESSAGE(WM_NCCREATE, &CProbeDialog::OnNcCreate)
ON_MESSAGE(WM_CREATE, &CProbeDialog::OnCreate)
ON_MESSAGE(WM_SETFONT, &CProbeDialog::OnSetFont)
ON_BN_CLICKED(IDC_TEST_COMMAND, &CProbeDialog::OnTestCommand)
ON_UPDATE_COMMAND_UI(IDC_TEST_UPDATED, &CProbeDialog::OnUpdateTestUpdated)
END_MESSAGE_MAP()

CProbeDialog::CProbeDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

BOOL CProbeDialog::OnInitDialog()
{
    // The base class runs the data exchange that subclasses both controls, so onInit finds them
    // attached.
    CDialog::OnInitDialog();
    initialised = true;
    if (onInit)
        onInit();
    return TRUE;
}

void CProbeDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEST_TEXT, m_wndText);
    DDX_Control(pDX, IDC_TEST_LIST, m_wndList);
}

void CProbeDialog::OnDestroy()
{
    if (onDestroy)
        onDestroy();
    CDialog::OnDestroy();
}

LRESULT CProbeDialog::OnKickIdle(WPARAM wParam, LPARAM lParam)
{
    return onKickIdle ? onKickIdle(wParam, lParam) : 0;
}

LRESULT CProbeDialog::OnNcCreate(WPARAM, LPARAM)
{
    return RecordEarly();
}

LRESULT CProbeDialog::OnCreate(WPARAM, LPARAM)
{
    return RecordEarly();
}

LRESULT CProbeDialog::OnSetFont(WPARAM, LPARAM)
{
    return RecordEarly();
}

LRESULT CProbeDialog::RecordEarly()
{
    // The current message tells the three calling handlers apart.
    if (!initialised)
        earlyMessages.push_back({GetCurrentMessage()->message, m_hWnd});
    return Default();
}

void CProbeDialog::OnTestCommand()
{
    if (onCommand)
        onCommand();
}

void CProbeDialog::OnUpdateTestUpdated(CCmdUI* pCmdUI)
{
    if (onUpdate)
        onUpdate(pCmdUI);
}

} // namespace pellavin::test
