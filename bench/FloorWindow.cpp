/*
 * Opens a certificate list by direct Win32 and CryptoAPI calls and times it stage by stage, either
 * in a plain window or from the dialog template. Both ways go through SetUpList, FillList and
 * ShowAtFirstIdle; FillList walks the store and RowFiller turns each certificate into one row of
 * five texts. The same RowFiller without a list measures the texts alone. RegisterFloorClass has
 * to succeed before OpenFloorWindow or MeasureMessageCosts, which create windows of that class.
 * The list procedure and hook used for measuring message costs are globals, so those measurements
 * must not overlap.
 */
#include "FloorWindow.h"

#include "Stopwatch.h"

// Resource numbers only: the floor shows the same bitmap and strings.
#include "resource.h"

#include <commctrl.h>
#include <tchar.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace pellavin::bench
{
namespace
{

const TCHAR kClassName[] = _T("PellavinBenchFloor");
const int kIconWidth = 16;

// The names of the identifiers that the bench's certificates carry. Looked up
// here rather than in the component's table, which the floor must not use.
struct PurposeName
{
    const char* oid;
    UINT stringId;
};
const PurposeName kPurposeNames[] = {
    {"1.3.6.1.5.5.7.3.1", IDS_PURPOSE_SERVER_AUTH},
    {"1.3.6.1.5.5.7.3.2", IDS_PURPOSE_CLIENT_AUTH},
    {"1.3.6.1.5.5.7.3.3", IDS_PURPOSE_CODE_SIGNING},
    {"1.3.6.1.5.5.7.3.4", IDS_PURPOSE_SECURE_EMAIL},
    {"1.3.6.1.5.5.7.3.8", IDS_PURPOSE_TIME_STAMPING},
    {"1.3.6.1.4.1.311.20.2.2", IDS_PURPOSE_SMARTCARD_LOGON},
    {"1.3.6.1.4.1.311.10.3.4", IDS_PURPOSE_EFS},
    {"1.3.6.1.5.5.7.3.9", IDS_PURPOSE_OCSP_SIGNING},
};

// The order is that of the sub-item numbers in RowFiller::Fill; the array's length also sets how
// many columns are inserted and read back.
const UINT kColumnTitles[] = {IDS_COLUMN_ISSUED_TO, IDS_COLUMN_ISSUED_BY, IDS_COLUMN_PURPOSES,
                              IDS_COLUMN_FRIENDLY_NAME, IDS_COLUMN_EXPIRATION};

// Zero means no entry, so a row with string number 0 could not be told from a miss.
UINT FindPurpose(const char* oid)
{
    for (const PurposeName& row : kPurposeNames)
    {
        if (std::strcmp(row.oid, oid) == 0)
            return row.stringId;
    }
    return 0;
}

// Adds the time of its life to a profile slot; costs nothing without one.
class ProfileScope
{
public:
    explicit ProfileScope(double* pSlot) : m_pSlot(pSlot), m_start(pSlot != nullptr ? Now() : 0) {}
    ~ProfileScope()
    {
        if (m_pSlot != nullptr)
            *m_pSlot += Now() - m_start;
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    double* m_pSlot; // not owned: a member of the caller's profile, or null
    double m_start;
};

// Buffers kept across rows, so that the floor allocates nothing per row once
// they have grown.
struct RowBuffers
{
    // Buffers that a failed call resets through element 0 start non-empty, so that write is always
    // in range.
    std::vector<TCHAR> name = std::vector<TCHAR>(256);
    std::vector<BYTE> usage;
    std::vector<TCHAR> separator = std::vector<TCHAR>(8);
    TString purposes;
    TCHAR purpose[256] = {};
    std::vector<wchar_t> wide = std::vector<wchar_t>(64);
    std::vector<char> narrow = std::vector<char>(128);
    TCHAR date[80] = {};
};

} // namespace

// Makes the five texts of a row and, given a list, inserts the row and sets them. With a null list
// the texts are still made but no message is sent, which is what TimeFloorTexts and FloorRowTexts
// use. The texts returned by the private getters live in m_buffers and last until the next call
// that uses the same buffer.
class RowFiller
{
public:
    RowFiller(HWND hList, HINSTANCE hInstance, FloorProfile* pProfile)
        : m_hList(hList), m_hInstance(hInstance), m_pProfile(pProfile)
    {
        m_buffers.purposes.reserve(256);
    }

    void Fill(PCCERT_CONTEXT pCertificate, int index)
    {
        TCHAR empty[] = _T("");
        LVITEM item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
        item.iItem = index;
        item.state = index == 0 ? LVIS_SELECTED : 0;
        item.stateMask = LVIS_SELECTED;
        item.pszText = empty;
        item.iImage = 0;
        int row = index;
        if (m_hList != nullptr)
        {
            ProfileScope scope(Slot(&FloorProfile::insertItem));
            // The dialog appends each row at the list's item count, which it
            // asks the list for: the same platform call here.
            item.iItem = static_cast<int>(::SendMessage(m_hList, LVM_GETITEMCOUNT, 0, 0));
            row = static_cast<int>(
                ::SendMessage(m_hList, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        }
        // LVM_INSERTITEM returns -1 on failure; without a list, row is the index and passes.
        if (row < 0)
            return;

        // Subject and issuer share one buffer, so the first must have been handed to the list
        // before the second is fetched. The list copies the text it is given.
        SetText(row, 0, GetName(pCertificate, 0));
        SetText(row, 1, GetName(pCertificate, CERT_NAME_ISSUER_FLAG));
        SetText(row, 2, GetPurposes(pCertificate));
        if (const TCHAR* friendlyName = GetFriendlyName(pCertificate))
            SetText(row, 3, friendlyName);
        SetText(row, 4, GetExpiry(pCertificate));
    }

private:
    // Turns a profile member into the slot for ProfileScope, or null when nobody profiles, so
    // callers need no test of their own.
    double* Slot(double FloorProfile::*member) const
    {
        return m_pProfile != nullptr ? &(m_pProfile->*member) : nullptr;
    }

    void SetText(int row, int subItem, const TCHAR* text)
    {
        if (m_hList == nullptr)
            return;
        ProfileScope scope(Slot(&FloorProfile::setItemText));
        LVITEM item = {};
        item.iSubItem = subItem;
        item.pszText = const_cast<TCHAR*>(text);
        ::SendMessage(m_hList, LVM_SETITEMTEXT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&item));
        if (m_pProfile != nullptr)
            ++m_pProfile->textsSet;
    }

    const TCHAR* GetName(PCCERT_CONTEXT pCertificate, DWORD dwFlags)
    {
        ProfileScope scope(Slot(&FloorProfile::names));
        std::vector<TCHAR>& buffer = m_buffers.name;
        // With no buffer the call returns the length including the terminator. The buffer grows
        // but does not shrink, so later rows with shorter names cause no allocation.
        const DWORD n = CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, dwFlags,
                                          nullptr, nullptr, 0);
        if (buffer.size() < n)
            buffer.resize(n);
        if (n == 0 || CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, dwFlags,
                                        nullptr, buffer.data(), n) == 0)
            buffer[0] = _T('\0');
        return buffer.data();
    }

    void LoadPurpose(UINT id, TString& text)
    {
        ProfileScope scope(Slot(&FloorProfile::purposeNames));
        const int n = ::LoadString(m_hInstance, id, m_buffers.purpose, _countof(m_buffers.purpose));
        text.append(m_buffers.purpose, static_cast<size_t>(std::max(n, 0)));
        if (m_pProfile != nullptr)
            ++m_pProfile->purposeLoads;
    }

    const TCHAR* GetSeparator()
    {
        ProfileScope scope(Slot(&FloorProfile::separator));
        std::vector<TCHAR>& buffer = m_buffers.separator;
        // Looked up once for each certificate whose usage query returned a size; nothing is kept
        // between rows, so the slot sums all the locale lookups.
        const int n = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, nullptr, 0);
        if (n > static_cast<int>(buffer.size()))
            buffer.resize(static_cast<size_t>(n));
        if (n <= 0 || GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, buffer.data(), n) == 0)
            buffer[0] = _T('\0');
        return buffer.data();
    }

    const TCHAR* GetPurposes(PCCERT_CONTEXT pCertificate)
    {
        TString& text = m_buffers.purposes;
        text.clear();
        DWORD size = 0;
        {
            // The scope is closed before the other work, so the usages slot holds the two
            // CryptoAPI calls and not the string loads, which have a slot of their own.
            ProfileScope scope(Slot(&FloorProfile::usages));
            CertGetEnhancedKeyUsage(pCertificate, 0, nullptr, &size);
        }
        if (size < sizeof(CERT_ENHKEY_USAGE))
        {
            LoadPurpose(IDS_PURPOSE_ALL, text);
            return text.c_str();
        }
        const TString separator = GetSeparator();
        std::vector<BYTE>& buffer = m_buffers.usage;
        // Zeroed, so that a fetch that fails without writing reads as zero identifiers and takes
        // the branch below.
        buffer.assign(size, 0);
        {
            ProfileScope scope(Slot(&FloorProfile::usages));
            CertGetEnhancedKeyUsage(pCertificate, 0,
                                    reinterpret_cast<PCERT_ENHKEY_USAGE>(buffer.data()), &size);
        }
        // rgpszUsageIdentifier points into this same buffer, so it must not be resized while the
        // loop reads from it.
        const auto* pUsage = reinterpret_cast<const CERT_ENHKEY_USAGE*>(buffer.data());
        if (pUsage->cUsageIdentifier == 0)
        {
            LoadPurpose(IDS_PURPOSE_ALL, text);
            return text.c_str();
        }
        for (DWORD i = 0; i < pUsage->cUsageIdentifier; ++i)
        {
            if (i != 0)
                text += separator;
            const UINT id = FindPurpose(pUsage->rgpszUsageIdentifier[i]);
            if (id != 0)
                LoadPurpose(id, text);
        }
        return text.c_str();
    }

    // Null when the certificate has no friendly name. The property is wide:
    // a wide build shows it as it is, a narrow one through the ANSI code page.
    const TCHAR* GetFriendlyName(PCCERT_CONTEXT pCertificate)
    {
        ProfileScope scope(Slot(&FloorProfile::friendlyName));
        DWORD size = 0;
        CertGetCertificateContextProperty(pCertificate, CERT_FRIENDLY_NAME_PROP_ID, nullptr, &size);
        if (size == 0)
            return nullptr;
        // The size is in bytes, two per character. One element more than that leaves room for a
        // terminator even if the stored property has none: 32 bytes give 16 characters and a
        // buffer of at least 17.
        const size_t length = size / 2;
        std::vector<wchar_t>& wide = m_buffers.wide;
        if (wide.size() < length + 1)
            wide.resize(length + 1);
        DWORD written = size;
        if (!CertGetCertificateContextProperty(pCertificate, CERT_FRIENDLY_NAME_PROP_ID,
                                               wide.data(), &written))
            wide[0] = L'\0';
        const int used = static_cast<int>(wcsnlen(wide.data(), length));
#ifdef UNICODE
        wide[static_cast<size_t>(used)] = L'\0';
        return wide.data();
#else
        std::vector<char>& narrow = m_buffers.narrow;
        // Two bytes per character plus the terminator. A conversion that does not fit returns 0,
        // and so does an empty name; either leaves an empty string.
        if (narrow.size() < static_cast<size_t>(used) * 2 + 1)
            narrow.resize(static_cast<size_t>(used) * 2 + 1);
        const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), used, narrow.data(),
                                          static_cast<int>(narrow.size()) - 1, nullptr, nullptr);
        narrow[static_cast<size_t>(std::max(n, 0))] = '\0';
        return narrow.data();
