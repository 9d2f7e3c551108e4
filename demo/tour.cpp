// Drives orvistan.exe through its main path and captures each window on the
// way as a 24-bit BMP:
//   tour.exe ORVISTAN_EXE OUTPUT_DIR [LANGUAGE]
// main.bmp, picker.bmp, picker-multi.bmp and viewer.bmp are written to
// OUTPUT_DIR. With LANGUAGE, only the selection dialog as it opens, in
// whatever language it speaks, as picker-LANGUAGE.bmp. Every wait has a time-out; the exit code is
// 0 only when every step worked and orvistan.exe ended with 0. The exit code is also written to
// OUTPUT_DIR\tour-result.txt, because a virtual desktop started with
// "explorer /desktop=..." does not pass it on.
//   tour.exe --chooser CHOOSER_DEMO_EXE OUTPUT_DIR NAME
// captures the ready-made chooser of chooser_demo.exe as it opens (NAME.bmp),
// with every row selected (NAME-selected.bmp), searched by a few letters typed
// into its search box (NAME-searched.bmp), sorted by Expiration descending
// after two clicks on that title (NAME-sorted.bmp) and made larger by dragging
// its size grip (NAME-resized.bmp), then cancels it. Typing, clicks and the
// drag are real input (SendInput), as a user's reach the focused window. The
// exit code goes to OUTPUT_DIR\tour-result-NAME.txt.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

const DWORD kTimeoutMs = 20000;
const DWORD kPollMs = 50;
const DWORD kMessageTimeoutMs = 5000;
// Time for the last paint messages after the window's queue has run empty.
const DWORD kSettleMs = 300;

const char kMainCaption[] = "Test App to exercise CPellavinDlg";
const char kPickerCaption[] = "Select Certificate";
const char kViewerCaption[] = "Certificate";
const char kDialogClass[] = "#32770";

const int kShowPickerButton = 1000;
const int kMainCloseButton = IDCANCEL; // labelled "OK"
const int kCertificateList = 1001;
const int kViewCertificateButton = 1004;
const int kSearchBox = 1006;
const int kSizeGrip = 1007;

// What the chooser tour types into the search box: a purpose some rows have.
const char kSearchText[] = "client";
const char kExpirationTitle[] = "Expiration";
// How much larger the chooser is dragged, in pixels of the screen.
const int kGrowX = 220;
const int kGrowY = 160;
// Between input events, so that each is handled as a user's would be.
const DWORD kInputPauseMs = 30;

void Step(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::printf("tour: ");
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
    va_end(args);
}

void Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fprintf(stderr, "tour: error: ");
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    va_end(args);
}

// Move-only owner of a handle; Traits supplies the invalid value and the release.
template <typename Traits> class Unique
{
public:
    using Handle = typename Traits::Handle;

    Unique() = default;
    explicit Unique(Handle handle) : m_handle(handle) {}
    ~Unique() { Reset(); }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : m_handle(std::exchange(other.m_handle, Traits::Invalid())) {}
    Unique& operator=(Unique&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_handle = std::exchange(other.m_handle, Traits::Invalid());
        }
        return *this;
    }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Traits::Invalid(); }

    void Reset()
    {
        if (m_handle != Traits::Invalid())
            Traits::Release(m_handle);
        m_handle = Traits::Invalid();
    }

private:
    Handle m_handle = Traits::Invalid();
};

struct KernelHandleTraits
{
    using Handle = HANDLE;
    static Handle Invalid() { return nullptr; }
    static void Release(Handle h) { CloseHandle(h); }
};
using UniqueHandle = Unique<KernelHandleTraits>;

// CreateFile reports failure with INVALID_HANDLE_VALUE, not null.
struct FileHandleTraits
{
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Release(Handle h) { CloseHandle(h); }
};
using UniqueFile = Unique<FileHandleTraits>;

struct MemoryDcTraits
{
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static void Release(Handle h) { DeleteDC(h); }
};
using UniqueMemoryDc = Unique<MemoryDcTraits>;

struct BitmapTraits
{
    using Handle = HBITMAP;
    static Handle Invalid() { return nullptr; }
    static void Release(Handle h) { DeleteObject(h); }
};
using UniqueBitmap = Unique<BitmapTraits>;

// The screen's device context goes back with ReleaseDC, not DeleteDC.
struct ScreenDcTraits
{
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static void Release(Handle h) { ReleaseDC(nullptr, h); }
};
using UniqueScreenDc = Unique<ScreenDcTraits>;

