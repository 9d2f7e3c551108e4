// A caller's own form dialog on the class library: dialog data exchange and
// validation, map entries for timers, sizes, closing and control
// notifications, and the dialog-item members, over a real template in a real
// modal loop.
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <ModalDriver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellavin::test
{
namespace
{

// Every kind of member that data exchange serves, in the template's order.
struct FormValues
{
    CString strName;
    int nInt = 0;
    UINT uUint = 0;
    long lLong = 0;
    DWORD dwDword = 0;
    double dDouble = 0;
    int nCheck = BST_UNCHECKED;
    // -1 stands for no selection, as it does for the two lists; otherwise this is the index of the
    // checked button within its group, from 0.
    int nRadio = -1;
    int nCombo = -1;
    int nList = -1;
};

// UpdateData calls DoDataExchange to move m_values to the controls or back. A test sets m_values
// before DoModal, lets the loop run, and reads the members and the recorded calls afterwards, when
// the window is gone but the object is not.
class CFormDlg : public CDialog
{
public:
    explicit CFormDlg(CWnd* pParent = nullptr) : CDialog(IDD_TEST_FORM, pParent) {}

    FormValues m_values;
    // What the last OK saw: UpdateData's result.
    std::vector<BOOL> updates;

    // Recorded by the map entries.
    std::vector<UINT_PTR> timers;
    // Text set by code raises EN_CHANGE as well, so this counts the exchange's own writes too and
    // has no exact expected value.
    int nNameChanges = 0;
    int nButtonClicks = 0;
    std::vector<UINT> radioClicks;
    int nListChanges = 0;
    int nComboChanges = 0;
    std::vector<std::pair<int, int>> sizes;
    int nCloses = 0;
    std::function<void()> onInit;

protected:
    BOOL OnInitDialog() override
    {
        // The base fills the controls from m_values first, so whatever onInit does, such as adding
        // list items, comes after that exchange.
        CDialog::OnInitDialog();
        if (onInit)
            onInit();
        return TRUE;
    }

    // Runs in both directions, as pDX says. Reading stops at the first field that fails, so the
    // order of these lines decides which members have changed by then, and the Field enum must
    // keep the same order.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_FORM_NAME, m_values.strName);
        // A DDV_ check comes right after the DDX_ line of its field, because it tests the member
        // just written and a failure puts the focus on the control handled last. The 8 also
        // becomes the edit control's text limit.
        DDV_MaxChars(pDX, m_values.strName, 8);
        DDX_Text(pDX, IDC_FORM_INT, m_values.nInt);
        DDV_MinMaxInt(pDX, m_values.nInt, -5, 100);
        DDX_Text(pDX, IDC_FORM_UINT, m_values.uUint);
        DDX_Text(pDX, IDC_FORM_LONG, m_values.lLong);
        DDX_Text(pDX, IDC_FORM_DWORD, m_values.dwDword);
        DDX_Text(pDX, IDC_FORM_DOUBLE, m_values.dDouble);
        DDV_MinMaxDouble(pDX, m_values.dDouble, 0.0, 1.0);
        DDX_Check(pDX, IDC_FORM_CHECK, m_values.nCheck);
        // The first button's ID stands for the whole group. The member gets an index, so the third
        // button gives 2.
        DDX_Radio(pDX, IDC_FORM_RADIO_FIRST, m_values.nRadio);
        DDX_CBIndex(pDX, IDC_FORM_COMBO, m_values.nCombo);
        DDX_LBIndex(pDX, IDC_FORM_LIST, m_values.nList);
    }

    void OnOK() override
    {
        // The entry is added after UpdateData returns, that is, after a message box it showed has
        // closed. Tests wait for it to know that a refusal is over. The base's OnOK is not called,
        // since it would do a second exchange.
        updates.push_back(UpdateData(TRUE));

        if (updates.back())
            EndDialog(IDOK);
    }

    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        timers.push_back(nIDEvent);
        // The timer would repeat until killed. Stopping it at the first message lets the tests
        // expect exactly one entry.
        KillTimer(nIDEvent);
    }
    afx_msg void OnNameChange() { ++nNameChanges; }
    afx_msg void OnButton() { ++nButtonClicks; }
    afx_msg void OnRadio(UINT nID) { radioClicks.push_back(nID); }
    afx_msg void OnListChange() { ++nListChanges; }
    afx_msg void OnComboChange() { ++nComboChanges; }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CDialog::OnSize(nType, cx, cy);
        sizes.emplace_back(cx, cy);
    }
    afx_msg void OnClose()
    {
        ++nCloses;
        CDialog::OnClose();
    }

    DECLARE_MESSAGE_MAP()
};

