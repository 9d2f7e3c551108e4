// The two dialog templates, field by field.
#include "DialogTemplate.h"
#include "ResourceModule.h"

#include "component/resource.h"
#include "host/resource.h"

#include <gtest/gtest.h>

namespace
{

// In a dialog template a predefined window class is stored as a 16-bit ordinal instead of a
// string. These two are the button and static ordinals, compared with windowClass.ordinal.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

// One row of the expected table. A nonzero classOrdinal decides the class and className may then
// be null; with classOrdinal 0, className must be set, because it goes straight into the string
// comparison.
struct ExpectedControl
{
    const char* what;
    DWORD id;
    WORD classOrdinal;        // 0: the class is named
    const wchar_t* className; // for a named class
    const wchar_t* text;
    // Dialog units, as stored in the template, not pixels.
    short x, y, cx, cy;
    // Compared whole, so every bit counts: 0x50010000 is WS_CHILD | WS_VISIBLE | WS_TABSTOP, and a
    // final 1 on a button makes it BS_DEFPUSHBUTTON.
    DWORD style;
};

// What a template must hold. There is no x or y because HeaderFields requires both to be 0 for
// every dialog tested this way.
struct ExpectedDialog
{
    const char* what;
    WORD id;
    DWORD style;
    DWORD exStyle;
    short cx, cy;
    const wchar_t* caption;
    BYTE charSet;
    // In template order, which is also tab order: entry i is compared with item i of the template.
    std::vector<ExpectedControl> controls;
};

// SelectionDialogLayout reads these controls by position: the list must stay at index 1 and the
// buttons must follow from index 2, left to right.
const ExpectedDialog kPickCertificate = {
    "selection dialog",
    IDD_PICK_CERTIFICATE,
    0x80C800C8, // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS
    0,
    348,
    166,
    L"Select Certificate",
    0,
    {
        // The prompt, a left-aligned static that starts a group.
        {"prompt", IDC_PROMPT, kStaticClass, nullptr, L"Select the certificate you want to use.", 7,
         7, 334, 21, 0x50020000},
        // Report view, single selection, selection kept while unfocused.
        {"list", IDC_CERT_LIST, 0, L"SysListView32", L"List1", 7, 32, 334, 105, 0x5081000D},
        // The default push button.
        {"OK", IDOK, kButtonClass, nullptr, L"OK", 169, 145, 50, 14, 0x50010001},
        {"Cancel", IDCANCEL, kButtonClass, nullptr, L"Cancel", 224, 145, 50, 14, 0x50010000},
        // Its right edge lines up with the list's (341).
        {"View Certificate", IDC_VIEW_CERTIFICATE, kButtonClass, nullptr, L"View Certificate", 279,
         145, 62, 14, 0x50010000},
    },
};

const ExpectedDialog kHostMainDialog = {
    "host main dialog",
    IDD_HOST_MAIN,
    0x90C800C8, // as the selection dialog's, and WS_VISIBLE
    0x00040000, // WS_EX_APPWINDOW
    240,
    79,
    L"Test App to exercise CPellavinDlg",
    1,
    {
        // Labelled OK, it carries Cancel's id and is the default button.
        {"OK", IDCANCEL, kButtonClass, nullptr, L"OK", 183, 58, 50, 14, 0x50010001},
        {"show picker", IDC_SHOW_PICKER, kButtonClass, nullptr,
         L"Click this Button to show the CPellavinDlg dialog", 24, 17, 191, 21, 0x50010000},
    },
};

// Window class names are matched without regard to case, and windres stores a
// named class upper-cased.
bool SameClassName(const std::wstring& actual, const wchar_t* expected)
{
    // Ignores case, so a stored SYSLISTVIEW32 equals the expected SysListView32.
    return lstrcmpiW(actual.c_str(), expected) == 0;
}

// GoogleTest finds this overload through the argument's namespace; without it a failing parameter
// would be printed as a bare pointer.
void PrintTo(const ExpectedDialog* dialog, std::ostream* os)
{
    *os << dialog->what;
}

// The parameter is a pointer to one of the namespace-scope tables, which outlive every test, so
// nothing is copied or owned.
class DialogTemplateTest : public testing::TestWithParam<const ExpectedDialog*>
{
};

TEST_P(DialogTemplateTest, ExistsOnlyInEnglishIreland)
{
    const ExpectedDialog& expected = *GetParam();
    // The whole list is compared, so a second language fails just as a missing resource does.
    EXPECT_EQ(ProgramUnderTest().Languages(RT_DIALOG, MAKEINTRESOURCEA(expected.id)),
              std::vector<LANGID>{kEnglishIreland});
}

TEST_P(DialogTemplateTest, HeaderFields)
{
    const ExpectedDialog& expected = *GetParam();
    ResourceBytes bytes =
        ProgramUnderTest().Find(RT_DIALOG, MAKEINTRESOURCEA(expected.id), kEnglishIreland);
    DialogTemplate dialog;
    // Fatal on failure: a template that could not be read to its end would leave later fields at
    // their defaults and bury the cause under misleading mismatches.
    ASSERT_TRUE(ReadDialogTemplate(bytes.data, bytes.size, &dialog));

    EXPECT_EQ(dialog.helpId, 0u);
    EXPECT_EQ(dialog.exStyle, expected.exStyle);
    EXPECT_EQ(dialog.style, expected.style);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.cx, expected.cx);
    EXPECT_EQ(dialog.cy, expected.cy);
    EXPECT_EQ(dialog.menu.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(dialog.windowClass.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(dialog.caption, expected.caption);
    // The count the header declares; ControlsInOrder checks the number of items actually read.
    EXPECT_EQ(dialog.itemCount, expected.controls.size());
    EXPECT_EQ(dialog.bytesRead, bytes.size) << "nothing follows the last control";
}

TEST_P(DialogTemplateTest, FontIsEightPointShellDialog)
{
    const ExpectedDialog& expected = *GetParam();
    ResourceBytes bytes =
        ProgramUnderTest().Find(RT_DIALOG, MAKEINTRESOURCEA(expected.id), kEnglishIreland);
    DialogTemplate dialog;
    ASSERT_TRUE(ReadDialogTemplate(bytes.data, bytes.size, &dialog));

    // A template carries font fields only when its style has DS_SETFONT (0x40, part of the 0xC8 in
    // both expected styles), so the values below mean something only after this.
    ASSERT_TRUE(dialog.hasFont);
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.weight, 0);
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(dialog.charSet, expected.charSet);
    EXPECT_EQ(dialog.typeface, L"MS Shell Dlg");
}

TEST_P(DialogTemplateTest, ControlsInOrder)
{
    const ExpectedDialog& expected = *GetParam();
    ResourceBytes bytes =
        ProgramUnderTest().Find(RT_DIALOG, MAKEINTRESOURCEA(expected.id), kEnglishIreland);
    DialogTemplate dialog;
    ASSERT_TRUE(ReadDialogTemplate(bytes.data, bytes.size, &dialog));
    // Must be fatal, since the loop indexes both vectors with the same i.
    ASSERT_EQ(dialog.items.size(), expected.controls.size());

    for (size_t i = 0; i < expected.controls.size(); ++i)
    {
        const ExpectedControl& want = expected.controls[i];
        const DialogItem& item = dialog.items[i];
        SCOPED_TRACE(testing::Message() << "control " << i + 1 << ", " << want.what);

        EXPECT_EQ(item.id, want.id);
        // The kind is checked along with the value, because an ordinal and a name are held in
        // different members and the unused one keeps its default.
        if (want.classOrdinal)
        {
            EXPECT_EQ(item.windowClass.kind, NameOrOrdinal::Kind::Ordinal);
            EXPECT_EQ(item.windowClass.ordinal, want.classOrdinal);
        }
        else
        {
            EXPECT_EQ(item.windowClass.kind, NameOrOrdinal::Kind::Name);
            EXPECT_TRUE(SameClassName(item.windowClass.name, want.className))
                << "class " << testing::PrintToString(item.windowClass.name);
        }
        EXPECT_EQ(item.title.kind, NameOrOrdinal::Kind::Name);
        EXPECT_EQ(item.title.name, want.text);
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.cx, want.cx);
        EXPECT_EQ(item.cy, want.cy);
        EXPECT_EQ(item.style, want.style);
        // Invariants of every control.
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.helpId, 0u);
        EXPECT_EQ(item.creationDataSize, 0);
    }
}

