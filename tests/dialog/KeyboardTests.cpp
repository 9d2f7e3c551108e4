// The keyboard at the start: the row the dialog opens with selected has the
// focus and is in view, so that a user's first keys start from it.
#include "PellavinDlg.h"
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "TestSupport.h"

#include "resource.h"

using namespace pellavin::test;

namespace
{

constexpr int kRows = 20;

// A memory store of kRows certificates with distinct subjects and serial
// numbers; certificates[i] is row i, the store's enumeration order.
struct TwentyCertificates
{
    UniqueStore store = MakeMemoryStore();
    std::vector<UniqueCert> certificates;

    TwentyCertificates()
    {
        for (int i = 0; i < kRows; ++i)
        {
            CertificateFields fields;
            fields.subject.commonName = L"Key row " + std::to_wstring(i);
            fields.issuer.commonName = L"Key issuer";
            fields.serial = {static_cast<BYTE>(i + 1), 0x01};
            fields.notAfter.wYear = 2040;
            fields.notAfter.wMonth = 1;
            fields.notAfter.wDay = 1;
            AddEncodedCertificate(store.get(), fields);
        }
        certificates = EnumerateCertificates(store.get());
    }
};

struct KeyboardCase
{
    const char* name;
    bool multiSelect;
    std::vector<int> preselected; // rows; none: the first-row default
    std::vector<UINT> keys;       // pressed in turn; Enter closes the dialog
    std::vector<int> expected;    // the rows selected afterwards
};

const KeyboardCase kKeyboardCases[] = {
    {"single, default row 0, Enter", false, {}, {VK_RETURN}, {0}},
    {"single, default row 0, Down Enter", false, {}, {VK_DOWN, VK_RETURN}, {1}},
    {"single, row 1 at the top, Down Enter", false, {1}, {VK_DOWN, VK_RETURN}, {2}},
    {"single, row 3 in view, Space Enter", false, {3}, {VK_SPACE, VK_RETURN}, {3}},
    {"single, row 9 out of view, Enter", false, {9}, {VK_RETURN}, {9}},
    {"single, row 9 out of view, Down Enter", false, {9}, {VK_DOWN, VK_RETURN}, {10}},
    {"single, row 9 out of view, Up Enter", false, {9}, {VK_UP, VK_RETURN}, {8}},
    {"single, last row 19, Down Enter", false, {19}, {VK_DOWN, VK_RETURN}, {19}},
    {"multiple, rows 3 and 15, Enter", true, {3, 15}, {VK_RETURN}, {3, 15}},
    {"multiple, rows 3 and 15, Down Enter", true, {3, 15}, {VK_DOWN, VK_RETURN}, {4}},
    {"multiple, rows 12 and 15, Up Enter", true, {12, 15}, {VK_UP, VK_RETURN}, {11}},
};

// Preselects the rows given, as a derived class's rule may; without any, the
// dialog's own rule decides.
class CPreselectingDlg : public CPellavinDlg
{
public:
    std::vector<int> rows;

protected:
    void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition) override
    {
        if (rows.empty())
        {
            CPellavinDlg::AddCertificate(pCertificate, nPosition);
            return;
        }
        bool selected = false;
        for (int row : rows)
            selected = selected || row == nPosition;
        InsertCertificateRow(pCertificate, selected);
    }
};

std::vector<int> SelectedPositions(const CPellavinDlg& dlg)
{
    std::vector<int> positions;
    int position = 0;
    while (UniqueCert certificate{dlg.GetNextSelectedCertificate(position)})
        positions.push_back(position++);
    return positions;
}

std::string Describe(const std::vector<int>& rows)
{
    std::string text;
    for (int row : rows)
        text += (text.empty() ? "" : ",") + std::to_string(row);
    return "{" + text + "}";
}

// How the rows come to start selected, and in which chooser.
enum class Preselect
{
    kDerivedRule, // CPreselectingDlg's rows
    kSetSelected, // SetSelectedCertificate on the chooser
    kReadyMade,   // SetSelectedCertificate on the ready-made chooser, no filter on
};

