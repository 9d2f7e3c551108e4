// Dialog data exchange of numbers that must come back unchanged, and of the
// text of combo boxes and list boxes, through real dialogs in a real modal loop.
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <ModalDriver.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace pellavin::test
{
namespace
{

// A double and a float in two edit controls of the form.
class CRealsDlg : public CDialog
{
public:
    CRealsDlg() : CDialog(IDD_TEST_FORM) {}

    double m_dValue = 0;
    float m_fValue = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FORM_NAME, m_dValue);
        DDX_Text(pDX, IDC_FORM_INT, m_fValue);
    }
};

template <typename T> bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct RealCase
{
    const char* what;
    double dValue;
    float fValue;
    const char* dText; // what the field shows, when it says exactly; null: any text that reads back
    const char* fText;
};

const RealCase kRealCases[] = {
    // The shortest text serves where it is exact.
    {"short decimals", 0.25, 0.5f, "0.25", "0.5"},
    {"one tenth", 0.1, 0.1f, "0.1", "0.1"},
    // Fifteen digits would show 0.3, which reads as another double.
    {"0.1 + 0.2", 0.1 + 0.2, 0.3f, "0.30000000000000004", "0.3"},
    // Seven digits would show 16777220.
    {"2^24 and one", 16777217.0, 16777216.0f, "16777217", "16777216"},
    {"a float of eight digits", 1.0, 16777218.0f, "1", "16777218"},
    {"the largest", DBL_MAX, FLT_MAX, nullptr, nullptr},
    {"the largest negative", -DBL_MAX, -FLT_MAX, nullptr, nullptr},
    {"the smallest normal", DBL_MIN, FLT_MIN, nullptr, nullptr},
    {"the smallest denormal", std::numeric_limits<double>::denorm_min(),
     std::numeric_limits<float>::denorm_min(), nullptr, nullptr},
    {"a denormal", 1e-310, 1e-40f, nullptr, nullptr},
    {"negative zero", -0.0, -0.0f, "-0", "-0"},
    {"zero", 0.0, 0.0f, "0", "0"},
    {"one third", 1.0 / 3.0, 1.0f / 3.0f, "0.3333333333333333", "0.33333334"},
    {"a large whole number", 123456789012345680.0, 1e10f, nullptr, nullptr},
};

// The dialog is filled and confirmed untouched: each member keeps every bit.
TEST(RealExchangeTest, AnUntouchedFieldGivesBackTheSameNumber)
{
    for (const RealCase& c : kRealCases)
    {
        SCOPED_TRACE(c.what);
        CRealsDlg dlg;
        dlg.m_dValue = c.dValue;
        dlg.m_fValue = c.fValue;
        std::string dShown;
        std::string fShown;
        std::string refusal;
        auto schedule = ScheduleOnModalLoop({
            [&]
            {
                if (dlg.m_hWnd == nullptr || !IsWindowVisible(dlg.m_hWnd))
                    return false;
                dShown = WindowText(GetDlgItem(dlg.m_hWnd, IDC_FORM_NAME));
                fShown = WindowText(GetDlgItem(dlg.m_hWnd, IDC_FORM_INT));
                return ClickButton(dlg.m_hWnd, IDOK);
            },
            // Only when the dialog refuses its own text.
            [&]
            {
                HWND box = FindTopLevel("#32770", dlg.m_hWnd);
                if (box == nullptr || !IsWindowVisible(box))
                    return false;
                refusal = WindowText(GetDlgItem(box, 0xFFFF));
                return ClickButton(box, IDOK);
            },
            [&] { return ClickButton(dlg.m_hWnd, IDCANCEL); },
        });
        const INT_PTR nResult = dlg.DoModal();
        if (nResult == IDOK)
            schedule.Cancel();
        EXPECT_EQ(nResult, IDOK) << "refused: " << refusal;
        EXPECT_TRUE(SameBits(dlg.m_dValue, c.dValue)) << dShown << " came back as " << dlg.m_dValue;
        EXPECT_TRUE(SameBits(dlg.m_fValue, c.fValue)) << fShown << " came back as " << dlg.m_fValue;
        if (c.dText != nullptr)
        {
            EXPECT_EQ(dShown, c.dText);
        }
        if (c.fText != nullptr)
        {
            EXPECT_EQ(fShown, c.fText);
        }
        // What anyone reading the text makes of it, not only our own reader.
        EXPECT_EQ(std::strtod(dShown.c_str(), nullptr), c.dValue);
        EXPECT_EQ(std::strtof(fShown.c_str(), nullptr), c.fValue);
    }
}

struct TypedRealCase
{
    const char* what;
    const char* typed;
    bool bAccepted;
    double dValue;
};

// What a user types into the double's field.
TEST(RealExchangeTest, TheWholeRangeIsAcceptedAndNothingBeyond)
{
    const TypedRealCase cases[] = {
        {"the largest", "1.7976931348623157e308", true, DBL_MAX},
        {"a denormal", "4.9406564584124654e-324", true, std::numeric_limits<double>::denorm_min()},
        {"below the smallest denormal: zero", "1e-400", true, 0.0},
        {"beyond the largest", "1.8e308", false, 0},
        {"far beyond", "1e999", false, 0},
    };
    for (const TypedRealCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRealsDlg dlg;
        bool bRefused = false;
        auto schedule = ScheduleOnModalLoop({
            [&]
            {
                if (dlg.m_hWnd == nullptr || !IsWindowVisible(dlg.m_hWnd))
                    return false;
                SetDlgItemTextA(dlg.m_hWnd, IDC_FORM_NAME, c.typed);
                return ClickButton(dlg.m_hWnd, IDOK);
            },
            [&]
            {
                HWND box = FindTopLevel("#32770", dlg.m_hWnd);
                if (box == nullptr || !IsWindowVisible(box))
                    return false;
                bRefused = true;
                return ClickButton(box, IDOK);
            },
            [&] { return ClickButton(dlg.m_hWnd, IDCANCEL); },
        });
        const INT_PTR nResult = dlg.DoModal();
        if (nResult == IDOK)
            schedule.Cancel();
        EXPECT_EQ(nResult, c.bAccepted ? IDOK : IDCANCEL);
        EXPECT_EQ(bRefused, !c.bAccepted);
        if (c.bAccepted)
        {
            EXPECT_TRUE(SameBits(dlg.m_dValue, c.dValue)) << dlg.m_dValue;
        }
    }
}

} // namespace
} // namespace pellavin::test
