// Mouse, wheel and key events built in the test and sent through a window's
// own event handler, so they reach the same event tables and connections that
// the toolkit's events reach.
#ifndef ORVO_TEST_SYNTHETIC_EVENTS_H
#define ORVO_TEST_SYNTHETIC_EVENTS_H

#include <cmath>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/event.h>
#include <wx/slider.h>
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

// A click of a button as the toolkit reports it.
inline void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// A click of a check box that leaves it `on`: the box takes its new state
// first, then reports it.
inline void tick(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// A choice of entry `selection`: the control takes it, then reports it.
inline void choose(wxChoice* control, int selection)
{
    control->SetSelection(selection);
    wxCommandEvent event(wxEVT_CHOICE, control->GetId());
    event.SetEventObject(control);
    event.SetInt(selection);
    control->GetEventHandler()->ProcessEvent(event);
}

// A scroll event of `type` at `position` from a slider or scroll bar.
inline void scroll(wxWindow* control, wxEventType type, int position)
{
    wxScrollEvent event(type, control->GetId(), position, wxHORIZONTAL);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// The end of a slider drag at `position`: the slider moves, then reports it.
inline void dragSliderTo(wxSlider* slider, int position)
{
    slider->SetValue(position);
    scroll(slider, wxEVT_SCROLL_CHANGED, slider->GetValue());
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
