/*
 * Runs test steps from a thread timer, at most one per tick, while some modal loop dispatches
 * messages. A timer callback gets no context pointer, so the constructor files the state in a
 * registry under the timer's id and OnTick looks it up there. Once the time limit passes, ticks
 * close windows instead of running steps. Stop, reached from Cancel, the destructor and move
 * assignment, kills the timer, removes the registry entry and then frees the state. The free
 * functions find windows and post input for steps to use.
 */
#include "ModalDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace pellavin::test
{

// Held on the heap so that the registry's pointer stays valid when the ModalSchedule that owns it
// is moved.
struct ModalSchedule::State
{
    std::vector<ModalStep> steps;
    std::size_t next = 0; // index of the step to run
    DWORD started = 0;
    DWORD timeoutMs = 0;
    // Stays 0 when no timer was started, which tells Stop that there is nothing to kill or
    // unregister.
    UINT_PTR timer = 0;
    bool running = false; // a step is on the stack: ticks of nested loops skip it
    bool timedOut = false;
    int closeAttempts = 0;

    bool Finished() const { return next == steps.size(); }
};

namespace
{

// After this many forced-close ticks the schedule gives up and leaves the rest
// to the test's time limit.
constexpr int kMaxCloseAttempts = 500;
// Ticks of WM_CLOSE before harder means.
constexpr int kPoliteCloseAttempts = 10;

// Timer id -> state. Tests run on one thread, and so do thread timers.
std::map<UINT_PTR, ModalSchedule::State*>& Registry()
{
    static std::map<UINT_PTR, ModalSchedule::State*> registry;
    return registry;
}

bool HasClass(HWND window, const char* className)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, className) == 0;
}

// Attempts 1 to 10 post WM_CLOSE to visible windows; from attempt 11 dialogs are ended and other
// windows destroyed, hidden ones included. The handles are collected before the loop, so
// destroying a window does not disturb the enumeration, and one that has died meanwhile counts as
// not enabled and is skipped.
void ForceClose(int attempt)
{
    for (HWND window : ThreadTopLevelWindows())
    {
        // Owners of a modal window are disabled; input-method windows are the system's.
        if (!IsWindowEnabled(window) || HasClass(window, "IME") || HasClass(window, "MSCTFIME UI"))
            continue;
        if (attempt <= kPoliteCloseAttempts)
        {
            if (IsWindowVisible(window))
                PostMessageA(window, WM_CLOSE, 0, 0);
        }
        else if (HasClass(window, "#32770"))
            EndDialog(window, IDCANCEL);
        else
            DestroyWindow(window);
    }
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    auto found = Registry().find(timer);
    // KillTimer does not remove a WM_TIMER already posted, so a tick may arrive after Stop. The
    // lookup keeps it from touching freed state.
    if (found == Registry().end())
    {
        KillTimer(nullptr, timer);
        return;
    }
    ModalSchedule::State& state = *found->second;
    // This comes before the time limit, so the limit is not checked either while a step is on the
    // stack.
    if (state.running)
        return;
    if (state.Finished())
    {
        KillTimer(nullptr, timer);
        return;
    }
    // Unsigned subtraction survives the wrap of GetTickCount: from 0xFFFFFF00 to 0x00000100 is
    // 0x200, or 512 ms.
    if (!state.timedOut && GetTickCount() - state.started > state.timeoutMs)
    {
        // Set once and never cleared, so the failure is reported a single time and no further step
        // runs.
        state.timedOut = true;
        ADD_FAILURE() << "modal steps not done within " << state.timeoutMs << " ms: step "
                      << state.next + 1 << " of " << state.steps.size() << " never succeeded";
    }
    if (state.timedOut)
    {
        ForceClose(++state.closeAttempts);
        if (state.closeAttempts >= kMaxCloseAttempts)
            KillTimer(nullptr, timer);
        return;
    }
    state.running = true;
    // A step that returns false is called again at the next tick, so it must tolerate being
    // repeated until it succeeds.
    const bool done = state.steps[state.next]();
    state.running = false;
    // The index moves only when the step is done. After the last one the timer stops, but the
    // registry entry stays until Stop.
    if (done && ++state.next == state.steps.size())
        KillTimer(nullptr, timer);
}

struct WindowSearch
{
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    char name[256] = {};
    if (search->className)
    {
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, search->className) != 0)
            return TRUE;
    }
    search->found.push_back(window);
    return TRUE;
}

} // namespace