#endif
    }

    const TCHAR* GetExpiry(PCCERT_CONTEXT pCertificate)
    {
        ProfileScope scope(Slot(&FloorProfile::date));
        SYSTEMTIME expiry = {};
        FileTimeToSystemTime(&pCertificate->pCertInfo->NotAfter, &expiry);
        TCHAR* buffer = m_buffers.date;
        const int n =
            GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expiry, nullptr, nullptr, 0);
        // n counts the terminator, so up to 80 fits. A longer or failed date gives an empty cell.
        if (n <= 0 || n > static_cast<int>(_countof(m_buffers.date)) ||
            GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expiry, nullptr, buffer, n) == 0)
            buffer[0] = _T('\0');
        return buffer;
    }

    HWND m_hList;
    HINSTANCE m_hInstance;
    FloorProfile* m_pProfile; // not owned: the caller's, or null
    RowBuffers m_buffers;
};

namespace
{

void InsertColumns(HWND hList, HINSTANCE hInstance)
{
    RECT client = {};
    GetClientRect(hList, &client);
    const int count = static_cast<int>(sizeof(kColumnTitles) / sizeof(kColumnTitles[0]));
    // The icon's width is taken off before dividing and given back to column 0: a client 501
    // pixels wide yields (501 - 16) / 5 = 97, so one column of 113 and four of 97, 501 in all.
    // What the division leaves over stays unused on the right.
    const int common = (client.right - client.left - kIconWidth) / count;
    for (int i = 0; i < count; ++i)
    {
        TCHAR title[64] = {};
        ::LoadString(hInstance, kColumnTitles[i], title, _countof(title));
        LVCOLUMN column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        column.fmt = LVCFMT_LEFT;
        column.cx = i == 0 ? common + kIconWidth : common;
        column.pszText = title;
        ::SendMessage(hList, LVM_INSERTCOLUMN, static_cast<WPARAM>(i),
                      reinterpret_cast<LPARAM>(&column));
    }
}

void PumpMessages()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

WNDPROC g_pfnListProc = nullptr; // the list view's own procedure, for PassOn

LRESULT CALLBACK PassOn(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CallWindowProc rather than a direct call, since the saved value may be a handle and not a
    // function's address.
    return ::CallWindowProc(g_pfnListProc, hWnd, message, wParam, lParam);
}

// Each sample is the average of 100 calls, which spreads the cost of reading the clock; the median
// then keeps a few disturbed samples from moving the result.
template <class Work> double TimePerMessage(int samples, Work work)
{
    const int perSample = 100;
    std::vector<double> times;
    for (int i = 0; i < samples; ++i)
    {
        const double start = Now();
        for (int k = 0; k < perSample; ++k)
            work();
        times.push_back((Now() - start) / perSample);
    }
    return Median(times);
}

double TimeItemCount(HWND hList, int samples)
{
    return TimePerMessage(samples, [hList] { ::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0); });
}

