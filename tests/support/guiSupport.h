// Helpers for tests that run real windows under a virtual X server.
#ifndef ORVO_GUI_SUPPORT_H
#define ORVO_GUI_SUPPORT_H

#include <functional>

class wxFrame;
class wxWindow;

// Processes pending events (paints, sizes, posted events) for about `ms` milliseconds.
void pumpEvents(int ms = 50);

// Destroys a window a test (or a suite) used, lets the toolkit finish with
// it, and clears the pointer.
template <class Window>
void destroyWindow(Window*& window)
{
    window->Destroy();
    pumpEvents();
    window = nullptr;
}

// Processes events until `done` answers true or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Waits, once per process, until the X server's window manager answers, so
// that it does not take a shown frame over (unmap, reframe, resize it) in the
// middle of a test. Without wmctrl there is nothing to ask and nothing to wait for.
void waitForWindowManager();

// Shows `frame` and waits until `panel` (one that the window manager's
// take-over resizes) has kept one non-empty size for a while. A volume
// imported before that gets views and an editor laid out at a passing size.
void showAndSettle(wxFrame* frame, wxWindow* panel);

#endif
