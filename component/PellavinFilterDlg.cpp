#include "PellavinFilterDlg.h"

#include <afxpriv.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <tchar.h>

#include "CellTexts.h"
#include "CertIdentity.h"
#include "ChoiceMemory.h"
#include "ColumnFitter.h"
#include "DialogRules.h"

namespace
{

const COLORREF kIconMask = RGB(255, 0, 255);
const DWORD kCertEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// The row icon strips, by the size their images are drawn at.
struct RowIconStrip
{
    int size;
    UINT bitmapId;
};
const RowIconStrip kRowIconStrips[] = {
    {16, IDB_ROW_ICONS_16},
    {20, IDB_ROW_ICONS_20},
    {24, IDB_ROW_ICONS_24},
    {32, IDB_ROW_ICONS_32},
};
const int kRowImageCount = 4;

// How often the dialog looks whether the store has signalled a change.
const UINT_PTR kStoreTimer = 1;
const UINT kStoreTimerMs = 500;

// Each reason with its counted phrase and its word for a row, in the order
// of pellavin::HiddenReason.
struct ReasonTexts
{
    pellavin::HiddenReason reason;
    UINT countedId;
    UINT wordId;
};
const ReasonTexts kReasonTexts[] = {
    {pellavin::HiddenReason::Expired, IDS_HIDDEN_EXPIRED, IDS_REASON_EXPIRED},
    {pellavin::HiddenReason::NotYetValid, IDS_HIDDEN_NOT_YET_VALID, IDS_REASON_NOT_YET_VALID},
    {pellavin::HiddenReason::NoPrivateKey, IDS_HIDDEN_NO_PRIVATE_KEY, IDS_REASON_NO_PRIVATE_KEY},
    {pellavin::HiddenReason::WrongPurpose, IDS_HIDDEN_WRONG_PURPOSE, IDS_REASON_WRONG_PURPOSE},
    {pellavin::HiddenReason::CertificationAuthority, IDS_HIDDEN_CA, IDS_REASON_CA},
};

const ReasonTexts* FindReasonTexts(pellavin::HiddenReason reason)
{
    for (const ReasonTexts& texts : kReasonTexts)
    {
        if (texts.reason == reason)
            return &texts;
    }
    return NULL;
}

// The first reason of the bits, as the tally counts it.
pellavin::HiddenReason FirstReason(pellavin::HiddenReasons reasons)
{
    for (const ReasonTexts& texts : kReasonTexts)
    {
        if (reasons & pellavin::ReasonBit(texts.reason))
            return texts.reason;
    }
    return pellavin::HiddenReason::Expired;
}

CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// The format with one text in it, through the string table so that a
// translation may move it; the text alone when the format is missing.
CString FormatWith(UINT nFormatId, const CString& text)
{
    const CString format = LoadText(nFormatId);
    if (format.IsEmpty())
        return text;
    CString result;
    result.Format(format, text.GetString());
    return result;
}

CString FormatWithTwo(UINT nFormatId, const CString& first, const CString& second)
{
    const CString format = LoadText(nFormatId);
    CString result;
    if (format.IsEmpty())
        result = first + _T(" ") + second;
    else
        result.Format(format, first.GetString(), second.GetString());
    return result;
}

CString LongDate(const FILETIME& time)
{
    SYSTEMTIME date = {};
    FileTimeToSystemTime(&time, &date);
    return FormatDateString(LOCALE_USER_DEFAULT, DATE_LONGDATE, &date);
}

// The user's list separator with the space that follows it in a sentence.
CString ListSeparator()
{
    CString separator = GetLocaleInfoString(LOCALE_USER_DEFAULT, LOCALE_SLIST);
    if (separator.IsEmpty())
        separator = _T(",");
    // Chinese and Japanese separators carry their own space.
    if (separator.GetLength() == 1 && (static_cast<unsigned>(separator[0]) & ~0x7Fu) == 0)
        separator += _T(' ');
    return separator;
}

std::uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

pellavin::Validity ValidityNow(PCCERT_CONTEXT pCertificate)
{
    // FILETIMEs from the system clock and in certificates are both UTC.
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const CERT_INFO* pInfo = pCertificate->pCertInfo;
    return pellavin::ClassifyValidity(Ticks(pInfo->NotBefore), Ticks(pInfo->NotAfter), Ticks(now));
}

// The strip drawn at the size, or else the largest drawn smaller (the
// smallest when none is), which is then centred in an image of the size.
const RowIconStrip& PickStrip(int size)
{
    const RowIconStrip* pPicked = &kRowIconStrips[0];
    for (const RowIconStrip& strip : kRowIconStrips)
    {
        if (strip.size <= size)
            pPicked = &strip;
    }
    return *pPicked;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

using pellavin::IsOptionSet;

// The chooser's layout: the list takes every pixel gained, the prompt and the
// search box widen with it, the buttons keep to the bottom corner.
const pellavin::LayoutRule kChooserLayout[] = {
    {IDC_PROMPT, pellavin::kSizeX},
    {IDC_SEARCH_LABEL, pellavin::kStays},
    {IDC_SEARCH, pellavin::kSizeX},
    {IDC_CERT_LIST, pellavin::kSizeX | pellavin::kSizeY},
    {IDC_HIDDEN_LINE, pellavin::kSizeX | pellavin::kMoveY},
    {IDC_SHOW_ALL, pellavin::kMoveX | pellavin::kMoveY},
    {IDOK, pellavin::kMoveX | pellavin::kMoveY},
    {IDCANCEL, pellavin::kMoveX | pellavin::kMoveY},
    {IDC_VIEW_CERTIFICATE, pellavin::kMoveX | pellavin::kMoveY},
};

const TCHAR kSampleText[] = _T("Wg");

bool IsEditControl(HWND hWnd)
{
    TCHAR szClass[64] = {};
    ::GetClassName(hWnd, szClass, 64);
    const TCHAR* pszName = _tcsrchr(szClass, _T('!'));
    return ::lstrcmpi(pszName != NULL ? pszName + 1 : szClass, _T("Edit")) == 0;
}

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPellavinFilterDlg, CPellavinDlg)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SHOW_ALL, &CPellavinFilterDlg::OnShowAll)
    ON_EN_CHANGE(IDC_SEARCH, &CPellavinFilterDlg::OnChangeSearch)
    ON_BN_CLICKED(IDC_VIEW_CERTIFICATE, &CPellavinFilterDlg::OnViewCertificate)
    ON_UPDATE_COMMAND_UI(IDOK, &CPellavinFilterDlg::OnUpdateOK)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_CERT_LIST, &CPellavinFilterDlg::OnCustomDrawList)
    ON_NOTIFY(NM_DBLCLK, IDC_CERT_LIST, &CPellavinFilterDlg::OnDblClkList)
    ON_WM_SIZE()
    ON_MESSAGE(WM_GETMINMAXINFO, &CPellavinFilterDlg::OnGetMinMaxInfo)
    ON_MESSAGE(WM_KICKIDLE, &CPellavinFilterDlg::OnKickIdle)
    ON_NOTIFY(LVN_GETDISPINFO, IDC_CERT_LIST, &CPellavinFilterDlg::OnGetDispInfoList)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_CERT_LIST, &CPellavinFilterDlg::OnColumnClickList)
    ON_NOTIFY(LVN_GETINFOTIP, IDC_CERT_LIST, &CPellavinFilterDlg::OnGetInfoTipList)
    ON_NOTIFY(LVN_ODFINDITEMA, IDC_CERT_LIST, &CPellavinFilterDlg::OnODFindItemList)
    ON_NOTIFY(LVN_ODFINDITEMW, IDC_CERT_LIST, &CPellavinFilterDlg::OnODFindItemList)
END_MESSAGE_MAP()
// clang-format on