INT_PTR CALLBACK HandleNothing(HWND, UINT, WPARAM, LPARAM)
{
    // FALSE leaves each message to the dialog manager's default handling, so the cost measured is
    // the template's and not a handler's.
    return FALSE;
}

HHOOK g_hHook = nullptr; // the probe's hook while it is in place
bool g_bUnhookAtFirstWindow = false;

LRESULT CALLBACK PassHookOn(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Passed on first, while g_hHook is still valid; afterwards the hook may remove itself.
    // Clearing g_hHook keeps later windows and TimeTemplateCreation from unhooking a second time.
    const LRESULT lResult = ::CallNextHookEx(g_hHook, nCode, wParam, lParam);
    if (nCode == HCBT_CREATEWND && g_bUnhookAtFirstWindow && g_hHook != nullptr)
    {
        ::UnhookWindowsHookEx(g_hHook);
        g_hHook = nullptr;
    }
    return lResult;
}

enum class Hook
{
    none,
    throughout,      // from before the creation until it has returned
    untilFirstWindow // taken out as the dialog's own window is created
};

double TimeTemplateCreation(int samples, Hook hook)
{
    HINSTANCE hInstance = GetModuleHandle(nullptr);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i)
    {
        // The measured span covers installing and removing the hook and destroying the dialog as
        // well as creating it. Destruction runs without the hook in each mode.
        const double start = Now();
        g_bUnhookAtFirstWindow = hook == Hook::untilFirstWindow;
        if (hook != Hook::none)
            g_hHook = ::SetWindowsHookEx(WH_CBT, PassHookOn, nullptr, ::GetCurrentThreadId());
        HWND hDlg = CreateDialogParam(hInstance, MAKEINTRESOURCE(IDD_PICK_CERTIFICATE), nullptr,
                                      HandleNothing, 0);
        if (g_hHook != nullptr)
            ::UnhookWindowsHookEx(g_hHook);
        g_hHook = nullptr;
        ::DestroyWindow(hDlg);
        times.push_back(Now() - start);
    }
    PumpMessages();
    return Median(times);
}

} // namespace