// Puts an object into a device context and the previous one back when it goes;
// a bitmap must be out of every context before it can be deleted.
class Selection
{
public:
    Selection(HDC hdc, HGDIOBJ object) : m_hdc(hdc), m_previous(SelectObject(hdc, object)) {}
    ~Selection()
    {
        if (m_previous != nullptr && m_previous != HGDI_ERROR)
            SelectObject(m_hdc, m_previous);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    bool Ok() const { return m_previous != nullptr && m_previous != HGDI_ERROR; }

private:
    HDC m_hdc;
    HGDIOBJ m_previous;
};

// Memory in another process, so that a message there can point at our data.
class RemoteMemory
{
public:
    RemoteMemory(HANDLE process, SIZE_T size)
        : m_process(process),
          m_address(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {
    }
    ~RemoteMemory() { Reset(); }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    RemoteMemory(RemoteMemory&& other) noexcept
        : m_process(other.m_process), m_address(std::exchange(other.m_address, nullptr))
    {
    }
    RemoteMemory& operator=(RemoteMemory&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_process = other.m_process;
            m_address = std::exchange(other.m_address, nullptr);
        }
        return *this;
    }

    void* Get() const { return m_address; }

private:
    void Reset()
    {
        if (m_address != nullptr)
            VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        m_address = nullptr;
    }

    HANDLE m_process; // not owned: the process outlives its memory here
    void* m_address;  // owned: released in Reset
};

// The program under tour; ended by force if it is still running when the tour
// gives up, so that a failed tour leaves no window behind.
class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(UniqueHandle process, UniqueHandle thread, DWORD id)
        : m_process(std::move(process)), m_thread(std::move(thread)), m_id(id)
    {
    }
    ~ChildProcess()
    {
        if (m_process && IsRunning())
            TerminateProcess(m_process.Get(), 1);
    }
    ChildProcess(ChildProcess&&) = default;
    // Assigning over a running child would leave it running unowned.
    ChildProcess& operator=(ChildProcess&&) = delete;

    explicit operator bool() const { return static_cast<bool>(m_process); }
    HANDLE Handle() const { return m_process.Get(); }
    DWORD Id() const { return m_id; }
    bool IsRunning() const { return WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }
    DWORD ExitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(m_process.Get(), &code);
        return code;
    }

private:
    UniqueHandle m_process;
    UniqueHandle m_thread;
    DWORD m_id = 0;
};

// Polls until the condition holds. Gives up at the time-out, and at once when
// the program has ended while something of it was still expected.
template <typename Condition>
bool WaitFor(const ChildProcess& child, const char* what, Condition condition)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (condition())
            return true;
        if (!child.IsRunning())
        {
            Fail("orvistan.exe ended (exit code %lu) while waiting for %s",
                 static_cast<unsigned long>(child.ExitCode()), what);
            return false;
        }
        if (GetTickCount() - start >= kTimeoutMs)
        {
            Fail("timed out after %lu ms waiting for %s", static_cast<unsigned long>(kTimeoutMs),
                 what);
            return false;
        }
        Sleep(kPollMs);
    }
}

// A message to a window of the other process that cannot hang the tour.
bool Query(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                             &answer))
        return false;
    if (result != nullptr)
        *result = static_cast<LRESULT>(answer);
    return true;
}

