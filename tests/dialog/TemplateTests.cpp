// A dialog 129 that is not the chooser's (a program's own that a clash linked
// in its place): the dialog does not start, DoModal returns -1, the debugger
// output says why, and nothing is left behind.
#include "PellavinDlg.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(ForeignTemplate, DoModalReturnsMinusOneAndSaysWhy)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    {
        ResourcesFrom foreign(FOREIGN_TEMPLATE_DLL);
        ASSERT_TRUE(foreign.Loaded()) << "error " << GetLastError();
        CPellavinDlg dlg(nullptr);
        dlg.m_hStore = store.get();
        DebugOutput output;

        EXPECT_EQ(dlg.DoModal(), -1);

        EXPECT_NE(output.Text().find("dialog template 129 has no control 1003"), std::string::npos)
            << "debugger output: " << output.Text();
        EXPECT_EQ(dlg.GetCertificateCount(), 0);
        EXPECT_TRUE(ThreadTopLevelWindows().empty());
    }
    // The dialog took no reference of the store's certificates.
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

} // namespace
