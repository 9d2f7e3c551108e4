// The control classes: each member is the control's own message.
#include "afxwin.h"

#include <commctrl.h>

namespace
{

// Covers pointers and handles alike. What a pointer refers to has to last only until SendMessage
// returns.
template <typename T> LPARAM AsLParam(T value)
{
    return reinterpret_cast<LPARAM>(value);
}

} // namespace

// CStatic

HICON CStatic::SetIcon(HICON hIcon)
{
    ASSERT(::IsWindow(m_hWnd));
    // Returns the icon shown before, so that a caller who owns it can destroy it.
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const
{
    ASSERT(::IsWindow(m_hWnd));
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0));
}

// Returns the bitmap set before. A caller who created that one remains responsible for deleting
// it.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    ASSERT(::IsWindow(m_hWnd));
    return reinterpret_cast<HBITMAP>(
        ::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, AsLParam(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    ASSERT(::IsWindow(m_hWnd));
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// CButton

int CButton::GetCheck() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

// Takes BST_UNCHECKED, BST_CHECKED or, for three-state buttons, BST_INDETERMINATE. The parent gets
// no click notification for a change made this way.
void CButton::SetCheck(int nCheck)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

// The answer is a set of bits that joins the check state with the pushed and focus flags, so test
// it with masks; GetCheck gives the check state alone.
UINT CButton::GetState() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}

// Changes only the pushed look; the check state stays as it is.
void CButton::SetState(BOOL bHighlight)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0);
}

UINT CButton::GetButtonStyle() const
{
    ASSERT(::IsWindow(m_hWnd));
    // The low word of a window's style belongs to its class, the high word to the general WS_
    // styles. A visible child check box with style 0x50010003 gives 0x0003, BS_AUTOCHECKBOX.
    return static_cast<UINT>(::GetWindowLong(m_hWnd, GWL_STYLE)) & 0xFFFF;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
}

HICON CButton::SetIcon(HICON hIcon)
{
    ASSERT(::IsWindow(m_hWnd));
    // The image type in wParam tells the control what kind of handle it gets. The result is the
    // image it had before, which the caller may need to destroy.
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_ICON, AsLParam(hIcon)));
}

HICON CButton::GetIcon() const
{
    ASSERT(::IsWindow(m_hWnd));
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0));
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    ASSERT(::IsWindow(m_hWnd));
    return reinterpret_cast<HBITMAP>(
        ::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, AsLParam(hBitmap)));
}

HBITMAP CButton::GetBitmap() const
{
    ASSERT(::IsWindow(m_hWnd));
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
}

// CEdit

DWORD CEdit::GetSel() const
{
    ASSERT(::IsWindow(m_hWnd));
    // Start and end are packed as 16-bit words, so positions above 65535 do not fit and the answer
    // is then -1. The overload with two references has no such limit.
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    ASSERT(::IsWindow(m_hWnd));
    // The message writes two DWORDs, hence these instead of the caller's ints.
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), AsLParam(&dwEnd));
    nStartChar = static_cast<int>(dwStart);
    nEndChar = static_cast<int>(dwEnd);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The words are unsigned positions: only 0xFFFF stands for -1.
    const auto Position = [](WORD wPosition)
    { return wPosition == 0xFFFF ? -1 : static_cast<int>(wPosition); };
    // A selection of 0xFFFF0000 becomes start 0 and end -1, which selects all the text, while a
    // word of 40000 stays 40000 instead of turning negative.
    SetSel(Position(LOWORD(dwSelection)), Position(HIWORD(dwSelection)), bNoScroll);
}

// A start of -1 removes the selection; 0 with an end of -1 selects everything.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    // Setting the selection does not bring it into view; that takes a message of its own.
    if (!bNoScroll)
        ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// With nothing selected the text is inserted at the caret. bCanUndo decides whether Undo can take
// the change back.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), AsLParam(lpszNewText));
}

// Limits what the user can enter. Text already there, or set by the program, is not cut.
void CEdit::SetLimitText(UINT nMax)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, EM_SETLIMITTEXT, nMax, 0);
}

UINT CEdit::GetLimitText() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

// Has the same effect as SetLimitText; both names stand for one message.
void CEdit::LimitText(int nChars)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

// An empty control still counts one line.
int CEdit::GetLineCount() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

// Despite the parameter's name the message expects a character position, not a line number. For
// the third line, pass the result of LineIndex(2).
int CEdit::LineLength(int nLine) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(nLine), 0));
}

