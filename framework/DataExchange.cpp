// Dialog data exchange: members to controls and back, and their validation.
#include "afxwin.h"

#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// What a failed exchange tells the user. The text names what the field
// wants, since the focus is on it when the box closes.
void Refuse(CDataExchange* pDX, LPCTSTR lpszMessage)
{
    AfxMessageBox(lpszMessage, MB_OK | MB_ICONEXCLAMATION);
    // Comes after the box, so the focus moves once the box is gone. It also sets the flag that
    // AfxExchangeStopped reports.
    pDX->Fail();
}

// The class library's message nIDPrompt (Framework.rc, in the user's
// language) with the texts given for %1 and %2.
CString Prompt(UINT nIDPrompt, LPCTSTR lpsz1 = _T(""), LPCTSTR lpsz2 = _T(""))
{
    CString strFormat;
    if (!strFormat.LoadString(nIDPrompt))
    {
        // The program was linked without the class library's resources.
        TRACE("DDX/DDV: no string-table entry %u\n", nIDPrompt);
        return CString();
    }
    CString strMessage;
    for (int i = 0; i < strFormat.GetLength(); ++i)
    {
        const TCHAR ch = strFormat[i];
        if (ch == _T('%') && i + 1 < strFormat.GetLength() &&
            (strFormat[i + 1] == _T('1') || strFormat[i + 1] == _T('2')))
        {
            strMessage += strFormat[++i] == _T('1') ? lpsz1 : lpsz2;
            continue;
        }
        strMessage += ch;
    }
    return strMessage;
}

bool IsBlank(TCHAR ch)
{
    return ch == _T(' ') || ch == _T('\t') || ch == _T('\r') || ch == _T('\n');
}

// The number the whole text stands for: blanks around it, a sign, decimal
// digits; false for anything else and for a number outside [llMin, llMax].
bool ReadInteger(const CString& strText, long long llMin, long long llMax, long long& llValue)
{
    LPCTSTR p = strText.GetString();
    while (IsBlank(*p))
        ++p;
    bool bNegative = false;
    // Compares the sign and steps past it in one go; "+5" leaves bNegative false.
    if (*p == _T('-') || *p == _T('+'))
        bNegative = *p++ == _T('-');
    // At least one digit is required, which refuses an empty field, blanks alone and a lone sign.
    if (*p < _T('0') || *p > _T('9'))
        return false;
    // Wide enough for any 32-bit value with room to tell an overflow.
    unsigned long long ullMagnitude = 0;
    for (; *p >= _T('0') && *p <= _T('9'); ++p)
    {
        ullMagnitude = ullMagnitude * 10 + static_cast<unsigned>(*p - _T('0'));
        // Tested after each digit, so the next step computes at most 0xFFFFFFFFFF * 10 + 9, far
        // below the 64-bit limit, however long the text is.
        if (ullMagnitude > 0xFFFFFFFFFFull)
            return false;
    }
    while (IsBlank(*p))
        ++p;
    // Anything left after the trailing blanks refuses the whole text: "12 3" and "12.5" are not
    // read as 12.
    if (*p != 0)
        return false;
    const long long llRead =
        bNegative ? -static_cast<long long>(ullMagnitude) : static_cast<long long>(ullMagnitude);
    if (llRead < llMin || llRead > llMax)
        return false;
    // Written only on success, so a refused text leaves the caller's value alone.
    llValue = llRead;
    return true;
}

// The number the whole text stands for, blanks around it allowed. A text
// below the smallest denormal reads as the nearest one (or zero), as the
// runtime rounds it; one beyond the largest double, infinity or NaN is none.
bool ReadDouble(const CString& strText, double& dValue)
{
    LPCTSTR psz = strText.GetString();
    while (IsBlank(*psz))
        ++psz;
    if (*psz == 0)
        return false;
    LPTSTR pszEnd = nullptr;
    const double dRead = _tcstod(psz, &pszEnd);
    // errno's ERANGE is no test: the runtime sets it for a denormal as well,
    // and an overflow reads as infinity.
    if (pszEnd == psz || !std::isfinite(dRead))
        return false;
    while (IsBlank(*pszEnd))
        ++pszEnd;
    if (*pszEnd != 0)
        return false;
    dValue = dRead;
    return true;
}

