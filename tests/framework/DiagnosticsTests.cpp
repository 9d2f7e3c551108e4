// TRACE and AfxDebugBreak as a debugger sees them: a probe program runs under
// a small debugger loop that collects its debug strings and breakpoints.
#include <afx.h>

#include <gtest/gtest.h>

#include "DebuggerLoop.h"

#include <string>
#include <vector>

namespace
{

using pellavin::test::DebuggerView;

TEST(DiagnosticsTest, TraceAndDebugBreakReachTheDebuggerInDebugBuildsOnly)
{
    const DebuggerView view = pellavin::test::RunUnderDebugger("trace_probe.exe", "", 20000);
    ASSERT_TRUE(view.finished) << "the probe did not end";
    EXPECT_EQ(view.exitCode, 0u);
    // Wide text arrives in the ANSI code page.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the expected bytes are those of code page 1252, not " << GetACP();
#ifdef NDEBUG
    const std::vector<std::string> expected = {"<begin>", "<direct>", "wide Zo\xEB\n", "<break>",
                                               "<end>"};
#else
    const std::vector<std::string> expected = {"<begin>",
                                               "narrow 42 text\n",
                                               "wide 7 text\n",
                                               std::string(3000, 'x') + "\n",
                                               "zero\n",
                                               "two 1 2\n",
                                               "object text 3\n",
                                               "category shown\n",
                                               "wide category shown\n",
                                               "<direct>",
                                               "wide Zo\xEB\n",
                                               "<break>",
                                               "<breakpoint>",
                                               "<end>"};
#endif
    EXPECT_EQ(view.events, expected);
}

} // namespace
