// Painting, eraser and noise threshold of the view state.
#include "orvoInteractions.h"

#include <cmath>

#include "orvoControlVolume.h"
#include "wxGLVolumeRender.h"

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
// Mouse branches of the painting and eraser modes
// ---------------------------------------------------------------------------

void Interactions::paintingMouseDown(wxMouseEvent&) {}

void Interactions::paintingMouseMoved(wxMouseEvent&) {}

void Interactions::paintingMouseUp(wxMouseEvent&) {}

void Interactions::eraserMouseDown(wxMouseEvent&) {}

void Interactions::eraserMouseMoved(wxMouseEvent&) {}

void Interactions::eraserMouseUp(wxMouseEvent&) {}
