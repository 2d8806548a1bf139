// View state and navigation: registration of canvases and controls, per-frame
// capture, slice positions, picking and the trackball.
#include "orvoInteractions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orvoPicking.h"
#include "orvoSpaces.h"
#include "orvoTransferCanvas.h"
#include "wxGLVolumeRender.h"

// Keeps what the canvases last drew and where the user is looking, so that window positions can be
// turned into volume points, slices and rotations. Canvases hand in matrices and viewports while
// they draw, and the depth values come with them; picking, view direction and trackball steps read
// the VOLUME3D entries, so they answer for the last captured frame rather than for changes not yet
// drawn. Slice changes run through setSlicingPlanePosition, which updates controls, the shared
// cursor and the affected views. The two parameter records are static, so a change made through
// one instance is seen by all. Canvases and controls are registered after construction, and those
// still null are skipped.
GLSLFloatParams Interactions::floatParams = {};
GLSLIntParams Interactions::intParams = {};

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

Interactions::Interactions(DCMDataType* data)
    : data(data),
      depthBuffer(nullptr),
      tree_item(),
      dc(nullptr),
      mouseDrag(false),
      navigating(false),
      shifted(false),
      ctrled(false),
      boundingBox(false),
      showTFChannel(false),
      interMode(NONE),
      noiseThreshold(0),
      interGrid(nullptr),
      interGrid3D(nullptr),
      vertexGrid(nullptr),
      mesh(nullptr)
{
    depthBufferLength = 0;  // no frame drawn yet: nothing to pick
    std::memset(modelview, 0, sizeof(modelview));
    std::memset(projection, 0, sizeof(projection));
    std::memset(viewport, 0, sizeof(viewport));
    // Elements 0, 5, 10 and 15 are the diagonal, so each view starts with identity matrices, which
    // read the same in row and column order. The viewports stay zero until a frame is captured.
    for (int v = 0; v < 4; ++v) {
        modelview[v][0] = modelview[v][5] = modelview[v][10] = modelview[v][15] = 1.f;
        projection[v][0] = projection[v][5] = projection[v][10] = projection[v][15] = 1.f;
    }
    // Until resetTransformations runs: no pan, unit zoom, no rotation, no click.
    translation[0] = translation[1] = translation[2] = 0.f;
    scale = 1.f;
    clickPosition[0] = clickPosition[1] = -1;
    previousPosition[0] = previousPosition[1] = -1;
    for (int i = 0; i < 3; ++i)
        prev_click3D[i] = next_click3D[i] = 0.f;
    Matrix_loadIdentity(&rotationMatrix);
    Matrix_loadIdentity(&lastMatrix);
    Quaternion_loadIdentity(&quatRot);
    Quaternion_loadIdentity(&quatGlobalRot);

    // Both values are taken from the record once, so data must be non-null and have its
    // orientation and geometry filled in before construction. A later change of orientation would
    // not reach anatomy, whereas sliceCount reads the dimensions afresh at each call.
    displace_offset = nominalVoxelStep(*data);
    anatomy = MapOrientationToSliceAnatomy(data->orientation);
}

