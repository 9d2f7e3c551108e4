// Drives modal windows from inside their own loops, for tests that call
// DoModal, DialogBox or MessageBox and must neither wait for a person nor hang.
//
// A thread timer (SetTimer with no window) fires from any message loop of the
// thread: a dialog's, a message box's, the certificate viewer's. Each tick runs
// the current step; a step returns true when it is done, and the next step
// starts at a later tick. A step should post rather than send whatever opens a
// further modal loop (ClickButton posts), so that the tick returns at once.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellavin::test
{

using ModalStep = std::function<bool()>;

// Steps waiting for a modal loop. If they are not all done within the timeout,
// the test fails and the schedule keeps closing the thread's enabled top-level
// windows (WM_CLOSE, later EndDialog or DestroyWindow) so that the loop under
// test ends. Destroying it stops the timer, and fails the test if steps were
// left undone, unless Cancel() came first.
class ModalSchedule
{
public:
    ModalSchedule() = default;
    ModalSchedule(std::vector<ModalStep> steps, UINT periodMs, DWORD timeoutMs);
    ~ModalSchedule();

    ModalSchedule(ModalSchedule&& other) noexcept;
    ModalSchedule& operator=(ModalSchedule&& other) noexcept;
    ModalSchedule(const ModalSchedule&) = delete;
    ModalSchedule& operator=(const ModalSchedule&) = delete;

    bool Finished() const;
    bool TimedOut() const;
    // Stops the timer without a failure for undone steps.
    void Cancel();

    struct State; // public for the timer callback only

private:
    void Stop(bool reportUndone);

    std::unique_ptr<State> m_state; // owned; the timer's registry only points at it
};

ModalSchedule ScheduleOnModalLoop(ModalStep step, UINT periodMs = 20, DWORD timeoutMs = 15000);
ModalSchedule ScheduleOnModalLoop(std::vector<ModalStep> steps, UINT periodMs = 20,
                                  DWORD timeoutMs = 15000);

// This thread's top-level windows, of the class if one is given.
std::vector<HWND> ThreadTopLevelWindows(const char* className = nullptr);

// This thread's first top-level window of the class whose owner is exactly
// `owner` (null: an unowned window), or null.
HWND FindTopLevel(const char* className, HWND owner);

// This thread's first dialog (class "#32770") with that caption, or null.
HWND FindDialogByCaption(const char* caption);

// GetWindowTextA.
std::string WindowText(HWND window);

// Posts the WM_COMMAND/BN_CLICKED that a click on the button sends. Like a
// person, it can click only a button that exists, is visible and is enabled:
// otherwise nothing is posted and the result is false.
bool ClickButton(HWND dialog, int id);

// Posts a key press (WM_KEYDOWN, WM_KEYUP) to the window, or to the focus when
// the window is null; the modal loop's dialog keyboard handling then turns
// Esc into IDCANCEL and Enter into the default button.
bool PressKey(HWND window, UINT virtualKey);

// Posts WM_SYSCOMMAND/SC_CLOSE, as the system menu's Close does.
bool CloseWithSysCommand(HWND window);

} // namespace pellavin::test
