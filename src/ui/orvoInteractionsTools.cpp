// Painting, eraser and noise threshold of the view state.
//
// Both tools work with the right button over the 3D view. The mouse dispatch
// calls the branches below after its own steps: the press after the crosshair
// step, every motion after the navigation (in place of its refresh), the
// release on its own. Positions are window pixels of the 3D canvas, origin top
// left; picked points are texture coordinates (0..1 per axis).
#include "orvoInteractions.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <wx/msgdlg.h>
#include <wx/pen.h>

#include "orvoControlVolume.h"
#include "orvoNoiseThreshold.h"
#include "orvoSpaces.h"
#include "orvoVolume.h"
#include "wxGLVolumeRender.h"

namespace {

// The painting trail: opaque cyan, 10 pixels wide.
const int PAINT_PEN_WIDTH = 10;
const wxColour PAINT_PEN_COLOUR(0, 255, 255, 255);

}  // namespace

// ---------------------------------------------------------------------------
// Painting buffers, image texture, noise threshold
// ---------------------------------------------------------------------------

void Interactions::LoadInteractionVolume(DCMDataType* VolumeData)
{
    for (int i = 0; i < 3; ++i)
        vSize[i] = VolumeData->dim[i];
    volumeArrayLength = static_cast<size_t>(vSize[0]) * vSize[1] * vSize[2];
}

// All three grids start zeroed: the surface code clears interGrid3D and
// vertexGrid again before filling them, but nothing may ever read bytes that
// were never written.
void Interactions::ResetInteractionsBuffers()
{
    windowSize[0] = static_cast<unsigned>(std::max(0, viewport[VOLUME3D][2]));
    windowSize[1] = static_cast<unsigned>(std::max(0, viewport[VOLUME3D][3]));
    const size_t pixels = static_cast<size_t>(windowSize[0]) * windowSize[1];

    delete[] interGrid;
    delete[] interGrid3D;
    delete[] vertexGrid;
    interGrid = new unsigned char[pixels]();
    interGrid3D = new unsigned short[6 * pixels]();
    vertexGrid = new VertexID[4 * pixels]();

    releaseMesh();
    mesh = new Mesh();
    slice_depth = 0.f;
    vertexDepths.clear();
    deepestCode = 0;
    surfaceStatus = SURFACE_NONE;
    hasStrokeView = false;
    samplePicks.clear();
    samplePicked.clear();
}

// The image texture is sent again from the record the 3D canvas was built
// with, which is the one this view state works on.
void Interactions::RestoreVolumeData(DCMDataType*)
{
    if (canvas3D && canvas3D->getVolume())
        canvas3D->getVolume()->LoadImageVolume();
    RefreshCanvas(VOLUME3D);
}

void Interactions::setNoiseThreshold(UINT32 value)
{
    noiseThreshold = value;
    // Fraction of the slider's range, as the shaders compare it with
    // full-scale texture values.
    const double top = largestNoiseThreshold(data->bits_stored);
    floatParams.noise_threshold = top > 0.0 ? static_cast<float>(std::min(value / top, 1.0)) : 0.f;
    RefreshCanvas(VOLUME3D);
}

const unsigned char* Interactions::getPaintingGrid() const
{
    return interGrid;
}

void Interactions::getPaintingGridSize(unsigned* width, unsigned* height) const
{
    *width = windowSize[0];
    *height = windowSize[1];
}

// ---------------------------------------------------------------------------
// Painting stroke
// ---------------------------------------------------------------------------

// Opens the stroke: a drawing context on the 3D canvas that lives until the
// release. A 3D view resized since the Paint command no longer matches the
// grid, so the (still empty) grid is made again at the view's size first.
void Interactions::paintingMouseDown(wxMouseEvent& e)
{
    if (!canvas3D)
        return;
    if (windowSize[0] != static_cast<unsigned>(std::max(0, viewport[VOLUME3D][2])) ||
        windowSize[1] != static_cast<unsigned>(std::max(0, viewport[VOLUME3D][3])) || !interGrid)
        ResetInteractionsBuffers();
    delete dc;
    dc = new wxClientDC(canvas3D);
    dc->SetPen(wxPen(PAINT_PEN_COLOUR, PAINT_PEN_WIDTH, wxPENSTYLE_SOLID));
    previousPosition[0] = e.GetX();
    previousPosition[1] = e.GetY();
}