// Frees the tool buffers, the drawing context and the mesh; deleting those that were never made is
// harmless, as they are null. The data record, canvases and controls are only borrowed and are
// left alone. The mesh goes through releaseMesh because its vertices hold separately allocated
// points.
Interactions::~Interactions()
{
    delete[] vertexGrid;
    delete[] interGrid3D;
    delete[] interGrid;
    delete[] depthBuffer;
    delete dc;
    releaseMesh();
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

void Interactions::setCanvas(GLint canvasType, wxGLCanvas* canvas)
{
    // The static_cast checks nothing at run time, so a canvas registered for an image view must
    // really be a wxGLVolumeRender. The transfer canvas keeps its base type and is tested where
    // its own methods are needed.
    switch (canvasType) {
    case orvoSAGITTAL:
        canvasSAGITTAL = static_cast<wxGLVolumeRender*>(canvas);
        break;
    case orvoCORONAL:
        canvasCORONAL = static_cast<wxGLVolumeRender*>(canvas);
        break;
    case orvoAXIAL:
        canvasAXIAL = static_cast<wxGLVolumeRender*>(canvas);
        break;
    case VOLUME3D:
        canvas3D = static_cast<wxGLVolumeRender*>(canvas);
        break;
    case TRANSFERCANVAS:
        canvasTF = canvas;
        break;
    default:
        break;
    }
}

// The bar is more than a display: setSlicingPlanePosition takes the plane's slice count from its
// range, and writes the plane's cursor only when a bar with a positive range is registered.
void Interactions::setScrollBar(int plane, wxScrollBar* scrollBar)
{
    switch (plane) {
    case orvoSAGITTAL:
        m_scrollBarSagittal = scrollBar;
        break;
    case orvoCORONAL:
        m_scrollBarCoronal = scrollBar;
        break;
    case orvoAXIAL:
        m_scrollBarAxial = scrollBar;
        break;
    default:
        break;
    }
}

void Interactions::setStaticText(int plane, wxTextCtrl* current, wxTextCtrl* total)
{
    switch (plane) {
    case orvoSAGITTAL:
        m_staticTextSagittalCurrentSlice = current;
        m_staticTextSagittalTotalSlices = total;
        break;
    case orvoCORONAL:
        m_staticTextCoronalCurrentSlice = current;
        m_staticTextCoronalTotalSlices = total;
        break;
    case orvoAXIAL:
        m_staticTextTransversalCurrentSlice = current;
        m_staticTextTransversalTotalSlices = total;
        break;
    default:
        break;
    }
}

void Interactions::setBrushSizeTextCtrl(wxTextCtrl* text)
{
    m_textBrushSize = text;
}

void Interactions::setCurvilinearReformattingDepthTextCtrl(wxTextCtrl* text)
{
    m_textCurvilinearReformattingDepth = text;
}

void Interactions::setProgressBar(wxGauge* gauge)
{
    progress_bar = gauge;
}

// ---------------------------------------------------------------------------
// Per-frame capture
// ---------------------------------------------------------------------------

void Interactions::setModelViewMatrix(GLint canvasType, GLfloat* m)
{
    // The arrays have one row for each of views 0 to 3, so this test also keeps TRANSFERCANVAS
    // from writing past them. The caller's m must hold 16 floats, since the size copied is that of
    // the row.
    if (canvasType >= 0 && canvasType <= VOLUME3D)
        std::memcpy(modelview[canvasType], m, sizeof(modelview[canvasType]));
}

void Interactions::setProjectionMatrix(GLint canvasType, GLfloat* m)
{
    if (canvasType >= 0 && canvasType <= VOLUME3D)
        std::memcpy(projection[canvasType], m, sizeof(projection[canvasType]));
}

void Interactions::setViewport(GLint canvasType, GLint* vp)
{
    if (canvasType >= 0 && canvasType <= VOLUME3D)
        std::memcpy(viewport[canvasType], vp, sizeof(viewport[canvasType]));
}

// The values are copied, so the caller may reuse buf at once. Memory is reallocated only when the
// count changes: 640 x 480 pixels take 307200 floats, and further frames of that size reuse them.
// Views of 400 x 300 and 300 x 400 have equal counts, so the row length has to come from the
// viewport captured with the same frame.
void Interactions::setDepthBuffer(const GLfloat* buf, size_t length)
{
    // Exactly the view's pixels: picking checks the viewport against this
    // length, so a buffer of another view size is never read past its end.
    if (length != depthBufferLength) {
        delete[] depthBuffer;
        depthBuffer = length > 0 ? new GLfloat[length] : nullptr;
        depthBufferLength = length;
    }
    if (length > 0)
        std::memcpy(depthBuffer, buf, length * sizeof(GLfloat));
}

size_t Interactions::getDepthBufferLength() const
{
    return depthBufferLength;
}

// The pointer leads to the stored row itself, so its contents change with the next captured frame;
// copy the four values to keep them.
const int* Interactions::getViewport(int canvasType)
{
    if (canvasType < 0 || canvasType > VOLUME3D)
        return nullptr;
    return viewport[canvasType];
}

const float* Interactions::getModelViewMatrix(int canvasType) const
{
    return canvasType < 0 || canvasType > VOLUME3D ? nullptr : modelview[canvasType];
}

const float* Interactions::getProjectionMatrix(int canvasType) const
{
    return canvasType < 0 || canvasType > VOLUME3D ? nullptr : projection[canvasType];
}

// ---------------------------------------------------------------------------
// View state
// ---------------------------------------------------------------------------

Matrix16 Interactions::getRotationMatrix()
{
    return Matrix_Copy(rotationMatrix);
}

float Interactions::getScale()
{
    return scale;
}

float Interactions::getTranslation(int axis)
{
    return (axis >= 0 && axis < 3) ? translation[axis] : 0.f;
}

// A negative s zooms out: from 0.3, a step of -0.25 would give 0.05 and is raised to 0.1. There is
// no upper limit, and no repaint is requested here.
void Interactions::incrementScale(float s)
{
    scale = std::max(scale + s, MIN_SCALE);
}

void Interactions::resetTransformations()
{
    for (int i = 0; i < 3; ++i) {
        floatParams.cursorPosition[i] = 0.f;
        translation[i] = 0.f;
    }
    scale = 1.f;
    // This follows the zeroing above, so the cursors end at the middle slices where scroll bars
    // supply a range, and stay at 0 elsewhere. The division rounds down: 5 slices give index 2,
    // and 4 slices also give 2.
    for (int plane : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL})
        setSlicingPlanePosition(plane, sliceCount(plane) / 2);
    // These three are passed together to trackballStep, so they are reset together; clearing only
    // some would let the next drag start from mixed rotations.
    Matrix_loadIdentity(&rotationMatrix);
    Matrix_loadIdentity(&lastMatrix);
    Quaternion_loadIdentity(&quatGlobalRot);
}