CPellavinFilterDlg::CPellavinFilterDlg(CWnd* pParent)
    : CPellavinDlg(pParent), m_bValidNowOnly(false), m_bPrivateKeyOnly(false), m_bExcludeCAs(false),
      m_nExpiresSoonDays(30), m_bChooseSingleAutomatically(false), m_bBroughtToFront(false),
      m_pFolder(new pellavin::CaseFolder), m_pSortKeys(new pellavin::SortKeyMaker),
      m_pFitter(new pellavin::ColumnFitter), m_bOwnerData(false), m_bServingSample(false),
      m_hSearch(NULL), m_bHasRememberedSize(false), m_rememberedSize(), m_bShowAll(false),
      m_bRefreshing(false), m_hStoreChanged(NULL)
{
    // Rows sort in the user's language's order, keyed when a column is first sorted.
    const pellavin::SortKeyMaker* pSortKeys = m_pSortKeys.get();
    m_rows.SetSortKeyMaker(
        [pSortKeys](const Text& shown)
        { return pSortKeys->Key(CString(shown.c_str(), static_cast<int>(shown.size()))); });
    // Template 129 with a search row: the base's controls keep their numbers.
    m_lpszTemplateName = MAKEINTRESOURCE(IDD_CHOOSE_CERTIFICATE);
}

CPellavinFilterDlg::~CPellavinFilterDlg()
{
    ReleaseHidden();
    StopWatchingStore(false);
}

void CPellavinFilterDlg::ReleaseHidden()
{
    for (PCCERT_CONTEXT pCertificate : m_hidden)
        CertFreeCertificateContext(pCertificate);
    m_hidden.clear();
    m_hiddenReasons.clear();
}

INT_PTR CPellavinFilterDlg::DoModal()
{
    if (!IsOptionSet(m_bChooseSingleAutomatically) || m_hStore == NULL)
        return CPellavinDlg::DoModal();
    // The filters over the store, without a window: one certificate passing
    // is the answer, anything else asks the user.
    PCCERT_CONTEXT pOnly = NULL;
    int passing = 0;
    PCCERT_CONTEXT pCertificate = CertEnumCertificatesInStore(m_hStore, NULL);
    while (pCertificate != NULL)
    {
        if (GetHiddenReasons(pCertificate) == 0 && ++passing == 1)
            pOnly = CertDuplicateCertificateContext(pCertificate);
        if (passing > 1)
        {
            // Ends the enumeration: the next call would free it.
            CertFreeCertificateContext(pCertificate);
            break;
        }
        pCertificate = CertEnumCertificatesInStore(m_hStore, pCertificate);
    }
    if (passing != 1 || pOnly == NULL)
    {
        if (pOnly != NULL)
            CertFreeCertificateContext(pOnly);
        return CPellavinDlg::DoModal();
    }
    // The results of this showing alone, as after a dialog the user closed.
    for (PCCERT_CONTEXT pCertificate : m_certificates)
        CertFreeCertificateContext(pCertificate);
    m_certificates.assign(1, pOnly);
    m_selected.assign(1, true);
    return IDOK;
}
bool CPellavinFilterDlg::IsTimeValidNow(PCCERT_CONTEXT pCertificate)
{
    return ValidityNow(pCertificate) == pellavin::Validity::Valid;
}

bool CPellavinFilterDlg::HasPrivateKey(PCCERT_CONTEXT pCertificate)
{
    DWORD size = 0;
    return CertGetCertificateContextProperty(pCertificate, CERT_KEY_PROV_INFO_PROP_ID, NULL,
                                             &size) &&
           size != 0;
}

bool CPellavinFilterDlg::AllowsPurpose(PCCERT_CONTEXT pCertificate,
                                       const std::vector<std::string>& purposes)
{
    if (purposes.empty())
        return true;
    DWORD size = 0;
    if (!CertGetEnhancedKeyUsage(pCertificate, 0, NULL, &size) || size < sizeof(CERT_ENHKEY_USAGE))
        return false;
    // Allocated by new, so aligned for the record at its start.
    std::vector<BYTE> buffer(size);
    PCERT_ENHKEY_USAGE pUsage = reinterpret_cast<PCERT_ENHKEY_USAGE>(buffer.data());
    SetLastError(0);
    if (!CertGetEnhancedKeyUsage(pCertificate, 0, pUsage, &size))
        return false;
    // No identifier means one of two things, told apart by the last error:
    // CRYPT_E_NOT_FOUND, the certificate names no usage and serves every
    // purpose; 0, its usages were narrowed to none. Both show "<All>".
    const bool allPurposes =
        pUsage->cUsageIdentifier == 0 && GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
    std::vector<std::string> usages(pUsage->rgpszUsageIdentifier,
                                    pUsage->rgpszUsageIdentifier + pUsage->cUsageIdentifier);
    return pellavin::AllowsAnyPurpose(allPurposes, usages, purposes);
}

bool CPellavinFilterDlg::IsCertificationAuthority(PCCERT_CONTEXT pCertificate)
{
    const CERT_INFO* pInfo = pCertificate->pCertInfo;
    const CERT_EXTENSION* pExtension =
        CertFindExtension(szOID_BASIC_CONSTRAINTS2, pInfo->cExtension, pInfo->rgExtension);
    if (pExtension == NULL)
        return false;
    CERT_BASIC_CONSTRAINTS2_INFO constraints = {};
    DWORD size = sizeof(constraints);
    // The record holds no pointers, so it decodes into itself.
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_BASIC_CONSTRAINTS2, pExtension->Value.pbData,
                             pExtension->Value.cbData, 0, NULL, &constraints, &size))
        return false;
    return constraints.fCA != FALSE;
}

pellavin::HiddenReasons CPellavinFilterDlg::GetHiddenReasons(PCCERT_CONTEXT pCertificate) const
{
    using pellavin::HiddenReason;
    using pellavin::ReasonBit;
    pellavin::HiddenReasons reasons = 0;
    if (IsOptionSet(m_bValidNowOnly))
    {
        const pellavin::Validity validity = ValidityNow(pCertificate);
        if (validity == pellavin::Validity::Expired)
            reasons |= ReasonBit(HiddenReason::Expired);
        else if (validity == pellavin::Validity::NotYetValid)
            reasons |= ReasonBit(HiddenReason::NotYetValid);
    }
    if (IsOptionSet(m_bPrivateKeyOnly) && !HasPrivateKey(pCertificate))
        reasons |= ReasonBit(HiddenReason::NoPrivateKey);
    if (!AllowsPurpose(pCertificate, m_purposes))
        reasons |= ReasonBit(HiddenReason::WrongPurpose);
    if (IsOptionSet(m_bExcludeCAs) && IsCertificationAuthority(pCertificate))
        reasons |= ReasonBit(HiddenReason::CertificationAuthority);
    return reasons;
}

void CPellavinFilterDlg::AddCertificate(PCCERT_CONTEXT pCertificate, int /* nPosition */)
{
    // The reference is ours: one we do not list is kept apart until the
    // dialog goes, for "Show all"; one we list goes on to the base, which
    // keeps it for its row.
    const pellavin::HiddenReasons reasons = GetHiddenReasons(pCertificate);
    m_tally.Add(reasons);
    if (reasons != 0)
    {
        m_hidden.push_back(pCertificate);
        m_hiddenReasons.push_back(reasons);
        return;
    }
    // The base selects the certificate handed to it at position 0 when nothing
    // is preselected. The enumeration position would leave every row
    // unselected whenever the store's first certificate is left out, so the
    // position counts the rows listed so far: it is also the row this
    // certificate gets.
    CPellavinDlg::AddCertificate(pCertificate, GetCertificateCount());
}

void CPellavinFilterDlg::OnSize(UINT nType, int cx, int cy)
{
    CPellavinDlg::OnSize(nType, cx, cy);
    if (!m_layout.IsInitialized())
        return;
    m_layout.OnSize(nType, cx, cy);
    // The columns share the list's new width, from the widths measured as
    // the rows went in.
    if (nType != SIZE_MINIMIZED && m_wndList.m_hWnd != NULL)
    {
        pellavin::RedrawSuspended suspended(m_wndList);
        FitColumns();
    }
}