// Gives the position of a line's first character. -1 asks for the line with the caret; a line past
// the last returns -1.
int CEdit::LineIndex(int nLine) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(nLine), 0));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(nMaxLength >= 1);
    // The size written below needs a buffer with room for it, so a null or empty one is turned
    // away even where ASSERT does nothing.
    if (lpszBuffer == nullptr || nMaxLength < 1)
        return 0;
    // The control reads the buffer's size from its first character.
    *reinterpret_cast<WORD*>(lpszBuffer) =
        static_cast<WORD>(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    // The control adds no terminating null, so the returned count is the only sign of where the
    // line ends. It is 0 for a line that does not exist.
    return static_cast<int>(
        ::SendMessage(m_hWnd, EM_GETLINE, static_cast<WPARAM>(nIndex), AsLParam(lpszBuffer)));
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}

BOOL CEdit::GetModify() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}

void CEdit::SetModify(BOOL bModified)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(bModified), 0);
}

BOOL CEdit::CanUndo() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0));
}

BOOL CEdit::Undo()
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0));
}

// Deletes the selection without touching the clipboard, unlike Cut.
void CEdit::Clear()
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}

void CEdit::Copy()
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, WM_COPY, 0, 0);
}

void CEdit::Cut()
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, WM_CUT, 0, 0);
}

void CEdit::Paste()
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}

// The text is wide in either character set because the message has no narrow form. fDrawIfFocused
// keeps the cue visible while the empty control has the focus.
BOOL CEdit::SetCueBanner(LPCWSTR lpszText, BOOL fDrawIfFocused)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(
        m_hWnd, EM_SETCUEBANNER, static_cast<WPARAM>(fDrawIfFocused), AsLParam(lpszText)));
}

BOOL CEdit::GetCueBanner(LPWSTR lpszText, int cchText) const
{
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(lpszText != nullptr && cchText >= 1);
    // Here the buffer goes in wParam and its size in lParam, so AsLParam serves only to turn the
    // pointer into an integer.
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, EM_GETCUEBANNER, AsLParam(lpszText), static_cast<LPARAM>(cchText)));
}

CString CEdit::GetCueBanner() const
{
    // The message tells neither the length nor whether the text was cut:
    // a larger buffer until the text no longer fills it.
    for (int cchText = 256;; cchText *= 4)
    {
        CStringW strText;
        LPWSTR pszText = strText.GetBuffer(cchText);
        pszText[0] = 0;
        // One more than the length given to GetBuffer, because the message counts the terminator
        // and GetBuffer already leaves room for it.
        const BOOL bGot = GetCueBanner(pszText, cchText + 1);
        strText.ReleaseBuffer();
        // An empty result therefore also stands for a failed request.
        if (!bGot)
            return CString();
        // A full buffer may mean cut text. A cue of 300 characters fills the first pass of 256 and
        // is read whole in the second, with 1024. The pass with 0x100000 is the last, and its text
        // is returned even if it fills the buffer.
        if (strText.GetLength() < cchText || cchText >= 0x100000)
            return CString(strText);
    }
}

// CComboBox

int CComboBox::AddString(LPCTSTR lpszString)
{
    ASSERT(::IsWindow(m_hWnd));
    // The index returned is where the string really went, which in a sorted box need not be the
    // end. Negative values report failure.
    return static_cast<int>(::SendMessage(m_hWnd, CB_ADDSTRING, 0, AsLParam(lpszString)));
}

// Puts the string exactly at nIndex even in a sorted box; -1 appends it.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(nIndex), AsLParam(lpszString)));
}

// Items after the deleted one move down by one, so a loop that deletes several should run from the
// end. Returns the number left.
int CComboBox::DeleteString(UINT nIndex)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_DELETESTRING, nIndex, 0));
}

void CComboBox::ResetContent()
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0);
}

int CComboBox::GetCount() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0));
}

// CB_ERR, which is -1, means that nothing is selected.
int CComboBox::GetCurSel() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0));
}

// -1 clears the selection, and the answer is CB_ERR then too, so that result alone does not show a
// failure. The parent is not notified of the change.
int CComboBox::SetCurSel(int nSelect)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

// The buffer must hold GetLBTextLen characters and the terminator; the message has no parameter
// for its size.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), AsLParam(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    ASSERT(::IsWindow(m_hWnd));
    const int nLength = GetLBTextLen(nIndex);
    // An index that does not exist gives an empty string, not the text from an earlier call.
    if (nLength == CB_ERR)
    {
        rString.Empty();
        return;
    }
    const int nCopied = GetLBText(nIndex, rString.GetBuffer(nLength));
    // After a failed copy the buffer's content means nothing, so the length is set to 0. Otherwise
    // -1 measures up to the terminator, as the length announced may be larger than the text.
    rString.ReleaseBuffer(nCopied == CB_ERR ? 0 : -1);
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                                          static_cast<LPARAM>(dwItemData)));
}