// One grid pixel and one trail segment per event with the right button held.
// Nothing is refreshed: the trail is drawn over the last frame, and picking
// keeps reading that frame's depth buffer.
void Interactions::paintingMouseMoved(wxMouseEvent& e)
{
    if (!dc || !e.RightIsDown())
        return;
    const int x = e.GetX();
    const int y = e.GetY();
    float picked[3];
    if (!getFragment3DPosition(x, y, picked))
        return;
    // The crosshair follows the brush; only a successful pick moves it.
    moveCursorToTexturePoint(picked);
    if (interGrid && x >= 0 && y >= 0 && static_cast<unsigned>(x) < windowSize[0] &&
        static_cast<unsigned>(y) < windowSize[1])
        interGrid[static_cast<size_t>(y) * windowSize[0] + x] = 1;
    dc->DrawLine(previousPosition[0], previousPosition[1], x, y);
    previousPosition[0] = x;
    previousPosition[1] = y;
}

// Ends the stroke and with it the painting mode: the image texture goes up
// again, the painted area becomes the surface mesh, and the views repaint,
// which removes the trail. When there is no surface to slice, a box says why
// and what to do. A release without an open stroke (its press was elsewhere)
// changes nothing.
void Interactions::paintingMouseUp(wxMouseEvent&)
{
    if (!dc)
        return;
    RestoreVolumeData(data);
    const int width = std::max(0, viewport[VOLUME3D][2]);
    const int height = std::max(0, viewport[VOLUME3D][3]);
    // The grid indexes the pixels of the view it was made for; a view that
    // changed size during the stroke would be read past the grid's end.
    if (static_cast<unsigned>(width) == windowSize[0] && static_cast<unsigned>(height) == windowSize[1])
        MakeMeshFromPaintedSamples(data->dtype, static_cast<size_t>(width), static_cast<size_t>(height), interGrid);
    else
        std::cout << "Interactions::paintingMouseUp() the 3D view changed size during the stroke; no surface is built"
                  << std::endl;
    interMode = NONE;
    delete dc;
    dc = nullptr;
    RefreshCanvas(VOLUME3D);
    const bool built = surfaceStatus == SURFACE_BUILT;
    if (!built)
        wxMessageBox(surfaceProblem(), _("Curvilinear reformatting"), wxOK | wxICON_INFORMATION,
                     canvas3D ? wxGetTopLevelParent(canvas3D) : nullptr);
    if (surfaceHandler)
        surfaceHandler(built);
}

// ---------------------------------------------------------------------------
// Eraser stroke
// ---------------------------------------------------------------------------

// Stamps the brush at the picked point with the in-progress mark; the texture
// goes up with the first drag event.
void Interactions::eraserMouseDown(wxMouseEvent& e)
{
    ControlVolume* controlVolume = controlVolumeOf3D();
    float picked[3];
    if (!controlVolume || !getFragment3DPosition(e.GetX(), e.GetY(), picked))
        return;
    Point3D point;
    point.vx = picked[0];
    point.vy = picked[1];
    point.vz = picked[2];
    controlVolume->setTag(point, MARKUP, TAG006);
}

// A right drag stamps the voxel under the pointer, uploads the marks and
// repaints the views that show them; left and middle drags keep rotating and
// panning in this mode (MouseMoved repaints for them).
void Interactions::eraserMouseMoved(wxMouseEvent& e)
{
    ControlVolume* controlVolume = controlVolumeOf3D();
    float picked[3];
    if (controlVolume && e.RightIsDown() && getFragment3DPosition(e.GetX(), e.GetY(), picked)) {
        // A successful pick lies in 0..1, so the voxel is inside the volume.
        const VoxelIndex v = MapTextureToVoxel(TexturePoint{picked[0], picked[1], picked[2]}, data->dim);
        controlVolume->setTag(static_cast<UINT32>(v.x), static_cast<UINT32>(v.y), static_cast<UINT32>(v.z), MARKUP,
                              TAG006);
        controlVolume->LoadControlVolume();
        RefreshCanvas(VOLUME3D);
    }
}

// The stroke becomes erased voxels.
void Interactions::eraserMouseUp(wxMouseEvent&)
{
    ControlVolume* controlVolume = controlVolumeOf3D();
    if (controlVolume) {
        controlVolume->replaceTag(MARKUP, TAG006, TAG001);
        controlVolume->LoadControlVolume();
    }
    RefreshCanvas(VOLUME3D);
}
