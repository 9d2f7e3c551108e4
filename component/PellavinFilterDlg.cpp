#include "PellavinFilterDlg.h"

#include <afxpriv.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <tchar.h>

#include "CellTexts.h"
#include "DialogRules.h"

namespace
{

const COLORREF kIconMask = RGB(255, 0, 255);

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
const int kRowImageCount = 3;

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

// Redrawing of a list suspended for a scope. Every column width the list
// sizes or is given while it redraws costs it a layout and a scroll-bar pass:
// 2 to 3 ms each under Wine, 40 ms over the chooser's set-up, against a few
// with redrawing off. The list redraws again, and repaints, at the end.
class RedrawSuspended
{
public:
    explicit RedrawSuspended(CWnd& wnd) : m_wnd(wnd) { m_wnd.SendMessage(WM_SETREDRAW, FALSE, 0); }
    ~RedrawSuspended() { m_wnd.SendMessage(WM_SETREDRAW, TRUE, 0); }
    RedrawSuspended(const RedrawSuspended&) = delete;
    RedrawSuspended& operator=(const RedrawSuspended&) = delete;

private:
    CWnd& m_wnd;
};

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
    {IDOK, pellavin::kMoveX | pellavin::kMoveY},
    {IDCANCEL, pellavin::kMoveX | pellavin::kMoveY},
    {IDC_VIEW_CERTIFICATE, pellavin::kMoveX | pellavin::kMoveY},
};

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPellavinFilterDlg, CPellavinDlg)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_CERT_LIST, &CPellavinFilterDlg::OnCustomDrawList)
    ON_NOTIFY(NM_DBLCLK, IDC_CERT_LIST, &CPellavinFilterDlg::OnDblClkList)
    ON_WM_SIZE()
    ON_MESSAGE(WM_GETMINMAXINFO, &CPellavinFilterDlg::OnGetMinMaxInfo)
    ON_MESSAGE(WM_KICKIDLE, &CPellavinFilterDlg::OnKickIdle)
END_MESSAGE_MAP()
// clang-format on

CPellavinFilterDlg::CPellavinFilterDlg(CWnd* pParent)
    : CPellavinDlg(pParent), m_bValidNowOnly(false), m_bPrivateKeyOnly(false), m_bExcludeCAs(false),
      m_bBroughtToFront(false), m_nMeasuredRows(0), m_hMeasureDC(NULL), m_hMeasureOldFont(NULL)
{
    // Template 129 with a search row: the base's controls keep their numbers.
    m_lpszTemplateName = MAKEINTRESOURCE(IDD_CHOOSE_CERTIFICATE);
    std::memset(m_charWidths, 0, sizeof(m_charWidths));
}

CPellavinFilterDlg::~CPellavinFilterDlg()
{
    EndMeasuring();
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

bool CPellavinFilterDlg::IsListed(PCCERT_CONTEXT pCertificate) const
{
    if (IsOptionSet(m_bValidNowOnly) && !IsTimeValidNow(pCertificate))
        return false;
    if (IsOptionSet(m_bPrivateKeyOnly) && !HasPrivateKey(pCertificate))
        return false;
    if (IsOptionSet(m_bExcludeCAs) && IsCertificationAuthority(pCertificate))
        return false;
    return AllowsPurpose(pCertificate, m_purposes);
}

void CPellavinFilterDlg::AddCertificate(PCCERT_CONTEXT pCertificate, int /* nPosition */)
{
    // The reference is ours: one we do not list is freed at once, one we list
    // goes on to the base, which keeps it for its row.
    if (!IsListed(pCertificate))
    {
        CertFreeCertificateContext(pCertificate);
        return;
    }
    // The base selects the certificate handed to it at position 0 when nothing
    // is preselected. The enumeration position would leave every row
    // unselected whenever the store's first certificate is left out, so the
    // position counts the rows listed so far: it is also the row this
    // certificate gets.
    CPellavinDlg::AddCertificate(pCertificate, GetCertificateCount());
}

void CPellavinFilterDlg::OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (pDraw->nmcd.dwDrawStage)
    {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
    {
        // Asked at every paint, so a row that expires while the dialog is
        // open turns grey with its next paint. Row i is entry i.
        const DWORD_PTR row = pDraw->nmcd.dwItemSpec;
        if (row < m_certificates.size() && !IsTimeValidNow(m_certificates[row]))
            pDraw->clrText = ::GetSysColor(COLOR_GRAYTEXT);
        break;
    }
    default:
        break;
    }
}

