// A dialog that is not the chooser's (a program's own 129 that a clash linked
// in place of ours, or one whose controls carry our numbers but are of other
// classes), or no template at all (a program linked without the chooser's
// resource object): the dialog does not start, DoModal returns -1, the
// debugger output says why and what to do, and nothing is left behind. A
// chooser with no store starts, empty, and says why in Debug builds.
#include "PellavinDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// What the process writes with OutputDebugString, which raises
// DBG_PRINTEXCEPTION_C for a debugger: a vectored handler sees it first.
class DebugOutput
{
public:
    DebugOutput() : m_hHandler(AddVectoredExceptionHandler(1, OnException)) { s_pText = &m_text; }
    ~DebugOutput()
    {
        RemoveVectoredExceptionHandler(m_hHandler);
        s_pText = nullptr;
    }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    const std::string& Text() const { return m_text; }

private:
    static LONG CALLBACK OnException(EXCEPTION_POINTERS* pInfo)
    {
        const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
        if (s_pText != nullptr && pRecord->ExceptionCode == DBG_PRINTEXCEPTION_C &&
            pRecord->NumberParameters >= 2)
            s_pText->append(reinterpret_cast<const char*>(pRecord->ExceptionInformation[1]));
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static std::string* s_pText;
    PVOID m_hHandler;
    std::string m_text;
};

std::string* DebugOutput::s_pText = nullptr;

// Resources come from the given module while it lives.
class ResourcesFrom
{
public:
    explicit ResourcesFrom(const std::string& path)
        : m_hModule(LoadLibraryA(WindowsPath(path).c_str())), m_hPrevious(AfxGetResourceHandle())
    {
        if (m_hModule != nullptr)
            AfxSetResourceHandle(m_hModule);
    }
    ~ResourcesFrom()
    {
        AfxSetResourceHandle(m_hPrevious);
        if (m_hModule != nullptr)
            FreeLibrary(m_hModule);
    }
    ResourcesFrom(const ResourcesFrom&) = delete;
    ResourcesFrom& operator=(const ResourcesFrom&) = delete;

    bool Loaded() const { return m_hModule != nullptr; }

private:
    HMODULE m_hModule;
    HINSTANCE m_hPrevious;
};

// The chooser made from another template of the module.
class CForeignTemplateDlg : public CPellavinDlg
{
public:
    explicit CForeignTemplateDlg(UINT nIDTemplate)
    {
        m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    }
};

struct ForeignCase
{
    const char* what;
    UINT nIDTemplate; // 129: the chooser itself, unchanged
    // In the debugger output, beside "DoModal returns -1.".
    std::vector<const char*> expected;
};

const ForeignCase kForeignCases[] = {
    // A program's own dialog 129 in place of the chooser's.
    {"no controls of ours",
     129,
     {"dialog template 129 is not the certificate chooser's: it has no control 1003. Does the "
      "program have a dialog 129 of its own? Give it another number"}},
    {"an edit box numbered 1001",
     201,
     {"dialog template 201 is not the certificate chooser's: its control 1001 is of class "
      "\"Edit\", not \"SysListView32\""}},
    {"an icon list numbered 1001",
     202,
     {"dialog template 202 is not the certificate chooser's: its list 1001 is not a report view "
      "(LVS_REPORT)"}},
    {"a text numbered 1004",
     203,
     {"dialog template 203 is not the certificate chooser's: its control 1004 is of class "
      "\"Static\", not \"Button\""}},
    {"a button numbered 1003",
     204,
     {"dialog template 204 is not the certificate chooser's: its control 1003 is of class "
      "\"Button\", not \"Static\""}},
    // The chooser's resource object left off the link: the class library
    // finds no template at all, and names the module it looked in and the
    // object to link.
    {"no template",
     299,
     {"CDialog::DoModal: there is no dialog template 299 in ", "foreign_template",
      "pellavin_resources"}},
};

TEST(ForeignTemplate, DoModalReturnsMinusOneAndSaysWhy)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    {
        ResourcesFrom foreign(FOREIGN_TEMPLATE_DLL);
        ASSERT_TRUE(foreign.Loaded()) << "error " << GetLastError();
        for (const ForeignCase& test : kForeignCases)
        {
            SCOPED_TRACE(test.what);
            CForeignTemplateDlg dlg(test.nIDTemplate);
            dlg.m_hStore = store.get();
            DebugOutput output;
            // Should the dialog start after all, OK ends it, and the case
            // fails at once instead of waiting.
            ModalSchedule guard = ScheduleOnModalLoop(
                [&]
                {
                    HWND dialog = dlg.GetSafeHwnd();
                    return dialog != nullptr && IsWindowVisible(dialog) &&
                           ClickButton(dialog, IDOK);
                });

            EXPECT_EQ(dlg.DoModal(), -1);
            guard.Cancel();

            for (const char* expected : test.expected)
                EXPECT_NE(output.Text().find(expected), std::string::npos)
                    << "debugger output: " << output.Text();
            EXPECT_NE(output.Text().find("DoModal returns -1."), std::string::npos)
                << "debugger output: " << output.Text();
            EXPECT_EQ(dlg.GetCertificateCount(), 0);
            EXPECT_TRUE(ThreadTopLevelWindows().empty());
        }
    }
    // The dialog took no reference of the store's certificates.
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

TEST(NoStore, DoModalShowsAnEmptyListAndSaysWhyInDebugBuilds)
{
    CPellavinDlg dlg;
    DebugOutput output;
    ModalSchedule closing = ScheduleOnModalLoop(
        [&]
        {
            HWND dialog = dlg.GetSafeHwnd();
            return dialog != nullptr && IsWindowVisible(dialog) && ClickButton(dialog, IDCANCEL);
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    closing.Cancel();
    EXPECT_EQ(dlg.GetCertificateCount(), 0);
    const bool bSaid =
        output.Text().find("CPellavinDlg: no certificate store (m_hStore is NULL), "
                           "so the list is empty. Open a store") != std::string::npos;
#ifdef NDEBUG
    EXPECT_FALSE(bSaid) << "debugger output: " << output.Text();
#else
    EXPECT_TRUE(bSaid) << "debugger output: " << output.Text();
#endif
}

} // namespace
