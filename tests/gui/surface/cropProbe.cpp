/*
 * Plays user input into the window by handing synthetic events to the widgets' own handlers, which
 * run before the call returns. The free functions then read the outcome from controlVolume, which
 * holds four interleaved bytes per voxel, x running fastest, then y, then z.
 */
#include "cropProbe.h"

#include <cmath>
#include <utility>

std::string CropProbe::enabledControls() const
{
    const std::pair<const char*, wxWindow*> controls[] = {
        {"Reset", resetButton()},      {"Paint", paintButton()},         {"Crop", cropButton()},
        {"depth label", depthLabel()}, {"depth slider", depthSlider()}, {"depth field", depthField()},
    };
    std::string names;
    for (const auto& [name, control] : controls)
        if (control->IsEnabled())
            names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

void CropProbe::moveDepthSlider(int value)
{
    // SetValue moves the slider without emitting a scroll event, so the handler runs only through
    // the event sent below.
    m_sliderCurvilinearReformattingDepth->SetValue(value);
    wxScrollEvent event(wxEVT_SCROLL_CHANGED, wxID_CurvilinearReformattingDepth, value, wxHORIZONTAL);
    event.SetEventObject(m_sliderCurvilinearReformattingDepth);
    m_sliderCurvilinearReformattingDepth->GetEventHandler()->ProcessEvent(event);
}

namespace {

void sendMouse(wxWindow* canvas, wxEventType type, const wxPoint& at, bool rightDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetId(canvas->GetId());
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_rightDown = rightDown;
    canvas->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

void CropProbe::rightStroke(const std::vector<wxPoint>& points)
{
    if (points.empty())
        return;
    wxWindow* canvas3D = canvas(VOLUME3D);
    sendMouse(canvas3D, wxEVT_RIGHT_DOWN, points.front(), true);
    // The first point is sent again as a motion, so even a one-point stroke has a move between
    // press and release.
    for (const wxPoint& p : points)
        sendMouse(canvas3D, wxEVT_MOTION, p, true);
    sendMouse(canvas3D, wxEVT_RIGHT_UP, points.back(), false);
}

size_t countMarks(const DCMDataType* data, int channel, UINT8 value)
{
    const size_t voxels = static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2];
    size_t n = 0;
    for (size_t i = 0; i < voxels; ++i)
        n += data->controlVolume[4 * i + channel] == value;
    return n;
}

size_t countNonZeroMarks(const DCMDataType* data, int channel)
{
    const size_t voxels = static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2];
    return voxels - countMarks(data, channel, 0);
}

UINT8 markAt(const DCMDataType* data, unsigned x, unsigned y, unsigned z, int channel)
{
    // With dim 64 x 64 x 48, voxel (1, 2, 3) in channel 1 is byte 4 * (1 + (2 + 3 * 64) * 64) + 1
    // = 49669.
    return data->controlVolume[4 * (x + (y + static_cast<size_t>(z) * data->dim[1]) * data->dim[0]) + channel];
}