// An error comes back as CB_ERR, which looks the same as a stored value of -1.
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD_PTR>(
        ::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

// Matches the beginning of an item without regard to case. The search starts after nStartAfter and
// wraps round to the top; -1 searches from the first item.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(nStartAfter),
                                          AsLParam(lpszString)));
}

// Searches like FindString, but the whole item must match, still without regard to case.
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRINGEXACT,
                                          static_cast<WPARAM>(nIndexStart), AsLParam(lpszFind)));
}

// Finds by prefix as FindString does and selects the match; without one the selection stays as it
// was.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter),
                                          AsLParam(lpszString)));
}

// Restricts only what the user types into the edit field, not the strings added to the list.
BOOL CComboBox::LimitText(int nMaxChars)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars), 0));
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0);
}

BOOL CComboBox::GetDroppedState() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
}

// CListBox

int CListBox::AddString(LPCTSTR lpszItem)
{
    ASSERT(::IsWindow(m_hWnd));
    // In a sorted list the item may land anywhere, so use the returned index for a following
    // SetItemData.
    return static_cast<int>(::SendMessage(m_hWnd, LB_ADDSTRING, 0, AsLParam(lpszItem)));
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), AsLParam(lpszItem)));
}

// Later items move down by one index; the result is the count that remains.
int CListBox::DeleteString(UINT nIndex)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_DELETESTRING, nIndex, 0));
}

void CListBox::ResetContent()
{
    ASSERT(::IsWindow(m_hWnd));
    ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0);
}

int CListBox::GetCount() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0));
}

int CListBox::GetCurSel() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0));
}

// For single-selection lists; those with multiple selection use SetSel.
int CListBox::SetCurSel(int nSelect)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(nIndex), AsLParam(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    ASSERT(::IsWindow(m_hWnd));
    const int nLength = GetTextLen(nIndex);
    // A bad index empties the caller's string, so old text cannot pass for the item's.
    if (nLength == LB_ERR)
    {
        rString.Empty();
        return;
    }
    const int nCopied = GetText(nIndex, rString.GetBuffer(nLength));
    // A failed copy leaves an empty string; otherwise the real length is measured from the
    // terminator.
    rString.ReleaseBuffer(nCopied == LB_ERR ? 0 : -1);
}

int CListBox::GetTextLen(int nIndex) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                                          static_cast<LPARAM>(dwItemData)));
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<DWORD_PTR>(
        ::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), AsLParam(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRINGEXACT,
                                          static_cast<WPARAM>(nIndexStart), AsLParam(lpszFind)));
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter),
                                          AsLParam(lpszItem)));
}

// Positive when the item is selected, 0 when not, and LB_ERR for a bad index, so compare with 0
// instead of testing for nonzero.
int CListBox::GetSel(int nIndex) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETSEL, static_cast<WPARAM>(nIndex), 0));
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    ASSERT(::IsWindow(m_hWnd));
    // The parameters are the other way round from most list messages: the flag in wParam, the
    // index in lParam. An index of -1 applies the flag to all items.
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETSEL, static_cast<WPARAM>(bSelect),
                                          static_cast<LPARAM>(nIndex)));
}

// Only a multiple-selection list has a count; others answer LB_ERR.
int CListBox::GetSelCount() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0));
}

// rgIndex needs room for nMaxItems indexes, usually the result of GetSelCount. Returns how many
// were written.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), AsLParam(rgIndex)));
}

int CListBox::GetTopIndex() const
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0));
}

// Near the end of the list the item may not reach the top, because the list scrolls only as far as
// it can.
int CListBox::SetTopIndex(int nIndex)
{
    ASSERT(::IsWindow(m_hWnd));
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0));
}

// CWaitCursor

CWaitCursor::CWaitCursor() : m_hCursorBefore(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}

// Puts back the cursor that the constructor replaced. Nested objects undo in reverse order, so the
// outermost one restores the original.
CWaitCursor::~CWaitCursor()
{
    ::SetCursor(m_hCursorBefore);
}

// For use when something has changed the cursor during the wait. The saved cursor stays as it was,
// so the destructor still goes back to the right one.
void CWaitCursor::Restore()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}