LRESULT CPellavinFilterDlg::OnGetMinMaxInfo(WPARAM /* wParam */, LPARAM lParam)
{
    m_layout.OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

// The first idle moment after the dialog is shown: it comes to the front and
// takes the activation, with or without an owner, so that it never opens
// behind the window it was called from with its caption grey.
LRESULT CPellavinFilterDlg::OnKickIdle(WPARAM wParam, LPARAM lParam)
{
    if (!m_bBroughtToFront && ::IsWindowVisible(m_hWnd))
    {
        m_bBroughtToFront = true;
        if (::GetForegroundWindow() != m_hWnd)
            ::SetForegroundWindow(m_hWnd);
        if (::GetActiveWindow() != m_hWnd)
            ::SetActiveWindow(m_hWnd);
    }
    return CPellavinDlg::OnKickIdle(wParam, lParam);
}

void CPellavinFilterDlg::InitListControl()
{
    CPellavinDlg::InitListControl();
    // A cell cut short shows whole in a tip while the pointer rests on it.
    // A row's tip says where its certificate stands.
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_LABELTIP | LVS_EX_INFOTIP);
    // Images of the system's small-icon size in place of the base's 16-pixel
    // one; the list shares them, so m_imageList alone destroys them. Should
    // they fail, the base's stay.
    CImageList images;
    if (!CreateRowImages(images))
        return;
    m_wndList.SetImageList(&images, LVSIL_SMALL);
    m_imageList.DeleteImageList();
    m_imageList.Attach(images.Detach());
}

bool CPellavinFilterDlg::CreateRowImages(CImageList& images) const
{
    const int cx = ::GetSystemMetrics(SM_CXSMICON);
    const int cy = ::GetSystemMetrics(SM_CYSMICON);
    if (cx <= 0 || cy <= 0)
        return false;
    const RowIconStrip& strip = PickStrip(cx);
    if (strip.size == cx && strip.size == cy)
        return images.Create(strip.bitmapId, cx, 1, kIconMask) &&
               images.GetImageCount() == kRowImageCount;

    // No strip of this size: each image of the nearest smaller one, centred
    // on the mask colour in an image of the size, so it stays crisp.
    CImageList drawn;
    if (!drawn.Create(strip.bitmapId, strip.size, 1, kIconMask) ||
        !images.Create(cx, cy, ILC_COLOR24 | ILC_MASK, kRowImageCount, 1))
        return false;
    HDC hScreen = ::GetDC(NULL);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(NULL, hScreen);
    bool ok = hDC != NULL && hBitmap != NULL;
    HBRUSH hMask = ::CreateSolidBrush(kIconMask);
    const RECT all = {0, 0, cx, cy};
    for (int i = 0; ok && i < kRowImageCount; ++i)
    {
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        ::FillRect(hDC, &all, hMask);
        ::ImageList_Draw(drawn, i, hDC, (cx - strip.size) / 2, (cy - strip.size) / 2, ILD_NORMAL);
        ::SelectObject(hDC, hOld);
        ok = ::ImageList_AddMasked(images, hBitmap, kIconMask) == i;
    }
    if (hMask != NULL)
        ::DeleteObject(hMask);
    if (hBitmap != NULL)
        ::DeleteObject(hBitmap);
    if (hDC != NULL)
        ::DeleteDC(hDC);
    if (!ok)
        images.DeleteImageList();
    return ok;
}

void CPellavinFilterDlg::PlaceOverOwner()
{
    RECT dialog = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &dialog);
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    const bool overOwner = hOwner != NULL && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner);
    HMONITOR hMonitor = overOwner ? ::MonitorFromWindow(hOwner, MONITOR_DEFAULTTONEAREST)
                                  : ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfo(hMonitor, &monitor))
        return;
    const RECT& work = monitor.rcWork;
    RECT over = work;
    if (overOwner)
        ::GetWindowRect(hOwner, &over);
    const int cx = dialog.right - dialog.left;
    const int cy = dialog.bottom - dialog.top;
    int x = over.left + ((over.right - over.left) - cx) / 2;
    int y = over.top + ((over.bottom - over.top) - cy) / 2;
    // Kept on the monitor: the top left wins when the dialog is larger.
    if (x + cx > work.right)
        x = work.right - cx;
    if (y + cy > work.bottom)
        y = work.bottom - cy;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CPellavinFilterDlg::OnInitDialog()
{
    // Where the window was made: a step that moves it (a derived class's)
    // keeps its place, and only a dialog nobody placed is centred.
    RECT made = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &made);
    m_rows.Clear();
    m_subItemColumns.clear();
    ReleaseHidden();
    m_tally = pellavin::HiddenTally();
    m_bShowAll = false;
    m_bRefreshing = false;
    m_bServingSample = false;
    m_bBroughtToFront = false;
    HWND hSearch = ::GetDlgItem(m_hWnd, IDC_SEARCH);
    m_hSearch = hSearch != NULL && IsEditControl(hSearch) ? hSearch : NULL;
    const BOOL result = CPellavinDlg::OnInitDialog();
    // A template that is not ours ends the dialog before it has a list.
    if (m_wndList.m_hWnd == NULL || !::IsWindow(m_wndList.m_hWnd))
    {
        m_pFitter->End();
        return result;
    }
    // A derived class's InsertCertificateRow that kept certificates without
    // going through ours still gets a row for each: entries and rows never
    // part.
    for (std::size_t i = m_rows.EntryCount(); i < m_certificates.size(); ++i)
        AddEntry(m_certificates[i], m_selected[i]);
    ApplyDistinctions();
    RestoreRememberedChoice();
    {
        pellavin::RedrawSuspended suspended(m_wndList);
        ShowRows();
        FitColumns();
    }
    ScrollToFocus();
    m_pFitter->End();
    if (m_hSearch != NULL)
    {
        CString cue;
        cue.LoadString(IDS_SEARCH_CUE);
        ::SendMessage(m_hSearch, EM_SETCUEBANNER, TRUE,
                      reinterpret_cast<LPARAM>(CStringW(cue).GetString()));
    }
    RECT now = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &now);
    m_layout.Init(this, kChooserLayout, sizeof(kChooserLayout) / sizeof(kChooserLayout[0]),
                  m_lpszTemplateName);
    // Never larger than the work area of the monitor it opens on: the list
    // scrolls instead.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    m_layout.FitWorkArea(hOwner != NULL && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner) ? hOwner
                                                                                            : NULL);
    RestoreRememberedSize();
    if (SameRect(made, now))
        PlaceOverOwner();
    UpdateHiddenLine();
    WatchStore();
    // The list starts with the focus, on its selected row, as in the base;
    // the search box is first in the tab order only so that its label's
    // access key reaches it.
    if (m_wndList.GetStyle() & WS_VISIBLE)
    {
        GotoDlgCtrl(&m_wndList);
        return FALSE;
    }
    return result;
}

void CPellavinFilterDlg::InsertColumns()
{
    CPellavinDlg::InsertColumns();
    m_bOwnerData = (m_wndList.GetStyle() & LVS_OWNERDATA) != 0;
    // Which column each sub-item shows: the base inserted the shown ones in
    // column order, so the numbering is the rules'.
    const std::array<int, pellavin::kColumnCount> cells =
        pellavin::NumberCells(pellavin::GetHideFlags(*this));
    for (int column = 0; column < pellavin::kColumnCount; ++column)
    {
        if (cells[column] < 0)
            continue;
        if (static_cast<int>(m_subItemColumns.size()) <= cells[column])
            m_subItemColumns.resize(cells[column] + 1, pellavin::kColumnCount);
        m_subItemColumns[cells[column]] = static_cast<pellavin::Column>(column);
    }
    m_pFitter->Begin(m_wndList, kSampleText,
                     [this](bool bShow)
                     {
                         m_bServingSample = bShow;
                         SetRowCount(bShow ? 1 : 0);
                     });
}