// Compares the same LVM_GETITEMCOUNT message with and without a subclass procedure, and the same
// WM_NOTIFY to a plain window and to a dialog, so that the differences are the price of each
// layer.
MessageCosts MeasureMessageCosts(int samples)
{
    MessageCosts costs;
    HINSTANCE hInstance = GetModuleHandle(nullptr);
    HWND hFrame = CreateWindowEx(0, kClassName, _T(""), WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 hInstance, nullptr);
    HWND hList = CreateWindowEx(0, WC_LISTVIEW, _T(""), WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0,
                                100, 100, hFrame, nullptr, hInstance, nullptr);
    costs.bare = TimeItemCount(hList, samples);
    // SetWindowLongPtr returns the procedure it replaces, and PassOn needs that before the list
    // gets its next message.
    g_pfnListProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PassOn)));
    costs.subclassed = TimeItemCount(hList, samples);
    ::SetWindowLongPtr(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnListProc));
    costs.notifyWindow = TimePerMessage(samples, [hFrame, hList] { SendNotify(hFrame, hList); });
    HWND hDlg = CreateDialogParam(hInstance, MAKEINTRESOURCE(IDD_PICK_CERTIFICATE), nullptr,
                                  HandleNothing, 0);
    HWND hDlgList = ::GetDlgItem(hDlg, IDC_CERT_LIST);
    costs.notifyTemplate =
        TimePerMessage(samples, [hDlg, hDlgList] { SendNotify(hDlg, hDlgList); });
    ::DestroyWindow(hDlg);
    ::DestroyWindow(hFrame);
    PumpMessages();
    // Creating a dialog costs far more than a message, so no more than 40 samples are taken.
    const int creations = samples < 40 ? samples : 40;
    // The second round overwrites the first, so the reported figures come from a process in which
    // the template and its classes have been used already.
    for (int i = 0; i < 2; ++i)
    {
        costs.createTemplate = TimeTemplateCreation(creations, Hook::none);
        costs.createTemplateHooked = TimeTemplateCreation(creations, Hook::throughout);
        costs.createTemplateHookedBriefly = TimeTemplateCreation(creations, Hook::untilFirstWindow);
    }
    PumpMessages();
    return costs;
}