BOOL CPellavinFilterDlg::OnInitDialog()
{
    // Where the window was made: a step that moves it (a derived class's)
    // keeps its place, and only a dialog nobody placed is centred.
    RECT made = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &made);
    m_titleWidths.clear();
    m_textMargins.clear();
    m_textWidths.clear();
    m_nMeasuredRows = 0;
    m_bBroughtToFront = false;
    const BOOL result = CPellavinDlg::OnInitDialog();
    // A template that is not ours ends the dialog before it has a list.
    if (m_wndList.m_hWnd == NULL || !::IsWindow(m_wndList.m_hWnd))
    {
        EndMeasuring();
        return result;
    }
    {
        RedrawSuspended suspended(m_wndList);
        FitColumns();
    }
    EndMeasuring();
    RECT now = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &now);
    m_layout.Init(this, kChooserLayout, sizeof(kChooserLayout) / sizeof(kChooserLayout[0]),
                  m_lpszTemplateName);
    // Never larger than the work area of the monitor it opens on: the list
    // scrolls instead.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    m_layout.FitWorkArea(hOwner != NULL && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner) ? hOwner
                                                                                            : NULL);
    if (SameRect(made, now))
        PlaceOverOwner();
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
        RedrawSuspended suspended(m_wndList);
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
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_LABELTIP);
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

void CPellavinFilterDlg::InsertColumns()
{
    CPellavinDlg::InsertColumns();
    HWND hHeader = reinterpret_cast<HWND>(m_wndList.SendMessage(LVM_GETHEADER));
    const int columns =
        hHeader != NULL ? static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    if (columns <= 0)
        return;
    // The widths below are read with redrawing off.
    const RedrawSuspended suspended(m_wndList);
    // Each title's width as the list lays out a header, read while there is
    // no row: sized to its header, a column is as wide as its title needs.
    // The last column would be stretched to the list's edge instead, so an
    // empty column stands after it while they are read.
    // Under Wine that width is a pixel short of what the header draws the
    // title in without an ellipsis: its text and a bitmap margin (as the
    // header reports it) on either side, which counts too.
    TCHAR empty[] = _T("");
    const int extra = m_wndList.InsertColumn(columns, empty, LVCFMT_LEFT, 0, -1);
    int margin = static_cast<int>(::SendMessage(hHeader, HDM_GETBITMAPMARGIN, 0, 0));
    if (margin <= 0)
        margin = 3 * ::GetSystemMetrics(SM_CXEDGE);
    HDC hHeaderDC = ::GetDC(hHeader);
    HGDIOBJ hOldFont = NULL;
    if (hHeaderDC != NULL)
        hOldFont = ::SelectObject(
            hHeaderDC, reinterpret_cast<HGDIOBJ>(::SendMessage(hHeader, WM_GETFONT, 0, 0)));
    for (int i = 0; i < columns; ++i)
    {
        m_wndList.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
        int width = static_cast<int>(m_wndList.SendMessage(LVM_GETCOLUMNWIDTH, i));
        TCHAR title[256] = _T("");
        HDITEM heading = {};
        heading.mask = HDI_TEXT;
        heading.pszText = title;
        heading.cchTextMax = 256;
        SIZE size = {0, 0};
        if (hHeaderDC != NULL &&
            ::SendMessage(hHeader, HDM_GETITEM, i, reinterpret_cast<LPARAM>(&heading)) &&
            ::GetTextExtentPoint32(hHeaderDC, title, lstrlen(title), &size))
            width = std::max(width, static_cast<int>(size.cx) + 2 * margin);
        m_titleWidths.push_back(width);
    }
    if (hHeaderDC != NULL)
    {
        if (hOldFont != NULL)
            ::SelectObject(hHeaderDC, hOldFont);
        ::ReleaseDC(hHeader, hHeaderDC);
    }
    if (extra >= 0)
        m_wndList.SendMessage(LVM_DELETECOLUMN, extra);

    // The list's margins around a cell's text: one row of a known text,
    // sized by the list, less that text's width. The row goes again at once.
    if (!BeginMeasuring())
        return;
    TCHAR sample[] = _T("Wg");
    const int sampleWidth = MeasureText(CString(sample));
    LVITEM item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = sample;
    item.iImage = kImageValid;
    if (m_wndList.InsertItem(&item) != 0)
        return;
    for (int i = 1; i < columns; ++i)
        m_wndList.SetItemText(0, i, sample);
    for (int i = 0; i < columns; ++i)
    {
        m_wndList.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE, 0));
        const int width = static_cast<int>(m_wndList.SendMessage(LVM_GETCOLUMNWIDTH, i));
        m_textMargins.push_back(std::max(0, width - sampleWidth));
    }
    m_wndList.SendMessage(LVM_DELETEITEM, 0);
    m_textWidths.assign(static_cast<std::size_t>(columns), 0);
}