// As the base inserts a row, with the row image of the certificate's state:
// into the entries, whose cells the list asks for as it draws them.
void CPellavinFilterDlg::InsertCertificateRow(PCCERT_CONTEXT pCertificate, bool bSelected)
{
    // Read again, the store's certificates keep the selection they had.
    if (m_bRefreshing)
        bSelected = std::find(m_refreshSelection.begin(), m_refreshSelection.end(),
                              pellavin::GetThumbprint(pCertificate)) != m_refreshSelection.end();
    m_certificates.push_back(pCertificate);
    m_selected.push_back(bSelected);
    AddEntry(pCertificate, bSelected);
}

void CPellavinFilterDlg::AddEntry(PCCERT_CONTEXT pCertificate, bool bSelected)
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const CERT_INFO* pInfo = pCertificate->pCertInfo;
    const pellavin::ValidityInWords standing = pellavin::DescribeValidity(
        Ticks(pInfo->NotBefore), Ticks(pInfo->NotAfter), Ticks(now), m_nExpiresSoonDays);
    const int image = standing.standing == pellavin::TimeStanding::Expired       ? kImageExpired
                      : standing.standing == pellavin::TimeStanding::NotYetValid ? kImageNotYetValid
                      : standing.standing == pellavin::TimeStanding::ExpiresSoon ? kImageExpiresSoon
                                                                                 : kImageValid;
    const pellavin::HideFlags hidden = pellavin::GetHideFlags(*this);
    const std::array<int, pellavin::kColumnCount> cells = pellavin::NumberCells(hidden);
    std::array<CString, pellavin::kColumnCount> texts;
    if (cells[pellavin::kIssuedTo] >= 0)
        texts[pellavin::kIssuedTo] = pellavin::GetCertificateName(pCertificate, 0);
    if (cells[pellavin::kIssuedBy] >= 0)
        texts[pellavin::kIssuedBy] =
            pellavin::GetCertificateName(pCertificate, CERT_NAME_ISSUER_FLAG);
    if (cells[pellavin::kPurposes] >= 0)
        texts[pellavin::kPurposes] =
            pellavin::GetPurposesText(pCertificate, pellavin::PurposeJoin::kNamedOnly);
    if (cells[pellavin::kFriendlyName] >= 0)
        pellavin::GetFriendlyName(pCertificate, texts[pellavin::kFriendlyName]);
    // The calendar date as the certificate stores it, in UTC.
    SYSTEMTIME expiry = {};
    FileTimeToSystemTime(&pCertificate->pCertInfo->NotAfter, &expiry);
    if (cells[pellavin::kExpiration] >= 0)
    {
        texts[pellavin::kExpiration] =
            FormatDateString(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expiry);
        // The state in words beside the date, not only in the icon and the
        // grey: what a screen reader reads of the row, and what a search finds.
        const UINT stateId =
            standing.standing == pellavin::TimeStanding::Expired       ? IDS_REASON_EXPIRED
            : standing.standing == pellavin::TimeStanding::NotYetValid ? IDS_REASON_NOT_YET_VALID
            : standing.standing == pellavin::TimeStanding::ExpiresSoon ? IDS_STATE_EXPIRES_SOON
                                                                       : 0;
        if (stateId != 0 && !texts[pellavin::kExpiration].IsEmpty())
            texts[pellavin::kExpiration] = FormatWithTwo(
                IDS_NAME_WITH_DETAIL, texts[pellavin::kExpiration], LoadText(stateId));
    }

    pellavin::RowTexts<TCHAR> row;
    for (int column = 0; column < pellavin::kColumnCount; ++column)
    {
        const CString& text = texts[column];
        if (text.IsEmpty())
            continue;
        if (cells[column] >= 0)
            m_pFitter->NoteText(cells[column], text);
        const CString folded = m_pFolder->Fold(text);
        row.shown[column].assign(text.GetString(), text.GetLength());
        row.folded[column].assign(folded.GetString(), folded.GetLength());
    }
    m_pFitter->NoteRow();
    m_rows.Add(std::move(row), Ticks(pCertificate->pCertInfo->NotAfter), image, bSelected);
}

int CPellavinFilterDlg::GetRowEntry(int nRow) const
{
    return static_cast<int>(m_rows.EntryOfRow(nRow));
}

void CPellavinFilterDlg::SetEntryText(int nEntry, pellavin::Column column, const CString& text)
{
    if (nEntry < 0)
        return;
    const CString folded = m_pFolder->Fold(text);
    m_rows.SetCellText(static_cast<std::size_t>(nEntry), column,
                       Text(text.GetString(), text.GetLength()),
                       Text(folded.GetString(), folded.GetLength()));
    if (column >= 0 && column < pellavin::kColumnCount)
    {
        const std::array<int, pellavin::kColumnCount> cells =
            pellavin::NumberCells(pellavin::GetHideFlags(*this));
        m_pFitter->NoteText(cells[column], text);
    }
    if (m_wndList.m_hWnd != NULL)
        m_wndList.Invalidate(FALSE);
}

void CPellavinFilterDlg::FitColumns()
{
    int arrow = -1;
    for (std::size_t i = 0; i < m_subItemColumns.size(); ++i)
    {
        if (m_subItemColumns[i] == m_rows.SortColumn())
            arrow = static_cast<int>(i);
    }
    m_pFitter->Fit(m_wndList, arrow);
}

void CPellavinFilterDlg::SetRowCount(int nRows)
{
    if (m_bOwnerData)
    {
        m_wndList.SendMessage(LVM_SETITEMCOUNT, nRows, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
        m_wndList.Invalidate(FALSE);
        return;
    }
    // A list that stores its items holds that many, each a callback.
    int count = m_wndList.GetItemCount();
    while (count > nRows)
        m_wndList.SendMessage(LVM_DELETEITEM, --count);
    LVITEM item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = I_IMAGECALLBACK;
    for (; count < nRows; ++count)
    {
        item.iItem = count;
        if (m_wndList.InsertItem(&item) < 0)
            break;
    }
    m_wndList.Invalidate(FALSE);
}

void CPellavinFilterDlg::CaptureSelection()
{
    const int rows = m_wndList.GetItemCount();
    for (std::size_t entry = 0; entry < m_rows.EntryCount(); ++entry)
        m_rows.Select(entry, false);
    for (int row = m_wndList.GetNextItem(-1, LVNI_SELECTED); row >= 0 && row < rows;
         row = m_wndList.GetNextItem(row, LVNI_SELECTED))
    {
        const int entry = GetRowEntry(row);
        if (entry >= 0)
            m_rows.Select(static_cast<std::size_t>(entry), true);
    }
}

void CPellavinFilterDlg::ShowRows()
{
    m_wndList.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetRowCount(static_cast<int>(m_rows.RowCount()));
    int first = -1;
    for (std::size_t row = 0; row < m_rows.RowCount(); ++row)
    {
        if (!m_rows.IsSelected(static_cast<std::size_t>(m_rows.EntryOfRow(static_cast<long>(row)))))
            continue;
        m_wndList.SetItemState(static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
        if (first < 0)
            first = static_cast<int>(row);
    }
    // The keyboard starts where the selection is.
    if (first >= 0)
    {
        m_wndList.SetItemState(first, LVIS_FOCUSED, LVIS_FOCUSED);
        m_wndList.EnsureVisible(first, FALSE);
    }
}

void CPellavinFilterDlg::OnChangeSearch()
{
    if (m_hSearch == NULL || m_wndList.m_hWnd == NULL)
        return;
    CaptureSelection();
    const int length = ::GetWindowTextLength(m_hSearch);
    CString query;
    ::GetWindowText(m_hSearch, query.GetBuffer(length + 1), length + 1);
    query.ReleaseBuffer();
    const CString folded = m_pFolder->Fold(query);
    m_rows.Search(Text(folded.GetString(), folded.GetLength()));
    // Fewer rows may need no vertical scroll bar, more may: the columns
    // share the width the list now has, from the widths measured once.
    {
        pellavin::RedrawSuspended suspended(m_wndList);
        ShowRows();
        FitColumns();
    }
    ScrollToFocus();
}

void CPellavinFilterDlg::OnColumnClickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMLISTVIEW* pView = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    const int subItem = pView->iSubItem;
    if (subItem < 0 || subItem >= static_cast<int>(m_subItemColumns.size()) ||
        m_subItemColumns[subItem] == pellavin::kColumnCount)
        return;
    const pellavin::Column column = m_subItemColumns[subItem];
    // A first click sorts ascending, a second on the same title descending.
    const bool ascending = m_rows.SortColumn() != column || !m_rows.SortsAscending();
    CaptureSelection();
    m_rows.Sort(column, ascending);
    {
        pellavin::RedrawSuspended suspended(m_wndList);
        ShowRows();
        SetSortArrow();
        // The sorted column's title makes room for the arrow.
        FitColumns();
    }
    ScrollToFocus();
}

// A list whose redrawing is off does not scroll, so this comes after.
void CPellavinFilterDlg::ScrollToFocus()
{
    const int focused = m_wndList.GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0)
        m_wndList.EnsureVisible(focused, FALSE);
}

