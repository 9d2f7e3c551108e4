#include "ResourceCounts.h"

namespace pellavin::test
{

namespace
{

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
constexpr std::size_t kGdiEntryInUseByte = 14;
constexpr std::size_t kGdiEntryCount = 65536;

// Read directly: GCC's bounds warnings take the __readfsdword and
// __readgsqword intrinsics for array accesses.
const BYTE* CurrentPeb()
{
    const BYTE* peb = nullptr;
#if defined(__x86_64__)
    __asm__("movq %%gs:0x60, %0" : "=r"(peb));
#elif defined(__i386__)
    __asm__("movl %%fs:0x30, %0" : "=r"(peb));
#endif
    return peb;
}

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

} // namespace pellavin::test