// The DC measures with the list's own font. False when it cannot be made:
// then the list measures its rows itself.
bool CPellavinFilterDlg::BeginMeasuring()
{
    if (m_hMeasureDC != NULL)
        return true;
    m_hMeasureDC = ::CreateCompatibleDC(NULL);
    if (m_hMeasureDC == NULL)
        return false;
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(m_wndList.SendMessage(WM_GETFONT));
    m_hMeasureOldFont =
        ::SelectObject(m_hMeasureDC, hFont != NULL ? hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    std::memset(m_charWidths, 0, sizeof(m_charWidths));
    return true;
}

void CPellavinFilterDlg::EndMeasuring()
{
    if (m_hMeasureDC == NULL)
        return;
    if (m_hMeasureOldFont != NULL)
        ::SelectObject(m_hMeasureDC, m_hMeasureOldFont);
    ::DeleteDC(m_hMeasureDC);
    m_hMeasureDC = NULL;
    m_hMeasureOldFont = NULL;
}

// The text's width in the list's font, as GetTextExtentPoint32 gives it.
// Plain ASCII, nearly every cell, adds up the widths of its characters, as
// the platform does for it; anything else is measured whole, so that
// fallback fonts and joined scripts count as they are drawn.
int CPellavinFilterDlg::MeasureText(const CString& text)
{
    if (m_hMeasureDC == NULL)
        return 0;
    const TCHAR* p = text.GetString();
    const int length = text.GetLength();
    int width = 0;
    for (int i = 0; i < length; ++i)
    {
        const unsigned code = static_cast<unsigned>(p[i]);
        if (code < 0x20 || code >= 0x7F)
        {
            SIZE size = {0, 0};
            ::GetTextExtentPoint32(m_hMeasureDC, p, length, &size);
            return size.cx;
        }
        int& known = m_charWidths[code - 0x20];
        if (known == 0)
        {
            SIZE size = {0, 0};
            ::GetTextExtentPoint32(m_hMeasureDC, p + i, 1, &size);
            known = size.cx > 0 ? size.cx : -1;
        }
        width += known > 0 ? known : 0;
    }
    return width;
}

void CPellavinFilterDlg::SetCellText(int nRow, int nColumn, const CString& text)
{
    m_wndList.SetItemText(nRow, nColumn, text);
    if (m_hMeasureDC != NULL && nColumn < static_cast<int>(m_textWidths.size()))
        m_textWidths[nColumn] = std::max(m_textWidths[nColumn], MeasureText(text));
}

// As the base inserts a row, with the row image of the certificate's state,
// and noting how wide each text is.
void CPellavinFilterDlg::InsertCertificateRow(PCCERT_CONTEXT pCertificate, bool bSelected)
{
    const pellavin::Validity validity = ValidityNow(pCertificate);
    TCHAR emptyText[] = _T("");
    LVITEM item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.iItem = m_wndList.GetItemCount();
    item.state = bSelected ? LVIS_SELECTED : 0;
    item.stateMask = LVIS_SELECTED;
    item.pszText = emptyText;
    item.iImage = validity == pellavin::Validity::Valid     ? kImageValid
                  : validity == pellavin::Validity::Expired ? kImageExpired
                                                            : kImageNotYetValid;
    const int row = m_wndList.InsertItem(&item);
    // A row that is not in the list has no entry either.
    if (row < 0)
    {
        CertFreeCertificateContext(pCertificate);
        return;
    }
    m_certificates.push_back(pCertificate);
    m_selected.push_back(bSelected);
    ++m_nMeasuredRows;

    const pellavin::HideFlags hidden = pellavin::GetHideFlags(*this);
    const std::array<int, pellavin::kColumnCount> cells = pellavin::NumberCells(hidden);
    if (cells[pellavin::kIssuedTo] >= 0)
        SetCellText(row, cells[pellavin::kIssuedTo], pellavin::GetCertificateName(pCertificate, 0));
    if (cells[pellavin::kIssuedBy] >= 0)
        SetCellText(row, cells[pellavin::kIssuedBy],
                    pellavin::GetCertificateName(pCertificate, CERT_NAME_ISSUER_FLAG));
    if (cells[pellavin::kPurposes] >= 0)
        SetCellText(row, cells[pellavin::kPurposes], pellavin::GetPurposesText(pCertificate));
    if (cells[pellavin::kFriendlyName] >= 0)
    {
        CString friendlyName;
        if (pellavin::GetFriendlyName(pCertificate, friendlyName))
            SetCellText(row, cells[pellavin::kFriendlyName], friendlyName);
    }
    if (cells[pellavin::kExpiration] >= 0)
    {
        // The calendar date as the certificate stores it, in UTC.
        SYSTEMTIME expiry = {};
        FileTimeToSystemTime(&pCertificate->pCertInfo->NotAfter, &expiry);
        SetCellText(row, cells[pellavin::kExpiration],
                    FormatDateString(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expiry));
    }
}

void CPellavinFilterDlg::FitColumns()
{
    HWND hHeader = reinterpret_cast<HWND>(m_wndList.SendMessage(LVM_GETHEADER));
    const int columns =
        hHeader != NULL ? static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    if (columns <= 0)
        return;

    // Each column's widest cell with the list's margins. When every row went
    // in through our InsertCertificateRow its texts were measured already;
    // otherwise (a derived class wrote rows of its own) the list measures.
    const bool measured = m_nMeasuredRows == m_wndList.GetItemCount() &&
                          static_cast<int>(m_textWidths.size()) == columns &&
                          static_cast<int>(m_textMargins.size()) == columns;
    std::vector<pellavin::ColumnNeed> needs;
    for (int i = 0; i < columns; ++i)
    {
        int content = 0;
        if (measured)
        {
            content = m_textWidths[i] + m_textMargins[i];
        }
        else
        {
            m_wndList.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(LVSCW_AUTOSIZE, 0));
            content = static_cast<int>(m_wndList.SendMessage(LVM_GETCOLUMNWIDTH, i));
        }
        const int title = i < static_cast<int>(m_titleWidths.size()) ? m_titleWidths[i] : 0;
        needs.push_back({content, title});
    }

    // The room: the client area without scroll bars, less the vertical one
    // when the rows will not fit in its height.
    RECT client = {0, 0, 0, 0};
    m_wndList.GetClientRect(&client);
    const DWORD style = m_wndList.GetStyle();
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (style & WS_VSCROLL)
        width += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        height += ::GetSystemMetrics(SM_CYHSCROLL);
    const int rows = m_wndList.GetItemCount();
    if (rows > 0)
    {
        RECT header = {0, 0, 0, 0};
        ::GetWindowRect(hHeader, &header);
        RECT row = {LVIR_BOUNDS, 0, 0, 0};
        m_wndList.SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        const int rowHeight = row.bottom - row.top;
        const int headerHeight = ::IsWindowVisible(hHeader) ? header.bottom - header.top : 0;
        if (rowHeight > 0 && static_cast<long long>(rows) * rowHeight >
                                 static_cast<long long>(height - headerHeight))
            width -= ::GetSystemMetrics(SM_CXVSCROLL);
    }

    // "Issued to" takes what is left over, or the first column when it is hidden.
    const std::vector<std::int32_t> widths = pellavin::FitColumnWidths(needs, width, 0);
    for (int i = 0; i < columns; ++i)
        m_wndList.SendMessage(LVM_SETCOLUMNWIDTH, i, MAKELPARAM(widths[i], 0));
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
