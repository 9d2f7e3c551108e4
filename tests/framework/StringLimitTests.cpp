// Strings joined past the most characters a string holds (INT_MAX): the
// process ends as when memory runs out, and never writes past a buffer. Each
// join runs in a probe process of its own, which needs 2.2 GB: 64-bit only.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// The probe's exit status, or STILL_ACTIVE when it did not end in time.
DWORD RunProbe(const char* pszJoin, DWORD timeoutMs)
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string path(szPath);
    path = path.substr(0, path.find_last_of("\\/") + 1) + "string_limit_probe.exe";
    std::string commandLine = "\"" + path + "\" " + pszJoin;

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
    {
        ADD_FAILURE() << "cannot start " << path << ", error " << GetLastError();
        return 0;
    }
    DWORD dwExitCode = STILL_ACTIVE;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &dwExitCode);
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dwExitCode;
}

TEST(StringLimitTest, JoinsPastTheLimitEndTheProcessAsRunningOutOfMemoryDoes)
{
    const char* const joins[] = {
        "append",        // a += b
        "insert",        // a.Insert(0, b)
        "append_format", // a.AppendFormat("%s", b)
        "from_c_string", // CStringA(psz) of a C string that long
    };
    for (const char* pszJoin : joins)
    {
        SCOPED_TRACE(pszJoin);
        // A write past the buffer ends with an access violation (or, under
        // Wine, the status of a crash with the debugger turned off); a join
        // that returned, with 1.
        EXPECT_EQ(RunProbe(pszJoin, 120000), static_cast<DWORD>(STATUS_NO_MEMORY));
    }
}

} // namespace
