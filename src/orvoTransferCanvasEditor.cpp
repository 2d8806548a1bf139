// Drawing of the transfer-function plot and mouse editing of its curves.
//
// Until the editor is built the plot is not drawn and the mouse edits nothing;
// key events already reach the view state so the modifier flags work.
#include "orvoTransferCanvas.h"

#include "glslDefs.h"
#include "orvoInteractions.h"

void TransferCanvas::SetPointerToTextCtrl(wxTextCtrl* x, wxTextCtrl* y)
{
    textX = x;
    textY = y;
}

void TransferCanvas::UpdateTextCtrl(long, long) {}

void TransferCanvas::MouseDown(wxMouseEvent& event)
{
    event.Skip();
}

void TransferCanvas::MouseReleased(wxMouseEvent& event)
{
    event.Skip();
}

void TransferCanvas::MouseMoved(wxMouseEvent& event)
{
    event.Skip();
}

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

RegionType TransferCanvas::WhatRegionContainPoint(wxPoint)
{
    return REGION_NO_VALID;
}

void TransferCanvas::ClampHeightOfPoint(wxPoint*, int, int) {}

void TransferCanvas::DrawGridBackground(wxDC&) {}

void TransferCanvas::DrawAxes(wxDC&) {}

void TransferCanvas::DrawTextString(wxDC&, const wxString&, wxInt8, const wxPoint&) {}

void TransferCanvas::DrawOpacityLine(wxDC&) {}

void TransferCanvas::DrawGrayScaleLine(wxDC&) {}
