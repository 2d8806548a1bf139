// Mouse and keyboard dispatch, painting and eraser tools, and the measurement
// wrappers of the view state.
//
// Until the tools are built, the handlers only let the toolkit's own handling
// run and the tool operations change nothing; the operations the view set-up
// needs (noise threshold, measurement grid, volume size) already work.
#include "orvoInteractions.h"

#include <cmath>

#include "orvoControlVolume.h"
#include "wxGLVolumeRender.h"

// ---------------------------------------------------------------------------
// Mouse and keyboard
// ---------------------------------------------------------------------------

void Interactions::MouseDown(wxMouseEvent& e, wxGLCanvas*, int)
{
    e.Skip(true);
}

void Interactions::MouseMoved(wxMouseEvent& e, wxGLCanvas*, int)
{
    e.Skip(true);
}

void Interactions::MouseUp(wxMouseEvent& e, wxGLCanvas*, int)
{
    e.Skip(true);
}

void Interactions::MouseWheelMoved(wxMouseEvent& e, wxGLCanvas*, int)
{
    e.Skip(true);
}

void Interactions::KeyPressed(wxKeyEvent& e, wxGLCanvas*, int)
{
    e.Skip(true);
}

void Interactions::KeyReleased(wxKeyEvent& e, wxGLCanvas*, int)
{
    e.Skip(true);
}

// ---------------------------------------------------------------------------
// Painting, eraser, noise threshold
// ---------------------------------------------------------------------------

void Interactions::LoadInteractionVolume(DCMDataType* VolumeData)
{
    for (int i = 0; i < 3; ++i)
        vSize[i] = VolumeData->dim[i];
    volumeArrayLength = static_cast<size_t>(vSize[0]) * vSize[1] * vSize[2];
}

void Interactions::ResetInteractionsBuffers() {}

void Interactions::RestoreVolumeData(DCMDataType*) {}

void Interactions::setNoiseThreshold(UINT32 value)
{
    noiseThreshold = value;
    // Fraction of the largest stored value, as the shaders compare it with
    // full-scale texture values.
    const double top = std::ldexp(1.0, data->bits_stored) - 1.0;
    floatParams.noise_threshold = top > 0.0 ? static_cast<float>(value / top) : 0.f;
    RefreshCanvas(VOLUME3D);
}

// ---------------------------------------------------------------------------
// Measurements
// ---------------------------------------------------------------------------

void Interactions::addPOR() {}

void Interactions::addPOI() {}

void Interactions::addLINE() {}

void Interactions::removeTreePoint() {}

void Interactions::TreeClick(wxTreeEvent& event)
{
    event.Skip();
}

void Interactions::setMeasurementsGrid(wxGrid* grid)
{
    if (ControlVolume* cv = controlVolumeOf3D())
        cv->setMeasurementsGrid(grid);
}