std::string ClassOf(HWND hwnd)
{
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

std::string CaptionOf(HWND hwnd)
{
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

struct WindowQuery
{
    DWORD processId;
    const char* caption; // null: any caption
    HWND except;         // a dialog that does not count
    HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM lParam)
{
    WindowQuery* query = reinterpret_cast<WindowQuery*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != query->processId || !IsWindowVisible(hwnd))
        return TRUE;
    if (ClassOf(hwnd) != kDialogClass || hwnd == query->except ||
        (query->caption != nullptr && CaptionOf(hwnd) != query->caption))
        return TRUE;
    query->found = hwnd;
    return FALSE;
}

// The visible top-level dialog of the process with exactly this caption, or
// with any caption other than `except`.
HWND FindDialog(DWORD processId, const char* caption, HWND except = nullptr)
{
    WindowQuery query = {processId, caption, except, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

bool WaitForDialog(const ChildProcess& child, const char* caption, HWND* found)
{
    std::string what = std::string("the window \"") + caption + "\"";
    return WaitFor(child, what.c_str(),
                   [&]
                   {
                       *found = FindDialog(child.Id(), caption);
                       return *found != nullptr;
                   });
}

// A dialog of the process other than `except`, whatever its caption says.
bool WaitForOtherDialog(const ChildProcess& child, HWND except, HWND* found)
{
    return WaitFor(child, "a dialog over the main one",
                   [&]
                   {
                       *found = FindDialog(child.Id(), nullptr, except);
                       return *found != nullptr;
                   });
}

bool WaitForClose(const ChildProcess& child, HWND hwnd, const char* caption)
{
    std::string what = std::string("the window \"") + caption + "\" to close";
    return WaitFor(child, what.c_str(), [&] { return !IsWindow(hwnd); });
}

// Lets the window's thread handle what is queued; painting follows once its
// queue is empty. No forced redraw: under Wine a repaint of the viewer's rich
// edit now and then leaves its picture or a line out.
bool Settle(HWND hwnd)
{
    if (!Query(hwnd, WM_NULL, 0, 0))
        return false;
    Sleep(kSettleMs);
    return Query(hwnd, WM_NULL, 0, 0);
}

// Pixels copied from the screen, rows bottom-up and padded to 4 bytes as a
// 24-bit BMP stores them.
struct Picture
{
    RECT rect = {};
    int stride = 0;
    std::vector<BYTE> bits;

    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    bool operator==(const Picture& other) const
    {
        return EqualRect(&rect, &other.rect) && bits == other.bits;
    }
};

// A picture of one colour means that nothing was drawn (a black screen, say).
bool IsUniform(const Picture& picture)
{
    for (int y = 0; y < picture.Height(); ++y)
    {
        const BYTE* row = picture.bits.data() + y * picture.stride;
        for (int x = 0; x < picture.Width(); ++x)
        {
            if (std::memcmp(row + 3 * x, picture.bits.data(), 3) != 0)
                return false;
        }
    }
    return true;
}

// Copies the window's rectangle as the screen shows it, so that whatever lies
// over the window is in the picture too.
bool Grab(HWND hwnd, Picture* picture)
{
    RECT rect = {};
    if (!GetWindowRect(hwnd, &rect))
    {
        Fail("cannot read the rectangle of the window to capture");
        return false;
    }
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!IntersectRect(&picture->rect, &rect, &screen))
    {
        Fail("the window to capture is off the screen");
        return false;
    }
    const int width = picture->Width();
    const int height = picture->Height();

    UniqueScreenDc screenDc(GetDC(nullptr));
    UniqueMemoryDc memoryDc(CreateCompatibleDC(screenDc.Get()));
    if (!screenDc || !memoryDc)
    {
        Fail("cannot get the screen's device context");
        return false;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(screenDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr)
    {
        Fail("cannot make a %dx%d bitmap", width, height);
        return false;
    }
    {
        Selection selection(memoryDc.Get(), bitmap.Get());
        if (!selection.Ok() || !BitBlt(memoryDc.Get(), 0, 0, width, height, screenDc.Get(),
                                       picture->rect.left, picture->rect.top, SRCCOPY | CAPTUREBLT))
        {
            Fail("cannot copy the window from the screen");
            return false;
        }
        GdiFlush();
    }
    picture->stride = (width * 3 + 3) & ~3;
    const BYTE* first = static_cast<const BYTE*>(bits);
    picture->bits.assign(first, first + picture->stride * height);
    return true;
}

bool WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool WriteBmp(const std::string& path, const Picture& picture)
{
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = picture.Width();
    header.biHeight = picture.Height(); // positive: bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(picture.bits.size());
    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42; // "BM"
    fileHeader.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    fileHeader.bfSize = fileHeader.bfOffBits + header.biSizeImage;
    return WriteAll(file.Get(), &fileHeader, sizeof(fileHeader)) &&
           WriteAll(file.Get(), &header, sizeof(header)) &&
           WriteAll(file.Get(), picture.bits.data(), header.biSizeImage);
}

// Captures the window once it is drawn: not blank, and the same picture over
// several polls in a row.
bool Capture(const ChildProcess& child, HWND hwnd, const std::string& path)
{
    if (!Settle(hwnd))
    {
        Fail("the window does not answer messages");
        return false;
    }
    const int kSamePolls = 4;
    Picture previous;
    int same = 0;
    bool grabbed = true;
    const bool drawn = WaitFor(child, "the window to be drawn and stay still",
                               [&]
                               {
                                   Picture current;
                                   grabbed = Grab(hwnd, &current);
                                   if (!grabbed)
                                       return true;
                                   same = (current == previous) ? same + 1 : 0;
                                   previous = std::move(current);
                                   return same >= kSamePolls && !IsUniform(previous);
                               });
    if (!drawn || !grabbed)
        return false;
    if (!WriteBmp(path, previous))
    {
        Fail("cannot write %s (error %lu)", path.c_str(),
             static_cast<unsigned long>(GetLastError()));
        return false;
    }
    Step("captured %dx%d at (%ld,%ld) into %s", previous.Width(), previous.Height(),
         previous.rect.left, previous.rect.top, path.c_str());
    return true;
}

// Clicks a dialog's button the way the button itself reports a click. Posted,
// because the handler may run a modal loop that would block a sent message.
bool ClickButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr)
    {
        Fail("the window has no control %d", id);
        return false;
    }
    if (!IsWindowEnabled(button))
    {
        Fail("button %d is disabled", id);
        return false;
    }
    if (!PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(button)))
    {
        Fail("cannot post the click of button %d", id);
        return false;
    }
    return true;
}

bool IsRowSelected(HWND list, int row)
{
    LRESULT state = 0;
    return Query(list, LVM_GETITEMSTATE, row, LVIS_SELECTED, &state) &&
           (state & LVIS_SELECTED) != 0;
}