void Interactions::setInteractionMode(InteractionMode mode)
{
    interMode = mode;
    // Despite the argument, this repaints all four image views, because RefreshCanvas singles out
    // only the transfer canvas.
    RefreshCanvas(VOLUME3D);
}

InteractionMode Interactions::getInteractionMode()
{
    return interMode;
}

void Interactions::setMouseDrag(bool value)
{
    mouseDrag = value;
}

bool Interactions::isMouseDrag()
{
    return mouseDrag;
}

void Interactions::setShifted(bool value)
{
    shifted = value;
}

bool Interactions::isShifted()
{
    return shifted;
}

void Interactions::setCtrled(bool value)
{
    ctrled = value;
}

bool Interactions::isCtrled()
{
    return ctrled;
}

void Interactions::setBoundingBox(bool value)
{
    boundingBox = value;
}

bool Interactions::isBoundingBoxChecked()
{
    return boundingBox;
}

void Interactions::setShowTFChannel(bool value)
{
    showTFChannel = value;
    RefreshCanvas(TRANSFERCANVAS);
}

bool Interactions::getShowTFChannel()
{
    return showTFChannel;
}

// Nothing here limits slice, so callers must keep it within 0 to range - 1.
void Interactions::setSlicingPlanePosition(int plane, int slice)
{
    wxScrollBar* bar = nullptr;
    wxTextCtrl* current = nullptr;
    wxTextCtrl* total = nullptr;
    switch (plane) {
    case orvoSAGITTAL:
        bar = m_scrollBarSagittal;
        current = m_staticTextSagittalCurrentSlice;
        total = m_staticTextSagittalTotalSlices;
        break;
    case orvoCORONAL:
        bar = m_scrollBarCoronal;
        current = m_staticTextCoronalCurrentSlice;
        total = m_staticTextCoronalTotalSlices;
        break;
    case orvoAXIAL:
        bar = m_scrollBarAxial;
        current = m_staticTextTransversalCurrentSlice;
        total = m_staticTextTransversalTotalSlices;
        break;
    default:
        break;
    }
    // Planes whose controls were never registered still move the cursor; a
    // range of 0 (an empty record) leaves the cursor where it is.
    if (plane >= 0 && plane < 3) {
        // The total shown and the cursor position both depend on this range, so the bar's range
        // must be set before the first call for its plane.
        const int range = bar ? bar->GetRange() : 0;
        // One change of text, with no empty step between (an emptied field
        // can make the toolkit lay out and repaint every view).
        if (current)
            current->ChangeValue(wxString::Format("%i", slice));
        // ChangeValue, unlike SetValue, sends no text event, so updating the fields does not come
        // back as if the user had typed a slice number.
        if (total)
            total->ChangeValue(wxString::Format("%i", range));
        if (bar)
            bar->SetThumbPosition(slice);
        // The voxel centre: a cursor on a voxel boundary would blend two slices.
        if (range > 0)
            floatParams.cursorPosition[plane] = MapVoxelToTexture(slice, static_cast<uint32_t>(range));
    }
    // The plane's own view; the other slice views when they draw the
    // crosshair (its line moves); the 3D view when the plane is drawn or
    // clips there.
    if (plane < 0 || plane >= 3) {
        // A value outside 0..2 changes no control or cursor and just asks for a repaint of the
        // four image views.
        RefreshCanvas(VOLUME3D);
        return;
    }
    // Refresh only marks a window for painting, so several requests for one view before the event
    // loop runs normally end in a single paint.
    RefreshView(plane);
    if (intParams.draw3DCrosshair)
        for (int other = 0; other < 3; ++other)
            if (other != plane)
                RefreshView(other);
    if (intParams.drawPlaneSide1[plane] || intParams.drawPlaneSide2[plane] || intParams.clippingPlaneSide1[plane] ||
        intParams.clippingPlaneSide2[plane])
        RefreshView(VOLUME3D);
}