// The text as a number of the member's type: a double is read as it is, a
// float as the double read rounded to the nearest float, which must not be
// beyond the largest.
bool ReadReal(const CString& strText, double& value)
{
    return ReadDouble(strText, value);
}

bool ReadReal(const CString& strText, float& value)
{
    double dValue = 0;
    if (!ReadDouble(strText, dValue))
        return false;
    // Half a unit in the last place above the largest float: from there on the
    // nearest float is infinity.
    const double dBeyond = 0x1.ffffffp+127;
    if (dValue >= dBeyond || dValue <= -dBeyond)
        return false;
    value = static_cast<float>(dValue);
    return true;
}

// The shortest text that reads back as the same number, negative zero
// included: from the digits that serve most values (15 for a double, 6 for a
// float) up to those that always do (17, 9).
template <typename T> CString RealText(T value)
{
    const int nFirst = std::numeric_limits<T>::digits10;
    const int nLast = std::numeric_limits<T>::max_digits10;
    CString strText;
    for (int nDigits = nFirst; nDigits <= nLast; ++nDigits)
    {
        strText.Format(_T("%.*g"), nDigits, static_cast<double>(value));
        T read = 0;
        if (ReadReal(strText, read) && std::memcmp(&read, &value, sizeof(T)) == 0)
            break;
    }
    return strText;
}

CString WindowText(HWND hWnd)
{
    CString strText;
    // Counts without the null, hence the + 1 in the next call. The length may be more than the
    // text really has, so ReleaseBuffer measures the text again.
    const int nLength = ::GetWindowTextLength(hWnd);
    ::GetWindowText(hWnd, strText.GetBuffer(nLength), nLength + 1);
    strText.ReleaseBuffer();
    return strText;
}

// The integer forms of DDX_Text: the text read within the type's range, or
// the value written with the type's conversion.
template <typename T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long llMin, long long llMax,
                     LPCTSTR lpszFormat, UINT nIDPrompt)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        CString strText;
        strText.Format(lpszFormat, value);
        ::SetWindowText(hWndCtrl, strText);
        return;
    }
    long long llValue = 0;
    if (!ReadInteger(WindowText(hWndCtrl), llMin, llMax, llValue))
    {
        CString strMin;
        CString strMax;
        strMin.Format(_T("%lld"), llMin);
        strMax.Format(_T("%lld"), llMax);
        Refuse(pDX, Prompt(nIDPrompt, strMin, strMax));
        return;
    }
    value = static_cast<T>(llValue);
}

// Reads or writes a floating-point member; the text written reads back as
// the member's value, so a dialog confirmed untouched leaves it as it was.
template <typename T> void ExchangeReal(CDataExchange* pDX, int nIDC, T& value)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        ::SetWindowText(hWndCtrl, RealText(value));
        return;
    }
    T read = 0;
    if (!ReadReal(WindowText(hWndCtrl), read))
    {
        Refuse(pDX, Prompt(AFX_IDP_PARSE_REAL));
        return;
    }
    value = read;
}

// The text of a list's item: nGetLen and nGetText are the combo box's or the
// list box's messages; empty for an index out of range.
CString ItemText(HWND hWndCtrl, int nIndex, UINT nGetLen, UINT nGetText)
{
    CString strText;
    const int nLength = static_cast<int>(::SendMessage(hWndCtrl, nGetLen, nIndex, 0));
    if (nLength < 0)
        return strText;
    const int nCopied = static_cast<int>(::SendMessage(
        hWndCtrl, nGetText, nIndex, reinterpret_cast<LPARAM>(strText.GetBuffer(nLength))));
    strText.ReleaseBuffer(nCopied < 0 ? 0 : -1);
    return strText;
}

