// Unloads the DLL while a thread that used its class library still runs, then
// lets the thread end, again and again. Exits 0 when every such thread ends
// and the DLL frees their states as it goes, 1 when a thread hangs in its
// cleanup, 3 when the states of the threads that outlived the DLL stay behind.
//   unload_probe DLL {CreateThread|std::thread}
#include <windows.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

using MakeWindowObject = void (*)();

HANDLE g_hUsed = nullptr;
HANDLE g_hGo = nullptr;
MakeWindowObject g_pfnMake = nullptr;
bool g_bUse = true;

void UseThenWait()
{
    if (g_bUse)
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

// Blocks in use on every heap of the process.
long CountHeapBlocks()
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    heaps.resize(std::min<size_t>(count, heaps.size()));
    long blocks = 0;
    for (HANDLE heap : heaps)
    {
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heap, &entry))
        {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0)
                ++blocks;
        }
    }
    return blocks;
}

// Loads the DLL, has a thread use it (or not), unloads it and lets the
// thread end.
void UnloadUnderAThread(const char* path, bool bStdThread, bool bUse)
{
    g_bUse = bUse;
    HMODULE hDll = LoadLibraryA(path);
    g_pfnMake = hDll != nullptr ? reinterpret_cast<MakeWindowObject>(reinterpret_cast<void*>(
                                      GetProcAddress(hDll, "PellavinDllMakeWindowObject")))
                                : nullptr;
    if (g_pfnMake == nullptr)
        Fail("the DLL or its export did not load", 2);
    ResetEvent(g_hUsed);
    ResetEvent(g_hGo);

    HANDLE hThread = nullptr;
    std::thread worker;
    if (bStdThread)
    {
        worker = std::thread(UseThenWait);
        hThread = pthread_gethandle(worker.native_handle());
    }
    else
    {
        hThread = CreateThread(nullptr, 0, UseThenWaitThread, nullptr, 0, nullptr);
    }
    if (WaitForSingleObject(g_hUsed, 10000) != WAIT_OBJECT_0)
        Fail("the thread did not use the DLL", 2);

    FreeLibrary(hDll);
    SetEvent(g_hGo);
    if (WaitForSingleObject(hThread, 10000) != WAIT_OBJECT_0)
        Fail("the thread did not end after FreeLibrary", 1);
    if (bStdThread)
        worker.join();
    else
        CloseHandle(hThread);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        Fail("usage: unload_probe DLL {CreateThread|std::thread}", 2);
    const bool bStdThread = std::strcmp(argv[2], "std::thread") == 0;
    g_hUsed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    // The first rounds leave what a process keeps once it has loaded a DLL.
    for (int i = 0; i < 3; ++i)
        UnloadUnderAThread(argv[1], bStdThread, true);
    // The DLL's runtime leaves a few blocks at every load whatever the thread
    // does: rounds whose thread never uses the DLL tell how many.
    const int rounds = 10;
    long growth[2] = {};
    for (bool bUse : {false, true})
    {
        const long before = CountHeapBlocks();
        for (int i = 0; i < rounds; ++i)
            UnloadUnderAThread(argv[1], bStdThread, bUse);
        growth[bUse] = CountHeapBlocks() - before;
    }
    if (growth[true] - growth[false] >= rounds)
    {
        std::fprintf(stderr, "unload_probe: %ld blocks left by %d unloads, %ld without a state\n",
                     growth[true], rounds, growth[false]);
        Fail("the states of threads that outlived the DLL stayed behind", 3);
    }
    return 0;
}