// Messages with no entry here go on to the map of CDialog. The range entry takes button clicks
// too, since BN_CLICKED is 0 as in a menu command, and it needs the radio buttons' IDs to follow
// one another.
BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_EN_CHANGE(IDC_FORM_NAME, &CFormDlg::OnNameChange)
ON_BN_CLICKED(IDC_FORM_BUTTON, &CFormDlg::OnButton)
ON_COMMAND_RANGE(IDC_FORM_RADIO_FIRST, IDC_FORM_RADIO_THIRD, &CFormDlg::OnRadio)
ON_LBN_SELCHANGE(IDC_FORM_LIST, &CFormDlg::OnListChange)
ON_CBN_SELCHANGE(IDC_FORM_COMBO, &CFormDlg::OnComboChange)
END_MESSAGE_MAP()

bool IsShown(const CDialog& dlg)
{
    return dlg.m_hWnd != nullptr && IsWindowVisible(dlg.m_hWnd);
}

std::string ItemText(HWND dialog, int nID)
{
    return WindowText(GetDlgItem(dialog, nID));
}

// Indexes 0 to 2 can be selected once these items exist. Before that, an exchange that asks for
// index 2 finds nothing to select.
void FillLists(HWND dialog)
{
    for (const char* item : {"zero", "one", "two"})
    {
        SendDlgItemMessageA(dialog, IDC_FORM_COMBO, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageA(dialog, IDC_FORM_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
}

// The values a test starts the dialog with, and those it types over them.
FormValues StartValues()
{
    // These differ from what Type puts in the fields, so a member that kept its value can be told
    // from one that was read. 4000000000 is above the largest int; passed through a signed 32-bit
    // number it would show as -294967296.
    FormValues values;
    values.strName = "start";
    values.nInt = 7;
    values.uUint = 4000000000u;
    values.lLong = -2000000000L;
    values.dwDword = 0xFFFFFFFFul;
    values.dDouble = 0.25;
    values.nCheck = BST_CHECKED;
    values.nRadio = 1;
    values.nCombo = 2;
    values.nList = 0;
    return values;
}

// The defaults are valid in every field, so a failure case replaces one text and the rest pass.
// They also try less plain forms: blanks around the number, a plus sign, an exponent and the
// largest 32-bit long.
struct TypedValues
{
    const char* name = "typed";
    const char* nInt = " -5 ";
    const char* uUint = "+12";
    const char* lLong = "2147483647";
    const char* dwDword = "0";
    const char* dDouble = "1e-1";
};

// Writes straight to the controls. An edit control's text limit holds for typing and not for text
// set this way, so a name of 9 characters gets past the limit of 8 and reaches DDV_MaxChars.
void Type(HWND dialog, const TypedValues& typed)
{
    SetDlgItemTextA(dialog, IDC_FORM_NAME, typed.name);
    SetDlgItemTextA(dialog, IDC_FORM_INT, typed.nInt);
    SetDlgItemTextA(dialog, IDC_FORM_UINT, typed.uUint);
    SetDlgItemTextA(dialog, IDC_FORM_LONG, typed.lLong);
    SetDlgItemTextA(dialog, IDC_FORM_DWORD, typed.dwDword);
    SetDlgItemTextA(dialog, IDC_FORM_DOUBLE, typed.dDouble);
    CheckDlgButton(dialog, IDC_FORM_CHECK, BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_FORM_RADIO_FIRST, IDC_FORM_RADIO_THIRD, IDC_FORM_RADIO_THIRD);
    SendDlgItemMessageA(dialog, IDC_FORM_COMBO, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(dialog, IDC_FORM_LIST, LB_SETCURSEL, 2, 0);
}

TEST(DataExchangeTest, FillsTheFieldsAndReadsThemBack)
{
    CFormDlg dlg;
    dlg.m_values = StartValues();
    dlg.onInit = [&] { FillLists(dlg.m_hWnd); };
    // The lists are filled after the first exchange: the test fills the
    // dialog again once they are.
    struct Shown
    {
        std::string name, nInt, uUint, lLong, dwDword, dDouble;
        UINT check = 0, radio[3] = {};
        LRESULT combo = 0, list = 0;
    } shown;
    auto schedule = ScheduleOnModalLoop(
        [&]
        {
            if (!IsShown(dlg))
                return false;
            dlg.UpdateData(FALSE);
            HWND hDlg = dlg.m_hWnd;
            shown = {ItemText(hDlg, IDC_FORM_NAME),  ItemText(hDlg, IDC_FORM_INT),
                     ItemText(hDlg, IDC_FORM_UINT),  ItemText(hDlg, IDC_FORM_LONG),
                     ItemText(hDlg, IDC_FORM_DWORD), ItemText(hDlg, IDC_FORM_DOUBLE)};
            shown.check = IsDlgButtonChecked(hDlg, IDC_FORM_CHECK);
            for (int i = 0; i < 3; ++i)
                shown.radio[i] = IsDlgButtonChecked(hDlg, IDC_FORM_RADIO_FIRST + i);
            shown.combo = SendDlgItemMessageA(hDlg, IDC_FORM_COMBO, CB_GETCURSEL, 0, 0);
            shown.list = SendDlgItemMessageA(hDlg, IDC_FORM_LIST, LB_GETCURSEL, 0, 0);
            Type(hDlg, TypedValues());
            return ClickButton(hDlg, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(shown.name, "start");
    EXPECT_EQ(shown.nInt, "7");
    EXPECT_EQ(shown.uUint, "4000000000");
    EXPECT_EQ(shown.lLong, "-2000000000");
    EXPECT_EQ(shown.dwDword, "4294967295");
    EXPECT_EQ(shown.dDouble, "0.25");
    EXPECT_EQ(shown.check, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(shown.radio[0], 0u);
    EXPECT_EQ(shown.radio[1], static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(shown.radio[2], 0u);
    EXPECT_EQ(shown.combo, 2);
    EXPECT_EQ(shown.list, 0);

    EXPECT_EQ(dlg.updates, std::vector<BOOL>{TRUE});
    EXPECT_EQ(dlg.m_values.strName, CString("typed"));
    EXPECT_EQ(dlg.m_values.nInt, -5);
    EXPECT_EQ(dlg.m_values.uUint, 12u);
    EXPECT_EQ(dlg.m_values.lLong, 2147483647L);
    EXPECT_EQ(dlg.m_values.dwDword, 0ul);
    EXPECT_DOUBLE_EQ(dlg.m_values.dDouble, 0.1);
    EXPECT_EQ(dlg.m_values.nCheck, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_values.nRadio, 2);
    EXPECT_EQ(dlg.m_values.nCombo, 0);
    EXPECT_EQ(dlg.m_values.nList, 2);
}

// Which members the exchange reached: those before the failing field take
// the typed values, it and those after keep the ones the dialog started with.
enum Field
{
    // The order is that of DoDataExchange, and the failure test compares these values with < to
    // tell which fields come before the failing one.
    kName,
    kInt,
    kUint,
    kLong,
    kDword,
    kDouble,
    kAfterAll, // the fields without a text: check box, radio buttons, lists
};

struct FailureCase
{
    const char* what;
    TypedValues typed;
    Field failing;
    int nIDFocus;
    const char* message;
    // A DDV_ routine checks the member that its DDX_ routine has written; a
    // DDX_ routine that cannot read the field leaves the member alone.
    bool memberWritten = false;
};

// Starts from the valid defaults and replaces the one text that the member pointer selects:
// With(&TypedValues::nInt, "12a") spoils the int and leaves the name as "typed".
TypedValues With(const char* TypedValues::*field, const char* text)
{
    TypedValues typed;
    typed.*field = text;
    return typed;
}

// The types' limits are passed by the smallest step: 2147483648, 4294967296 and -2147483649 lie
// one outside int, UINT and 32-bit long. 101 fits an int, so DDX_Text writes it and DDV_MinMaxInt
// refuses it, hence the true at the end of that entry.
const FailureCase kFailureCases[] = {
    {"a name longer than DDV_MaxChars allows", With(&TypedValues::name, "123456789"), kName,
     IDC_FORM_NAME, "Enter no more than 8 characters.", true},
    {"an int that is no number", With(&TypedValues::nInt, "12a"), kInt, IDC_FORM_INT,
     "Enter a whole number."},
    {"an empty int", With(&TypedValues::nInt, "  "), kInt, IDC_FORM_INT, "Enter a whole number."},
    {"an int beyond the type", With(&TypedValues::nInt, "2147483648"), kInt, IDC_FORM_INT,
     "Enter a whole number."},
    {"an int outside DDV_MinMaxInt", With(&TypedValues::nInt, "101"), kInt, IDC_FORM_INT,
     "Enter a whole number from -5 to 100.", true},
    {"a negative UINT", With(&TypedValues::uUint, "-1"), kUint, IDC_FORM_UINT,
     "Enter a whole number, 0 or more."},
    {"a UINT beyond the type", With(&TypedValues::uUint, "4294967296"), kUint, IDC_FORM_UINT,
     "Enter a whole number, 0 or more."},
    {"a long beyond the type", With(&TypedValues::lLong, "-2147483649"), kLong, IDC_FORM_LONG,
     "Enter a whole number."},
    {"a DWORD with a fraction", With(&TypedValues::dwDword, "1.5"), kDword, IDC_FORM_DWORD,
     "Enter a whole number, 0 or more."},
    {"a double that is no number", With(&TypedValues::dDouble, "one"), kDouble, IDC_FORM_DOUBLE,
     "Enter a number."},
    {"a double beyond the type", With(&TypedValues::dDouble, "1e999"), kDouble, IDC_FORM_DOUBLE,
     "Enter a number."},
    {"a double outside DDV_MinMaxDouble", With(&TypedValues::dDouble, "1.5"), kDouble,
     IDC_FORM_DOUBLE, "Enter a number from 0 to 1.", true},
};

class DataExchangeFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.what;
}

TEST_P(DataExchangeFailureTest, TellsTheUserFocusesTheFieldAndStops)
{
    const FailureCase& c = GetParam();
    CFormDlg dlg;
    dlg.m_values = StartValues();
    dlg.onInit = [&] { FillLists(dlg.m_hWnd); };
    std::string message;
    HWND boxOwner = nullptr;
    int focusId = 0;
    DWORD selection = 0;
    int textLength = -1;
    bool stillShown = false;
    // Three stages of one refusal. The second step runs while OnOK is still inside UpdateData,
    // because the message box has a loop of its own. The third waits until that call has returned
    // and reads the focus before the dialog goes.
    auto schedule = ScheduleOnModalLoop({
        [&]
        {
            if (!IsShown(dlg))
                return false;
            Type(dlg.m_hWnd, c.typed);
            return ClickButton(dlg.m_hWnd, IDOK);
        },
        [&]
        {
            // Message boxes and dialogs share this class name, so the test's own dialog has it as
            // well. The box may exist before it is visible, and the step then waits.
            HWND box = FindTopLevel("#32770", dlg.m_hWnd);
            if (box == nullptr || !IsWindowVisible(box))
                return false;
            boxOwner = GetWindow(box, GW_OWNER);
            message = WindowText(GetDlgItem(box, 0xFFFF));
            return ClickButton(box, IDOK);
        },
        [&]
        {
            if (dlg.updates.empty())
                return false;
            focusId = GetDlgCtrlID(GetFocus());
            HWND field = GetDlgItem(dlg.m_hWnd, c.nIDFocus);
            // EM_GETSEL packs the start of the selection in the low word and its end in the high
            // word: with "12a" selected whole, 0 and 3.
            selection = static_cast<DWORD>(SendMessageA(field, EM_GETSEL, 0, 0));
            textLength = GetWindowTextLengthA(field);
            stillShown = IsShown(dlg);
            return ClickButton(dlg.m_hWnd, IDCANCEL);
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(dlg.updates, std::vector<BOOL>{FALSE});
    EXPECT_TRUE(stillShown) << "OK does not end the dialog";
    EXPECT_EQ(message, c.message);
    EXPECT_NE(boxOwner, nullptr);
    EXPECT_EQ(focusId, c.nIDFocus);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), textLength) << "the whole text is selected";

    // Fields before the failing one were read; the later ones keep the
    // values the dialog started with.
    const FormValues start = StartValues();
    const FormValues& v = dlg.m_values;
    // With kInt failing on 101, kept is false for kName and for kInt, which was written before the
    // check, and true from kUint on. With "12a" the int was not written, so kInt is kept too.
    auto kept = [&](Field field)
    { return c.failing < field || (c.failing == field && !c.memberWritten); };
    // Comparing two truth values checks both directions: a field that should have been read must
    // have changed, and the others must not.
    EXPECT_EQ(v.strName == start.strName, kept(kName));
    EXPECT_EQ(v.nInt == start.nInt, kept(kInt));
    EXPECT_EQ(v.uUint == start.uUint, kept(kUint));
    EXPECT_EQ(v.lLong == start.lLong, kept(kLong));
    EXPECT_EQ(v.dwDword == start.dwDword, kept(kDword));
    EXPECT_EQ(v.dDouble == start.dDouble, kept(kDouble));
    // These four come after the text fields in the exchange, and no case fails later than the
    // double, so they keep their values in all cases.
    EXPECT_EQ(v.nCheck, start.nCheck);
    EXPECT_EQ(v.nRadio, start.nRadio);
    EXPECT_EQ(v.nCombo, start.nCombo);
    EXPECT_EQ(v.nList, start.nList);
}

INSTANTIATE_TEST_SUITE_P(Failures, DataExchangeFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info)
                         {
                             std::string name;
                             for (const char* p = info.param.what; *p != 0; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// One member of the smaller types in the name field, with or without a range.
enum class Small
{
    Byte,
    ByteFrom10To20,
    Short,
    ShortFromMinus5To5,
    Float,
    FloatFrom0To1,
};

// Uses one field of the form template and leaves the other controls alone. The kind is fixed when
// the object is made, so filling and reading go through the same member.
class CSmallFieldDlg : public CDialog
{
public:
    explicit CSmallFieldDlg(Small kind) : CDialog(IDD_TEST_FORM), m_kind(kind) {}

    // This lies outside the range 10 to 20, yet the test expects it in the field: a range refuses
    // values when they are read, not when they are shown.
    BYTE m_byValue = 1;
    short m_sValue = 1;
    float m_fValue = 0.5f;
    std::vector<BOOL> updates;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        switch (m_kind)
        {
        case Small::Byte:
            DDX_Text(pDX, IDC_FORM_NAME, m_byValue);
            break;
        case Small::ByteFrom10To20:
            DDX_Text(pDX, IDC_FORM_NAME, m_byValue);
            DDV_MinMaxByte(pDX, m_byValue, 10, 20);
            break;
        case Small::Short:
            DDX_Text(pDX, IDC_FORM_NAME, m_sValue);
            break;
        case Small::ShortFromMinus5To5:
            DDX_Text(pDX, IDC_FORM_NAME, m_sValue);
            DDV_MinMaxShort(pDX, m_sValue, -5, 5);
            break;
        case Small::Float:
            DDX_Text(pDX, IDC_FORM_NAME, m_fValue);
            break;
        case Small::FloatFrom0To1:
            DDX_Text(pDX, IDC_FORM_NAME, m_fValue);
            DDV_MinMaxFloat(pDX, m_fValue, 0.0f, 1.0f);
            break;
        }
    }

    void OnOK() override
    {
        updates.push_back(UpdateData(TRUE));
        if (updates.back())
            EndDialog(IDOK);
    }

private:
    Small m_kind;
};

struct SmallCase
{
    const char* what;
    Small kind;
    const char* shown; // the field's text from the member's first value
    const char* typed;
    const char* message; // null: accepted
    double value;        // the member afterwards, when accepted
};

TEST(DataExchangeTest, SmallerTypesAndTheirRanges)
{
    // Several cases sit at the edge: 255 is accepted and 256 refused for a BYTE, -32768 accepted
    // and 32768 refused for a short. 1e39 fits a double but not a float, whose largest value is
    // about 3.4e38.
    const SmallCase cases[] = {
        {"BYTE", Small::Byte, "1", "255", nullptr, 255},
        {"BYTE beyond the type", Small::Byte, "1", "256", "Enter a whole number from 0 to 255.", 0},
        {"negative BYTE", Small::Byte, "1", "-1", "Enter a whole number from 0 to 255.", 0},
        {"BYTE outside DDV_MinMaxByte", Small::ByteFrom10To20, "1", "21",
         "Enter a whole number from 10 to 20.", 0},
        {"short", Small::Short, "1", "-32768", nullptr, -32768},
        {"short beyond the type", Small::Short, "1", "32768",
         "Enter a whole number from -32768 to 32767.", 0},
        {"short outside DDV_MinMaxShort", Small::ShortFromMinus5To5, "1", "-6",
         "Enter a whole number from -5 to 5.", 0},
        {"float", Small::Float, "0.5", "0.25", nullptr, 0.25},
        {"float beyond the type", Small::Float, "0.5", "1e39", "Enter a number.", 0},
        {"float outside DDV_MinMaxFloat", Small::FloatFrom0To1, "0.5", "2",
         "Enter a number from 0 to 1.", 0},
    };
    for (const SmallCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSmallFieldDlg dlg(c.kind);
        std::string shown;
        std::string message;
        // An accepted text needs this step alone, since the click ends the dialog; a refusal adds
        // two more. The lambdas hold references to locals of this pass, so the schedule must not
        // outlive them.
        std::vector<ModalStep> steps = {[&]
                                        {
                                            if (!IsShown(dlg))
                                                return false;
                                            shown = ItemText(dlg.m_hWnd, IDC_FORM_NAME);
                                            SetDlgItemTextA(dlg.m_hWnd, IDC_FORM_NAME, c.typed);
                                            return ClickButton(dlg.m_hWnd, IDOK);
                                        }};
        // A refusal: read the message, close it, then the dialog.
        if (c.message != nullptr)
        {
            steps.push_back(
                [&]
                {
                    HWND box = FindTopLevel("#32770", dlg.m_hWnd);
                    if (box == nullptr || !IsWindowVisible(box))
                        return false;
                    message = WindowText(GetDlgItem(box, 0xFFFF));
                    return ClickButton(box, IDOK);
                });
            // The entry in updates appears when OnOK has finished with the message box. A click on
            // Cancel before that would come while the dialog is still waiting for the box.
            steps.push_back([&]
                            { return !dlg.updates.empty() && ClickButton(dlg.m_hWnd, IDCANCEL); });
        }
        auto schedule = ScheduleOnModalLoop(std::move(steps));
        EXPECT_EQ(dlg.DoModal(), c.message == nullptr ? IDOK : IDCANCEL);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(message, c.message == nullptr ? "" : c.message);
        if (c.message != nullptr)
            continue;
        switch (c.kind)
        {
        case Small::Byte:
        case Small::ByteFrom10To20:
            EXPECT_EQ(dlg.m_byValue, c.value);
            break;
        case Small::Short:
        case Small::ShortFromMinus5To5:
            EXPECT_EQ(dlg.m_sValue, c.value);
            break;
        case Small::Float:
        case Small::FloatFrom0To1:
            EXPECT_FLOAT_EQ(dlg.m_fValue, static_cast<float>(c.value));
            break;
        }
    }
}

TEST(DataExchangeTest, MaxCharsLimitsTheEditControl)
{
    CFormDlg dlg;
    LRESULT limit = 0;
    dlg.onInit = [&]
    {
        // The limit was set by the exchange in the base's OnInitDialog, so it is there before the
        // user can type. Its 8 is the DDV_MaxChars argument in CFormDlg.
        limit = SendDlgItemMessageA(dlg.m_hWnd, IDC_FORM_NAME, EM_GETLIMITTEXT, 0, 0);
        dlg.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(limit, 8);
}

TEST(MessageMapTest, TimersSizesNotificationsAndRangesReachTheirHandlers)
{
    CFormDlg dlg;
    UINT_PTR timerSet = 0;
    dlg.onInit = [&] { timerSet = dlg.SetTimer(7, 10, nullptr); };
    RECT client = {};
    auto schedule = ScheduleOnModalLoop({
        [&] { return IsShown(dlg) && !dlg.timers.empty(); },
        [&]
        {
            HWND hDlg = dlg.m_hWnd;
            SetDlgItemTextA(hDlg, IDC_FORM_NAME, "changed");
            ClickButton(hDlg, IDC_FORM_BUTTON);
            ClickButton(hDlg, IDC_FORM_RADIO_SECOND);
            ClickButton(hDlg, IDC_FORM_RADIO_THIRD);
            // As the controls tell their parent about a user's choice.
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FORM_LIST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_FORM_LIST)));
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FORM_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_FORM_COMBO)));
            // Sizes recorded while the dialog was created are dropped. SetWindowPos sends WM_SIZE
            // before it returns, so the client area read next is the one the handler was told.
            dlg.sizes.clear();
            RECT rc = {};
            GetWindowRect(hDlg, &rc);
            SetWindowPos(hDlg, nullptr, 0, 0, rc.right - rc.left + 40, rc.bottom - rc.top + 20,
                         SWP_NOMOVE | SWP_NOZORDER);
            GetClientRect(hDlg, &client);
            return true;
        },
        // The default handling of WM_CLOSE in a dialog ends it as Cancel does.
        [&] { return PostMessageA(dlg.m_hWnd, WM_CLOSE, 0, 0) != FALSE; },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(timerSet, 7u);
    EXPECT_EQ(dlg.timers, std::vector<UINT_PTR>{7}) << "killed after the first";
    EXPECT_GE(dlg.nNameChanges, 1);
    EXPECT_EQ(dlg.nButtonClicks, 1);
    EXPECT_EQ(dlg.radioClicks, (std::vector<UINT>{IDC_FORM_RADIO_SECOND, IDC_FORM_RADIO_THIRD}));
    // Both notifications were posted ahead of the WM_CLOSE of the next step, so they are handled
    // before the dialog ends.
    EXPECT_EQ(dlg.nListChanges, 1);
    EXPECT_EQ(dlg.nComboChanges, 1);
    ASSERT_FALSE(dlg.sizes.empty());
    EXPECT_EQ(dlg.sizes.back(), std::make_pair(int(client.right), int(client.bottom)));
    EXPECT_EQ(dlg.nCloses, 1);
}

// A timer whose id needs all 64 bits reaches the handler whole.
TEST(MessageMapTest, TimerIdsKeepEveryBit)
{
    CFormDlg dlg;
    // The upper half is not zero: cut to 32 bits, the 64-bit ID would arrive as 0x12345678 and
    // fail the comparison. A 32-bit build uses an ID that fits.
    const UINT_PTR id =
        sizeof(UINT_PTR) == 8 ? static_cast<UINT_PTR>(0x7654321012345678ull) : 0x76543210u;
    dlg.onInit = [&] { dlg.SetTimer(id, 10, nullptr); };
    auto schedule = ScheduleOnModalLoop(
        [&] { return !dlg.timers.empty() && ClickButton(dlg.m_hWnd, IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.timers, std::vector<UINT_PTR>{id});
}

} // namespace
} // namespace pellavin::test
