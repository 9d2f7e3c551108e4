// The entry point of 64-bit test programs. With PELLAVIN_HIGH_MEMORY=1 in the
// environment the program runs with its memory above 4 GB, so that a pointer
// or handle cut to 32 bits fails instead of working by luck: under 64-bit
// Wine the heaps, the stacks and most allocations otherwise lie below 4 GB.
// Without it the runtime starts as it always does.
//
// This runs before the C runtime starts, so before any static object, the
// test framework or the class library allocates anything.
#include <windows.h>

#include <cstdio>

extern "C" int mainCRTStartup();

namespace
{

constexpr ULONG_PTR kFourGigabytes = 0x100000000ull;
constexpr ULONG_PTR kAllocationGranularity = 0x10000;

bool IsHigh(const void* p)
{
    return reinterpret_cast<ULONG_PTR>(p) >= kFourGigabytes;
}

// Reserves every free range below 4 GB, so that the system places every new
// region (heap segments, thread stacks, mappings) above.
void ReserveLowAddressSpace()
{
    ULONG_PTR address = kAllocationGranularity;
    while (address < kFourGigabytes)
    {
        MEMORY_BASIC_INFORMATION region = {};
        if (!VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region))
            return;
        const auto base = reinterpret_cast<ULONG_PTR>(region.BaseAddress);
        const ULONG_PTR end =
            region.RegionSize < kFourGigabytes - base ? base + region.RegionSize : kFourGigabytes;
        const ULONG_PTR start = (base + kAllocationGranularity - 1) & ~(kAllocationGranularity - 1);
        if (region.State == MEM_FREE && start < end)
            VirtualAlloc(reinterpret_cast<void*>(start), end - start, MEM_RESERVE, PAGE_NOACCESS);
        address = end;
    }
}

// Takes blocks of every size a heap keeps apart (large ones halving, small
// ones in steps of 8 bytes) until two in a row come from above 4 GB, so that
// the room left in the heap's low segments is used up. The blocks are never
// freed. Under 2,500 blocks in all.
template <class FnAllocate> bool UseUpLowRoom(FnAllocate allocate)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        for (SIZE_T size = 65536; size >= 8; size = size > 4096 ? size / 2 : size - 8)
        {
            for (int highInARow = 0, i = 0; highInARow < 2; ++i)
            {
                void* block = allocate(size);
                if (block == nullptr || i == 1000000)
                    return false;
                highInARow = IsHigh(block) ? highInARow + 1 : 0;
            }
        }
    }
    return true;
}

DWORD WINAPI StartRuntime(void*)
{
    return static_cast<DWORD>(mainCRTStartup());
}

} // namespace

extern "C" int PellavinHighMemoryStart()
{
    char value[8] = {};
    const DWORD length = GetEnvironmentVariableA("PELLAVIN_HIGH_MEMORY", value, sizeof value);
    if (length == 0 || length >= sizeof value || lstrcmpA(value, "1") != 0)
        return mainCRTStartup();

    ReserveLowAddressSpace();
    // Every heap made before this point: the process heap, the C runtime's
    // (malloc, new) and those of system DLLs (certificate contexts, stores).
    HANDLE heaps[256];
    const DWORD heapCount = GetProcessHeaps(256, heaps);
    if (heapCount == 0 || heapCount > 256)
    {
        std::fputs("high memory: the heaps were not listed\n", stderr);
        ExitProcess(3);
    }
    for (DWORD i = 0; i < heapCount; ++i)
    {
        HANDLE heap = heaps[i];
        if (!UseUpLowRoom([heap](SIZE_T size) { return HeapAlloc(heap, 0, size); }))
        {
            std::fputs("high memory: a heap found no room above 4 GB\n", stderr);
            ExitProcess(3);
        }
    }
    // The main thread's stack is below 4 GB; a new thread's is above. The
    // runtime ends the process from there with the program's status.
    HANDLE thread = CreateThread(nullptr, 0, StartRuntime, nullptr, 0, nullptr);
    if (thread == nullptr)
        ExitProcess(3);
    WaitForSingleObject(thread, INFINITE);
    DWORD exitCode = 3;
    GetExitCodeThread(thread, &exitCode);
    ExitProcess(exitCode);
}
