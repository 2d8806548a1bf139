// Mouse and keyboard dispatch of the view state: rotation, pan and zoom of the
// 3D view, wheel slicing, crosshair placement with the right button, the drag
// flag and the modifier flags of the transfer-function editor.
//
// Contract with the tool branches (paintingMouse*, eraserMouse*,
// measuringMouse*), which get the toolkit event and nothing else:
// - MouseDown on the 3D view with the right button: the crosshair step runs
//   first (when the crosshair is on), then the Down branch of the current mode
//   (PAINTING, ERASER, MEASURING). clickPosition and previousPosition already
//   hold the press position; the four image views are refreshed afterwards.
// - MouseMoved on the 3D view, any button state: the navigation step runs first
//   (mouseDrag already holds the event's dragging state), then, for PAINTING,
//   ERASER and MEASURING, that mode's Moved branch: the branch itself checks
//   whether the right button is held and decides what to repaint.
// - MouseUp on the 3D view with the right button: the Up branch of PAINTING or
//   ERASER (measuring has none); the image views are refreshed afterwards.
// Every handler lets the event go on (Skip) so the toolkit's own processing runs.
//
// Redraws: only the views an event changes. A motion with no button held
// redraws nothing; a turn, pan or zoom redraws the 3D view alone (in a lower
// resolution while the button is held, in full on its release); a slice
// change redraws what setSlicingPlanePosition says.
//
// Spaces: event positions are window pixels of the canvas that received the
// event (origin top left); picked points are texture coordinates 0..1; slice
// positions are indices along each plane's scroll-bar range.
#include "orvoInteractions.h"

#include <cmath>

#include "wxGLVolumeRender.h"

namespace {

const float ZOOM_STEP = 0.1f;  // scale change per wheel notch over the 3D view

// The toolkit's key codes of the two modifier keys the editor listens to.
const int KEY_SHIFT = WXK_SHIFT;      // 306
const int KEY_CONTROL = WXK_CONTROL;  // 308

// Shift and Control only count over the transfer-function canvas, whose
// editor reads them; keys over the image views change nothing.
void applyModifierKey(int keyCode, bool down, bool& shifted, bool& ctrled)
{
    if (keyCode == KEY_SHIFT)
        shifted = down;
    else if (keyCode == KEY_CONTROL)
        ctrled = down;
}

}  // namespace

// ---------------------------------------------------------------------------
// Mouse and keyboard
// ---------------------------------------------------------------------------

