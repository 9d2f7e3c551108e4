// Dialog data exchange: members to controls and back, and their validation.
#include "afxwin.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <limits>

namespace
{

// What a failed exchange tells the user. The text names what the field
// wants, since the focus is on it when the box closes.
void Refuse(CDataExchange* pDX, LPCTSTR lpszMessage)
{
    AfxMessageBox(lpszMessage, MB_OK | MB_ICONEXCLAMATION);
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
    if (*p == _T('-') || *p == _T('+'))
        bNegative = *p++ == _T('-');
    if (*p < _T('0') || *p > _T('9'))
        return false;
    // Wide enough for any 32-bit value with room to tell an overflow.
    unsigned long long ullMagnitude = 0;
    for (; *p >= _T('0') && *p <= _T('9'); ++p)
    {
        ullMagnitude = ullMagnitude * 10 + static_cast<unsigned>(*p - _T('0'));
        if (ullMagnitude > 0xFFFFFFFFFFull)
            return false;
    }
    while (IsBlank(*p))
        ++p;
    if (*p != 0)
        return false;
    const long long llRead =
        bNegative ? -static_cast<long long>(ullMagnitude) : static_cast<long long>(ullMagnitude);
    if (llRead < llMin || llRead > llMax)
        return false;
    llValue = llRead;
    return true;
}

bool ReadDouble(const CString& strText, double& dValue)
{
    LPCTSTR psz = strText.GetString();
    while (IsBlank(*psz))
        ++psz;
    if (*psz == 0)
        return false;
    LPTSTR pszEnd = nullptr;
    errno = 0;
    const double dRead = _tcstod(psz, &pszEnd);
    // Out of range, or a text the runtime reads as infinity or NaN: no number to keep.
    if (pszEnd == psz || errno == ERANGE || !std::isfinite(dRead))
        return false;
    while (IsBlank(*pszEnd))
        ++pszEnd;
    if (*pszEnd != 0)
        return false;
    dValue = dRead;
    return true;
}

CString WindowText(HWND hWnd)
{
    CString strText;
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

// Reads or writes a floating-point member; lpszFormat gives enough digits
// that the text reads back as the same number.
template <typename T> void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, LPCTSTR lpszFormat)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        CString strText;
        strText.Format(lpszFormat, static_cast<double>(value));
        ::SetWindowText(hWndCtrl, strText);
        return;
    }
    double dValue = 0;
    if (!ReadDouble(WindowText(hWndCtrl), dValue) ||
        dValue > static_cast<double>(std::numeric_limits<T>::max()) ||
        dValue < -static_cast<double>(std::numeric_limits<T>::max()))
    {
        Refuse(pDX, Prompt(AFX_IDP_PARSE_REAL));
        return;
    }
    value = static_cast<T>(dValue);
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
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    m_bFailed = true;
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
    if (rControl.m_hWnd != nullptr)
        return;
    VERIFY(rControl.SubclassWindow(pDX->PrepareCtrl(nIDC)));
}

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
    ExchangeReal(pDX, nIDC, value, _T("%.7g"));
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    ExchangeReal(pDX, nIDC, value, _T("%.15g"));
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
    const int nCheck = value >= BST_UNCHECKED && value <= BST_INDETERMINATE ? value : BST_UNCHECKED;
    ::SendMessage(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (AfxExchangeStopped(pDX))
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl == nullptr)
        return;
    // The group starts at nIDC and runs to the next control with WS_GROUP.
    ASSERT((::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP) != 0);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    for (HWND hWnd = hWndCtrl; hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
    {
        if (hWnd != hWndCtrl && (::GetWindowLong(hWnd, GWL_STYLE) & WS_GROUP) != 0)
            break;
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
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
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
