// Unloads the DLL while a thread that used its class library still runs, then
// lets the thread end: exits 0 when it ends and the DLL loads and works again,
// 1 when the thread hangs in its cleanup.
//   unload_probe DLL {CreateThread|std::thread}
#include <windows.h>

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

using MakeWindowObject = void (*)();

HANDLE g_hUsed = nullptr;
HANDLE g_hGo = nullptr;
MakeWindowObject g_pfnMake = nullptr;

void UseThenWait()
{
    g_pfnMake();
    SetEvent(g_hUsed);
    WaitForSingleObject(g_hGo, INFINITE);
}

DWORD WINAPI UseThenWaitThread(LPVOID)
{
    UseThenWait();
    return 0;
}

// The loader lock held by a hung thread would hang an orderly exit too.
[[noreturn]] void Fail(const char* what, int code)
{
    std::fprintf(stderr, "unload_probe: %s\n", what);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    for (;;)
        Sleep(INFINITE);
}

bool Load(HMODULE& hDll, const char* path)
{
    hDll = LoadLibraryA(path);
    g_pfnMake = hDll != nullptr ? reinterpret_cast<MakeWindowObject>(reinterpret_cast<void*>(
                                      GetProcAddress(hDll, "PellavinDllMakeWindowObject")))
                                : nullptr;
    return g_pfnMake != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        Fail("usage: unload_probe DLL {CreateThread|std::thread}", 2);
    const bool bStdThread = std::strcmp(argv[2], "std::thread") == 0;
    HMODULE hDll = nullptr;
    if (!Load(hDll, argv[1]))
        Fail("the DLL or its export did not load", 2);
    g_hUsed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    HANDLE hThread = nullptr;
    std::thread worker;
    if (bStdThread)
        worker = std::thread(UseThenWait);
    else
        hThread = CreateThread(nullptr, 0, UseThenWaitThread, nullptr, 0, nullptr);
    if (WaitForSingleObject(g_hUsed, 10000) != WAIT_OBJECT_0)
        Fail("the thread did not use the DLL", 2);

    FreeLibrary(hDll);
    SetEvent(g_hGo);
    if (bStdThread)
        hThread = pthread_gethandle(worker.native_handle());
    if (WaitForSingleObject(hThread, 10000) != WAIT_OBJECT_0)
        Fail("the thread did not end after FreeLibrary", 1);
    if (bStdThread)
        worker.join();
    else
        CloseHandle(hThread);

    // Loaded again, the DLL starts afresh.
    if (!Load(hDll, argv[1]))
        Fail("the DLL did not load again", 2);
    g_pfnMake();
    FreeLibrary(hDll);
    return 0;
}
