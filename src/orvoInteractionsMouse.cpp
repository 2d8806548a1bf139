// Mouse and keyboard dispatch of the view state.
#include "orvoInteractions.h"

#include <cmath>

#include "orvoControlVolume.h"
#include "wxGLVolumeRender.h"

// ---------------------------------------------------------------------------
// Mouse and keyboard
// ---------------------------------------------------------------------------

void Interactions::MouseDown(wxMouseEvent& e, wxGLCanvas*, int)
{
    // Without the skip, wxWidgets would treat the press as fully handled and withhold its default
    // processing, such as giving the clicked window keyboard focus.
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
    // For a key-down event, the skip is also what lets wxWidgets go on to generate the matching
    // character event.
    e.Skip(true);
}

void Interactions::KeyReleased(wxKeyEvent& e, wxGLCanvas*, int)
{
    e.Skip(true);
}