// The item structure lives in the list's process: a pointer of ours means
// nothing there.
bool SelectRow(const ChildProcess& child, HWND list, int row)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    RemoteMemory remote(child.Handle(), sizeof(item));
    if (remote.Get() == nullptr)
    {
        Fail("cannot allocate memory in orvistan.exe (error %lu)",
             static_cast<unsigned long>(GetLastError()));
        return false;
    }
    SIZE_T written = 0;
    if (!WriteProcessMemory(child.Handle(), remote.Get(), &item, sizeof(item), &written) ||
        written != sizeof(item))
    {
        Fail("cannot write into orvistan.exe (error %lu)",
             static_cast<unsigned long>(GetLastError()));
        return false;
    }
    LRESULT result = 0;
    if (!Query(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(remote.Get()), &result) ||
        !result)
    {
        Fail("the list does not select row %d", row);
        return false;
    }
    return true;
}

std::vector<int> SelectedRows(HWND list, int count)
{
    std::vector<int> rows;
    for (int row = 0; row < count; ++row)
    {
        if (IsRowSelected(list, row))
            rows.push_back(row);
    }
    return rows;
}

std::string Describe(const std::vector<int>& rows)
{
    if (rows.empty())
        return "none";
    std::string text;
    for (int row : rows)
    {
        if (!text.empty())
            text += ", ";
        text += std::to_string(row);
    }
    return text;
}

// An empty result when the program cannot be started.
ChildProcess Start(const std::string& program)
{
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info))
    {
        Fail("cannot start %s (error %lu)", program.c_str(),
             static_cast<unsigned long>(GetLastError()));
        return ChildProcess();
    }
    Step("started %s, process %lu", program.c_str(), static_cast<unsigned long>(info.dwProcessId));
    return ChildProcess(UniqueHandle(info.hProcess), UniqueHandle(info.hThread), info.dwProcessId);
}

bool WaitForExit(const ChildProcess& child)
{
    if (WaitForSingleObject(child.Handle(), kTimeoutMs) != WAIT_OBJECT_0)
    {
        Fail("timed out after %lu ms waiting for orvistan.exe to end",
             static_cast<unsigned long>(kTimeoutMs));
        return false;
    }
    const DWORD code = child.ExitCode();
    Step("orvistan.exe ended with exit code %lu", static_cast<unsigned long>(code));
    if (code != 0)
    {
        Fail("orvistan.exe ended with exit code %lu, not 0", static_cast<unsigned long>(code));
        return false;
    }
    return true;
}

// The selection dialog as it opens, in the language of the run: found as the
// dialog over the main one, since its caption is translated.
bool LanguageTour(const std::string& program, const std::string& outputDir,
                  const std::string& language)
{
    const ChildProcess child = Start(program);
    if (!child)
        return false;
    HWND main = nullptr;
    if (!WaitForDialog(child, kMainCaption, &main))
        return false;
    SetForegroundWindow(main);
    Step("clicking button %d", kShowPickerButton);
    if (!ClickButton(main, kShowPickerButton))
        return false;
    HWND picker = nullptr;
    if (!WaitForOtherDialog(child, main, &picker))
        return false;
    Step("selection dialog shown (%s)", language.c_str());
    if (!Capture(child, picker, outputDir + "\\picker-" + language + ".bmp"))
        return false;
    Step("closing the selection dialog with Cancel");
    if (!ClickButton(picker, IDCANCEL) || !WaitForClose(child, picker, "selection dialog"))
        return false;
    Step("closing the main dialog with its button %d", kMainCloseButton);
    if (!ClickButton(main, kMainCloseButton))
        return false;
    return WaitForExit(child);
}