// An owner-data list finds nothing itself: typing letters into it (and
// LVM_FINDITEM) asks for the row whose label begins with them, in the
// order shown, without regard to case. The text comes in either character
// set whatever the build: Wine sends the wide form to a parent that asks for
// narrow notifications.
void CPellavinFilterDlg::OnODFindItemList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = -1;
    // Both forms have the same layout but for the text's character type.
    const NMLVFINDITEMW* pFind = reinterpret_cast<const NMLVFINDITEMW*>(pNMHDR);
    const UINT flags = pFind->lvfi.flags;
    if (m_bServingSample || m_subItemColumns.empty() || pFind->lvfi.psz == NULL ||
        (flags & (LVFI_STRING | LVFI_PARTIAL)) == 0)
        return;
    const CString text = pNMHDR->code == LVN_ODFINDITEMW
                             ? CString(pFind->lvfi.psz)
                             : CString(reinterpret_cast<const NMLVFINDITEMA*>(pNMHDR)->lvfi.psz);
    const CString folded = m_pFolder->Fold(text);
    *pResult = m_rows.FindRow(m_subItemColumns[0], Text(folded.GetString(), folded.GetLength()),
                              pFind->iStart, (flags & LVFI_WRAP) != 0,
                              (flags & LVFI_PARTIAL) != 0 ? pellavin::TextMatch::kBeginsWith
                                                          : pellavin::TextMatch::kWhole);
}

void CPellavinFilterDlg::SetSortArrow()
{
    HWND hHeader = reinterpret_cast<HWND>(m_wndList.SendMessage(LVM_GETHEADER));
    if (hHeader == NULL)
        return;
    const int columns = static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < columns; ++i)
    {
        HDITEM item = {};
        item.mask = HDI_FORMAT;
        if (!::SendMessage(hHeader, HDM_GETITEM, i, reinterpret_cast<LPARAM>(&item)))
            continue;
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i < static_cast<int>(m_subItemColumns.size()) &&
            m_subItemColumns[i] == m_rows.SortColumn())
            item.fmt |= m_rows.SortsAscending() ? HDF_SORTUP : HDF_SORTDOWN;
        ::SendMessage(hHeader, HDM_SETITEM, i, reinterpret_cast<LPARAM>(&item));
    }
}

void CPellavinFilterDlg::OnGetDispInfoList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLVDISPINFO* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    LVITEM& item = pInfo->item;
    if (m_bServingSample)
    {
        if ((item.mask & LVIF_TEXT) && item.pszText != NULL && item.cchTextMax > 0)
            ::lstrcpyn(item.pszText, kSampleText, item.cchTextMax);
        if (item.mask & LVIF_IMAGE)
            item.iImage = kImageValid;
        return;
    }
    const int entry = GetRowEntry(item.iItem);
    if (entry < 0)
        return;
    if (item.mask & LVIF_IMAGE)
        item.iImage = m_rows.Image(static_cast<std::size_t>(entry));
    if ((item.mask & LVIF_TEXT) && item.pszText != NULL && item.cchTextMax > 0)
    {
        const pellavin::Column column =
            item.iSubItem >= 0 && item.iSubItem < static_cast<int>(m_subItemColumns.size())
                ? m_subItemColumns[item.iSubItem]
                : pellavin::kColumnCount;
        ::lstrcpyn(item.pszText, m_rows.CellText(static_cast<std::size_t>(entry), column).c_str(),
                   item.cchTextMax);
    }
}

void CPellavinFilterDlg::OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (pDraw->nmcd.dwDrawStage)
    {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        break;
    case CDDS_ITEMPREPAINT:
    {
        // Asked at every paint, so a row that expires while the dialog is
        // open turns grey with its next paint.
        const int entry = GetRowEntry(static_cast<int>(pDraw->nmcd.dwItemSpec));
        if (entry < 0)
            break;
        if (!IsListedEntry(entry) || !IsTimeValidNow(m_certificates[entry]))
            pDraw->clrText = ::GetSysColor(COLOR_GRAYTEXT);
        // A selected row's icon is blended with the highlight: drawn again
        // over it once the row is painted.
        if (m_wndList.GetItemState(static_cast<int>(pDraw->nmcd.dwItemSpec), LVIS_SELECTED))
            *pResult = CDRF_NOTIFYPOSTPAINT;
        break;
    }
    case CDDS_ITEMPOSTPAINT:
    {
        const int entry = GetRowEntry(static_cast<int>(pDraw->nmcd.dwItemSpec));
        if (entry >= 0)
            DrawSelectedIcon(*pDraw, entry);
        break;
    }
    case CDDS_POSTPAINT:
        if (m_rows.RowCount() == 0 && (!m_rows.Query().empty() || m_tally.Total() > 0))
            DrawNoMatches(*pDraw);
        break;
    default:
        break;
    }
}

void CPellavinFilterDlg::DrawSelectedIcon(const NMLVCUSTOMDRAW& draw, int nEntry)
{
    RECT icon = {LVIR_ICON, 0, 0, 0};
    if (m_imageList.m_hImageList == NULL ||
        !m_wndList.SendMessage(LVM_GETITEMRECT, draw.nmcd.dwItemSpec,
                               reinterpret_cast<LPARAM>(&icon)))
        return;
    int cx = 0;
    int cy = 0;
    ::ImageList_GetIconSize(m_imageList.m_hImageList, &cx, &cy);
    // Where the list draws it: at the left of its box, centred in its height.
    ::ImageList_Draw(m_imageList.m_hImageList, m_rows.Image(static_cast<std::size_t>(nEntry)),
                     draw.nmcd.hdc, icon.left, icon.top + ((icon.bottom - icon.top) - cy) / 2,
                     ILD_NORMAL);
}

