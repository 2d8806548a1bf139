// Transfer-function model: control-point lists, the colour table and its upload.
#include "orvoTransferCanvas.h"

#include <cstdio>
#include <vector>

#include <wx/dcclient.h>

#include "glslDefs.h"
#include "orvoGL.h"
#include "orvoInteractions.h"
#include "orvoTransferTable.h"
#include "wxGLVolumeRender.h"

// Plot geometry is static, so all instances share it: the constructor zeroes the corners and Init
// sets them from the client size.
wxPoint TransferCanvas::pY1(0, 0);
wxPoint TransferCanvas::pY2(0, 0);
wxPoint TransferCanvas::pYY1(0, 0);
wxPoint TransferCanvas::pYY2(0, 0);
wxRect TransferCanvas::rectY;
wxRect TransferCanvas::rectXY;
wxRect TransferCanvas::rectYY;
wxRegion TransferCanvas::regionY;
wxRegion TransferCanvas::regionXY;
wxRegion TransferCanvas::regionYY;

wxBEGIN_EVENT_TABLE(TransferCanvas, wxGLCanvas)
    EVT_LEFT_DOWN(TransferCanvas::MouseDown)
    EVT_LEFT_UP(TransferCanvas::MouseReleased)
    EVT_MOTION(TransferCanvas::MouseMoved)
    EVT_PAINT(TransferCanvas::Paint)
    EVT_SIZE(TransferCanvas::Resized)
    EVT_KEY_DOWN(TransferCanvas::KeyPressed)
    EVT_KEY_UP(TransferCanvas::KeyReleased)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TransferCanvas::TransferCanvas(wxWindow* parent, int* attribList, DCMDataType* data, Interactions* interactions,
                               GLuint textureID)
    : wxGLCanvas(parent, wxID_ANY, attribList, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
                 "GLCanvas"),
      textureID(textureID),
      bit_stored(data->bits_stored),
      interactions(interactions)
{
    pY1 = pY2 = pYY1 = pYY2 = wxPoint(0, 0);
    interactions->setCanvas(TRANSFERCANVAS, this);
}

// Both lists and the colour table are owned here.
TransferCanvas::~TransferCanvas()
{
    FreeList(first_opacity, last_opacity);
    FreeList(first_gray, last_gray);
    delete[] rgba;
}

// Measures the plot from the current client size, then rebuilds the table and both default curves.
// Any points set before are lost. The corners must be set before the lists are reset, because the
// end points are placed on them.
void TransferCanvas::Init()
{
    component = OPACITY_C;
    const wxSize size = GetClientSize();
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    pY1 = wxPoint(sizeFromEdge, sizeFromEdge);
    pY2 = wxPoint(sizeFromEdge, h - sizeFromEdge);
    pYY1 = wxPoint(w - sizeFromEdge, sizeFromEdge);
    pYY2 = wxPoint(w - sizeFromEdge, h - sizeFromEdge);
    // Scales with the height and drops the fraction: a canvas 250 pixels high gives 17.5, so 17.
    offset = static_cast<int>(h * 0.07);

    // Three areas cover the plot: a strip two offsets wide around each vertical edge, and the
    // space between the strips. All reach one offset above and below the plot, so positions on its
    // top or bottom edge still fall inside.
    rectY = wxRect(wxPoint(pY1.x - offset, pY1.y - offset), wxPoint(pY2.x + offset, pY2.y + offset));
    rectXY = wxRect(wxPoint(pY1.x + offset, pY1.y - offset), wxPoint(pYY2.x - offset, pYY2.y + offset));
    rectYY = wxRect(wxPoint(pYY1.x - offset, pYY1.y - offset), wxPoint(pYY2.x + offset, pYY2.y + offset));
    regionY = wxRegion(rectY);
    regionXY = wxRegion(rectXY);
    regionYY = wxRegion(rectYY);

    minHeight = sizeFromEdge;
    maxHeight = h - sizeFromEdge;
    minWidth = sizeFromEdge;
    maxWidth = w - sizeFromEdge;

    // A negative bit depth becomes 0 first, since the cast would turn it into a huge unsigned
    // number.
    tfSize = TransferTable_size(static_cast<unsigned>(bit_stored > 0 ? bit_stored : 0));
    delete[] rgba;
    // Four bytes per entry, zeroed. Pointers obtained earlier from getColorTable are invalid from
    // here on.
    rgba = new unsigned char[static_cast<size_t>(tfSize) * 4]();
    ResetOpacityList();
    ResetGrayScaleList();
}

bool TransferCanvas::ResetTransfer()
{
    ResetOpacityList();
    ResetGrayScaleList();
    // The nodes these pointed to were just freed with the old lists.
    back_point = next_point = nullptr;
    component = OPACITY_C;
    return true;
}

bool TransferCanvas::SelectColorComponent(ColorComponent c)
{
    component = c;
    // The neighbours belong to the previous channel's list, so keeping them could insert a point
    // into the wrong curve.
    back_point = next_point = nullptr;
    return true;
}

