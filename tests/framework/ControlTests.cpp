// The control classes and CWnd's dialog-item and placement members, through
// real controls and windows.
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <ModalDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace pellavin::test
{
namespace
{

// A visible parent window with one control of the class, attached to the
// object of the control's class, both destroyed at the end.
template <class TControl> class ControlOnWindow
{
public:
    // The id is only passed on to the window. The tests here reach the control through the object
    // and leave it at 100.
    ControlOnWindow(LPCTSTR lpszClass, DWORD dwStyle, int nID = 100)
        : m_hParent(CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE))
    {
        // For a child window the menu parameter carries the control's id. It is widened to INT_PTR
        // first so that the cast to a handle starts from a pointer-sized number.
        HWND hWnd = CreateWindowEx(0, lpszClass, _T(""), WS_CHILD | WS_VISIBLE | dwStyle, 10, 10,
                                   200, 100, m_hParent, reinterpret_cast<HMENU>(INT_PTR(nID)),
                                   GetModuleHandle(nullptr), nullptr);
        // Subclassing, and not just attaching, sends the control's messages through m_control,
        // which is how it learns that its window is gone.
        m_control.SubclassWindow(hWnd);
    }
    // Destroying the parent destroys the child too. This body runs before the members are
    // destroyed, so m_control has lost its window by the time its own destructor runs.
    ~ControlOnWindow() { DestroyWindow(m_hParent); }

    TControl& operator*() { return m_control; }
    TControl* operator->() { return &m_control; }
    HWND Parent() const { return m_hParent; }

private:
    HWND m_hParent;
    TControl m_control;
};

// The combo box and the list box have one set of members; their text is
// GetLBText and GetText.
struct ComboTraits
{
    using Control = CComboBox;
    static constexpr LPCTSTR kClass = _T("COMBOBOX");
    // There is no CBS_SORT here, so items keep the places they are given, which the indexes in the
    // test depend on.
    static constexpr DWORD kStyle = CBS_DROPDOWNLIST | WS_VSCROLL;
    static CString Text(const CComboBox& box, int nIndex)
    {
        CString str;
        box.GetLBText(nIndex, str);
        return str;
    }
    // The control isn't told the size of the buffer. It must hold the item's text and a
    // terminator, so the caller has to know the length beforehand.
    static int TextInto(const CComboBox& box, int nIndex, LPTSTR psz)
    {
        return box.GetLBText(nIndex, psz);
    }
    static int TextLength(const CComboBox& box, int nIndex) { return box.GetLBTextLen(nIndex); }
};

// Has to offer the same names with the same signatures as ComboTraits, because the typed test
// reaches both through its type parameter.
struct ListTraits
{
    using Control = CListBox;
    static constexpr LPCTSTR kClass = _T("LISTBOX");
    // Without LBS_SORT, for the same reason as in ComboTraits: an added item goes to the end.
    static constexpr DWORD kStyle = LBS_NOTIFY | WS_VSCROLL;
    static CString Text(const CListBox& box, int nIndex)
    {
        CString str;
        box.GetText(nIndex, str);
        return str;
    }
    static int TextInto(const CListBox& box, int nIndex, LPTSTR psz)
    {
        return box.GetText(nIndex, psz);
    }
    static int TextLength(const CListBox& box, int nIndex) { return box.GetTextLen(nIndex); }
};

// Empty, since each test makes its own control. The fixture exists to carry the type parameter.
template <class Traits> class ListControlTest : public ::testing::Test
{
};

using ListControls = ::testing::Types<ComboTraits, ListTraits>;
TYPED_TEST_SUITE(ListControlTest, ListControls);

// Runs once for each traits class. The steps share one control, so every index rests on the
// insertions and deletions before it.
TYPED_TEST(ListControlTest, ItemsTheirTextDataAndSelection)
{
    using Traits = TypeParam;
    ControlOnWindow<typename Traits::Control> box(Traits::kClass, Traits::kStyle);
    EXPECT_EQ(box->GetCount(), 0);
    EXPECT_EQ(box->GetCurSel(), -1);
    EXPECT_EQ(box->AddString(_T("alpha")), 0);
    EXPECT_EQ(box->AddString(_T("gamma")), 1);
    // Pushes "gamma" from 1 to 2, so the order is now alpha, beta, gamma, and the appended item
    // lands at 3.
    EXPECT_EQ(box->InsertString(1, _T("beta")), 1);
    EXPECT_EQ(box->InsertString(-1, _T("delta")), 3) << "-1 appends";
    ASSERT_EQ(box->GetCount(), 4);
    const char* expected[] = {"alpha", "beta", "gamma", "delta"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Traits::Text(*box, i), CString(expected[i]));
    TCHAR szText[16] = {};
    // The result is the number of characters without the terminator, five for "gamma".
    EXPECT_EQ(Traits::TextInto(*box, 2, szText), 5);
    EXPECT_EQ(CString(szText), CString("gamma"));
    EXPECT_EQ(Traits::TextLength(*box, 3), 5);

    // An index out of range: the control's error, and an empty string.
    EXPECT_EQ(Traits::TextLength(*box, 9), -1);
    // Starts with a text so that the check for an empty string can't pass without the assignment.
    CString strOut("keep");
    strOut = Traits::Text(*box, 9);
    EXPECT_TRUE(strOut.IsEmpty());
    EXPECT_EQ(box->SetCurSel(9), -1);

    // Pointer-sized data keeps every bit.
    const DWORD_PTR data = static_cast<DWORD_PTR>(kFullWidthLParam);
    EXPECT_NE(box->SetItemData(1, data), -1);
    // Read back at full width. Had the value passed through a 32-bit int on a 64-bit build, its
    // upper half would be lost.
    EXPECT_EQ(box->GetItemData(1), data);

    EXPECT_EQ(box->SetCurSel(2), 2);
    EXPECT_EQ(box->GetCurSel(), 2);
    // -1 starts the search before the first item, so item 0 is looked at as well.
    EXPECT_EQ(box->FindStringExact(-1, _T("BETA")), 1) << "without regard to case";
    EXPECT_EQ(box->FindString(-1, _T("del")), 3);
    // Finds by prefix as FindString does, but also moves the selection, here from item 2 to item
    // 0.
    EXPECT_EQ(box->SelectString(-1, _T("al")), 0);
    EXPECT_EQ(box->GetCurSel(), 0);

    EXPECT_EQ(box->DeleteString(0), 3) << "the count left";
    EXPECT_EQ(Traits::Text(*box, 0), CString("beta"));
    EXPECT_EQ(box->GetItemData(0), data) << "the data moves with its item";
    box->ResetContent();
    EXPECT_EQ(box->GetCount(), 0);
}

TEST(ControlTest, ListBoxOfSeveralSelections)
{
    // With this style several items can be selected at once. SetSel, GetSelCount and GetSelItems
    // are meant for such list boxes, where SetCurSel is not.
    ControlOnWindow<CListBox> box(_T("LISTBOX"), LBS_EXTENDEDSEL);
    for (LPCTSTR item : {_T("a"), _T("b"), _T("c"), _T("d")})
        box->AddString(item);
    EXPECT_NE(box->SetSel(1), -1);
    EXPECT_NE(box->SetSel(3), -1);
    EXPECT_EQ(box->GetSelCount(), 2);
    int selected[4] = {};
    // 4 is the room in the array. The answer is how many entries were filled, in ascending order
    // of index.
    EXPECT_EQ(box->GetSelItems(4, selected), 2);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 3);
    // A selected item is promised only a value above zero, so the check doesn't ask for exactly 1.
    EXPECT_GT(box->GetSel(3), 0);
    box->SetSel(3, FALSE);
    EXPECT_EQ(box->GetSel(3), 0);
}

