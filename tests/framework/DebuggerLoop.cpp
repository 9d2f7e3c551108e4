/*
 * Starts a program from the running test's own directory with this thread as its debugger, and
 * turns its debug events into a DebuggerView. Each event received is answered with a continue,
 * because the probe stands still in between; its strings are copied out of its memory during that
 * halt. The loop ends at the exit event or when the time is up, and the process handles are closed
 * after it.
 */
#include "DebuggerLoop.h"

#include <gtest/gtest.h>

namespace pellavin::test
{
namespace
{

std::string ReadDebugString(HANDLE hProcess, const OUTPUT_DEBUG_STRING_INFO& info)
{
    const SIZE_T nChars = info.nDebugStringLength;
    if (info.fUnicode)
    {
        std::wstring wide(nChars, L'\0');
        SIZE_T nRead = 0;
        ReadProcessMemory(hProcess, info.lpDebugStringData, &wide[0], nChars * sizeof(wchar_t),
                          &nRead);
        // The buffer starts out zeroed and the reported length may count the terminator, so the
        // text is cut at its first NUL. A read that copies nothing yields an empty string.
        wide.resize(wcsnlen(wide.c_str(), nChars));
        return std::string(CStringA(wide.c_str()).GetString());
    }
    std::string narrow(nChars, '\0');
    SIZE_T nRead = 0;
    ReadProcessMemory(hProcess, info.lpDebugStringData, &narrow[0], nChars, &nRead);
    narrow.resize(strnlen(narrow.c_str(), nChars));
    return narrow;
}

} // namespace

DebuggerView RunUnderDebugger(const char* probe, const std::string& arguments, DWORD timeoutMs)
{
    DebuggerView view;
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string path(szPath);
    path = path.substr(0, path.find_last_of("\\/") + 1) + probe;
    std::string commandLine = "\"" + path + "\" " + arguments;

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si, &pi))
    {
        ADD_FAILURE() << "cannot start " << path << ", error " << GetLastError();
        return view;
    }
    const DWORD dwStart = GetTickCount();
    bool beforeBreakMarker = true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32 ms.
    while (GetTickCount() - dwStart < timeoutMs)
    {
        DEBUG_EVENT event = {};
        if (!WaitForDebugEvent(&event, 100))
            continue;
        DWORD dwContinue = DBG_CONTINUE;
        if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT)
        {
            view.events.push_back(ReadDebugString(pi.hProcess, event.u.DebugString));
            if (view.events.back() == "<break>")
                beforeBreakMarker = false;
        }
        else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT)
        {
            const DWORD dwCode = event.u.Exception.ExceptionRecord.ExceptionCode;
            // A breakpoint before the marker is continued without a record. Other exceptions go
            // back as unhandled, so that the probe's own handlers get them.
            if (dwCode == EXCEPTION_BREAKPOINT && !beforeBreakMarker)
                view.events.push_back("<breakpoint>");
            else if (dwCode != EXCEPTION_BREAKPOINT)
                dwContinue = DBG_EXCEPTION_NOT_HANDLED;
        }
        else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile != nullptr)
            CloseHandle(event.u.LoadDll.hFile);
        else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT &&
                 event.u.CreateProcessInfo.hFile != nullptr)
            CloseHandle(event.u.CreateProcessInfo.hFile);
        else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
        {
            view.exitCode = event.u.ExitProcess.dwExitCode;
            view.finished = true;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
        if (view.finished)
            break;
    }
    // Without an exit event, exitCode stays STILL_ACTIVE.
    if (!view.finished)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return view;
}

} // namespace pellavin::test