int TransferCanvas::getTFSize() const
{
    return tfSize;
}

const unsigned char* TransferCanvas::getColorTable() const
{
    return rgba;
}

ColorComponent TransferCanvas::getColorComponent() const
{
    return component;
}

// ---------------------------------------------------------------------------
// Repaint
// ---------------------------------------------------------------------------

void TransferCanvas::Paint(wxPaintEvent& event)
{
    // GTK: a paint handler must create a wxPaintDC (not a client DC), or the
    // damaged area is never validated and paint events repeat.
    wxPaintDC dc(this);
    Render(dc);
    event.Skip();
}

// Draws the plot, then rebuilds and uploads the table from the control points, so an edited point
// reaches the table at the next repaint. A hidden canvas returns first and does neither.
void TransferCanvas::Render(wxDC& dc)
{
    if (!IsShown())
        return;
    dc.Clear();
    DrawGridBackground(dc);
    DrawAxes(dc);
    if (interactions->getShowTFChannel()) {
        DrawOpacityLine(dc);
        DrawGrayScaleLine(dc);
    } else if (component == OPACITY_C) {
        DrawOpacityLine(dc);
    } else if (component == GRAYSCALE_C) {
        DrawGrayScaleLine(dc);
    }
    ComputeColorChannels(component);
    LoadTransferFunction();
    // The image views redraw only when what they show changed: the table, or
    // the texture that holds it. The toolkit repaints this canvas for reasons
    // of its own (a neighbouring control changed), which change neither.
    const std::vector<unsigned char> table(rgba, rgba + (rgba ? static_cast<size_t>(tfSize) * 4 : 0));
    // LoadTransferFunction may have just replaced textureID, so this test has to follow it.
    if (table != shownTable || textureID != shownTexture) {
        shownTable = table;
        shownTexture = textureID;
        interactions->RefreshCanvas(VOLUME3D);
    }
}

// ---------------------------------------------------------------------------
// Control points
// ---------------------------------------------------------------------------

TransferCanvas::PointType* TransferCanvas::NewPoint(wxPoint p)
{
    // The node is not linked to anything yet; the caller puts it into a list, and FreeList or
    // DeletePoint releases it.
    PointType* point = new PointType;
    point->state = false;
    point->next = nullptr;
    SetPointPosition(point, p);
    return point;
}

// Moves the point together with its hit area, which FindValidPoint tests; changing pt alone would
// leave the clickable square behind. The square is centred by integer halves: 10 pixels wide at x
// = 100, it covers 95 to 104.
void TransferCanvas::SetPointPosition(PointType* point, wxPoint p)
{
    point->pt = p;
    point->size = sizePoint;
    point->rect = wxRect(p.x - sizePoint.GetWidth() / 2, p.y - sizePoint.GetHeight() / 2, sizePoint.GetWidth(),
                         sizePoint.GetHeight());
    point->region = wxRegion(point->rect);
}

// Takes both pointers by reference and leaves them null, so an emptied list can be freed again
// without harm.
void TransferCanvas::FreeList(PointType*& first, PointType*& last)
{
    while (first) {
        PointType* next = first->next;
        delete first;
        first = next;
    }
    last = nullptr;
}

TransferCanvas::PointType* TransferCanvas::FirstOf(ColorComponent channel)
{
    if (channel == OPACITY_C)
        return first_opacity;
    if (channel == GRAYSCALE_C)
        return first_gray;
    // Other channels have no list, so loops starting from here simply do not run.
    return nullptr;
}

bool TransferCanvas::ResetOpacityList()
{
    FreeList(first_opacity, last_opacity);
    // The default curve rises from the bottom left corner to the top right one. With 20 pixel
    // margins on a 400 by 300 canvas, it runs from (20, 280) to (380, 20).
    first_opacity = NewPoint(pY2);
    last_opacity = NewPoint(pYY1);
    first_opacity->next = last_opacity;
    return true;
}

bool TransferCanvas::ResetGrayScaleList()
{
    FreeList(first_gray, last_gray);
    first_gray = NewPoint(pY2);
    last_gray = NewPoint(pYY1);
    first_gray->next = last_gray;
    return true;
}

// Where squares overlap, the earlier point in the list wins. The optional result is a copy whose
// next still points into the live list; it stays untouched when nothing is hit.
bool TransferCanvas::FindValidPoint(ColorComponent channel, wxPoint pt, PointType* out)
{
    for (PointType* p = FirstOf(channel); p; p = p->next) {
        if (p->region.Contains(pt) != wxOutRegion) {
            if (out)
                *out = *p;
            return true;
        }
    }
    return false;
}

// Keeps the last point left of the click, relying on the list being ordered by x. With points at
// 20, 100 and 300, a click at 150 gives 100 and 300. A click at 10 finds no left neighbour and one
// at 400 no right one, so AddNewPoint refuses both.
bool TransferCanvas::GetLeftAndRightOfPointClicked(ColorComponent channel, wxPoint pt)
{
    back_point = next_point = nullptr;
    for (PointType* p = FirstOf(channel); p; p = p->next) {
        if (p->pt.x < pt.x) {
            back_point = p;
            next_point = p->next;
        }
    }
    return true;
}