TEST(ControlTest, ButtonCheckStatesAndText)
{
    struct Case
    {
        const char* what;
        DWORD dwStyle;
        int nSet;
        int nExpected;
    };
    const Case cases[] = {
        {"check box, checked", BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},
        {"check box, cleared", BS_AUTOCHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
        {"three-state, indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
        {"radio button, checked", BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new control for each row, so no state is carried over and the check for unchecked
        // below holds every time.
        ControlOnWindow<CButton> button(_T("BUTTON"), c.dwStyle);
        EXPECT_EQ(button->GetCheck(), BST_UNCHECKED);
        button->SetCheck(c.nSet);
        EXPECT_EQ(button->GetCheck(), c.nExpected);
        // The mask leaves only the button's type, as other style bits may share the same word.
        EXPECT_EQ(button->GetButtonStyle() & BS_TYPEMASK, c.dwStyle);
        button->SetWindowText(_T("Label"));
        CString strText;
        button->GetWindowText(strText);
        EXPECT_EQ(strText, CString("Label"));
    }
}

TEST(ControlTest, EditSelectionReplacementLimitAndLines)
{
    ControlOnWindow<CEdit> edit(_T("EDIT"), ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
    // Counted with its line ends: "one" and CR LF take the positions 0 to 4, "two" begins at 5 and
    // "three" at 10. The numbers below come from this.
    edit->SetWindowText(_T("one\r\ntwo\r\nthree"));
    EXPECT_EQ(edit->GetLineCount(), 3);
    // LineLength takes a character position and not a line number. LineIndex(2) gives 10, and the
    // line that holds this position has five characters.
    EXPECT_EQ(edit->LineLength(edit->LineIndex(2)), 5);
    TCHAR szLine[8] = {};
    EXPECT_EQ(edit->GetLine(1, szLine, 7), 3);
    // The control copies the line without a terminator, so the string is built from the three
    // characters reported.
    EXPECT_EQ(CString(szLine, 3), CString("two"));

    edit->SetSel(5, 8);
    int nStart = -1;
    int nEnd = -1;
    edit->GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 5);
    EXPECT_EQ(nEnd, 8);
    // The packed form has the start in the low word and the end in the high word: 0x00080005.
    EXPECT_EQ(edit->GetSel(), static_cast<DWORD>(MAKELONG(5, 8)));
    edit->ReplaceSel(_T("2"));
    CString strText;
    edit->GetWindowText(strText);
    EXPECT_EQ(strText, CString("one\r\n2\r\nthree"));
    edit->SetSel(0, -1);
    edit->GetSel(nStart, nEnd);
    // After the replacement the text has 3 + 2 + 1 + 2 + 5 = 13 characters, so the end must be 13.
    EXPECT_EQ(nEnd, strText.GetLength()) << "-1 selects to the end";

    edit->SetLimitText(4);
    EXPECT_EQ(edit->GetLimitText(), 4u);
    edit->SetWindowText(_T(""));
    // Goes through ReplaceSel because the limit holds for input, not for SetWindowText. The
    // control is emptied first, so exactly four of the six characters fit.
    edit->ReplaceSel(_T("123456"));
    edit->GetWindowText(strText);
    EXPECT_EQ(strText, CString("1234")) << "typing stops at the limit";
}

TEST(ControlTest, StaticShowsTheIconAndBitmapItIsGiven)
{
    HICON hIcon = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_TEST_APP));
    ASSERT_NE(hIcon, nullptr);
    {
        // The inner block ends the control before the icon is released below, so no window is left
        // showing a destroyed handle.
        ControlOnWindow<CStatic> icon(_T("STATIC"), SS_ICON);
        EXPECT_EQ(icon->SetIcon(hIcon), nullptr);
        EXPECT_EQ(icon->GetIcon(), hIcon);
    }
    // Loaded without LR_SHARED, so the bitmap belongs to the test, which has to delete it.
    HBITMAP hBitmap = static_cast<HBITMAP>(LoadImage(
        GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_TEST_STRIP), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(hBitmap, nullptr);
    {
        ControlOnWindow<CStatic> picture(_T("STATIC"), SS_BITMAP);
        // The answer is the picture before, null for a new control. Whoever sets a second picture
        // gets the first one back and decides what becomes of it.
        EXPECT_EQ(picture->SetBitmap(hBitmap), nullptr);
        EXPECT_EQ(picture->GetBitmap(), hBitmap);
    }
    DeleteObject(hBitmap);
    DestroyIcon(hIcon);
}

// A dialog that runs one test step on its items once it is shown.
class CItemsDlg : public CDialog
{
public:
    explicit CItemsDlg(CWnd* pParent = nullptr) : CDialog(IDD_TEST_FORM, pParent) {}
};

// pParent becomes the owner of the dialog. The tests that don't care about placement pass null.
void RunOnForm(CWnd* pParent, const std::function<void(CItemsDlg&)>& step)
{
    CItemsDlg dlg(pParent);
    auto schedule = ScheduleOnModalLoop(
        [&]
        {
            if (dlg.m_hWnd == nullptr || !IsWindowVisible(dlg.m_hWnd))
                return false;
            // The dialog is alive and in its modal loop here, so the step can use its items, focus
            // and position as a running program would.
            step(dlg);
            return ClickButton(dlg.m_hWnd, IDCANCEL);
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(DialogItemTest, TextNumbersAndButtonsByTheirIds)
{
    RunOnForm(
        nullptr,
        [](CItemsDlg& dlg)
        {
            dlg.SetDlgItemText(IDC_FORM_NAME, _T("a name"));
            TCHAR szText[4] = {};
            // Four places leave room for three characters and the terminator, and the answer
            // counts the characters copied.
            EXPECT_EQ(dlg.GetDlgItemText(IDC_FORM_NAME, szText, 4), 3) << "cut to the buffer";
            EXPECT_EQ(CString(szText), CString("a n"));
            CString strText;
            EXPECT_EQ(dlg.GetDlgItemText(IDC_FORM_NAME, strText), 6);
            EXPECT_EQ(strText, CString("a name"));

            struct IntCase
            {
                const char* text;
                BOOL bSigned;
                BOOL translated;
                UINT value;
            };
            // The result is always a UINT, so -42 arrives as 4294967254. An empty text gives 0,
            // and only the translated flag tells it from a real 0.
            const IntCase cases[] = {
                {"42", TRUE, TRUE, 42},
                {"-42", TRUE, TRUE, static_cast<UINT>(-42)},
                {"4294967295", FALSE, TRUE, 4294967295u},
                // Read up to the first character that is no digit.
                {"4x", TRUE, TRUE, 4},
                {"", TRUE, FALSE, 0},
            };
            for (const IntCase& c : cases)
            {
                SCOPED_TRACE(c.text);
                // Set through the system call, so that GetDlgItemInt is the only member under test
                // here.
                SetDlgItemTextA(dlg.m_hWnd, IDC_FORM_INT, c.text);
                // Starts as the opposite of what is expected, so the call has to write it.
                BOOL bTranslated = !c.translated;
                EXPECT_EQ(dlg.GetDlgItemInt(IDC_FORM_INT, &bTranslated, c.bSigned), c.value);
                EXPECT_EQ(bTranslated, c.translated);
            }
            dlg.SetDlgItemInt(IDC_FORM_INT, static_cast<UINT>(-7));
            EXPECT_EQ(WindowText(GetDlgItem(dlg.m_hWnd, IDC_FORM_INT)), "-7");
            // The same bits as above taken as unsigned: 4294967296 - 7 = 4294967289.
            dlg.SetDlgItemInt(IDC_FORM_INT, static_cast<UINT>(-7), FALSE);
            EXPECT_EQ(WindowText(GetDlgItem(dlg.m_hWnd, IDC_FORM_INT)), "4294967289");

            dlg.CheckDlgButton(IDC_FORM_CHECK, BST_CHECKED);
            EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FORM_CHECK), static_cast<UINT>(BST_CHECKED));
            // Checks the second button first, so that the next call has something to clear. Both
            // calls name the whole group by its first and last id.
            dlg.CheckRadioButton(IDC_FORM_RADIO_FIRST, IDC_FORM_RADIO_THIRD, IDC_FORM_RADIO_SECOND);
            dlg.CheckRadioButton(IDC_FORM_RADIO_FIRST, IDC_FORM_RADIO_THIRD, IDC_FORM_RADIO_THIRD);
            EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FORM_RADIO_SECOND), 0u)
                << "the others are cleared";
            EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FORM_RADIO_THIRD), static_cast<UINT>(BST_CHECKED));
        });
}