void SendNotify(HWND hParent, HWND hList)
{
    // What the list sends for every row it inserts; nobody handles it.
    NMLISTVIEW notify = {};
    notify.hdr.hwndFrom = hList;
    notify.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hList));
    notify.hdr.code = LVN_INSERTITEM;
    notify.iItem = -1;
    ::SendMessage(hParent, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

std::vector<TString> ReadCells(HWND hList, int columns)
{
    // Row by row: cell (row, column) is at row * columns + column, so column 2 of row 3 with 5
    // columns is entry 17.
    std::vector<TString> cells;
    const int rows = static_cast<int>(::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));
    TCHAR text[512];
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            LVITEM item = {};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = _countof(text);
            // If the message leaves the buffer untouched, the cell reads as empty and not as the
            // previous one. Texts are cut at 511 characters.
            text[0] = _T('\0');
            ::SendMessage(hList, LVM_GETITEMTEXT, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&item));
            cells.emplace_back(text);
        }
    }
    return cells;
}

// Needed once per process before the class is used; a second call fails, since the name is taken,
// and returns false.
bool RegisterFloorClass()
{
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClass(&windowClass) != 0;
}

namespace
{

// The dialog's set-up of its list: image list, extended styles, columns. The
// caller destroys the image list, which the list shares.
HIMAGELIST SetUpList(HWND hList, HINSTANCE hInstance)
{
    // Pixels in the mask colour, RGB(255, 0, 255), turn transparent. The list has to carry
    // LVS_SHAREIMAGELISTS, or it would destroy the image list as well as the caller.
    HIMAGELIST hImages = ImageList_LoadImage(hInstance, MAKEINTRESOURCE(IDB_CERTIFICATE),
                                             kIconWidth, 1, RGB(255, 0, 255), IMAGE_BITMAP, 0);
    ::SendMessage(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hImages));
    ::SendMessage(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    InsertColumns(hList, hInstance);
    return hImages;
}

// Fills the list with redrawing suspended; the fill's end is noted before
// redrawing goes on again.
void FillList(HWND hList, HINSTANCE hInstance, HCERTSTORE hStore, FloorProfile* profile,
              double start, FloorTimes& times)
{
    ::SendMessage(hList, WM_SETREDRAW, FALSE, 0);
    RowFiller filler(hList, hInstance, profile);
    int index = 0;
    PCCERT_CONTEXT pCertificate = nullptr;
    for (;;)
    {
        {
            ProfileScope scope(profile != nullptr ? &profile->enumerate : nullptr);
            // Each call frees the context passed in, so the loop must run until null; leaving
            // early would mean freeing the current context by hand.
            pCertificate = CertEnumCertificatesInStore(hStore, pCertificate);
        }
        if (pCertificate == nullptr)
            break;
        filler.Fill(pCertificate, index++);
    }
    times.fillEnd = Now() - start;
    ::SendMessage(hList, WM_SETREDRAW, TRUE, 0);
}

// As the modal loop does: what is queued first, then shown at the first idle.
void ShowAtFirstIdle(HWND hFrame, HWND hList, double start, FloorTimes& times)
{
    PumpMessages();
    // Each figure is the time since start at which a step begins or ends, not its duration: a
    // step's cost is the difference of two.
    times.showing = Now() - start;
    ::ShowWindow(hFrame, SW_SHOWNORMAL);
    times.painting = Now() - start;
    ::UpdateWindow(hFrame);
    times.firstIdle = Now() - start;
    times.rows = static_cast<int>(::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));
}

