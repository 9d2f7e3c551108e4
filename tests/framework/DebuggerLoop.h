// A probe program run under a small debugger loop of the test's own, which
// collects what a debugger sees of it: its debug strings, breakpoints and
// exit code.
#pragma once

#include <afx.h>

#include <string>
#include <vector>

namespace pellavin::test
{

struct DebuggerView
{
    // Debug strings in turn (wide ones in the ANSI code page), and
    // "<breakpoint>" for each breakpoint after the probe has written the
    // string "<break>" (the loader's own breakpoint comes before).
    std::vector<std::string> events;
    DWORD exitCode = STILL_ACTIVE;
    bool finished = false;
};

// Starts the probe of that file name beside this program, with the arguments,
// and watches it for at most timeoutMs; one still running then is ended.
DebuggerView RunUnderDebugger(const char* probe, const std::string& arguments, DWORD timeoutMs);

} // namespace pellavin::test