// A combo box that has an edit control of its own: a simple or a drop-down one.
bool HasEditControl(HWND hWndCombo)
{
    return (::GetWindowLong(hWndCombo, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST;
}

// DDX_CBString and DDX_CBStringExact, nFind the message that finds the item.
void ExchangeComboString(CDataExchange* pDX, int nIDC, CString& value, UINT nFind)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        // What the edit control holds, typed or chosen; else the selected item.
        if (HasEditControl(hWndCtrl))
            value = WindowText(hWndCtrl);
        else
            value =
                ItemText(hWndCtrl, static_cast<int>(::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0)),
                         CB_GETLBTEXTLEN, CB_GETLBTEXT);
        return;
    }
    const LRESULT nIndex = ::SendMessage(hWndCtrl, nFind, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(value.GetString()));
    ::SendMessage(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    if (nIndex == CB_ERR && HasEditControl(hWndCtrl))
        ::SetWindowText(hWndCtrl, value);
}

// DDX_LBString and DDX_LBStringExact, nFind the message that finds the item.
void ExchangeListString(CDataExchange* pDX, int nIDC, CString& value, UINT nFind)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        value = ItemText(hWndCtrl, static_cast<int>(::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0)),
                         LB_GETTEXTLEN, LB_GETTEXT);
        return;
    }
    const LRESULT nIndex = ::SendMessage(hWndCtrl, nFind, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(value.GetString()));
    // Without a match, -1: no item is selected.
    ::SendMessage(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
}

// The validations of a range: nothing to check while the dialog is filled.
template <typename T>
void ValidateRange(CDataExchange* pDX, T value, T minVal, T maxVal, LPCTSTR lpszFormat,
                   UINT nIDPrompt)
{
    ASSERT(minVal <= maxVal);
    if (AfxExchangeStopped(pDX) || !pDX->m_bSaveAndValidate)
        return;
    if (value >= minVal && value <= maxVal)
        return;
    CString strMin;
    CString strMax;
    strMin.Format(lpszFormat, minVal);
    strMax.Format(lpszFormat, maxVal);
    Refuse(pDX, Prompt(nIDPrompt, strMin, strMax));
}

} // namespace

bool AfxExchangeStopped(const CDataExchange* pDX)
{
    return pDX->m_bFailed;
}

// Gives the control prepared last. With bEdit set it gives null unless that control was prepared
// as an edit control, so a validation does not send edit messages to, say, a check box.
HWND AfxLastExchangeControl(const CDataExchange* pDX, BOOL bEdit)
{
    return !bEdit || pDX->m_bEditLastControl ? pDX->m_hWndLastControl : nullptr;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
    ASSERT(pDlgWnd != nullptr);
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    ASSERT(hWndCtrl != nullptr); // the template has no control with that id
    // Remembered for Fail, which moves the focus here, and for validations, which name no control
    // of their own. A validation must therefore directly follow the exchange of its field.
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Has to come after PrepareCtrl, which resets this flag to FALSE.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Returns normally instead of throwing, so the rest of a DoDataExchange still runs. Exchanges and
// validations that test the flag then do nothing; other code there must test it itself.
void CDataExchange::Fail()
{
    m_bFailed = true;
    // While the dialog is being filled, a failure is only recorded; the focus is not moved.
    if (!m_bSaveAndValidate || m_hWndLastControl == nullptr)
        return;
    // As the dialog manager moves the focus: the default button follows,
    // and the whole text of an edit control is selected for retyping.
    ::SendMessage(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl),
                  TRUE);
    if (m_bEditLastControl)
        ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The exchange runs in both directions and many times over, but a control is subclassed only
    // once: on later runs it already has its window.
    if (rControl.m_hWnd != nullptr)
        return;
    VERIFY(rControl.SubclassWindow(pDX->PrepareCtrl(nIDC)));
}

