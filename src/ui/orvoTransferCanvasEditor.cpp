// Drawing of the transfer-function plot and mouse editing of its curves.
//
// Gestures, on the curve of the selected component, left button only:
// Shift + click in the interior adds a point; Control + click on an interior
// point deletes it; press on a point, drag and release moves it to the release
// position (end points vertically only, interior points no closer than
// `offset` pixels to their neighbours). Points do not follow the pointer while
// it moves. All positions here are canvas pixels (origin top left, y down).
#include "orvoTransferCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/dc.h>
#include <wx/font.h>

#include "glslDefs.h"
#include "orvoInteractions.h"

namespace {

// The gesture from press to release, shared by the one editor: the region of
// the last left press that hit something, and the region under the pointer at
// the last motion.
RegionType RegionDown = REGION_Y;
RegionType RegionReleased = REGION_Y;

const wxInt8 LABEL_POINT_SIZE = 6;
const wxColour CYAN(0, 255, 255);
const wxColour RED(255, 0, 0);

bool isCurve(ColorComponent c)
{
    return c == OPACITY_C || c == GRAYSCALE_C;
}

// One polyline through the list's points, then each point's handle.
void drawCurve(wxDC& dc, const TransferCanvas::PointType* first, const wxColour& colour)
{
    std::vector<wxPoint> points;
    for (const TransferCanvas::PointType* p = first; p; p = p->next)
        points.push_back(p->pt);
    if (points.size() < 2)
        return;
    dc.SetPen(wxPen(colour, 2, wxPENSTYLE_SOLID));
    dc.DrawLines(static_cast<int>(points.size()), points.data());
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
    for (const TransferCanvas::PointType* p = first; p; p = p->next)
        dc.DrawRectangle(p->rect);
}

}  // namespace

std::vector<wxPoint> TransferCanvas::getCurve(ColorComponent channel) const
{
    std::vector<wxPoint> points;
    const PointType* first = channel == OPACITY_C ? first_opacity : channel == GRAYSCALE_C ? first_gray : nullptr;
    for (const PointType* p = first; p; p = p->next)
        points.push_back(p->pt);
    return points;
}

// ---------------------------------------------------------------------------
// Read-out
// ---------------------------------------------------------------------------

void TransferCanvas::SetPointerToTextCtrl(wxTextCtrl* x, wxTextCtrl* y)
{
    textX = x;
    textY = y;
    if (textX) {
        textX->Clear();
        textX->AppendText(wxString::Format("%d", static_cast<int>(tfPoint.x)));
    }
    if (textY) {
        textY->Clear();
        textY->AppendText(wxString::Format("%0.2f", tfPoint.y));
    }
}

// (x, y) canvas pixels to (scalar value 0 .. tfSize - 1, curve value 0 .. 1).
void TransferCanvas::UpdateTextCtrl(long x, long y)
{
    const double height = pY2.y - pY1.y;
    const double width = pYY2.x - pY2.x;
    // Before Init the plot has no extent and every position reads as 0.
    tfPoint.x = width > 0 ? (x - pY2.x) * static_cast<double>(tfSize) / width : 0;
    tfPoint.y = height > 0 ? (pY2.y - y) / height : 0;
    if (tfPoint.x < 0)
        tfPoint.x = 0;
    else if (tfPoint.x >= tfSize)
        tfPoint.x = tfSize > 0 ? tfSize - 1 : 0;
    if (tfPoint.y < 0)
        tfPoint.y = 0;
    else if (tfPoint.y > 1)
        tfPoint.y = 1;
    SetPointerToTextCtrl(textX, textY);
}

// ---------------------------------------------------------------------------
// Mouse and keys
// ---------------------------------------------------------------------------

void TransferCanvas::MouseDown(wxMouseEvent& event)
{
    PointType* first = FirstOf(component);
    if (isCurve(component) && first) {
        PointType* last = component == OPACITY_C ? last_opacity : last_gray;
        wxPoint p = event.GetPosition();
        // The modifiers held at the press itself. Flags kept from key events
        // would go stale: a key pressed here and released over another window
        // never sends its release to this canvas, and one pressed while
        // another control had the focus never reaches it at all.
        const bool shift = event.ShiftDown();
        const bool control = event.ControlDown();
        // A press picks afresh: a pick left by an earlier press that ended
        // without a move must not make a later drag move that point.
        for (PointType* q = first; q; q = q->next)
            q->state = false;

        switch (WhatRegionContainPoint(p)) {
        case REGION_XY:
            // Only interior points are picked here; the end points belong to
            // their edge bands, where they move vertically only.
            for (PointType* q = first->next; q && q != last; q = q->next)
                if (q->region.Contains(p) == wxInRegion) {
                    q->state = true;
                    break;
                }
            if (control)
                DeletePoint(component, p);
            if (shift) {
                GetLeftAndRightOfPointClicked(component, p);
                ClampHeightOfPoint(&p, minHeight, maxHeight);
                if (back_point && next_point && p.x - back_point->pt.x > offset && next_point->pt.x - p.x > offset)
                    AddNewPoint(p);
            }
            RegionDown = REGION_XY;
            break;
        case REGION_YY:
            if (last->region.Contains(p) == wxInRegion) {
                RegionDown = REGION_YY;
                last->state = true;
            }
            break;
        case REGION_Y:
            if (first->region.Contains(p) == wxInRegion) {
                RegionDown = REGION_Y;
                first->state = true;
            }
            break;
        default:
            break;
        }
    }
    interactions->MouseDown(event, this, TRANSFERCANVAS);
}

void TransferCanvas::MouseMoved(wxMouseEvent& event)
{
    interactions->MouseMoved(event, this, TRANSFERCANVAS);
    RegionReleased = WhatRegionContainPoint(event.GetPosition());
    event.Skip();
}