struct TemplateContext
{
    HCERTSTORE hStore;
    double start;
    FloorTimes* pTimes; // not owned: the caller's
    HIMAGELIST hImages; // set here, destroyed by the caller
};

INT_PTR CALLBACK TemplateProc(HWND hDlg, UINT message, WPARAM, LPARAM lParam)
{
    // Handled within CreateDialogParam, so the whole list is set up and filled before that call
    // returns, and the context can live on the caller's stack.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* pContext = reinterpret_cast<TemplateContext*>(lParam);
    pContext->pTimes->initDialog = Now() - pContext->start;
    HINSTANCE hInstance = GetModuleHandle(nullptr);
    HWND hList = ::GetDlgItem(hDlg, IDC_CERT_LIST);
    ::SetWindowLong(hList, GWL_STYLE, ::GetWindowLong(hList, GWL_STYLE) | LVS_SHAREIMAGELISTS);
    // The line above makes the list share its images before it gets any, so that OpenTemplateFloor
    // can destroy the image list afterwards.
    pContext->hImages = SetUpList(hList, hInstance);
    pContext->pTimes->listReady = Now() - pContext->start;
    FillList(hList, hInstance, pContext->hStore, nullptr, pContext->start, *pContext->pTimes);
    pContext->pTimes->redrawOn = Now() - pContext->start;
    return TRUE;
}

} // namespace

