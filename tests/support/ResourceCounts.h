// Counts of user-interface resources, for tests that a dialog leaves nothing
// behind. GetGuiResources is a stub under Wine (always 0), hence these.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>

namespace pellavin::test
{

// Windows of the thread: every top-level window and all their descendants.
// Input-method windows ("IME", "MSCTFIME UI") are left out: the system makes
// them once per thread, on its first window, and keeps them.
int CountThreadWindows(DWORD threadId = GetCurrentThreadId());

// Whether the handle still names an image list. ImageList_GetIconSize rejects
// a handle that is not (or no longer) an image list, where
// ImageList_GetImageCount could not tell a dead list from an empty one.
// A check for tests only: it reads through a handle that may be stale.
bool IsImageListAlive(HIMAGELIST list);

// The process's GDI objects in use, read from Wine's GDI handle table: the
// table's address is at offset 0x94 of the 32-bit PEB and 0xF8 of the 64-bit
// one (PEB::GdiSharedHandleTable), it holds 65536 entries of 24 bytes (measured:
// the mapping is 1,572,864 bytes), and byte 14 of an entry is non-zero while
// the entry is in use. Returns -1 outside Wine, whose table differs.
// The first DC a process makes adds about ten lasting stock objects, and
// screen DCs stay cached: take the baseline after one run of the code under
// test, then compare.
int CountGdiObjects();

// Blocks in use on every heap of the process (GetProcessHeaps): under Wine
// the MinGW runtime's new and malloc do not take their memory from
// GetProcessHeap().
long CountHeapBlocks();

enum class ThreadKind
{
    kStdThread,
    kCreateThread,
};

const char* Describe(ThreadKind kind);

// Runs the work on `threads` threads of the kind, one after the other, each
// ended before the next starts, and returns how many more heap blocks are in
// use afterwards. A few threads run first, so that what the first threads of
// a process leave for good is not counted.
long HeapGrowthOverThreads(ThreadKind kind, int threads, const std::function<void()>& work);

} // namespace pellavin::test