// The suffix comes from the resource id, so the two ids must differ: GoogleTest requires unique
// test names within a suite.
INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateTest,
                         testing::Values(&kPickCertificate, &kHostMainDialog),
                         [](const testing::TestParamInfo<const ExpectedDialog*>& info)
                         { return "Dialog" + std::to_string(info.param->id); });

// Three buttons on one line, 5 units apart, the last ending with the list.
TEST(SelectionDialogLayout, ButtonsLineUpWithTheList)
{
    // Works on the expected table alone; ControlsInOrder is what ties those numbers to the real
    // resource.
    const auto& controls = kPickCertificate.controls;
    const ExpectedControl& list = controls[1];
    // Stops one short of the end because each button is compared with its right neighbour: OK
    // gives 169 + 50 + 5 = 224, where Cancel starts, and Cancel gives 224 + 50 + 5 = 279, where
    // View Certificate starts.
    for (size_t i = 2; i + 1 < controls.size(); ++i)
    {
        EXPECT_EQ(controls[i].x + controls[i].cx + 5, controls[i + 1].x) << controls[i].what;
        EXPECT_EQ(controls[i].y, controls[i + 1].y) << controls[i].what;
    }
    const ExpectedControl& last = controls.back();
    // 279 + 62 and 7 + 334 both come to 341.
    EXPECT_EQ(last.x + last.cx, list.x + list.cx);
}