bool Tour(const std::string& program, const std::string& outputDir)
{
    const std::string prefix = outputDir + "\\";
    const ChildProcess child = Start(program);
    if (!child)
        return false;

    HWND main = nullptr;
    if (!WaitForDialog(child, kMainCaption, &main))
        return false;
    Step("main dialog \"%s\" is shown", kMainCaption);
    SetForegroundWindow(main);
    if (!Capture(child, main, prefix + "main.bmp"))
        return false;

    Step("clicking button %d", kShowPickerButton);
    if (!ClickButton(main, kShowPickerButton))
        return false;
    HWND picker = nullptr;
    if (!WaitForDialog(child, kPickerCaption, &picker))
        return false;
    HWND list = GetDlgItem(picker, kCertificateList);
    LRESULT rowCount = 0;
    if (list == nullptr || !Query(list, LVM_GETITEMCOUNT, 0, 0, &rowCount))
    {
        Fail("the selection dialog has no list %d", kCertificateList);
        return false;
    }
    const int rows = static_cast<int>(rowCount);
    Step("selection dialog \"%s\" is shown with %d rows, selected: %s", kPickerCaption, rows,
         Describe(SelectedRows(list, rows)).c_str());
    if (rows < 2)
    {
        Fail("the list shows %d rows; the tour needs at least 2 (is the store seeded?)", rows);
        return false;
    }
    if (!Capture(child, picker, prefix + "picker.bmp"))
        return false;

    Step("selecting row 1 as well");
    if (!SelectRow(child, list, 1))
        return false;
    const std::vector<int> selected = SelectedRows(list, rows);
    Step("selected: %s", Describe(selected).c_str());
    if (selected.size() < 2)
    {
        Fail("the list keeps only one row selected: multiple selection is off");
        return false;
    }
    if (!Capture(child, picker, prefix + "picker-multi.bmp"))
        return false;

    Step("clicking View Certificate (%d)", kViewCertificateButton);
    if (!ClickButton(picker, kViewCertificateButton))
        return false;
    HWND viewer = nullptr;
    if (!WaitForDialog(child, kViewerCaption, &viewer))
        return false;
    Step("viewer \"%s\" is shown", kViewerCaption);
    if (!Capture(child, viewer, prefix + "viewer.bmp"))
        return false;

    Step("closing the viewer");
    if (!ClickButton(viewer, IDOK) || !WaitForClose(child, viewer, kViewerCaption))
        return false;
    Step("closing the selection dialog with OK");
    if (!ClickButton(picker, IDOK) || !WaitForClose(child, picker, kPickerCaption))
        return false;
    Step("closing the main dialog with its button %d", kMainCloseButton);
    if (!ClickButton(main, kMainCloseButton))
        return false;
    return WaitForExit(child);
}

// Input as a user's: the system delivers it to the window under the pointer
// or with the focus, in whatever process that is.
bool SendInputs(std::vector<INPUT>& inputs)
{
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
    {
        Fail("SendInput sent %u of %u events (error %lu)", sent,
             static_cast<unsigned>(inputs.size()), static_cast<unsigned long>(GetLastError()));
        return false;
    }
    Sleep(kInputPauseMs);
    return true;
}

INPUT MouseInput(POINT point, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 over the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = static_cast<LONG>((point.x * 65536L + width / 2) / width);
    input.mi.dy = static_cast<LONG>((point.y * 65536L + height / 2) / height);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return input;
}

bool MoveMouse(POINT point)
{
    std::vector<INPUT> inputs = {MouseInput(point, 0)};
    return SendInputs(inputs);
}

// A left click at a point of the screen.
bool ClickAt(POINT point)
{
    std::vector<INPUT> inputs = {MouseInput(point, 0), MouseInput(point, MOUSEEVENTF_LEFTDOWN),
                                 MouseInput(point, MOUSEEVENTF_LEFTUP)};
    return SendInputs(inputs);
}

POINT CentreOf(const RECT& rect)
{
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return point;
}

// Presses and releases the keys of lower-case letters and digits, one by one.
bool Type(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        const SHORT scan = VkKeyScanA(*c);
        if (scan == -1 || HIBYTE(scan) != 0)
        {
            Fail("no unshifted key types '%c'", *c);
            return false;
        }
        std::vector<INPUT> inputs(2);
        for (INPUT& input : inputs)
        {
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = LOBYTE(scan);
            input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(LOBYTE(scan), MAPVK_VK_TO_VSC));
        }
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        if (!SendInputs(inputs))
            return false;
    }
    return true;
}

// Drags with the left button from one point of the screen to another, in
// steps, as a hand does.
bool Drag(POINT from, POINT to)
{
    std::vector<INPUT> inputs = {MouseInput(from, 0), MouseInput(from, MOUSEEVENTF_LEFTDOWN)};
    if (!SendInputs(inputs))
        return false;
    const int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
    {
        POINT point = {from.x + (to.x - from.x) * step / kSteps,
                       from.y + (to.y - from.y) * step / kSteps};
        if (!MoveMouse(point))
            return false;
    }
    inputs = {MouseInput(to, MOUSEEVENTF_LEFTUP)};
    return SendInputs(inputs);
}

// Copies bytes to and from memory in the other process.
bool WriteRemote(const ChildProcess& child, void* address, const void* data, SIZE_T size)
{
    SIZE_T done = 0;
    return WriteProcessMemory(child.Handle(), address, data, size, &done) && done == size;
}

bool ReadRemote(const ChildProcess& child, const void* address, void* data, SIZE_T size)
{
    SIZE_T done = 0;
    return ReadProcessMemory(child.Handle(), address, data, size, &done) && done == size;
}

// A column of the list's header: its title and its format flags (the sort
// arrow among them). The structure and the title's buffer live in the list's
// process.
struct HeaderColumn
{
    std::string title;
    int format = 0;
};

