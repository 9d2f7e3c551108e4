// A program with no WinMain of its own starts through AfxWinMain, and
// CWinApp::OnHelp says in the debugger's output that there is no help: the
// probe (AppProbe.cpp) runs under a small debugger loop that collects its
// debug strings and its exit code.
#include <afx.h>

#include <gtest/gtest.h>

#include "DebuggerLoop.h"

#include <string>
#include <vector>

namespace
{

using pellavin::test::DebuggerView;

TEST(AppStartTest, AProgramWithoutWinMainStartsThroughAfxWinMain)
{
    struct Case
    {
        const char* arguments;
        DWORD exitCode; // what the probe's ExitInstance makes of its command line
    };
    const Case cases[] = {{"23", 23}, {"0", 0}, {"301 and more", 301}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const DebuggerView run =
            pellavin::test::RunUnderDebugger("app_probe.exe", c.arguments, 20000);
        ASSERT_TRUE(run.finished) << "the probe did not end";
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::vector<std::string> expected = {
            "exe=app_probe",
            "profile=app_probe.INI",
            // SetRegistryKey(UINT) reads the key from the string table.
            "key=Pellavin probes",
            "profile=app_probe",
            "instance=the program's",
            "<help>",
            "CWinApp::OnHelp: no help is available: this class library has no help system.\n",
            "</help>",
        };
        EXPECT_EQ(run.events, expected);
    }
}

} // namespace