void CPellavinFilterDlg::DrawNoMatches(const NMLVCUSTOMDRAW& draw)
{
    // The search found nothing, or else the filters left everything out.
    CString text;
    if (!m_rows.Query().empty())
        text.LoadString(IDS_NO_MATCHES);
    else
        text = FormatWith(IDS_NONE_LISTED, DescribeHidden());
    if (text.IsEmpty())
        return;
    RECT client = {0, 0, 0, 0};
    m_wndList.GetClientRect(&client);
    HWND hHeader = reinterpret_cast<HWND>(m_wndList.SendMessage(LVM_GETHEADER));
    RECT header = {0, 0, 0, 0};
    if (hHeader != NULL && ::IsWindowVisible(hHeader))
        ::GetWindowRect(hHeader, &header);
    client.top += header.bottom - header.top + 4;
    HGDIOBJ hOldFont =
        ::SelectObject(draw.nmcd.hdc, reinterpret_cast<HGDIOBJ>(m_wndList.SendMessage(WM_GETFONT)));
    const int oldMode = ::SetBkMode(draw.nmcd.hdc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(draw.nmcd.hdc, ::GetSysColor(COLOR_GRAYTEXT));
    ::DrawText(draw.nmcd.hdc, text, text.GetLength(), &client,
               DT_CENTER | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
    ::SetTextColor(draw.nmcd.hdc, oldColour);
    ::SetBkMode(draw.nmcd.hdc, oldMode);
    if (hOldFont != NULL)
        ::SelectObject(draw.nmcd.hdc, hOldFont);
}

void CPellavinFilterDlg::OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMITEMACTIVATE* pActivate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    const int row = pActivate->iItem;
    // A double-click beside the rows chooses nothing.
    if (row < 0 || row >= m_wndList.GetItemCount())
        return;
    // Single selection: that row alone; several: the selection as it stands,
    // the clicked row in it.
    if (!IsOptionSet(m_bMultiSelect))
        m_wndList.SetItemState(-1, 0, LVIS_SELECTED);
    m_wndList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    OnOK();
}

void CPellavinFilterDlg::OnOK()
{
    // Enter with no row selected chooses nothing, as the disabled OK does;
    // nor does a selection of rows that only "Show all" lists.
    if (m_wndList.m_hWnd != NULL && CountSelectedListed() == 0)
        return;
    // As CDialog::OnOK, remembering the choice only once it stands.
    if (!UpdateData(TRUE))
        return;
    RememberChoice();
    EndDialog(IDOK);
}

void CPellavinFilterDlg::ForgetRemembered(LPCTSTR lpszKey)
{
    pellavin::ForgetRememberedChoice(lpszKey);
}

void CPellavinFilterDlg::RestoreRememberedChoice()
{
    m_bHasRememberedSize = false;
    if (m_strRememberKey.IsEmpty())
        return;
    const pellavin::RememberedChoice remembered = pellavin::ReadRememberedChoice(m_strRememberKey);
    m_bHasRememberedSize = remembered.hasSize;
    m_rememberedSize = remembered.size;
    if (m_pPreselected != NULL || remembered.certificates.empty() ||
        m_rows.EntryCount() != m_certificates.size())
        return;
    // Certificates gone, expired out of the list or filtered away are not
    // among the entries and pass without a word.
    std::vector<std::size_t> found;
    for (std::size_t entry = 0; entry < m_certificates.size(); ++entry)
    {
        pellavin::Thumbprint thumbprint{};
        if (pellavin::GetThumbprint(m_certificates[entry], thumbprint) &&
            std::find(remembered.certificates.begin(), remembered.certificates.end(), thumbprint) !=
                remembered.certificates.end())
            found.push_back(entry);
        if (!found.empty() && !IsOptionSet(m_bMultiSelect))
            break;
    }
    if (found.empty())
        return;
    for (std::size_t entry = 0; entry < m_rows.EntryCount(); ++entry)
        m_rows.Select(entry, false);
    for (std::size_t entry : found)
        m_rows.Select(entry, true);
}

void CPellavinFilterDlg::RestoreRememberedSize()
{
    if (!m_bHasRememberedSize)
        return;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    HDC hScreen = ::GetDC(NULL);
    const int dpi = hScreen != NULL ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : 0;
    if (hScreen != NULL)
        ::ReleaseDC(NULL, hScreen);
    const SIZE minimum = m_layout.GetMinimumSize();
    const RECT& work = monitor.rcWork;
    const pellavin::Extent size = pellavin::FitRememberedSize(
        m_rememberedSize, static_cast<std::uint32_t>(dpi > 0 ? dpi : 96), {minimum.cx, minimum.cy},
        {work.right - work.left, work.bottom - work.top});
    ::SetWindowPos(m_hWnd, NULL, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPellavinFilterDlg::RememberChoice()
{
    if (m_strRememberKey.IsEmpty() || m_wndList.m_hWnd == NULL ||
        m_rows.EntryCount() != m_certificates.size())
        return;
    CaptureSelection();
    pellavin::RememberedChoice choice;
    for (std::size_t entry = 0; entry < m_certificates.size(); ++entry)
    {
        pellavin::Thumbprint thumbprint{};
        if (m_rows.IsSelected(entry) &&
            pellavin::GetThumbprint(m_certificates[entry], thumbprint) &&
            choice.certificates.size() < pellavin::kMaxRememberedCertificates)
            choice.certificates.push_back(thumbprint);
    }
    // The size it was left at, not a maximised one.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    HDC hScreen = ::GetDC(NULL);
    const int dpi = hScreen != NULL ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : 0;
    if (hScreen != NULL)
        ::ReleaseDC(NULL, hScreen);
    if (::GetWindowPlacement(m_hWnd, &placement) && dpi > 0)
    {
        const RECT& normal = placement.rcNormalPosition;
        choice.size = {normal.right - normal.left, normal.bottom - normal.top,
                       static_cast<std::uint32_t>(dpi)};
        choice.hasSize = choice.size.width > 0 && choice.size.height > 0;
    }
    pellavin::WriteRememberedChoice(m_strRememberKey, choice);
}

void CPellavinFilterDlg::OnUpdateOK(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndList.m_hWnd != NULL && CountSelectedListed() != 0);
}

BOOL CPellavinFilterDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_wndList.m_hWnd != NULL)
    {
        if (pMsg->wParam == VK_F5 && (::GetKeyState(VK_CONTROL) & 0x8000) == 0)
        {
            OnRefresh();
            return TRUE;
        }
        // Down in the search box goes on into the list, to its selected
        // row or else its first.
        if (pMsg->wParam == VK_DOWN && pMsg->hwnd == m_hSearch && m_hSearch != NULL)
        {
            GotoDlgCtrl(&m_wndList);
            if (m_wndList.GetSelectedCount() == 0 && m_wndList.GetItemCount() > 0)
            {
                m_wndList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED,
                                       LVIS_SELECTED | LVIS_FOCUSED);
                m_wndList.EnsureVisible(0, FALSE);
            }
            return TRUE;
        }
        // Ctrl+A in the list selects every row listed, where several may be.
        if (pMsg->wParam == 'A' && pMsg->hwnd == m_wndList.m_hWnd &&
            (::GetKeyState(VK_CONTROL) & 0x8000) != 0 && IsOptionSet(m_bMultiSelect))
        {
            m_wndList.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
            return TRUE;
        }
    }
    return CPellavinDlg::PreTranslateMessage(pMsg);
}

void CPellavinFilterDlg::OnDestroy()
{
    // The list's last selection, row by row into the entries those rows
    // show; what the search hid is not selected.
    if (m_wndList.m_hWnd != NULL && m_rows.EntryCount() >= m_certificates.size())
    {
        CaptureSelection();
        std::vector<bool> selection = m_rows.Selection();
        selection.resize(m_certificates.size());
        m_selected = selection;
    }
    StopWatchingStore(true);
    ReleaseHidden();
    CDialog::OnDestroy();
}

void CPellavinFilterDlg::OnViewCertificate()
{
    const PCCERT_CONTEXT pCertificate =
        GetEntryCertificate(GetRowEntry(m_wndList.GetNextItem(-1, LVNI_SELECTED)));
    if (pCertificate != NULL)
        ViewCertificate(pCertificate);
}

PCCERT_CONTEXT CPellavinFilterDlg::GetEntryCertificate(int nEntry) const
{
    if (nEntry < 0)
        return NULL;
    const std::size_t entry = static_cast<std::size_t>(nEntry);
    if (entry < m_certificates.size())
        return m_certificates[entry];
    if (entry - m_certificates.size() < m_hidden.size())
        return m_hidden[entry - m_certificates.size()];
    return NULL;
}

bool CPellavinFilterDlg::IsListedEntry(int nEntry) const
{
    return nEntry >= 0 && static_cast<std::size_t>(nEntry) < m_certificates.size();
}

int CPellavinFilterDlg::CountSelectedListed() const
{
    if (m_wndList.m_hWnd == NULL)
        return 0;
    // Most lists hold no hidden rows: the list's own count then says it.
    if (!m_bShowAll)
        return m_wndList.GetSelectedCount();
    int count = 0;
    for (int row = m_wndList.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_wndList.GetNextItem(row, LVNI_SELECTED))
    {
        if (IsListedEntry(GetRowEntry(row)))
            ++count;
    }
    return count;
}

