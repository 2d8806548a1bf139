/*
 * Drives the toolkit by hand for tests that run no main loop. Everything rests on pumpEvents:
 * waitUntil repeats it between checks of a condition, and showAndSettle uses both to watch a
 * panel's size. The window manager wait sleeps without pumping and runs before the frame is shown.
 */
#include "guiSupport.h"

#include <cstdlib>

#include <sys/wait.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/time.h>
#include <wx/utils.h>

void pumpEvents(int ms)
{
    wxLongLong end = wxGetLocalTimeMillis() + ms;
    // The body runs at least once, so even 0 ms handles what is already queued.
    do {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    } while (wxGetLocalTimeMillis() < end);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
    while (!done()) {
        if (wxGetLocalTimeMillis() >= end)
            return done();
        pumpEvents(10);
    }
    return true;
}

namespace {

const int SIZE_CHECK_MS = 50;
const int STEADY_CHECKS = 6;  // the panel's size unchanged this many checks in a row
const int SETTLE_TIMEOUT_MS = 10000;
const int MANAGER_ATTEMPTS = 50;
const int MANAGER_RETRY_MS = 100;

}  // namespace

void waitForWindowManager()
{
    static bool waited = false;
    if (waited)
        return;
    waited = true;
    for (int attempt = 0; attempt < MANAGER_ATTEMPTS; ++attempt) {
        const int status = std::system("wmctrl -m >/dev/null 2>&1");
        // Exit code 127 means the shell found no wmctrl; other failures are retried for about 5
        // seconds.
        if (status == 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
            return;
        wxMilliSleep(MANAGER_RETRY_MS);
    }
}

void showAndSettle(wxFrame* frame, wxWindow* panel)
{
    waitForWindowManager();
    frame->Show();
    wxSize last;
    int steady = 0;
    waitUntil(
        [panel, &last, &steady] {
            pumpEvents(SIZE_CHECK_MS);
            const wxSize size = panel->GetClientSize();
            steady = (size == last && size.x > 0 && size.y > 0) ? steady + 1 : 0;
            last = size;
            return steady >= STEADY_CHECKS;
        },
        SETTLE_TIMEOUT_MS);
}