void RunKeyboardCase(const KeyboardCase& test, Preselect how)
{
    TwentyCertificates fixture;
    ASSERT_EQ(fixture.certificates.size(), static_cast<size_t>(kRows));
    CPreselectingDlg preselecting;
    CPellavinFilterDlg readyMade;
    CPellavinDlg& dlg = how == Preselect::kReadyMade ? static_cast<CPellavinDlg&>(readyMade)
                                                     : static_cast<CPellavinDlg&>(preselecting);
    dlg.m_hStore = fixture.store.get();
    dlg.m_bMultiSelect = test.multiSelect;
    if (how == Preselect::kDerivedRule)
        preselecting.rows = test.preselected;
    else
        dlg.SetSelectedCertificate(fixture.certificates[test.preselected[0]].get());

    std::vector<int> focusedAtStart;
    bool inView = false;
    bool listHasFocus = false;
    ModalSchedule schedule = ScheduleOnModalLoop({
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            if (dialog == nullptr || !IsWindowVisible(dialog))
                return false;
            HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
            listHasFocus = GetFocus() == list;
            focusedAtStart.push_back(FocusedRow(list));
            const int first = test.preselected.empty() ? 0 : test.preselected[0];
            const int top = static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
            const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
            inView = first >= top && first < top + perPage;
            return true;
        },
        [&]
        {
            // Keys go where a user's would: to the window with the focus.
            for (UINT key : test.keys)
            {
                if (!PressKey(nullptr, key))
                    return false;
            }
            return true;
        },
    });
    const INT_PTR result = dlg.DoModal();

    EXPECT_EQ(result, IDOK) << "Enter did not end the dialog with OK";
    EXPECT_TRUE(listHasFocus);
    const int first = test.preselected.empty() ? 0 : test.preselected[0];
    EXPECT_EQ(focusedAtStart, std::vector<int>{first})
        << "the focus was not on the first selected row";
    EXPECT_TRUE(inView) << "row " << first << " was not in view";
    const std::vector<int> selected = SelectedPositions(dlg);
    EXPECT_EQ(selected, test.expected) << "selected " << Describe(selected);
}

TEST(Keyboard, FirstKeysStartFromTheRowTheDialogOpensWith)
{
    for (const KeyboardCase& test : kKeyboardCases)
    {
        SCOPED_TRACE(test.name);
        RunKeyboardCase(test, Preselect::kDerivedRule);
    }
}

// The same through the public preselection, for the single-row cases.
TEST(Keyboard, APreselectedCertificateTakesTheFocus)
{
    for (const KeyboardCase& test : kKeyboardCases)
    {
        if (test.preselected.size() != 1)
            continue;
        SCOPED_TRACE(test.name);
        RunKeyboardCase(test, Preselect::kSetSelected);
    }
}

TEST(Keyboard, TheReadyMadeChooserStartsFromItsPreselectionToo)
{
    for (const KeyboardCase& test : kKeyboardCases)
    {
        if (test.preselected.size() != 1)
            continue;
        SCOPED_TRACE(test.name);
        RunKeyboardCase(test, Preselect::kReadyMade);
    }
}

// Nothing selected at the start (a preselection the store lacks): no row takes
// the focus or the selection until the user acts.
TEST(Keyboard, NothingSelectedLeavesTheFocusAlone)
{
    TwentyCertificates fixture;
    UniqueCert outside = CreateFixtureContext("alice");
    CPellavinDlg dlg;
    dlg.m_hStore = fixture.store.get();
    dlg.SetSelectedCertificate(outside.get());
    int focused = -2;
    std::vector<int> selectedAtStart = {-1};
    ShowDialog(dlg,
               [&](HWND, HWND list)
               {
                   focused = FocusedRow(list);
                   selectedAtStart = SelectedRows(list);
               });
    EXPECT_EQ(focused, -1);
    EXPECT_TRUE(selectedAtStart.empty());
}

} // namespace