void Interactions::moveCursorToTexturePoint(const float t[3])
{
    // The cursor is indexed by plane but t by texture axis, and planeAxis links them: if
    // planeAxis[0] is 2, plane 0 takes its position from t[2].
    for (int plane = 0; plane < 3; ++plane) {
        const uint32_t n = static_cast<uint32_t>(sliceCount(plane));
        const float along = t[anatomy.planeAxis[plane]];
        // Going to a voxel index and back snaps the point to a centre: with 10 slices, 0.37 lies
        // in voxel 3 and becomes 0.35. An infinite or NaN coordinate has no voxel, so that plane
        // keeps its cursor. No view is repainted here; the caller has to request it.
        if (n > 0 && std::isfinite(along))
            floatParams.cursorPosition[plane] = MapVoxelToTexture(MapTextureToVoxel(along, n), n);
    }
}

// ---------------------------------------------------------------------------
// Slice planes of this volume
// ---------------------------------------------------------------------------

const SliceAnatomy& Interactions::getSliceAnatomy() const
{
    return anatomy;
}

int Interactions::sliceCount(int plane) const
{
    if (plane < 0 || plane > 2)
        return 0;
    return static_cast<int>(data->dim[anatomy.planeAxis[plane]]);
}

SliceViewLayout Interactions::getSliceViewLayout(int view, int width, int height) const
{
    return MapPlaneToSliceView(anatomy, view, data->dim, data->space, width, height);
}

void Interactions::RefreshCanvas(GLint canvasType)
{
    // Passing false skips erasing the background, which could flicker before the canvas draws over
    // it.
    if (canvasType == TRANSFERCANVAS) {
        if (canvasTF)
            canvasTF->Refresh(false);
        return;
    }
    wxGLCanvas* views[] = {canvas3D, canvasAXIAL, canvasSAGITTAL, canvasCORONAL};
    for (wxGLCanvas* view : views)
        if (view)
            view->Refresh(false);
}

void Interactions::uploadColourTable()
{
    // The cast gives null both for an unregistered canvas and for one of another class, and the
    // upload is then skipped.
    if (TransferCanvas* editor = dynamic_cast<TransferCanvas*>(canvasTF))
        editor->UploadColourTable();
}

// TRANSFERCANVAS matches no case and repaints nothing; RefreshCanvas handles the editor.
void Interactions::RefreshView(GLint canvasType)
{
    wxGLCanvas* view = nullptr;
    switch (canvasType) {
    case VOLUME3D: view = canvas3D; break;
    case orvoAXIAL: view = canvasAXIAL; break;
    case orvoSAGITTAL: view = canvasSAGITTAL; break;
    case orvoCORONAL: view = canvasCORONAL; break;
    default: break;
    }
    if (view)
        view->Refresh(false);
}

bool Interactions::isNavigating() const
{
    return navigating;
}

// ---------------------------------------------------------------------------
// Geometry queries
// ---------------------------------------------------------------------------

Vector Interactions::getViewDirection()
{
    return viewDirection(modelview[VOLUME3D]);
}

bool Interactions::getFragment3DPosition(int x, int y, float* pos3D)
{
    // Matrices, viewport and depth values must belong to the same frame, or the pixel is
    // unprojected with the wrong view. Before the first frame the depth length is 0, so there is
    // nothing to pick.
    return pickVolumePoint(x, y, modelview[VOLUME3D], projection[VOLUME3D], viewport[VOLUME3D],
                           depthBuffer, depthBufferLength, data->scaleFactors, pos3D);
}

bool Interactions::ComputeQuaternion(float* prev, float* next)
{
    // The step updates the rotation members through these pointers, but the view direction comes
    // from the captured modelview, so it reflects the new rotation only after the 3D view has been
    // drawn again.
    return trackballStep(prev, next, getViewDirection(), data->extents, &quatRot, &quatGlobalRot,
                         &rotationMatrix, &lastMatrix);
}

void Interactions::ComputePan(const float* prev, const float* next)
{
    // The step has a fixed size however far the mouse moved: with a dead zone of 0.002, a
    // difference of 0.001 on an axis leaves it unchanged, while 0.005 and 0.05 both shift it by
    // 0.01.
    panStep(prev, next, displace_offset, translation);
}

ControlVolume* Interactions::controlVolumeOf3D()
{
    // The result is null until the 3D canvas is registered, so callers must test it before use.
    return canvas3D ? canvas3D->getControlVolume() : nullptr;
}
