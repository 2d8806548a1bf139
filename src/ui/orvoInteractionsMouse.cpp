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

// trunc(numerator / denominator) in floating point; `fallback` when the
// denominator is not positive (a view that has not drawn a frame yet has an
// empty viewport, and the quotient would be meaningless).
int scaledSlice(long numerator, int denominator, int fallback)
{
    if (denominator <= 0)
        return fallback;
    return static_cast<int>(std::trunc(static_cast<double>(numerator) / static_cast<double>(denominator)));
}

// Slice positions (indexed by plane: 0 sagittal, 1 coronal, 2 axial) from a
// right click at window pixel (x, y) of slice view `view`. Each plane is scaled
// by the last viewport (x, y, width, height) of the view that shows it, and the
// sagittal view is mirrored horizontally for the coronal position. A plane the
// clicked view does not set keeps `slices`' value (its current thumb).
void slicesFromSliceView(int view, int x, int y, const int viewports[4][4], const int range[3], int slices[3])
{
    const int* vpAxial = viewports[orvoAXIAL];
    const int* vpSagittal = viewports[orvoSAGITTAL];
    const int* vpCoronal = viewports[orvoCORONAL];
    const int heightAxial = vpAxial[3] - vpAxial[1];
    const int widthSagittal = vpSagittal[2] - vpSagittal[0];
    int& axial = slices[orvoAXIAL];
    int& sagittal = slices[orvoSAGITTAL];
    int& coronal = slices[orvoCORONAL];
    switch (view) {
    case orvoSAGITTAL: {
        axial = scaledSlice(static_cast<long>(y) * range[orvoAXIAL], heightAxial, axial);
        const int wc = vpCoronal[2] - vpCoronal[0];
        coronal = scaledSlice(static_cast<long>(wc - x) * range[orvoCORONAL], wc, coronal);
        break;
    }
    case orvoCORONAL:
        axial = scaledSlice(static_cast<long>(y) * range[orvoAXIAL], heightAxial, axial);
        sagittal = scaledSlice(static_cast<long>(x) * range[orvoSAGITTAL], widthSagittal, sagittal);
        break;
    case orvoAXIAL:
        sagittal = scaledSlice(static_cast<long>(x) * range[orvoSAGITTAL], widthSagittal, sagittal);
        coronal = scaledSlice(static_cast<long>(y) * range[orvoCORONAL], vpCoronal[3] - vpCoronal[1], coronal);
        break;
    default:
        break;
    }
}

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
    wxScrollBar* const bars[3] = {m_scrollBarSagittal, m_scrollBarCoronal, m_scrollBarAxial};  // by plane
    int range[3], slices[3];
    for (int plane = 0; plane < 3; ++plane) {
        range[plane] = bars[plane] ? bars[plane]->GetRange() : 0;
        slices[plane] = bars[plane] ? bars[plane]->GetThumbPosition() : 0;
    }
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
        if (e.GetButton() == wxMOUSE_BTN_RIGHT && intParams.draw3DCrosshair) {
            slicesFromSliceView(canvasType, x, y, viewport, range, slices);
            setSlicingPlanePosition(orvoAXIAL, slices[orvoAXIAL]);
            setSlicingPlanePosition(orvoSAGITTAL, slices[orvoSAGITTAL]);
            setSlicingPlanePosition(orvoCORONAL, slices[orvoCORONAL]);
        }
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
                if (getFragment3DPosition(x, y, p)) {
                    // Texture axis 1 is the axial slice, 2 the sagittal, 0 the coronal.
                    setSlicingPlanePosition(orvoAXIAL, static_cast<int>(range[orvoAXIAL] * p[1]));
                    setSlicingPlanePosition(orvoSAGITTAL, static_cast<int>(range[orvoSAGITTAL] * p[2]));
                    setSlicingPlanePosition(orvoCORONAL, static_cast<int>(range[orvoCORONAL] * p[0]));
                }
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