ModalSchedule::ModalSchedule(std::vector<ModalStep> steps, UINT periodMs, DWORD timeoutMs)
    : m_state(std::make_unique<State>())
{
    m_state->steps = std::move(steps);
    // The time limit counts from construction, not from the start of the modal loop.
    m_state->started = GetTickCount();
    m_state->timeoutMs = timeoutMs;
    if (m_state->Finished())
        return;
    // Without a window the id passed in is ignored, and the system returns a new one that becomes
    // the registry key.
    m_state->timer = SetTimer(nullptr, 0, periodMs, OnTick);
    if (!m_state->timer)
    {
        ADD_FAILURE() << "SetTimer failed, error " << GetLastError();
        return;
    }
    // No tick can come before this entry exists, because the callback runs only when the thread
    // dispatches messages.
    Registry()[m_state->timer] = m_state.get();
}

ModalSchedule::~ModalSchedule()
{
    Stop(true);
}

ModalSchedule::ModalSchedule(ModalSchedule&& other) noexcept : m_state(std::move(other.m_state)) {}

ModalSchedule& ModalSchedule::operator=(ModalSchedule&& other) noexcept
{
    if (this != &other)
    {
        // Undone steps of the schedule being replaced fail the test, as if it had been destroyed.
        // The self-assignment check keeps this call from freeing the state about to be moved.
        Stop(true);
        m_state = std::move(other.m_state);
    }
    return *this;
}

// False without a state, so also after Cancel, even if all steps had been done.
bool ModalSchedule::Finished() const
{
    return m_state && m_state->Finished();
}

bool ModalSchedule::TimedOut() const
{
    return m_state && m_state->timedOut;
}

void ModalSchedule::Cancel()
{
    Stop(false);
}

void ModalSchedule::Stop(bool reportUndone)
{
    if (!m_state)
        return;
    if (m_state->timer)
    {
        KillTimer(nullptr, m_state->timer);
        Registry().erase(m_state->timer);
    }
    // A timed-out schedule has already failed the test, so it is not reported again.
    if (reportUndone && !m_state->Finished() && !m_state->timedOut)
        ADD_FAILURE() << "the modal loop ended with step " << m_state->next + 1 << " of "
                      << m_state->steps.size() << " undone";
    m_state.reset();
}

ModalSchedule ScheduleOnModalLoop(ModalStep step, UINT periodMs, DWORD timeoutMs)
{
    std::vector<ModalStep> steps;
    steps.push_back(std::move(step));
    return ModalSchedule(std::move(steps), periodMs, timeoutMs);
}

ModalSchedule ScheduleOnModalLoop(std::vector<ModalStep> steps, UINT periodMs, DWORD timeoutMs)
{
    return ModalSchedule(std::move(steps), periodMs, timeoutMs);
}

std::vector<HWND> ThreadTopLevelWindows(const char* className)
{
    WindowSearch search = {className, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindTopLevel(const char* className, HWND owner)
{
    for (HWND window : ThreadTopLevelWindows(className))
    {
        if (GetWindow(window, GW_OWNER) == owner)
            return window;
    }
    return nullptr;
}

HWND FindDialogByCaption(const char* caption)
{
    for (HWND window : ThreadTopLevelWindows("#32770"))
    {
        if (WindowText(window) == caption)
            return window;
    }
    return nullptr;
}

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // The length from GetWindowTextLengthA may be too large, so the number of characters copied
    // decides; the extra one is for the terminator.
    const int copied = GetWindowTextA(window, &text[0], length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

bool ClickButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button))
        return false;
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != FALSE;
}

bool PressKey(HWND window, UINT virtualKey)
{
    if (!window)
        window = GetFocus();
    if (!window)
        return false;
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    // Repeat count 1 and the scan code; a release also sets the previous-state
    // and transition bits.
    const LPARAM down = static_cast<LPARAM>(1u | (scan << 16));
    // For Esc, scan code 1, the press carries 0x00010001 and the release 0xC0010001.
    const LPARAM up = static_cast<LPARAM>(0xC0000001u | (scan << 16));
    return PostMessageA(window, WM_KEYDOWN, virtualKey, down) &&
           PostMessageA(window, WM_KEYUP, virtualKey, up);
}

bool CloseWithSysCommand(HWND window)
{
    return PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
}

} // namespace pellavin::test