CString CPellavinFilterDlg::LoadCounted(UINT nId, long long count) const
{
    const CString forms = LoadText(nId);
    const pellavin::PluralRule rule =
        pellavin::PluralRuleNamed(std::string(CStringA(LoadText(IDS_PLURAL_RULE)).GetString()));
    const Text form = pellavin::PickPluralForm(Text(forms.GetString(), forms.GetLength()),
                                               pellavin::PluralFormIndex(rule, count));
    return CString(form.c_str());
}

CString CPellavinFilterDlg::DescribeHidden() const
{
    const CString separator = ListSeparator();
    CString text;
    for (const pellavin::HiddenCount& counted : m_tally.Counts())
    {
        const ReasonTexts* pTexts = FindReasonTexts(counted.reason);
        if (pTexts == NULL)
            continue;
        CString phrase;
        phrase.Format(LoadCounted(pTexts->countedId, counted.count), counted.count);
        if (!text.IsEmpty())
            text += separator;
        text += phrase;
    }
    return text;
}

void CPellavinFilterDlg::UpdateHiddenLine()
{
    const int total = m_tally.Total();
    CWnd* pLine = GetDlgItem(IDC_HIDDEN_LINE);
    CWnd* pButton = GetDlgItem(IDC_SHOW_ALL);
    if (pLine != NULL)
    {
        CString text;
        if (total > 0)
            text.Format(LoadCounted(IDS_HIDDEN_LINE, total), total, DescribeHidden().GetString());
        pLine->SetWindowText(text);
        pLine->ShowWindow(total > 0 ? SW_SHOWNA : SW_HIDE);
    }
    if (pButton != NULL)
    {
        pButton->SetWindowText(LoadText(m_bShowAll ? IDS_SHOW_USABLE : IDS_SHOW_ALL));
        pButton->ShowWindow(total > 0 ? SW_SHOWNA : SW_HIDE);
    }
    // No rows at all: the list says why in their place.
    if (m_wndList.m_hWnd != NULL && m_rows.RowCount() == 0)
        m_wndList.Invalidate(FALSE);
}

void CPellavinFilterDlg::ApplyDistinctions()
{
    const std::array<int, pellavin::kColumnCount> cells =
        pellavin::NumberCells(pellavin::GetHideFlags(*this));
    const int nameCell = cells[pellavin::kIssuedTo];
    if (nameCell < 0)
        return;
    const std::size_t listed = std::min(m_certificates.size(), m_rows.EntryCount());
    // Only names that repeat need the certificate's further facts.
    std::map<Text, int> seen;
    for (std::size_t entry = 0; entry < listed; ++entry)
        ++seen[m_rows.CellText(entry, pellavin::kIssuedTo)];
    std::vector<std::size_t> members;
    std::vector<pellavin::LookAlikeRow<Text>> rows;
    for (std::size_t entry = 0; entry < listed; ++entry)
    {
        const Text& name = m_rows.CellText(entry, pellavin::kIssuedTo);
        if (seen[name] < 2)
            continue;
        PCCERT_CONTEXT pCertificate = m_certificates[entry];
        const CString issuer = pellavin::GetCertificateName(pCertificate, CERT_NAME_ISSUER_FLAG);
        members.push_back(entry);
        rows.push_back({name, Text(issuer.GetString(), issuer.GetLength()),
                        Ticks(pCertificate->pCertInfo->NotAfter),
                        pellavin::GetKeyFacts(pCertificate),
                        pellavin::GetThumbprint(pCertificate)});
    }
    const std::vector<pellavin::RowDistinction> distinctions = pellavin::TellApart(rows);
    for (std::size_t i = 0; i < members.size() && i < distinctions.size(); ++i)
    {
        const pellavin::RowDistinction& distinction = distinctions[i];
        PCCERT_CONTEXT pCertificate = m_certificates[members[i]];
        CString detail;
        switch (distinction.by)
        {
        case pellavin::Distinction::Issuer:
            detail = rows[i].issuer.c_str();
            break;
        case pellavin::Distinction::Expiry:
        {
            SYSTEMTIME expiry = {};
            FileTimeToSystemTime(&pCertificate->pCertInfo->NotAfter, &expiry);
            detail = FormatWith(IDS_DETAIL_EXPIRES,
                                FormatDateString(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expiry));
            break;
        }
        case pellavin::Distinction::Key:
            detail = pellavin::KeyText(rows[i].key).c_str();
            break;
        case pellavin::Distinction::Thumbprint:
            detail =
                pellavin::ThumbprintText(rows[i].thumbprint, distinction.thumbprintBytes).c_str();
            break;
        case pellavin::Distinction::None:
            break;
        }
        if (detail.IsEmpty())
            continue;
        // The cell shows the detail; the search and the sort keep to the name.
        const CString name(rows[i].issuedTo.c_str());
        const CString shown = FormatWithTwo(IDS_NAME_WITH_DETAIL, name, detail);
        const CString folded = m_pFolder->Fold(name);
        m_rows.SetCellText(members[i], pellavin::kIssuedTo,
                           Text(shown.GetString(), shown.GetLength()),
                           Text(folded.GetString(), folded.GetLength()));
        m_pFitter->NoteText(nameCell, shown);
    }
}

void CPellavinFilterDlg::FinishEntries(const Text& query, pellavin::Column sortColumn,
                                       bool bAscending, const std::vector<bool>& hiddenSelected)
{
    ApplyDistinctions();
    if (m_bShowAll)
    {
        const std::array<int, pellavin::kColumnCount> cells =
            pellavin::NumberCells(pellavin::GetHideFlags(*this));
        for (std::size_t i = 0; i < m_hidden.size(); ++i)
        {
            AddEntry(m_hidden[i], i < hiddenSelected.size() && hiddenSelected[i]);
            const ReasonTexts* pTexts = FindReasonTexts(FirstReason(m_hiddenReasons[i]));
            if (cells[pellavin::kIssuedTo] < 0 || pTexts == NULL)
                continue;
            const CString name = pellavin::GetCertificateName(m_hidden[i], 0);
            const CString shown =
                FormatWithTwo(IDS_NAME_WITH_DETAIL, name, LoadText(pTexts->wordId));
            const CString folded = m_pFolder->Fold(name);
            m_rows.SetCellText(m_rows.EntryCount() - 1, pellavin::kIssuedTo,
                               Text(shown.GetString(), shown.GetLength()),
                               Text(folded.GetString(), folded.GetLength()));
            m_pFitter->NoteText(cells[pellavin::kIssuedTo], shown);
        }
    }
    if (!query.empty())
        m_rows.Search(query);
    if (sortColumn != pellavin::kColumnCount)
        m_rows.Sort(sortColumn, bAscending);
    {
        pellavin::RedrawSuspended suspended(m_wndList);
        ShowRows();
        FitColumns();
    }
    SetSortArrow();
    UpdateHiddenLine();
}

void CPellavinFilterDlg::RebuildEntries()
{
    CaptureSelection();
    const std::vector<bool> selection = m_rows.Selection();
    const Text query = m_rows.Query();
    const pellavin::Column sortColumn = m_rows.SortColumn();
    const bool ascending = m_rows.SortsAscending();
    m_rows.Clear();
    const std::size_t listed = m_certificates.size();
    for (std::size_t i = 0; i < listed; ++i)
        AddEntry(m_certificates[i], i < selection.size() && selection[i]);
    std::vector<bool> hiddenSelected;
    for (std::size_t i = listed; i < selection.size(); ++i)
        hiddenSelected.push_back(selection[i]);
    FinishEntries(query, sortColumn, ascending, hiddenSelected);
}

void CPellavinFilterDlg::OnShowAll()
{
    if (m_wndList.m_hWnd == NULL)
        return;
    m_bShowAll = !m_bShowAll;
    RebuildEntries();
}