void TransferCanvas::MouseReleased(wxMouseEvent& event)
{
    wxPoint p = event.GetPosition();
    UpdateTextCtrl(p.x, p.y);
    PointType* first = FirstOf(component);
    if (event.LeftUp() && interactions->isMouseDrag() && isCurve(component) && first) {
        PointType* last = component == OPACITY_C ? last_opacity : last_gray;
        if (RegionReleased == REGION_XY && RegionDown == REGION_XY) {
            PointType* picked = nullptr;
            for (PointType* q = first->next; q && q != last && !picked; q = q->next)
                if (q->state)
                    picked = q;
            if (picked) {
                GetBackAndNextNodesFromNode(component, picked->pt);
                if (back_point && next_point) {
                    ClampHeightOfPoint(&p, minHeight, maxHeight);
                    p.x = std::max(p.x, back_point->pt.x + offset);
                    p.x = std::min(p.x, next_point->pt.x - offset);
                    SetPointPosition(picked, p);
                    picked->state = false;
                }
            }
        } else if (RegionReleased == REGION_YY) {
            if (last->state) {
                ClampHeightOfPoint(&p, minHeight, maxHeight);
                SetPointPosition(last, wxPoint(pYY2.x, p.y));
                last->state = false;
            }
        } else if (RegionReleased == REGION_Y) {
            if (first->state) {
                ClampHeightOfPoint(&p, minHeight, maxHeight);
                SetPointPosition(first, wxPoint(pY1.x, p.y));
                first->state = false;
            }
        }
    }
    interactions->MouseUp(event, this, TRANSFERCANVAS);
}

// The geometry is fixed at Init: a resize repaints the plot as it was.
void TransferCanvas::Resized(wxSizeEvent& event)
{
    event.Skip();
}

void TransferCanvas::KeyPressed(wxKeyEvent& event)
{
    interactions->KeyPressed(event, this, TRANSFERCANVAS);
}

void TransferCanvas::KeyReleased(wxKeyEvent& event)
{
    interactions->KeyReleased(event, this, TRANSFERCANVAS);
}

// ---------------------------------------------------------------------------
// Hit regions
// ---------------------------------------------------------------------------

RegionType TransferCanvas::WhatRegionContainPoint(wxPoint pt)
{
    if (regionXY.Contains(pt) == wxInRegion)
        return REGION_XY;
    if (regionY.Contains(pt) == wxInRegion)
        return REGION_Y;
    if (regionYY.Contains(pt) == wxInRegion)
        return REGION_YY;
    return REGION_NO_VALID;
}

void TransferCanvas::ClampHeightOfPoint(wxPoint* point, int min, int max)
{
    if (point->y < min)
        point->y = min;
    else if (point->y > max)
        point->y = max;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TransferCanvas::DrawGridBackground(wxDC& dc)
{
    dc.SetPen(wxPen(CYAN, 0, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(CYAN, wxBRUSHSTYLE_CROSS_HATCH));
    dc.DrawRectangle(pY1.x, pY1.y, pYY2.x - pY1.x, pYY2.y - pYY1.y);
}

void TransferCanvas::DrawAxes(wxDC& dc)
{
    dc.SetPen(wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    dc.DrawLine(pY2, pYY2);
    dc.DrawLine(pY1, pY2);
    dc.DrawLine(pYY1, pYY2);

    // Top edge and the quarter lines, dashed; positions truncated to pixels.
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_LONG_DASH));
    dc.DrawLine(pY1, pYY1);
    const double mid = pY1.y + (pY2.y - pY1.y) / 2.0;
    const double rows[] = {mid, pY1.y + (mid - pY1.y) / 2.0, mid + (pY2.y - mid) / 2.0};
    for (double row : rows)
        dc.DrawLine(pY1.x, static_cast<int>(row), pYY1.x, static_cast<int>(row));
    const double midX = pY1.x + (pYY2.x - pY2.x) / 2.0;
    const double columns[] = {midX, midX + (pYY2.x - midX) / 2.0, pY1.x + (midX - pY1.x) / 2.0};
    for (double column : columns)
        dc.DrawLine(static_cast<int>(column), pY1.y, static_cast<int>(column), pY2.y);

    DrawTextString(dc, "1", LABEL_POINT_SIZE, wxPoint(pY1.x - 7, pY1.y - 3));
    DrawTextString(dc, "0", LABEL_POINT_SIZE, wxPoint(pY2.x - 7, pY2.y + 3));
    DrawTextString(dc, wxString::Format("%d", tfSize - 1), LABEL_POINT_SIZE, wxPoint(pYY2.x - 7, pYY2.y + 3));

    if (isCurve(component)) {
        const wxSize size = GetClientSize();
        const int w = size.GetWidth();
        const int h = size.GetHeight();
        DrawTextString(dc, "scalar value", LABEL_POINT_SIZE, wxPoint(static_cast<int>(w / 2.0 - 4), h - 9));
        dc.DrawRotatedText(component == OPACITY_C ? "opacity" : "intesity", 2, static_cast<int>(h / 2.0 + 10), 90);
    }
}

void TransferCanvas::DrawTextString(wxDC& dc, const wxString& text, wxInt8 size, const wxPoint& pt)
{
    wxFont font(size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                wxFONTENCODING_DEFAULT);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetTextBackground(*wxWHITE);
    dc.DrawText(text, pt);
}

void TransferCanvas::DrawOpacityLine(wxDC& dc)
{
    drawCurve(dc, first_opacity, *wxBLACK);
}

void TransferCanvas::DrawGrayScaleLine(wxDC& dc)
{
    drawCurve(dc, first_gray, RED);
}