// The ready-made chooser's template holds, between the list and the buttons,
// the line that says what the filters leave out (1008) and its button (1009),
// both hidden until the chooser shows them: under the list, within its width,
// above OK, in tab order after the list.
TEST(ChooserDialogLayout, TheHiddenLineAndShowAllSitUnderTheList)
{
    static_assert(IDC_HIDDEN_LINE == 1008 && IDC_SHOW_ALL == 1009, "the guide's control numbers");
    ResourceBytes bytes = ProgramUnderTest().Find(
        RT_DIALOG, MAKEINTRESOURCEA(IDD_CHOOSE_CERTIFICATE), kEnglishIreland);
    DialogTemplate dialog;
    ASSERT_TRUE(ReadDialogTemplate(bytes.data, bytes.size, &dialog));
    // Collecting the ids first lets one comparison check presence and order together, and a
    // failure prints the whole sequence.
    std::vector<DWORD> ids;
    for (const DialogItem& item : dialog.items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<DWORD>{IDC_PROMPT, IDC_SEARCH_LABEL, IDC_SEARCH, IDC_CERT_LIST,
                                       IDC_HIDDEN_LINE, IDC_SHOW_ALL, IDOK, IDCANCEL,
                                       IDC_VIEW_CERTIFICATE}));
    // The id comparison above does not stop the test, so this guards the fixed indexes below,
    // which follow that same order.
    ASSERT_EQ(dialog.items.size(), 9u);
    const DialogItem& list = dialog.items[3];
    const DialogItem& line = dialog.items[4];
    const DialogItem& button = dialog.items[5];
    const DialogItem& ok = dialog.items[6];
    EXPECT_EQ(line.windowClass.ordinal, kStaticClass);
    EXPECT_EQ(button.windowClass.ordinal, kButtonClass);
    EXPECT_EQ(line.title.name, L"") << "written by the chooser";
    EXPECT_EQ(button.title.name, L"Show &all");
    for (const DialogItem* item : {&line, &button})
    {
        EXPECT_EQ(item->style & WS_VISIBLE, 0u);
        // Together with the next check this keeps the control in the band between the list's
        // bottom edge and the top of OK, touching allowed.
        EXPECT_GE(item->y, list.y + list.cy);
        EXPECT_LE(item->y + item->cy, ok.y);
        EXPECT_GE(item->x, list.x);
        EXPECT_LE(item->x + item->cx, list.x + list.cx);
    }
    // Strictly less, so at least one unit separates the line from the button.
    EXPECT_LT(line.x + line.cx, button.x);
    EXPECT_EQ(button.style & WS_TABSTOP, static_cast<DWORD>(WS_TABSTOP));
}

} // namespace
