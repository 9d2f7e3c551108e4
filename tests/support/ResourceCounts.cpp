/*
 * Takes counts of windows, GDI objects and heap blocks from the live process, for tests that
 * compare a number before and after some work. Nothing is tracked between calls, so whatever else
 * the process creates in the meantime is counted too. HeapGrowthOverThreads makes the comparison
 * itself: it runs the work on one short-lived thread after another and subtracts two heap counts.
 */
#include "ResourceCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace pellavin::test
{

namespace
{

// The system creates these windows for a thread by itself, so counting them would blur the result.
bool IsInputMethodWindow(HWND window)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}

BOOL CALLBACK CountChild(HWND window, LPARAM context)
{
    if (!IsInputMethodWindow(window))
        ++*reinterpret_cast<int*>(context);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM context)
{
    if (IsInputMethodWindow(window))
        return TRUE;
    ++*reinterpret_cast<int*>(context);
    // Enumerates every descendant, not only the direct children.
    EnumChildWindows(window, CountChild, context);
    return TRUE;
}

// PEB::GdiSharedHandleTable; the entries are laid out alike for both.
#if defined(_WIN64)
constexpr std::size_t kPebGdiHandleTable = 0xF8;
#else
constexpr std::size_t kPebGdiHandleTable = 0x94;
#endif
constexpr std::size_t kGdiEntrySize = 24;
// Offset within one entry: for entry 2 the byte read is 2 * 24 + 14 = 62.
constexpr std::size_t kGdiEntryInUseByte = 14;
constexpr std::size_t kGdiEntryCount = 65536;

// Read directly: GCC's bounds warnings take the __readfsdword and
// __readgsqword intrinsics for array accesses.
const BYTE* CurrentPeb()
{
    // Stays null on other architectures, and CountGdiObjects then returns -1.
    const BYTE* peb = nullptr;
#if defined(__x86_64__)
    __asm__("movq %%gs:0x60, %0" : "=r"(peb));
#elif defined(__i386__)
    __asm__("movl %%fs:0x30, %0" : "=r"(peb));
#endif
    return peb;
}

// Wine's ntdll exports this function, while that of Windows does not.
bool RunsOnWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

int CountThreadWindows(DWORD threadId)
{
    int count = 0;
    EnumThreadWindows(threadId, CountTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

bool IsImageListAlive(HIMAGELIST list)
{
    int cx = 0;
    int cy = 0;
    return list && ImageList_GetIconSize(list, &cx, &cy);
}

// Returns -1 when the table cannot be read, which callers must keep apart from a count of 0. The
// offsets are applied only under Wine.
int CountGdiObjects()
{
    if (!RunsOnWine())
        return -1;
    const BYTE* peb = CurrentPeb();
    if (!peb)
        return -1;
    const auto* table = *reinterpret_cast<const BYTE* const*>(peb + kPebGdiHandleTable);
    if (!table)
        return -1;
    // The loop reads 65536 * 24 = 1,572,864 bytes, so a smaller region is refused before the first
    // read.
    MEMORY_BASIC_INFORMATION region = {};
    if (!VirtualQuery(table, &region, sizeof region) ||
        region.RegionSize < kGdiEntryCount * kGdiEntrySize)
        return -1;
    int inUse = 0;
    for (std::size_t i = 0; i < kGdiEntryCount; ++i)
    {
        if (table[i * kGdiEntrySize + kGdiEntryInUseByte] != 0)
            ++inUse;
    }
    return inUse;
}

long CountHeapBlocks()
{
    // Room for heaps made meanwhile; the vector's own block is counted alike
    // at every call.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    // GetProcessHeaps returns the number of heaps even if it exceeds the room given; the minimum
    // keeps resize from appending null handles.
    heaps.resize(std::min<size_t>(count, heaps.size()));
    long blocks = 0;
    for (HANDLE heap : heaps)
    {
        // The lock keeps other threads from changing the heap during the walk. A heap that cannot
        // be locked is left out of the count.
        if (!HeapLock(heap))
            continue;
        // HeapWalk keeps its position in the entry, and a zeroed one starts at the beginning, so
        // each heap needs a fresh entry.
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heap, &entry))
        {
            // The walk also reports free ranges and region headers; only allocated blocks count.
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0)
                ++blocks;
        }
        HeapUnlock(heap);
    }
    return blocks;
}

const char* Describe(ThreadKind kind)
{
    return kind == ThreadKind::kStdThread ? "std::thread" : "CreateThread";
}

namespace
{

DWORD WINAPI RunWork(LPVOID work)
{
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

void RunOnThread(ThreadKind kind, const std::function<void()>& work)
{
    if (kind == ThreadKind::kStdThread)
    {
        std::thread(work).join();
        return;
    }
    // The thread gets a pointer to the caller's function object, not a copy, so the wait below
    // must come before returning.
    HANDLE thread =
        CreateThread(nullptr, 0, RunWork, const_cast<std::function<void()>*>(&work), 0, nullptr);
    if (thread == nullptr)
    {
        ADD_FAILURE() << "CreateThread failed, error " << GetLastError();
        return;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

} // namespace

long HeapGrowthOverThreads(ThreadKind kind, int threads, const std::function<void()>& work)
{
    // Three unmeasured runs let allocations made only once, such as lazily built tables, happen
    // before the first count.
    for (int i = 0; i < 3; ++i)
        RunOnThread(kind, work);
    const long before = CountHeapBlocks();
    for (int i = 0; i < threads; ++i)
        RunOnThread(kind, work);
    // The total is not divided by the thread count: work that leaves one block behind per thread
    // gives 50 for 50 threads. It is negative if blocks were freed on balance.
    return CountHeapBlocks() - before;
}

} // namespace pellavin::test
