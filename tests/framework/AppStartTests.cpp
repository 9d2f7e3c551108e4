// A program with no WinMain of its own starts through AfxWinMain, and
// CWinApp::OnHelp says in the debugger's output that there is no help: the
// probe (AppProbe.cpp) runs under a small debugger loop that collects its
// debug strings and its exit code.
#include <afx.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct ProbeRun
{
    std::vector<std::string> strings;
    DWORD exitCode = STILL_ACTIVE;
    bool finished = false;
};

std::string ReadDebugString(HANDLE hProcess, const OUTPUT_DEBUG_STRING_INFO& info)
{
    const SIZE_T nChars = info.nDebugStringLength;
    if (info.fUnicode)
    {
        std::wstring wide(nChars, L'\0');
        SIZE_T nRead = 0;
        ReadProcessMemory(hProcess, info.lpDebugStringData, &wide[0], nChars * sizeof(wchar_t),
                          &nRead);
        wide.resize(wcsnlen(wide.c_str(), nChars));
        return std::string(CStringA(wide.c_str()).GetString());
    }
    std::string narrow(nChars, '\0');
    SIZE_T nRead = 0;
    ReadProcessMemory(hProcess, info.lpDebugStringData, &narrow[0], nChars, &nRead);
    narrow.resize(strnlen(narrow.c_str(), nChars));
    return narrow;
}

// Starts the probe beside this program with the arguments given, under a
// debugger loop of our own, for at most timeoutMs.
ProbeRun RunProbe(const std::string& arguments, DWORD timeoutMs)
{
    ProbeRun run;
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string path(szPath);
    path = path.substr(0, path.find_last_of("\\/") + 1) + "app_probe.exe";
    std::string commandLine = "\"" + path + "\" " + arguments;

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si, &pi))
    {
        ADD_FAILURE() << "cannot start " << path << ", error " << GetLastError();
        return run;
    }
    const DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < timeoutMs)
    {
        DEBUG_EVENT event = {};
        if (!WaitForDebugEvent(&event, 100))
            continue;
        DWORD dwContinue = DBG_CONTINUE;
        if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT)
            run.strings.push_back(ReadDebugString(pi.hProcess, event.u.DebugString));
        else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                 event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
            dwContinue = DBG_EXCEPTION_NOT_HANDLED;
        else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile != nullptr)
            CloseHandle(event.u.LoadDll.hFile);
        else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT &&
                 event.u.CreateProcessInfo.hFile != nullptr)
            CloseHandle(event.u.CreateProcessInfo.hFile);
        else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
        {
            run.exitCode = event.u.ExitProcess.dwExitCode;
            run.finished = true;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
        if (run.finished)
            break;
    }
    if (!run.finished)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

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
        const ProbeRun run = RunProbe(c.arguments, 20000);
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
        EXPECT_EQ(run.strings, expected);
    }
}

} // namespace