bool ReadHeaderColumn(const ChildProcess& child, HWND header, int index, HeaderColumn* column)
{
    const SIZE_T kTitleSize = 128;
    RemoteMemory remote(child.Handle(), sizeof(HDITEMA) + kTitleSize);
    if (remote.Get() == nullptr)
    {
        Fail("cannot allocate memory in the chooser's process");
        return false;
    }
    char* remoteTitle = static_cast<char*>(remote.Get()) + sizeof(HDITEMA);
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = remoteTitle;
    item.cchTextMax = static_cast<int>(kTitleSize);
    char title[kTitleSize] = {};
    LRESULT result = 0;
    if (!WriteRemote(child, remote.Get(), &item, sizeof(item)) ||
        !Query(header, HDM_GETITEMA, index, reinterpret_cast<LPARAM>(remote.Get()), &result) ||
        !result || !ReadRemote(child, remote.Get(), &item, sizeof(item)) ||
        !ReadRemote(child, remoteTitle, title, kTitleSize))
    {
        Fail("cannot read column %d of the list's header", index);
        return false;
    }
    title[kTitleSize - 1] = '\0';
    column->title = title;
    column->format = item.fmt;
    return true;
}

// The column of the header titled `title`, or -1.
int FindHeaderColumn(const ChildProcess& child, HWND header, const char* title)
{
    LRESULT count = 0;
    if (!Query(header, HDM_GETITEMCOUNT, 0, 0, &count))
        return -1;
    for (int i = 0; i < static_cast<int>(count); ++i)
    {
        HeaderColumn column;
        if (!ReadHeaderColumn(child, header, i, &column))
            return -1;
        if (column.title == title)
            return i;
    }
    return -1;
}

// A header item's rectangle on the screen.
bool HeaderItemRect(const ChildProcess& child, HWND header, int index, RECT* rect)
{
    RemoteMemory remote(child.Handle(), sizeof(RECT));
    LRESULT result = 0;
    if (remote.Get() == nullptr ||
        !Query(header, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote.Get()), &result) ||
        !result || !ReadRemote(child, remote.Get(), rect, sizeof(RECT)))
    {
        Fail("cannot read the rectangle of column %d", index);
        return false;
    }
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return true;
}

// A control's text: GetWindowText of another process's window reads only the
// caption it was made with, never what an edit control holds now.
bool TextOf(HWND control, char* text, int size)
{
    text[0] = '\0';
    return Query(control, WM_GETTEXT, size, reinterpret_cast<LPARAM>(text));
}

int RowCount(HWND list)
{
    LRESULT rows = -1;
    Query(list, LVM_GETITEMCOUNT, 0, 0, &rows);
    return static_cast<int>(rows);
}

// Clears every row's selection, so that the next pictures show the list's own
// order and colours.
bool ClearSelection(const ChildProcess& child, HWND list)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    RemoteMemory remote(child.Handle(), sizeof(item));
    LRESULT result = 0;
    if (remote.Get() == nullptr || !WriteRemote(child, remote.Get(), &item, sizeof(item)) ||
        !Query(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(remote.Get()), &result) ||
        !result)
    {
        Fail("the list does not clear its selection");
        return false;
    }
    return true;
}

// Clicks a row's label as a user does: the list takes the focus and selects it.
bool ClickRow(const ChildProcess& child, HWND list, int row)
{
    RECT rect = {};
    rect.left = LVIR_LABEL;
    RemoteMemory remote(child.Handle(), sizeof(RECT));
    LRESULT result = 0;
    if (remote.Get() == nullptr || !WriteRemote(child, remote.Get(), &rect, sizeof(rect)) ||
        !Query(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.Get()), &result) ||
        !result || !ReadRemote(child, remote.Get(), &rect, sizeof(rect)))
    {
        Fail("cannot read the rectangle of row %d", row);
        return false;
    }
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    POINT point = {rect.left + 20, (rect.top + rect.bottom) / 2};
    Step("clicking row %d", row);
    if (!ClickAt(point))
        return false;
    return WaitFor(child, "the clicked row to be selected",
                   [&] { return IsRowSelected(list, row); });
}

// Clicks into the search box and types; the list narrows as the keys arrive.
bool Search(const ChildProcess& child, HWND picker, HWND list, int allRows)
{
    HWND search = GetDlgItem(picker, kSearchBox);
    RECT rect = {};
    if (search == nullptr || !GetWindowRect(search, &rect))
    {
        Fail("the chooser has no search box %d", kSearchBox);
        return false;
    }
    Step("clicking into the search box and typing \"%s\"", kSearchText);
    if (!ClickAt(CentreOf(rect)) ||
        !WaitFor(child, "the search box to have the focus",
                 [&]
                 {
                     GUITHREADINFO info = {};
                     info.cbSize = sizeof(info);
                     return GetGUIThreadInfo(GetWindowThreadProcessId(picker, nullptr), &info) &&
                            info.hwndFocus == search;
                 }) ||
        !Type(kSearchText))
        return false;
    char typed[64] = {};
    if (!WaitFor(child, "the search box to hold what was typed",
                 [&] {
                     return TextOf(search, typed, sizeof(typed)) &&
                            std::strcmp(typed, kSearchText) == 0;
                 }))
    {
        Fail("the search box holds \"%s\"", typed);
        return false;
    }
    const int rows = RowCount(list);
    Step("the list shows %d of %d rows", rows, allRows);
    if (rows <= 0 || rows >= allRows)
    {
        Fail("searching for \"%s\" left %d of %d rows", kSearchText, rows, allRows);
        return false;
    }
    return true;
}

