#include "PellavinDlg.h"

#include <afxpriv.h>

#include <array>
#include <cstring>
#include <cwchar>
#include <string>
#include <tchar.h>
#include <type_traits>
#include <vector>

#include "CellTexts.h"
#include "DialogRules.h"
#include "PurposeTable.h"

namespace
{
const DWORD kCertEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
const COLORREF kIconMask = RGB(255, 0, 255);
const int kIconWidth = 16;

// The controls of template 129 that the dialog works with, and the window
// class each must have: a program's own dialog may carry the same numbers.
struct TemplateControl
{
    int nID;
    LPCTSTR pszClass;
};
const TemplateControl kTemplateControls[] = {
    {IDC_PROMPT, _T("Static")}, {IDC_CERT_LIST, WC_LISTVIEW},         {IDOK, _T("Button")},
    {IDCANCEL, _T("Button")},   {IDC_VIEW_CERTIFICATE, _T("Button")},
};

// Whether a window class name is the given one. Classes registered for an
// activation context (common controls 6) may read "version!name".
bool IsClassName(LPCTSTR pszActual, LPCTSTR pszExpected)
{
    if (::lstrcmpi(pszActual, pszExpected) == 0)
        return true;
    LPCTSTR pszBang = _tcsrchr(pszActual, _T('!'));
    return pszBang != NULL && ::lstrcmpi(pszBang + 1, pszExpected) == 0;
}

// Why the dialog's window is not made from the chooser's template, or an
// empty string when it is.
CString DescribeForeignTemplate(HWND hDlg)
{
    CString why;
    for (const TemplateControl& control : kTemplateControls)
    {
        HWND hControl = ::GetDlgItem(hDlg, control.nID);
        TCHAR szClass[256] = {};
        if (hControl == NULL)
        {
            ::wsprintf(why.GetBuffer(128), _T("it has no control %d"), control.nID);
            why.ReleaseBuffer();
            return why;
        }
        ::GetClassName(hControl, szClass, 256);
        if (!IsClassName(szClass, control.pszClass))
        {
            ::wsprintf(why.GetBuffer(400), _T("its control %d is of class \"%s\", not \"%s\""),
                       control.nID, szClass, control.pszClass);
            why.ReleaseBuffer();
            return why;
        }
        if (control.nID == IDC_CERT_LIST &&
            (::GetWindowLong(hControl, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT)
        {
            ::wsprintf(why.GetBuffer(128), _T("its list %d is not a report view (LVS_REPORT)"),
                       control.nID);
            why.ReleaseBuffer();
            return why;
        }
    }
    return why;
}

} // namespace

namespace
{
using pellavin::GetCertificateName;
using pellavin::GetFriendlyName;
using pellavin::GetPurposesText;
using pellavin::IsOptionSet;

// Moves a child, whose rectangle in its parent's client coordinates is given,
// to a new left edge, keeping its top and size.
void MoveHorizontally(CWnd* pChild, const RECT& rect, LONG left)
{
    pChild->MoveWindow(left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// The keyboard starts where the selection is: without the focus on a row the
// first arrow key would start from row 0 and throw the selection away.
void FocusFirstSelectedRow(CListCtrl& list)
{
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    list.SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
}
} // namespace

CString FormatDateString(LCID locale, DWORD dwFlags, const SYSTEMTIME* pDate)
{
    CString text;
    const int n = GetDateFormat(locale, dwFlags, pDate, NULL, NULL, 0);
    if (n == 0)
        return text;
    TCHAR* buffer = text.GetBuffer(n);
    if (GetDateFormat(locale, dwFlags, pDate, NULL, buffer, n) == 0)
        buffer[0] = _T('\0');
    text.ReleaseBuffer();
    return text;
}

CString GetLocaleInfoString(LCID locale, LCTYPE type)
{
    CString text;
    const int n = GetLocaleInfo(locale, type, NULL, 0);
    if (n == 0)
        return text;
    TCHAR* buffer = text.GetBuffer(n);
    if (GetLocaleInfo(locale, type, buffer, n) == 0)
        buffer[0] = _T('\0');
    text.ReleaseBuffer();
    return text;
}

// clang-format off
BEGIN_MESSAGE_MAP(CPellavinDlg, CDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_KICKIDLE, &CPellavinDlg::OnKickIdle)
    ON_BN_CLICKED(IDC_VIEW_CERTIFICATE, &CPellavinDlg::OnViewCertificate)
    ON_UPDATE_COMMAND_UI(IDC_VIEW_CERTIFICATE, &CPellavinDlg::OnUpdateViewCertificate)
END_MESSAGE_MAP()
// clang-format on

CPellavinDlg::CPellavinDlg(CWnd* pParent)
    : CDialog(IDD_PICK_CERTIFICATE, pParent), m_bHideIssuedTo(false), m_bHideIssuedBy(false),
      m_bHidePurposes(false), m_bHideFriendlyName(false), m_bHideExpiration(false), m_hStore(NULL),
      m_dwViewFlags(CRYPTUI_DISABLE_EDITPROPERTIES | CRYPTUI_DISABLE_ADDTOSTORE),
      m_bMultiSelect(false), m_bHideViewButton(false), m_pPreselected(NULL)
{
}

CPellavinDlg::~CPellavinDlg()
{
    ReleaseRows();
    if (m_pPreselected != NULL)
        CertFreeCertificateContext(m_pPreselected);
}

bool CPellavinDlg::SetSelectedCertificate(PCCERT_CONTEXT pCertificate)
{
    if (m_pPreselected != NULL)
    {
        CertFreeCertificateContext(m_pPreselected);
        m_pPreselected = NULL;
    }
    m_pPreselected = CertDuplicateCertificateContext(pCertificate);
    return m_pPreselected != NULL;
}

int CPellavinDlg::GetCertificateCount() const
{
    return static_cast<int>(m_certificates.size());
}

PCCERT_CONTEXT CPellavinDlg::GetCertificate(int nIndex, bool* pbSelected) const
{
    const bool inRange = nIndex >= 0 && nIndex < GetCertificateCount();
    if (pbSelected != NULL)
        *pbSelected = inRange && m_selected[nIndex];
    if (!inRange)
        return NULL;
    return CertDuplicateCertificateContext(m_certificates[nIndex]);
}

PCCERT_CONTEXT CPellavinDlg::GetNextSelectedCertificate(int& nPosition) const
{
    const int size = static_cast<int>(m_selected.size());
    for (int i = nPosition < 0 ? size : nPosition; i < size; ++i)
    {
        if (m_selected[i])
        {
            nPosition = i;
            return CertDuplicateCertificateContext(m_certificates[i]);
        }
    }
    nPosition = -1;
    return NULL;
}

void CPellavinDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PROMPT, m_wndPrompt);
    DDX_Control(pDX, IDC_CERT_LIST, m_wndList);
}

void CPellavinDlg::ReleaseRows()
{
    for (PCCERT_CONTEXT pCertificate : m_certificates)
        CertFreeCertificateContext(pCertificate);
    m_certificates.clear();
    m_selected.clear();
}

BOOL CPellavinDlg::OnInitDialog()
{
    // An object shown before starts afresh: the rows, their references and
    // the image list of that showing go, so that the results are this one's.
    ReleaseRows();
    m_imageList.DeleteImageList();

    if (!HasTemplateControls())
    {
        EndDialog(-1);
        return TRUE;
    }
    CDialog::OnInitDialog();

    InitListControl();
    ApplyCustomText();
    ArrangeButtons();
    InsertColumns();
    // Filling a list that redraws after every cell is many times slower; the
    // dialog is not shown yet, so nobody sees the difference. Turning redraw
    // back on makes a window visible, so a list that a derived class hid is
    // left as it is.
    const bool bSuspendRedraw = (m_wndList.GetStyle() & WS_VISIBLE) != 0;
    if (bSuspendRedraw)
        m_wndList.SendMessage(WM_SETREDRAW, FALSE, 0);
    FillFromStore(m_hStore);
    if (bSuspendRedraw)
        m_wndList.SendMessage(WM_SETREDRAW, TRUE, 0);
    FocusFirstSelectedRow(m_wndList);
    return TRUE;
}

// A program's own dialog 129 linked in place of ours may carry our control
// numbers on other controls: the dialog ends before it touches them, and says
// why in every build, since a program without a debugger attached shows no
// assertion.
bool CPellavinDlg::HasTemplateControls()
{
    const CString why = DescribeForeignTemplate(m_hWnd);
    if (why.IsEmpty())
        return true;
    // A derived class may name a template of its own.
    TCHAR szTemplate[128];
    if (IS_INTRESOURCE(m_lpszTemplateName))
        ::wsprintf(szTemplate, _T("%u"), static_cast<unsigned>(LOWORD(m_lpszTemplateName)));
    else
        ::lstrcpyn(szTemplate, m_lpszTemplateName, 128);
    TCHAR szMessage[1024];
    ::wsprintf(szMessage,
               _T("CPellavinDlg: dialog template %s is not the certificate chooser's: %s. ")
               _T("Does the program have a dialog %s of its own? Give it another number; ")
               _T("the chooser's resources take dialog %d. DoModal returns -1.\n"),
               szTemplate, why.GetString(), szTemplate, IDD_PICK_CERTIFICATE);
    // Narrow in every build: Wine shows only narrow text in its debug log.
    ::OutputDebugStringA(CStringA(szMessage));
    return false;
}

// The rectangle of a child in the dialog's client coordinates.
RECT CPellavinDlg::GetChildRect(CWnd* pChild)
{
    RECT rect;
    pChild->GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

void CPellavinDlg::ApplyCustomText()
{
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    if (!m_strPrompt.IsEmpty())
        m_wndPrompt.SetWindowText(m_strPrompt);
}

void CPellavinDlg::InsertColumns()
{
    RECT client = {0, 0, 0, 0};
    m_wndList.GetClientRect(&client);

    const pellavin::HideFlags hidden = pellavin::GetHideFlags(*this);
    CString title;
    int column = 0;
    for (const pellavin::ColumnPlan& plan :
         pellavin::LayoutColumns(hidden, client.right - client.left))
    {
        // A title that cannot be loaded leaves its column out.
        if (!title.LoadString(plan.titleId))
            continue;
        m_wndList.InsertColumn(column, title, LVCFMT_LEFT, plan.width, -1);
        ++column;
    }
}

void CPellavinDlg::AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition)
{
    const bool matches =
        m_pPreselected != NULL &&
        CertCompareCertificate(kCertEncoding, m_pPreselected->pCertInfo, pCertificate->pCertInfo);
    InsertCertificateRow(pCertificate,
                         pellavin::StartsSelected(m_pPreselected != NULL, matches, nPosition));
}

void CPellavinDlg::InsertCertificateRow(PCCERT_CONTEXT pCertificate, bool bSelected)
{
    TCHAR emptyText[] = _T("");
    LVITEM item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.iItem = m_wndList.GetItemCount();
    item.iSubItem = 0;
    item.state = bSelected ? LVIS_SELECTED : 0;
    item.stateMask = LVIS_SELECTED;
    item.pszText = emptyText;
    item.cchTextMax = 0;
    item.iImage = 0;
    const int row = m_wndList.InsertItem(&item);
    // A row that is not in the list has no entry either, so that row i and
    // entry i always name the same certificate.
    if (row < 0)
    {
        CertFreeCertificateContext(pCertificate);
        return;
    }
    m_certificates.push_back(pCertificate);
    m_selected.push_back(bSelected);

    const pellavin::HideFlags hidden = pellavin::GetHideFlags(*this);
    const std::array<int, pellavin::kColumnCount> cells = pellavin::NumberCells(hidden);
    if (cells[pellavin::kIssuedTo] >= 0)
        m_wndList.SetItemText(row, cells[pellavin::kIssuedTo], GetCertificateName(pCertificate, 0));
    if (cells[pellavin::kIssuedBy] >= 0)
        m_wndList.SetItemText(row, cells[pellavin::kIssuedBy],
                              GetCertificateName(pCertificate, CERT_NAME_ISSUER_FLAG));
    if (cells[pellavin::kPurposes] >= 0)
        m_wndList.SetItemText(row, cells[pellavin::kPurposes], GetPurposesText(pCertificate));
    if (cells[pellavin::kFriendlyName] >= 0)
    {
        CString friendlyName;
        if (GetFriendlyName(pCertificate, friendlyName))
            m_wndList.SetItemText(row, cells[pellavin::kFriendlyName], friendlyName);
    }
    if (cells[pellavin::kExpiration] >= 0)
    {
        // The calendar date as the certificate stores it, in UTC.
        SYSTEMTIME expiry = {};
        FileTimeToSystemTime(&pCertificate->pCertInfo->NotAfter, &expiry);
        m_wndList.SetItemText(row, cells[pellavin::kExpiration],
                              FormatDateString(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expiry));
    }
}

void CPellavinDlg::FillFromStore(HCERTSTORE hStore)
{
    // A store that could not be opened lists nothing; a Debug build says so,
    // since an empty list does not tell a forgotten m_hStore from an empty store.
    if (hStore == NULL)
    {
        TRACE(traceAppMsg, 0,
              "CPellavinDlg: no certificate store (m_hStore is NULL), so the list is empty. "
              "Open a store (CertOpenSystemStore(NULL, _T(\"MY\")), say) and set m_hStore "
              "to it before DoModal.\n");
        return;
    }
    int position = 0;
    // Each call frees the context handed back to it.
    for (PCCERT_CONTEXT pCertificate = CertEnumCertificatesInStore(hStore, NULL);
         pCertificate != NULL; pCertificate = CertEnumCertificatesInStore(hStore, pCertificate))
    {
        AddCertificate(CertDuplicateCertificateContext(pCertificate), position);
        ++position;
    }
}

void CPellavinDlg::InitListControl()
{
    // The list shares the image list, so that m_imageList alone destroys it.
    m_imageList.Create(IDB_CERTIFICATE, kIconWidth, 1, kIconMask);
    m_wndList.ModifyStyle(0, LVS_SHAREIMAGELISTS, 0);
    m_wndList.SetImageList(&m_imageList, LVSIL_SMALL);
    m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    if (IsOptionSet(m_bMultiSelect))
        m_wndList.ModifyStyle(LVS_SINGLESEL, 0, 0);
    else
        m_wndList.ModifyStyle(0, LVS_SINGLESEL, 0);
}

void CPellavinDlg::ArrangeButtons()
{
    if (!IsOptionSet(m_bHideViewButton))
        return;
    CWnd* pView = GetDlgItem(IDC_VIEW_CERTIFICATE);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    CWnd* pOk = GetDlgItem(IDOK);
    pView->ShowWindow(SW_HIDE);

    const RECT cancel = GetChildRect(pCancel);
    const RECT view = GetChildRect(pView);
    const RECT ok = GetChildRect(pOk);
    const pellavin::ButtonShift shift = pellavin::ShiftButtons(
        {view.left, view.right}, {cancel.left, cancel.right}, {ok.left, ok.right});
    MoveHorizontally(pCancel, cancel, shift.cancelLeft);
    MoveHorizontally(pOk, ok, shift.okLeft);
}

void CPellavinDlg::OnDestroy()
{
    // Without its list (a template that is not ours) the dialog has no rows.
    if (m_wndList.m_hWnd != NULL)
        pellavin::CaptureSelection(m_selected, m_wndList.GetItemCount(),
                                   [this](int row)
                                   { return m_wndList.GetItemState(row, LVIS_SELECTED) != 0; });
    CDialog::OnDestroy();
}

LRESULT CPellavinDlg::OnKickIdle(WPARAM, LPARAM)
{
    UpdateDialogControls(this, TRUE);
    return 0;
}

void CPellavinDlg::OnViewCertificate()
{
    const int row = m_wndList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= GetCertificateCount())
        return;
    ViewCertificate(m_certificates[row]);
}

void CPellavinDlg::ViewCertificate(PCCERT_CONTEXT pCertificate)
{
#ifndef _WIN64
    static_assert(sizeof(CRYPTUI_VIEWCERTIFICATE_STRUCT) == 72,
                  "the 32-bit viewer's request layout");
#endif
    CRYPTUI_VIEWCERTIFICATE_STRUCT request = {};
    request.dwSize = sizeof(request);
    request.hwndParent = GetSafeHwnd();
    request.dwFlags = m_dwViewFlags;
    request.pCertContext = pCertificate;
    BOOL propertiesChanged = FALSE;
    // The rows show what they showed before, whatever the viewer changed.
    CryptUIDlgViewCertificate(&request, &propertiesChanged);
}

void CPellavinDlg::OnUpdateViewCertificate(CCmdUI* pCmdUI)
{
    // Asked at every idle pass: the count is kept by the list, where looking
    // for the first selected row walks every row of a list with none.
    pCmdUI->Enable(m_wndList.GetSelectedCount() != 0);
}
