// The transfer-function canvas: two piecewise-linear curves (opacity and grey
// level) kept as control points in canvas pixels, the colour table they give
// (tfSize RGBA entries, entry k for scalar value k) and its upload as the 1D
// texture on unit 0 of the shared rendering context. Drawing the plot and
// editing the curves with the mouse build on this model.
//
// Spaces: control points are canvas pixels (origin top left, y down). The plot
// spans scalar 0 (left edge) .. tfSize (right edge) and value 0 (bottom) .. 1 (top).
#ifndef ORVO_TRANSFER_CANVAS_H
#define ORVO_TRANSFER_CANVAS_H

#include <vector>

#include <GL/glew.h>

#include <wx/glcanvas.h>
#include <wx/region.h>
#include <wx/textctrl.h>

#include "orvoData.h"
#include "orvoDefs.h"

class Interactions;

class TransferCanvas : public wxGLCanvas {
public:
    // One control point; rect/size/region are its sizePoint handle around pt.
    typedef struct _points {
        wxPoint pt;
        wxRect rect;
        wxSize size;
        wxRegion region;
        bool state;     // picked for moving
        struct _points* next;
    } PointType;

    TransferCanvas(wxWindow* parent, int* attribList, DCMDataType* data, Interactions* interactions,
                   GLuint textureID);
    virtual ~TransferCanvas();

    // Geometry from the current size, table allocation and both default ramps.
    void Init();
    bool ResetTransfer();
    bool SelectColorComponent(ColorComponent component);
    // The two read-out fields of the main window.
    void SetPointerToTextCtrl(wxTextCtrl* textX, wxTextCtrl* textY);
    void UpdateTextCtrl(long x, long y);

    // Number of table entries and the table (tfSize x R, G, B, A); for tests and
    // the editor's read-out.
    int getTFSize() const;
    const unsigned char* getColorTable() const;
    ColorComponent getColorComponent() const;
    // Positions (canvas pixels) of the control points of one curve, left to
    // right; empty for a component without a curve or before Init.
    std::vector<wxPoint> getCurve(ColorComponent channel) const;

    // Event handlers.
    void Paint(wxPaintEvent& event);
    // Draws the plot and curves, then recomputes and uploads the table and asks
    // the image views to repaint.
    void Render(wxDC& dc);
    void MouseDown(wxMouseEvent& event);
    void MouseReleased(wxMouseEvent& event);
    void MouseMoved(wxMouseEvent& event);
    void Resized(wxSizeEvent& event);
    void KeyPressed(wxKeyEvent& event);
    void KeyReleased(wxKeyEvent& event);
    // Computes the colour table of the current channel and uploads it, as a
    // repaint does, for when the editor is hidden and does not repaint.
    void UploadColourTable();

protected:
    // Protected rather than private so that tests reach its end-point guard,
    // which no Control-click can (the end points' handles lie in the edge
    // bands, where a click deletes nothing).
    bool DeletePoint(ColorComponent channel, wxPoint pt);

private:
    bool ResetOpacityList();
    bool ResetGrayScaleList();
    bool FindValidPoint(ColorComponent channel, wxPoint pt, PointType* out);
    bool GetLeftAndRightOfPointClicked(ColorComponent channel, wxPoint pt);
    bool GetBackAndNextNodesFromNode(ColorComponent channel, wxPoint pt);
    bool AddNewPoint(wxPoint pt);
    float GetSlope(wxRealPoint p1, wxRealPoint p2);
    bool ComputeColorChannels(ColorComponent channel);
    bool LoadTransferFunction();

    // A point at p with its handle built; state false, no successor.
    PointType* NewPoint(wxPoint p);
    void SetPointPosition(PointType* point, wxPoint p);
    void FreeList(PointType*& first, PointType*& last);
    PointType* FirstOf(ColorComponent channel);

    RegionType WhatRegionContainPoint(wxPoint pt);
    void ClampHeightOfPoint(wxPoint* point, int min, int max);
    void DrawGridBackground(wxDC& dc);
    void DrawAxes(wxDC& dc);
    void DrawTextString(wxDC& dc, const wxString& text, wxInt8 size, const wxPoint& pt);
    void DrawOpacityLine(wxDC& dc);
    void DrawGrayScaleLine(wxDC& dc);

    PointType* first_opacity = nullptr;
    PointType* last_opacity = nullptr;
    PointType* first_gray = nullptr;
    PointType* last_gray = nullptr;
    PointType* back_point = nullptr;
    PointType* next_point = nullptr;
    int sizeFromEdge = 12;   // pixels between the canvas edge and the plot
    int offset = 10;         // pixels; 7% of the height after Init
    wxSize sizePoint{9, 9};  // handle size, pixels
    int minHeight = 0, maxHeight = 0, minWidth = 0, maxWidth = 0;
    int tfSize = 0;
    unsigned char* rgba = nullptr;  // tfSize x 4 bytes
    // The table and texture name the image views were last asked to show.
    std::vector<unsigned char> shownTable;
    GLuint shownTexture = 0;
    GLuint textureID;
    int bit_stored;
    ColorComponent component = OPACITY_C;
    wxRealPoint tfPoint{0, 0};
    wxTextCtrl* textX = nullptr;
    wxTextCtrl* textY = nullptr;
    Interactions* interactions;

    // Plot corners and hit regions, shared by the one editor.
    static wxPoint pY1, pY2, pYY1, pYY2;
    static wxRect rectY, rectXY, rectYY;
    static wxRegion regionY, regionXY, regionYY;

    wxDECLARE_EVENT_TABLE();
};

#endif