TEST(DialogItemTest, FocusMovesAsTheDialogManagerMovesIt)
{
    RunOnForm(nullptr,
              [](CItemsDlg& dlg)
              {
                  CWnd* pName = dlg.GetDlgItem(IDC_FORM_NAME);
                  dlg.SetDlgItemText(IDC_FORM_NAME, _T("selected"));
                  // Moves the focus the way Tab does, which also selects an edit control's text. A
                  // plain SetFocus would not select it.
                  dlg.GotoDlgCtrl(pName);
                  EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), pName->m_hWnd);
                  const DWORD dwSel = static_cast<DWORD>(pName->SendMessage(EM_GETSEL));
                  // The high word is the end of the selection, and "selected" has eight letters.
                  EXPECT_EQ(HIWORD(dwSel), 8) << "the whole text is selected";
                  dlg.NextDlgCtrl();
                  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_FORM_INT);
                  dlg.PrevDlgCtrl();
                  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_FORM_NAME);

                  CWnd* pBefore = dlg.GetDlgItem(IDC_FORM_LIST)->SetFocus();
                  EXPECT_EQ(pBefore->GetSafeHwnd(), pName->m_hWnd)
                      << "SetFocus gives the window before";
                  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_FORM_LIST);

                  // The high word of the answer holds a flag that says whether there is a default
                  // button, so only the low word is the id.
                  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
                  dlg.SetDefID(IDCANCEL);
                  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDCANCEL);
                  EXPECT_EQ(dlg.GetDlgItem(IDC_FORM_BUTTON)->GetTopLevelParent(), &dlg);
                  // A window that is itself at the top is its own top-level parent, and the answer
                  // is the dialog object and not a temporary one.
                  EXPECT_EQ(dlg.GetTopLevelParent(), &dlg);
              });
}