// Text passes unchanged in both directions, blanks included; there is nothing to refuse, and a
// limit on its length is left to DDV_MaxChars.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWndCtrl);
    else
        ::SetWindowText(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    ExchangeInteger(pDX, nIDC, value, 0, UCHAR_MAX, _T("%u"), AFX_IDP_PARSE_BYTE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    ExchangeInteger(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, _T("%d"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInteger(pDX, nIDC, value, INT_MIN, INT_MAX, _T("%d"), AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeInteger(pDX, nIDC, value, 0, UINT_MAX, _T("%u"), AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInteger(pDX, nIDC, value, LONG_MIN, LONG_MAX, _T("%ld"), AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    ExchangeInteger(pDX, nIDC, value, 0, ULONG_MAX, _T("%lu"), AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    ExchangeReal(pDX, nIDC, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    ExchangeReal(pDX, nIDC, value);
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        value = static_cast<int>(::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0));
        return;
    }
    ASSERT(value >= BST_UNCHECKED && value <= BST_INDETERMINATE);
    // Where ASSERT compiles to nothing, a value outside 0 to 2 shows as unchecked.
    const int nCheck = value >= BST_UNCHECKED && value <= BST_INDETERMINATE ? value : BST_UNCHECKED;
    ::SendMessage(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

// Maps a group of radio buttons to one index, counted from 0 in window order. With buttons A and
// B, a label, then button C, a checked C gives 2, as the label takes no number. Only the button at
// nIDC is named.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    // The group starts at nIDC and runs to the next control with WS_GROUP.
    ASSERT((::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP) != 0);
    // Stays -1 if no button of the group is checked. When writing, -1 matches no index and so
    // clears every button.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    for (HWND hWnd = hWndCtrl; hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
    {
        // The first button carries WS_GROUP itself, so it must not end the loop.
        if (hWnd != hWndCtrl && (::GetWindowLong(hWnd, GWL_STYLE) & WS_GROUP) != 0)
            break;
        // Skipped before the count goes up, so other controls within the group do not shift the
        // indexes.
        if ((::SendMessage(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) == 0)
            continue;
        if (!pDX->m_bSaveAndValidate)
            ::SendMessage(hWnd, BM_SETCHECK, iButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
        else if (value == -1 && ::SendMessage(hWnd, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
            value = iButton;
        ++iButton;
    }
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    // -1 means no selection in both directions: CB_GETCURSEL returns it as CB_ERR, and
    // CB_SETCURSEL clears the selection for it.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    // As with DDX_CBIndex, -1 stands for no selection when reading and when writing.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeComboString(pDX, nIDC, value, CB_FINDSTRING);
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeComboString(pDX, nIDC, value, CB_FINDSTRINGEXACT);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeListString(pDX, nIDC, value, LB_FINDSTRING);
}

void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeListString(pDX, nIDC, value, LB_FINDSTRINGEXACT);
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    ASSERT(nChars >= 1);
    if (AfxExchangeStopped(pDX))
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        // The edit control of the DDX_Text before takes no more than that.
        HWND hWndCtrl = AfxLastExchangeControl(pDX, TRUE);
        if (hWndCtrl != nullptr)
            ::SendMessage(hWndCtrl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() <= nChars)
        return;
    CString strChars;
    strChars.Format(_T("%d"), nChars);
    Refuse(pDX, Prompt(AFX_IDP_PARSE_STRING_SIZE, strChars));
}

void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    ValidateRange<int>(pDX, value, minVal, maxVal, _T("%d"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    ValidateRange<int>(pDX, value, minVal, maxVal, _T("%d"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    ValidateRange(pDX, value, minVal, maxVal, _T("%d"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    ValidateRange(pDX, value, minVal, maxVal, _T("%u"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    ValidateRange(pDX, value, minVal, maxVal, _T("%ld"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD const& value, DWORD minVal, DWORD maxVal)
{
    ValidateRange(pDX, value, minVal, maxVal, _T("%lu"), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal)
{
    ValidateRange<double>(pDX, value, minVal, maxVal, _T("%g"), AFX_IDP_PARSE_REAL_RANGE);
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    ValidateRange(pDX, value, minVal, maxVal, _T("%g"), AFX_IDP_PARSE_REAL_RANGE);
}