void Interactions::MouseDown(wxMouseEvent& e, wxGLCanvas*, int canvasType)
{
    const int x = e.GetX();
    const int y = e.GetY();
    clickPosition[0] = previousPosition[0] = x;
    clickPosition[1] = previousPosition[1] = y;

    switch (canvasType) {
    case TRANSFERCANVAS:
        RefreshCanvas(TRANSFERCANVAS);
        break;
    case orvoSAGITTAL:
    case orvoCORONAL:
    case orvoAXIAL:
        if (e.GetButton() == wxMOUSE_BTN_RIGHT && intParams.draw3DCrosshair)
            moveSlicesToSliceViewPixel(canvasType, x, y);
        break;
    case VOLUME3D:
        switch (e.GetButton()) {
        case wxMOUSE_BTN_LEFT:    // anchors the rotation
        case wxMOUSE_BTN_MIDDLE:  // anchors the pan
            getFragment3DPosition(x, y, prev_click3D);
            break;
        case wxMOUSE_BTN_RIGHT:
            if (intParams.draw3DCrosshair) {
                float p[3];
                if (getFragment3DPosition(x, y, p))
                    moveSlicesToTexturePoint(TexturePoint{p[0], p[1], p[2]}, -1);
            }
            switch (interMode) {
            case PAINTING:
                paintingMouseDown(e);
                break;
            case ERASER:
                eraserMouseDown(e);
                break;
            case MEASURING:
                measuringMouseDown(e);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Left and middle presses only anchor a gesture; slice views redraw
    // through setSlicingPlanePosition.
    if (canvasType == VOLUME3D && e.GetButton() == wxMOUSE_BTN_RIGHT)
        RefreshCanvas(VOLUME3D);
    e.Skip(true);
}

void Interactions::MouseMoved(wxMouseEvent& e, wxGLCanvas* canvas, int canvasType)
{
    mouseDrag = e.Dragging();
    if (canvasType != VOLUME3D) {
        e.Skip(true);
        return;
    }

    // Navigation. The first row and column of the 3D view are left out.
    const wxGLCanvas* view = canvas3D ? static_cast<wxGLCanvas*>(canvas3D) : canvas;
    const wxSize size = view ? view->GetClientSize() : wxSize(0, 0);
    const int x = e.GetX();
    const int y = e.GetY();
    // A painting stroke draws its trail over the frame it picks from, so
    // nothing in that mode repaints the view.
    const bool turning = e.LeftIsDown() && interMode != PAINTING;
    navigating = e.Dragging() && interMode != PAINTING && (turning || e.MiddleIsDown());
    if (e.Dragging() && clickPosition[0] >= 0 && clickPosition[1] >= 0 && x >= 1 && x < size.GetWidth() &&
        y >= 1 && y < size.GetHeight() && getFragment3DPosition(x, y, next_click3D)) {
        if (turning)
            ComputeQuaternion(prev_click3D, next_click3D);
        if (e.MiddleIsDown())
            ComputePan(prev_click3D, next_click3D);
    }
    if (navigating)
        RefreshView(VOLUME3D);

    switch (interMode) {
    case PAINTING:
        paintingMouseMoved(e);
        break;
    case ERASER:
        eraserMouseMoved(e);
        break;
    case MEASURING:
        measuringMouseMoved(e);
        break;
    default:
        break;
    }
    e.Skip(true);
}

void Interactions::MouseUp(wxMouseEvent& e, wxGLCanvas*, int canvasType)
{
    if (canvasType == VOLUME3D && e.GetButton() == wxMOUSE_BTN_RIGHT) {
        // The stroke is over (the 3D view then rebuilds what it deferred).
        mouseDrag = false;
        switch (interMode) {
        case PAINTING:
            paintingMouseUp(e);
            break;
        case ERASER:
            eraserMouseUp(e);
            break;
        default:
            break;
        }
        RefreshCanvas(VOLUME3D);
    } else if (canvasType == VOLUME3D) {
        // The end of a turn or pan: the full frame replaces the coarse one.
        if (navigating)
            RefreshView(VOLUME3D);
        navigating = false;
        mouseDrag = false;
    } else if (canvasType == TRANSFERCANVAS) {
        // The editor's repaint uploads the colour table and redraws the views.
        mouseDrag = false;
        RefreshCanvas(TRANSFERCANVAS);
    }
    e.Skip(true);
}

void Interactions::MouseWheelMoved(wxMouseEvent& e, wxGLCanvas*, int canvasType)
{
    const int increment = e.GetWheelRotation() < 0 ? -1 : 1;
    switch (canvasType) {
    case orvoSAGITTAL:
    case orvoCORONAL:
    case orvoAXIAL: {
        // Not clamped: one step below slice 0 passes -1 while the scroll bar
        // keeps its thumb inside its range.
        wxScrollBar* const bars[3] = {m_scrollBarSagittal, m_scrollBarCoronal, m_scrollBarAxial};  // by plane
        if (bars[canvasType])
            setSlicingPlanePosition(canvasType, bars[canvasType]->GetThumbPosition() + increment);
        break;
    }
    case VOLUME3D:
        incrementScale(increment * ZOOM_STEP);
        RefreshView(VOLUME3D);
        break;
    default:
        break;
    }
    e.Skip(true);
}

void Interactions::KeyPressed(wxKeyEvent& e, wxGLCanvas*, int canvasType)
{
    if (canvasType == TRANSFERCANVAS) {
        applyModifierKey(e.GetKeyCode(), true, shifted, ctrled);
        RefreshCanvas(TRANSFERCANVAS);
    }
    e.Skip(true);
}

void Interactions::KeyReleased(wxKeyEvent& e, wxGLCanvas*, int canvasType)
{
    if (canvasType == TRANSFERCANVAS) {
        applyModifierKey(e.GetKeyCode(), false, shifted, ctrled);
        RefreshCanvas(TRANSFERCANVAS);
    }
    e.Skip(true);
}

// ---------------------------------------------------------------------------
// Crosshair placement
// ---------------------------------------------------------------------------

void Interactions::moveSlicesToSliceViewPixel(int view, int x, int y)
{
    // The clicked view's own drawn image, as its last frame laid it out.
    const SliceViewLayout layout = getSliceViewLayout(view, viewport[view][2], viewport[view][3]);
    TexturePoint t;
    if (MapSliceViewPixelToTexture(layout, WindowPixel{x, y}, floatParams.cursorPosition[view], &t))
        moveSlicesToTexturePoint(t, view);
}

void Interactions::moveSlicesToTexturePoint(TexturePoint t, int keepPlane)
{
    const float along[3] = {t.x, t.y, t.z};  // by texture axis
    for (int plane : {orvoAXIAL, orvoSAGITTAL, orvoCORONAL}) {
        if (plane == keepPlane)
            continue;
        const uint32_t n = static_cast<uint32_t>(sliceCount(plane));
        const int64_t slice = MapTextureToVoxel(along[anatomy.planeAxis[plane]], n);
        if (n > 0 && slice >= 0 && slice < n)
            setSlicingPlanePosition(plane, static_cast<int>(slice));
    }
}