RECT WindowRect(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

// Integer division drops half a pixel: the ends 10 and 311 give 160, not 160.5. This is why the
// comparisons of centres allow a difference of 1.
POINT Centre(const RECT& rc)
{
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// The part of the primary screen that the taskbar leaves free, in screen coordinates like the
// rectangles of WindowRect.
RECT WorkArea()
{
    RECT rc = {};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

TEST(DialogItemTest, CenterWindowOverTheOwnerTheParentOrTheWorkArea)
{
    OwnerWindow owner;
    struct Case
    {
        const char* what;
        RECT ownerRect; // where the owner is put first
        bool bOverOwner;
    };
    const RECT work = WorkArea();
    // The second owner's centre is 100 to the left of the work area and 50 above it. A dialog
    // centred there would stick out, so it is expected exactly in the corner.
    const Case cases[] = {
        {"over the owner", {200, 150, 800, 650}, true},
        // Near the corner the dialog stays inside the work area.
        {"kept inside the work area",
         {work.left - 250, work.top - 200, work.left + 50, work.top + 100},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // MoveWindow wants a width and a height, not the right and bottom edges.
        MoveWindow(owner.Handle(), c.ownerRect.left, c.ownerRect.top,
                   c.ownerRect.right - c.ownerRect.left, c.ownerRect.bottom - c.ownerRect.top,
                   TRUE);
        // The dialog is made anew for each row, after the owner has been moved.
        RunOnForm(owner.Get(),
                  [&](CItemsDlg& dlg)
                  {
                      dlg.CenterWindow();
                      const RECT rc = WindowRect(dlg.m_hWnd);
                      if (c.bOverOwner)
                      {
                          const POINT dialogCentre = Centre(rc);
                          const POINT ownerCentre = Centre(WindowRect(owner.Handle()));
                          EXPECT_LE(std::abs(dialogCentre.x - ownerCentre.x), 1);
                          EXPECT_LE(std::abs(dialogCentre.y - ownerCentre.y), 1);
                      }
                      else
                      {
                          EXPECT_EQ(rc.left, work.left);
                          EXPECT_EQ(rc.top, work.top);
                      }

                      // Over the desktop: the middle of the work area.
                      dlg.CenterWindow(CWnd::GetDesktopWindow());
                      // Read again, since the call above has moved the dialog and rc still
                      // describes the old place.
                      const POINT dialogCentre = Centre(WindowRect(dlg.m_hWnd));
                      EXPECT_LE(std::abs(dialogCentre.x - Centre(work).x), 1);
                      EXPECT_LE(std::abs(dialogCentre.y - Centre(work).y), 1);

                      // A child over its parent's client area.
                      CWnd* pButton = dlg.GetDlgItem(IDC_FORM_BUTTON);
                      pButton->CenterWindow();
                      RECT rcButton = WindowRect(pButton->m_hWnd);
                      // Turns screen coordinates into client coordinates of the dialog. The RECT
                      // is passed as its two corner points, hence the count of 2.
                      MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<LPPOINT>(&rcButton), 2);
                      RECT rcClient = {};
                      GetClientRect(dlg.m_hWnd, &rcClient);
                      EXPECT_LE(std::abs(Centre(rcButton).x - Centre(rcClient).x), 1);
                      EXPECT_LE(std::abs(Centre(rcButton).y - Centre(rcClient).y), 1);
                  });
    }
}

TEST(DialogItemTest, SetWindowPosPlacesInTheZOrder)
{
    RunOnForm(
        nullptr,
        [](CItemsDlg& dlg)
        {
            // The object stands for a special place in the Z order and not for a window. The two
            // flags make the call ignore the zeros for position and size.
            EXPECT_TRUE(dlg.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
            EXPECT_NE(dlg.GetExStyle() & WS_EX_TOPMOST, 0u);
            EXPECT_TRUE(dlg.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
            EXPECT_EQ(dlg.GetExStyle() & WS_EX_TOPMOST, 0u);
            // With SWP_NOZORDER the null first argument is ignored, so this call moves and sizes
            // only.
            EXPECT_TRUE(dlg.SetWindowPos(nullptr, 10, 20, 300, 200, SWP_NOZORDER));
            const RECT rc = WindowRect(dlg.m_hWnd);
            EXPECT_EQ(rc.left, 10);
            EXPECT_EQ(rc.bottom - rc.top, 200);
        });
}

// Shows a box from a handler of its own, as a caller's dialog does.
class CBoxDlg : public CDialog
{
public:
    CBoxDlg() : CDialog(IDD_TEST_FORM) {}

    // Must be set before WM_APP arrives, because calling an empty std::function throws.
    std::function<int(CWnd* pDlg)> show;
    // Stays 0 while the box is open, since every button has an id above 0. The last scheduled step
    // waits for this change before it closes the dialog.
    int nResult = 0;

protected:
    // The call blocks in the box's own message loop, so nResult is written only after a button has
    // been clicked.
    afx_msg LRESULT OnShowBox(WPARAM, LPARAM)
    {
        nResult = show(this);
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBoxDlg, CDialog)
ON_MESSAGE(WM_APP, &CBoxDlg::OnShowBox)
END_MESSAGE_MAP()

struct BoxCase
{
    const char* what;
    std::function<int(CWnd* pDlg)> show;
    int nButton;   // clicked in the box
    // The same as nButton in every row: the call returns the id of the button that closed the box.
    int nExpected; // what the call returns
    const char* text;
    const char* caption;
};

TEST(MessageBoxTest, OverTheWindowTheUserIsInWithTheApplicationsName)
{
    // The name given here is the caption AfxMessageBox is expected to use. CWnd::MessageBox
    // without a caption doesn't use it and shows the system's default.
    CWinApp app(_T("Form test"));
    const BoxCase cases[] = {
        {"AfxMessageBox of a text",
         [](CWnd*) { return AfxMessageBox(_T("Save the changes?"), MB_YESNO | MB_ICONQUESTION); },
         IDNO, IDNO, "Save the changes?", "Form test"},
        {"AfxMessageBox of a string-table entry",
         [](CWnd*) { return AfxMessageBox(IDS_TEST_SHORT); }, IDOK, IDOK, "Short text",
         "Form test"},
        {"CWnd::MessageBox without a caption",
         [](CWnd* pDlg) { return pDlg->MessageBox(_T("Done."), nullptr, MB_OKCANCEL); }, IDCANCEL,
         IDCANCEL, "Done.", "Error"},
        {"CWnd::MessageBox with a caption",
         [](CWnd* pDlg) { return pDlg->MessageBox(_T("Done."), _T("Own caption")); }, IDOK, IDOK,
         "Done.", "Own caption"},
    };
    for (const BoxCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBoxDlg dlg;
        dlg.show = c.show;
        std::string text;
        std::string caption;
        HWND boxOwner = nullptr;
        HWND dialog = nullptr;
        // Starts as true, so the check at the end passes only if the second step has seen the
        // dialog disabled.
        bool dialogEnabled = true;
        // Three steps in a fixed order: ask for the box once the dialog is shown, read and close
        // the box, then cancel the dialog.
        auto schedule = ScheduleOnModalLoop({
            [&]
            {
                if (dlg.m_hWnd == nullptr || !IsWindowVisible(dlg.m_hWnd))
                    return false;
                dialog = dlg.m_hWnd;
                // Posted and not sent: a send would return only after the box is closed, and
                // closing it is the job of the next step.
                return PostMessage(dlg.m_hWnd, WM_APP, 0, 0) != FALSE;
            },
            [&]
            {
                // The dialog has the window class #32770 as well, so the class name alone wouldn't
                // tell the box from it.
                HWND box = FindTopLevel("#32770", dlg.m_hWnd);
                if (box == nullptr || !IsWindowVisible(box))
                    return false;
                boxOwner = GetWindow(box, GW_OWNER);
                // 0xFFFF is the id that the system gives to the text in a message box.
                text = WindowText(GetDlgItem(box, 0xFFFF));
                caption = WindowText(box);
                dialogEnabled = IsWindowEnabled(dlg.m_hWnd) != FALSE;
                return ClickButton(box, c.nButton);
            },
            [&] { return dlg.nResult != 0 && ClickButton(dlg.m_hWnd, IDCANCEL); },
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.nResult, c.nExpected);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(caption, c.caption);
        // Both handles were copied while the windows existed, as dlg.m_hWnd no longer has its
        // value after DoModal.
        EXPECT_EQ(boxOwner, dialog);
        EXPECT_FALSE(dialogEnabled) << "the box is modal over the dialog";
    }
}

TEST(MessageBoxTest, NoBoxForAMissingStringTableEntry)
{
    // Nothing is scheduled to close a box here, so the call has to return by itself. 0 is no
    // button's id and tells the caller that no box was shown.
    EXPECT_EQ(AfxMessageBox(IDS_TEST_MISSING_BLOCK), 0);
}

} // namespace
} // namespace pellavin::test