// Finds the neighbours of an existing point, leaving that point out. With points at 20, 100 and
// 300, asking for 100 gives 20 and 300. The first point has no back neighbour and the last no next
// one.
bool TransferCanvas::GetBackAndNextNodesFromNode(ColorComponent channel, wxPoint pt)
{
    back_point = next_point = nullptr;
    PointType* p = FirstOf(channel);
    PointType* before = nullptr;
    while (p && p->next && p->pt.x < pt.x) {
        before = p;
        p = p->next;
    }
    back_point = before;
    next_point = p ? p->next : nullptr;
    return true;
}

bool TransferCanvas::AddNewPoint(wxPoint pt)
{
    // Only between two neighbours found by GetLeftAndRightOfPointClicked.
    if (!back_point || !next_point)
        return false;
    PointType* point = NewPoint(pt);
    point->next = next_point;
    // The neighbour pair is not updated, so search again before each insertion: a second one with
    // the same pair would unlink this point.
    back_point->next = point;
    return true;
}

bool TransferCanvas::DeletePoint(ColorComponent channel, wxPoint pt)
{
    PointType found;
    if (!FindValidPoint(channel, pt, &found))
        return false;
    // The end points bound the curve and are never removed.
    PointType* first = FirstOf(channel);
    // A channel without a list has already returned above, so the other case here is grayscale.
    PointType* last = channel == OPACITY_C ? last_opacity : last_gray;
    if (found.pt == first->pt || found.pt == last->pt)
        return false;
    if (channel == OPACITY_C)
        std::printf("Deleted Point %d %d\n", found.pt.x, found.pt.y);
    GetBackAndNextNodesFromNode(channel, found.pt);
    if (!back_point)
        return false;
    // Taken before relinking, as the next line overwrites the only link to it.
    PointType* doomed = back_point->next;
    back_point->next = next_point;
    delete doomed;
    return true;
}

float TransferCanvas::GetSlope(wxRealPoint p1, wxRealPoint p2)
{
    return TransferTable_slope(p1.x, p1.y, p2.x, p2.y);
}

// ---------------------------------------------------------------------------
// Colour table
// ---------------------------------------------------------------------------

bool TransferCanvas::ComputeColorChannels(ColorComponent channel)
{
    if (!rgba)
        return false;
    TransferPlot plot;
    // Both arrays must keep the same corner order, because they are paired by index.
    const wxPoint* corners[] = {&pY1, &pY2, &pYY1, &pYY2};
    int* fields[] = {plot.pY1, plot.pY2, plot.pYY1, plot.pYY2};
    for (int i = 0; i < 4; ++i) {
        fields[i][0] = corners[i]->x;
        fields[i][1] = corners[i]->y;
    }
    std::vector<TransferPixel> opacity, gray;
    // Both curves are passed in list order as window pixels, end points included, whichever
    // channel is selected.
    for (PointType* p = first_opacity; p; p = p->next)
        opacity.emplace_back(p->pt.x, p->pt.y);
    for (PointType* p = first_gray; p; p = p->next)
        gray.emplace_back(p->pt.x, p->pt.y);
    return TransferTable_compute(channel, opacity, gray, plot, rgba, tfSize);
}

// Updates the texture without drawing the plot. The shown table stays as it was, so the next
// Render still notices the change and refreshes the 3D view.
void TransferCanvas::UploadColourTable()
{
    ComputeColorChannels(component);
    LoadTransferFunction();
}

// Returns true even when the upload is put off, so the result does not tell whether the texture
// was filled.
bool TransferCanvas::LoadTransferFunction()
{
    // The table must land in the one context the image canvases draw with;
    // whichever canvas painted last may have been destroyed since, so the
    // context is made current on the live 3D canvas. Until that canvas has been
    // on screen there is no context and no texture name yet; its first frame
    // asks this canvas to repaint, which uploads then.
    if (!rgba || tfSize <= 0 || !orvoGL::makeCurrent())
        return true;
    textureID = wxGLVolumeRender::getTFTextureID();
    // False for zero and for a name never bound, so only an existing texture is deleted. Binding
    // the same name below then starts a new one.
    if (glIsTexture(textureID)) {
        glDeleteTextures(1, &textureID);
        orvoGL::reportError("TransferCanvas::LoadTransferFunction() glDeleteTextures: ");
    }
    glEnable(GL_TEXTURE_1D);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_1D, textureID);
    orvoGL::reportError("TransferCanvas::LoadTransferFunction() glBindTexture: ");
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Only level 0 is uploaded; the default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups at either end stay on the first or last entry instead of blending with a border
    // colour.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, tfSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    orvoGL::reportError("TransferCanvas::LoadTransferFunction() glTexImage1D: ");
    return true;
}