// Empties the search box with Backspace, one key per letter, as a user would.
bool EmptySearch(const ChildProcess& child, HWND picker, HWND list, int allRows)
{
    HWND search = GetDlgItem(picker, kSearchBox);
    for (size_t i = 0; i < std::strlen(kSearchText); ++i)
    {
        std::vector<INPUT> inputs(2);
        for (INPUT& input : inputs)
        {
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = VK_BACK;
            input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(VK_BACK, MAPVK_VK_TO_VSC));
        }
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        if (!SendInputs(inputs))
            return false;
    }
    return WaitFor(child, "every row back after emptying the search box",
                   [&]
                   {
                       char left[64] = {};
                       return TextOf(search, left, sizeof(left)) && left[0] == '\0' &&
                              RowCount(list) == allRows;
                   });
}

// Two clicks on the Expiration title, apart by more than a double-click's
// time: ascending, then descending with the header's arrow pointing down.
bool SortByExpirationDescending(const ChildProcess& child, HWND list)
{
    LRESULT answer = 0;
    if (!Query(list, LVM_GETHEADER, 0, 0, &answer) || answer == 0)
    {
        Fail("the list has no header");
        return false;
    }
    HWND header = reinterpret_cast<HWND>(answer);
    const int column = FindHeaderColumn(child, header, kExpirationTitle);
    if (column < 0)
    {
        Fail("the header has no column \"%s\"", kExpirationTitle);
        return false;
    }
    for (int click = 0; click < 2; ++click)
    {
        RECT rect = {};
        if (!HeaderItemRect(child, header, column, &rect))
            return false;
        Step("clicking the title \"%s\" (column %d)", kExpirationTitle, column);
        if (!ClickAt(CentreOf(rect)))
            return false;
        const int wanted = click == 0 ? HDF_SORTUP : HDF_SORTDOWN;
        if (!WaitFor(child, click == 0 ? "the ascending arrow" : "the descending arrow",
                     [&]
                     {
                         HeaderColumn state;
                         return ReadHeaderColumn(child, header, column, &state) &&
                                (state.format & (HDF_SORTUP | HDF_SORTDOWN)) == wanted;
                     }))
            return false;
        Sleep(GetDoubleClickTime() + 100);
    }
    // The pointer off the title, so that the picture shows no hot tracking.
    RECT listRect = {};
    GetWindowRect(list, &listRect);
    POINT away = {listRect.left + 4, listRect.bottom - 4};
    return MoveMouse(away);
}

// Drags the chooser by its caption to the screen's top left corner, so that
// there is room to make it larger.
bool MoveToCorner(const ChildProcess& child, HWND picker)
{
    RECT before = {};
    if (!GetWindowRect(picker, &before))
        return false;
    const int kMargin = 8;
    if (before.left <= kMargin && before.top <= kMargin)
        return true;
    const int frame = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    const POINT from = {before.left + 60, before.top + frame + GetSystemMetrics(SM_CYCAPTION) / 2};
    const POINT to = {kMargin + 60, from.y - before.top + kMargin};
    Step("dragging the chooser by its caption from (%ld,%ld) to (%ld,%ld)", from.x, from.y, to.x,
         to.y);
    if (!Drag(from, to))
        return false;
    RECT after = {};
    return WaitFor(child, "the chooser to move to the top left corner",
                   [&]
                   {
                       GetWindowRect(picker, &after);
                       return after.left == kMargin && after.top == kMargin;
                   });
}