void CPellavinFilterDlg::OnRefresh()
{
    if (m_wndList.m_hWnd == NULL || m_hStore == NULL)
        return;
    CaptureSelection();
    const std::vector<bool> selection = m_rows.Selection();
    m_refreshSelection.clear();
    for (std::size_t entry = 0; entry < selection.size(); ++entry)
    {
        if (selection[entry])
            m_refreshSelection.push_back(
                pellavin::GetThumbprint(GetEntryCertificate(static_cast<int>(entry))));
    }
    const int top = static_cast<int>(m_wndList.SendMessage(LVM_GETTOPINDEX));
    const std::vector<std::uint8_t> topThumbprint =
        pellavin::GetThumbprint(GetEntryCertificate(GetRowEntry(top)));
    const Text query = m_rows.Query();
    const pellavin::Column sortColumn = m_rows.SortColumn();
    const bool ascending = m_rows.SortsAscending();

    // Every reference of the last reading goes, then the store is read anew;
    // a store that keeps a copy (a system store) first catches up with it.
    for (PCCERT_CONTEXT pCertificate : m_certificates)
        CertFreeCertificateContext(pCertificate);
    m_certificates.clear();
    m_selected.clear();
    ReleaseHidden();
    m_tally = pellavin::HiddenTally();
    m_rows.Clear();
    SetRowCount(0);
    HANDLE hEvent = m_hStoreChanged;
    CertControlStore(m_hStore, 0, CERT_STORE_CTRL_RESYNC, hEvent != NULL ? &hEvent : NULL);
    m_bRefreshing = true;
    FillFromStore(m_hStore);
    m_bRefreshing = false;

    std::vector<bool> hiddenSelected;
    for (PCCERT_CONTEXT pCertificate : m_hidden)
        hiddenSelected.push_back(std::find(m_refreshSelection.begin(), m_refreshSelection.end(),
                                           pellavin::GetThumbprint(pCertificate)) !=
                                 m_refreshSelection.end());
    m_refreshSelection.clear();
    FinishEntries(query, sortColumn, ascending, hiddenSelected);

    // The row that was at the top stays there while it is still listed.
    if (topThumbprint.empty())
        return;
    for (std::size_t row = 0; row < m_rows.RowCount(); ++row)
    {
        const int nRow = static_cast<int>(row);
        if (pellavin::GetThumbprint(GetEntryCertificate(GetRowEntry(nRow))) != topThumbprint)
            continue;
        RECT first = {LVIR_BOUNDS, 0, 0, 0};
        if (!m_wndList.SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)))
            break;
        const int now = static_cast<int>(m_wndList.SendMessage(LVM_GETTOPINDEX));
        m_wndList.SendMessage(LVM_SCROLL, 0, (nRow - now) * (first.bottom - first.top));
        break;
    }
}

void CPellavinFilterDlg::WatchStore()
{
    if (m_hStore == NULL || m_hStoreChanged != NULL)
        return;
    HANDLE hEvent = ::CreateEvent(NULL, FALSE, FALSE, NULL);
    if (hEvent == NULL)
        return;
    HANDLE hArg = hEvent;
    // Stores that cannot tell (a memory store) say so, and F5 alone reads again.
    if (!CertControlStore(m_hStore, 0, CERT_STORE_CTRL_NOTIFY_CHANGE, &hArg) ||
        SetTimer(kStoreTimer, kStoreTimerMs, NULL) == 0)
    {
        ::CloseHandle(hEvent);
        return;
    }
    m_hStoreChanged = hEvent;
}

void CPellavinFilterDlg::StopWatchingStore(bool bStoreOpen)
{
    if (m_hStoreChanged == NULL)
        return;
    if (m_hWnd != NULL)
        KillTimer(kStoreTimer);
    if (bStoreOpen && m_hStore != NULL)
    {
        HANDLE hArg = m_hStoreChanged;
        CertControlStore(m_hStore, 0, CERT_STORE_CTRL_CANCEL_NOTIFY, &hArg);
    }
    ::CloseHandle(m_hStoreChanged);
    m_hStoreChanged = NULL;
}

void CPellavinFilterDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kStoreTimer)
    {
        CPellavinDlg::OnTimer(nIDEvent);
        return;
    }
    if (m_hStoreChanged != NULL && ::WaitForSingleObject(m_hStoreChanged, 0) == WAIT_OBJECT_0)
        OnRefresh();
}

CString CPellavinFilterDlg::GetEntryTip(int nEntry) const
{
    const PCCERT_CONTEXT pCertificate = GetEntryCertificate(nEntry);
    if (pCertificate == NULL)
        return CString();
    const CERT_INFO* pInfo = pCertificate->pCertInfo;
    std::vector<CString> lines;
    // Read, not parsed: no quotes round values with spaces.
    const DWORD nameType = CERT_X500_NAME_STR | CERT_NAME_STR_NO_QUOTING_FLAG;
    TCHAR szName[1024] = {};
    if (CertNameToStr(kCertEncoding, const_cast<CERT_NAME_BLOB*>(&pInfo->Subject), nameType, szName,
                      1024) > 1)
        lines.push_back(FormatWith(IDS_TIP_ISSUED_TO, szName));
    szName[0] = 0;
    if (CertNameToStr(kCertEncoding, const_cast<CERT_NAME_BLOB*>(&pInfo->Issuer), nameType, szName,
                      1024) > 1)
        lines.push_back(FormatWith(IDS_TIP_ISSUED_BY, szName));

    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const pellavin::ValidityInWords validity = pellavin::DescribeValidity(
        Ticks(pInfo->NotBefore), Ticks(pInfo->NotAfter), Ticks(now), m_nExpiresSoonDays);
    switch (validity.standing)
    {
    case pellavin::TimeStanding::Expired:
        lines.push_back(FormatWith(IDS_TIP_EXPIRED, LongDate(pInfo->NotAfter)));
        break;
    case pellavin::TimeStanding::NotYetValid:
        lines.push_back(FormatWith(IDS_TIP_NOT_YET_VALID, LongDate(pInfo->NotBefore)));
        break;
    case pellavin::TimeStanding::ExpiresSoon:
        if (validity.daysLeft == 0)
            lines.push_back(LoadText(IDS_TIP_EXPIRES_TODAY));
        else
        {
            CString line;
            line.Format(LoadCounted(IDS_TIP_EXPIRES_IN, validity.daysLeft),
                        static_cast<int>(validity.daysLeft));
            lines.push_back(line);
        }
        break;
    case pellavin::TimeStanding::Valid:
        lines.push_back(FormatWith(IDS_TIP_VALID_UNTIL, LongDate(pInfo->NotAfter)));
        break;
    }
    lines.push_back(
        FormatWith(IDS_TIP_PURPOSES,
                   pellavin::GetPurposesText(pCertificate, pellavin::PurposeJoin::kNamedOnly)));
    const std::string key = pellavin::KeyText(pellavin::GetKeyFacts(pCertificate));
    if (!key.empty())
        lines.push_back(FormatWith(IDS_TIP_KEY, CString(key.c_str())));
    lines.push_back(
        LoadText(HasPrivateKey(pCertificate) ? IDS_TIP_PRIVATE_KEY : IDS_TIP_NO_PRIVATE_KEY));
    if (!IsListedEntry(nEntry))
    {
        const pellavin::HiddenReasons reasons =
            m_hiddenReasons[static_cast<std::size_t>(nEntry) - m_certificates.size()];
        CString words;
        for (const ReasonTexts& texts : kReasonTexts)
        {
            if (!(reasons & pellavin::ReasonBit(texts.reason)))
                continue;
            if (!words.IsEmpty())
                words += ListSeparator();
            words += LoadText(texts.wordId);
        }
        lines.push_back(FormatWith(IDS_TIP_NOT_CHOOSABLE, words));
    }
    CString tip;
    for (const CString& line : lines)
    {
        if (line.IsEmpty())
            continue;
        if (!tip.IsEmpty())
            tip += _T("\r\n");
        tip += line;
    }
    return tip;
}

void CPellavinFilterDlg::OnGetInfoTipList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLVGETINFOTIP* pTip = reinterpret_cast<NMLVGETINFOTIP*>(pNMHDR);
    if (pTip->pszText == NULL || pTip->cchTextMax <= 0)
        return;
    const CString tip = GetEntryTip(GetRowEntry(pTip->iItem));
    if (!tip.IsEmpty())
        ::lstrcpyn(pTip->pszText, tip, pTip->cchTextMax);
}