FloorTimes OpenFloorWindow(HCERTSTORE hStore, FloorProfile* profile, std::vector<TString>* pCells)
{
    FloorTimes times;
    HINSTANCE hInstance = GetModuleHandle(nullptr);
    const double start = Now();

    // The dialog's size in pixels for its 8-point font under Wine.
    HWND hFrame = CreateWindowEx(WS_EX_DLGMODALFRAME, kClassName, _T("Select Certificate"),
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 528, 296, nullptr,
                                 nullptr, hInstance, nullptr);
    HWND hList = CreateWindowEx(0, WC_LISTVIEW, _T("List1"),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT |
                                    LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                11, 52, 501, 171, hFrame, reinterpret_cast<HMENU>(IDC_CERT_LIST),
                                hInstance, nullptr);
    ::SendMessage(hList, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                  FALSE);
    HIMAGELIST hImages = SetUpList(hList, hInstance);
    times.listReady = Now() - start;

    FillList(hList, hInstance, hStore, profile, start, times);
    ::SetFocus(hList);
    times.redrawOn = Now() - start;
    ShowAtFirstIdle(hFrame, hList, start, times);

    // After the last reading, so the cells cost no measured time, and before the window goes,
    // since they are read from the list.
    if (pCells != nullptr)
        *pCells =
            ReadCells(hList, static_cast<int>(sizeof(kColumnTitles) / sizeof(kColumnTitles[0])));
    ::DestroyWindow(hFrame);
    // The list shares the image list, so it goes after the window that uses it.
    ImageList_Destroy(hImages);
    PumpMessages();
    return times;
}

FloorRowTexts::FloorRowTexts(FloorProfile* profile)
    : m_pFiller(new RowFiller(nullptr, GetModuleHandle(nullptr), profile))
{
}

FloorRowTexts::~FloorRowTexts()
{
    delete m_pFiller;
}

void FloorRowTexts::Make(PCCERT_CONTEXT pCertificate)
{
    // Any index of 0 or more would do: without a list it only has to pass the row test in Fill.
    m_pFiller->Fill(pCertificate, 1);
}

double TimeFloorTexts(HCERTSTORE hStore, FloorProfile* profile)
{
    // Built before the clock starts, so its first buffers are not counted; growing them later is.
    RowFiller filler(nullptr, GetModuleHandle(nullptr), profile);
    const double start = Now();
    int index = 0;
    for (PCCERT_CONTEXT pCertificate = CertEnumCertificatesInStore(hStore, nullptr);
         pCertificate != nullptr; pCertificate = CertEnumCertificatesInStore(hStore, pCertificate))
        filler.Fill(pCertificate, index++);
    return Now() - start;
}

FloorTimes OpenTemplateFloor(HCERTSTORE hStore)
{
    FloorTimes times;
    HINSTANCE hInstance = GetModuleHandle(nullptr);
    // The clock starts here, before the dialog exists; TemplateProc fills in hImages and, through
    // pTimes, the local times.
    TemplateContext context = {hStore, Now(), &times, nullptr};
    HWND hDlg = CreateDialogParam(hInstance, MAKEINTRESOURCE(IDD_PICK_CERTIFICATE), nullptr,
                                  TemplateProc, reinterpret_cast<LPARAM>(&context));
    if (hDlg == nullptr)
        return times;
    ShowAtFirstIdle(hDlg, ::GetDlgItem(hDlg, IDC_CERT_LIST), context.start, times);
    ::DestroyWindow(hDlg);
    ImageList_Destroy(context.hImages);
    PumpMessages();
    return times;
}

} // namespace pellavin::bench
