// Mouse, wheel and key events built in the test and sent through a window's
// own event handler, so they reach the same event tables and connections that
// the toolkit's events reach.
#ifndef ORVO_TEST_SYNTHETIC_EVENTS_H
#define ORVO_TEST_SYNTHETIC_EVENTS_H

#include <cmath>
#include <vector>

#include <wx/event.h>
#include <wx/window.h>

namespace synthetic {

// Buttons held during the event (a bit set).
enum Held { NO_BUTTON = 0, LEFT = 1, MIDDLE = 2, RIGHT = 4 };

// Sends one mouse event of `type` at window pixel (x, y) of `window`, with the
// buttons `held` and the keys `modifiers` (wxMOD_SHIFT, wxMOD_CONTROL) down
// while it happens. Returns whether a handler skipped it.
inline bool sendMouse(wxWindow* window, wxEventType type, int x, int y, int held = NO_BUTTON,
                      int wheelRotation = 0, int modifiers = wxMOD_NONE)
{
    wxMouseEvent event(type);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = (held & LEFT) != 0;
    event.m_middleDown = (held & MIDDLE) != 0;
    event.m_rightDown = (held & RIGHT) != 0;
    event.m_wheelRotation = wheelRotation;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    window->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

// Sends one key event of `type` (key down or up) for `keyCode` to `window`.
inline void sendKey(wxWindow* window, wxEventType type, int keyCode)
{
    wxKeyEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_keyCode = keyCode;
    window->GetEventHandler()->ProcessEvent(event);
}

// Window pixels of a closed circle about one pixel apart, as a stroke around
// an area passes them.
inline std::vector<wxPoint> circlePoints(int cx, int cy, int radius)
{
    std::vector<wxPoint> points;
    const int steps = static_cast<int>(std::ceil(2 * M_PI * radius * 2)) + 8;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const wxPoint p(static_cast<int>(std::lround(cx + radius * std::cos(a))),
                        static_cast<int>(std::lround(cy + radius * std::sin(a))));
        if (points.empty() || points.back() != p)
            points.push_back(p);
    }
    return points;
}

}  // namespace synthetic

#endif
