// Measurement wrappers of the view state: they act on the 3D canvas's control volume.
#include "orvoInteractions.h"

#include <cmath>

#include "orvoControlVolume.h"
#include "wxGLVolumeRender.h"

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

// ---------------------------------------------------------------------------
// Mouse branch of the measuring mode
// ---------------------------------------------------------------------------

void Interactions::measuringMouseDown(wxMouseEvent&) {}

void Interactions::measuringMouseMoved(wxMouseEvent&) {}
