#include "guiSupport.h"

#include <wx/app.h>
#include <wx/time.h>
#include <wx/utils.h>

void pumpEvents(int ms)
{
    wxLongLong end = wxGetLocalTimeMillis() + ms;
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