// Drags the size grip down and right; the dialog must grow by the drag.
bool Resize(const ChildProcess& child, HWND picker)
{
    if (!MoveToCorner(child, picker))
        return false;
    HWND grip = GetDlgItem(picker, kSizeGrip);
    RECT gripRect = {};
    RECT before = {};
    if (grip == nullptr || !IsWindowVisible(grip) || !GetWindowRect(grip, &gripRect) ||
        !GetWindowRect(picker, &before))
    {
        Fail("the chooser shows no size grip %d", kSizeGrip);
        return false;
    }
    // As much as the screen has room for, up to the tour's growth.
    const int kMargin = 8;
    const LONG growX =
        std::min<LONG>(kGrowX, GetSystemMetrics(SM_CXSCREEN) - kMargin - before.right);
    const LONG growY =
        std::min<LONG>(kGrowY, GetSystemMetrics(SM_CYSCREEN) - kMargin - before.bottom);
    if (growX < kGrowX / 4 || growY < kGrowY / 4)
    {
        Fail("the screen leaves no room to make the chooser larger");
        return false;
    }
    const POINT from = CentreOf(gripRect);
    const POINT to = {from.x + growX, from.y + growY};
    Step("dragging the size grip from (%ld,%ld) to (%ld,%ld)", from.x, from.y, to.x, to.y);
    if (!Drag(from, to))
        return false;
    RECT after = {};
    if (!WaitFor(child, "the chooser to grow",
                 [&]
                 {
                     GetWindowRect(picker, &after);
                     // Within a pixel or two: the sizing loop rounds the pointer's way.
                     const LONG grownX = (after.right - after.left) - (before.right - before.left);
                     const LONG grownY = (after.bottom - after.top) - (before.bottom - before.top);
                     return std::abs(grownX - growX) <= 2 && std::abs(grownY - growY) <= 2;
                 }))
    {
        Fail("the chooser is %ldx%ld, was %ldx%ld", after.right - after.left,
             after.bottom - after.top, before.right - before.left, before.bottom - before.top);
        return false;
    }
    Step("the chooser is now %ldx%ld", after.right - after.left, after.bottom - after.top);
    // The pointer off the grip and the window, out of the picture.
    POINT away = {std::min<LONG>(after.right + 20, GetSystemMetrics(SM_CXSCREEN) - 1),
                  std::min<LONG>(after.bottom + 20, GetSystemMetrics(SM_CYSCREEN) - 1)};
    return MoveMouse(away);
}

bool TourChooser(const std::string& program, const std::string& outputDir, const std::string& name)
{
    const std::string prefix = outputDir + "\\" + name;
    const ChildProcess child = Start(program);
    if (!child)
        return false;
    HWND picker = nullptr;
    if (!WaitForDialog(child, kPickerCaption, &picker))
        return false;
    SetForegroundWindow(picker);
    HWND list = GetDlgItem(picker, kCertificateList);
    LRESULT rows = 0;
    if (list == nullptr || !Query(list, LVM_GETITEMCOUNT, 0, 0, &rows))
    {
        Fail("the chooser has no list %d", kCertificateList);
        return false;
    }
    Step("chooser \"%s\" is shown with %d rows", kPickerCaption, static_cast<int>(rows));
    if (!Capture(child, picker, prefix + ".bmp"))
        return false;
    Step("selecting every row");
    if (!SelectRow(child, list, -1) || !Capture(child, picker, prefix + "-selected.bmp"))
        return false;
    const int allRows = static_cast<int>(rows);
    if (!ClearSelection(child, list) || !Search(child, picker, list, allRows) ||
        !Capture(child, picker, prefix + "-searched.bmp"))
        return false;
    Step("emptying the search box");
    if (!EmptySearch(child, picker, list, allRows) || !SortByExpirationDescending(child, list) ||
        !Capture(child, picker, prefix + "-sorted.bmp"))
        return false;
    if (!ClickRow(child, list, 0) || !Resize(child, picker) ||
        !Capture(child, picker, prefix + "-resized.bmp"))
        return false;
    Step("closing the chooser with Cancel");
    if (!ClickButton(picker, IDCANCEL) || !WaitForClose(child, picker, kPickerCaption))
        return false;
    if (WaitForSingleObject(child.Handle(), kTimeoutMs) != WAIT_OBJECT_0)
    {
        Fail("timed out waiting for the chooser's program to end");
        return false;
    }
    return child.ExitCode() == 0;
}

void WriteResult(const std::string& outputDir, int code, const char* name = "tour-result.txt")
{
    const std::string path = outputDir + "\\" + name;
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string text = std::to_string(code) + "\n";
    if (!file || !WriteAll(file.Get(), text.data(), static_cast<DWORD>(text.size())))
        Fail("cannot write %s", path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--chooser") == 0)
    {
        const int code = TourChooser(argv[2], argv[3], argv[4]) ? 0 : 1;
        if (code == 0)
            Step("done");
        WriteResult(argv[3], code, ("tour-result-" + std::string(argv[4]) + ".txt").c_str());
        return code;
    }
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: tour.exe ORVISTAN_EXE OUTPUT_DIR [LANGUAGE]\n"
                             "       tour.exe --chooser CHOOSER_DEMO_EXE OUTPUT_DIR NAME\n");
        return 2;
    }
    const bool done = argc == 4 ? LanguageTour(argv[1], argv[2], argv[3]) : Tour(argv[1], argv[2]);
    const int code = done ? 0 : 1;
    if (code == 0)
        Step("done");
    WriteResult(argv[2], code);
    return code;
}
