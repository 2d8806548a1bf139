/*
 * Builds the picture from two sources: the GL canvases' own frames, grabbed first, and a picture
 * of the screen over the whole frame, onto which those frames are laid pixel by pixel. All window
 * positions are screen coordinates, and subtracting the picture's top left corner turns them into
 * picture pixels. The same corner therefore has to go to layFrame and cropTo. savePicture stands
 * apart: it shrinks a picture, reduces its colours and writes the file.
 */
#include "windowPicture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/wait.h>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/quantize.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "guiSupport.h"
#include "testData.h"

namespace fs = std::filesystem;

namespace {

const int PALETTE_COLOURS = 256;

}  // namespace

wxRect frameArea(wxFrame* frame)
{
    wxRect area(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    if (wxMenuBar* menus = frame->GetMenuBar())
        area.Union(menus->GetScreenRect());
    if (wxStatusBar* status = frame->GetStatusBar())
        area.Union(status->GetScreenRect());
    return area;
}

void layFrame(wxImage& picture, const wxPoint& origin, wxWindow* canvas, const Frame& frame)
{
    const wxPoint at = canvas->ClientToScreen(wxPoint(0, 0)) - origin;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int px = at.x + x, py = at.y + y;
            // A canvas may reach past the picture's edge; SetRGB needs coordinates inside the
            // image, so such pixels are dropped one by one.
            if (px < 0 || py < 0 || px >= picture.GetWidth() || py >= picture.GetHeight())
                continue;
            const uint8_t* p = frame.at(x, y);
            picture.SetRGB(px, py, p[0], p[1], p[2]);
        }
}

wxImage windowPicture(ViewsProbe* frame, bool skip3D)
{
    // Every view draws a fresh frame first, so that the screen and the
    // read-back show the same state.
    std::vector<std::pair<wxWindow*, Frame>> views;
    for (int view : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL, VOLUME3D})
        if (wxGLCanvas* canvas = frame->canvas(view))
            if (!(skip3D && view == VOLUME3D))
                views.emplace_back(canvas, grabFrame(canvas));
    frame->Update();
    pumpEvents(100);
    const wxRect area = frameArea(frame);
    wxImage picture = screenPicture(area);
    // A failed screen picture goes back as it is, so the caller has to test IsOk; savePicture
    // refuses it as well.
    if (!picture.IsOk())
        return picture;
    for (const auto& [canvas, image] : views)
        layFrame(picture, area.GetPosition(), canvas, image);
    return picture;
}

wxImage cropTo(const wxImage& picture, const wxPoint& origin, const std::vector<wxWindow*>& windows)
{
    wxRect part;
    // The result is the bounding rectangle of the windows, so whatever lies between two of them is
    // in the crop too.
    for (wxWindow* w : windows)
        part = part.IsEmpty() ? w->GetScreenRect() : part.Union(w->GetScreenRect());
    part.Offset(-origin);
    // GetSubImage needs a rectangle wholly inside the picture. With no windows, or none over the
    // picture, the rectangle is empty and an invalid image is returned.
    part.Intersect(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()));
    return part.IsEmpty() ? wxImage() : picture.GetSubImage(part);
}

std::string docShotsDir()
{
    std::error_code error;
    fs::path dir;
    const char* chosen = std::getenv("ORVO_DOCSHOTS_DIR");
    // A variable that is set but empty counts as not set.
    if (chosen && *chosen) {
        dir = chosen;
    } else {
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        if (error)
            return "";
        dir = program.parent_path() / "docshots";
    }
    fs::create_directories(dir, error);
    // The error of create_directories is not consulted: what counts is whether a folder is there
    // afterwards.
    return fs::is_directory(dir, error) ? dir.string() : "";
}

bool savePicture(const wxImage& picture, const std::string& path, int maxWidth)
{
    if (!picture.IsOk())
        return false;
    wxImage scaled = picture;
    if (scaled.GetWidth() > maxWidth) {
        // Multiplying before dividing keeps the integer result close: 1600 x 900 with maxWidth 800
        // gives 900 * 800 / 1600 = 450. The lower bound of 1 keeps a very flat picture from
        // getting height 0.
        const int height = std::max(1, scaled.GetHeight() * maxWidth / scaled.GetWidth());
        scaled = scaled.Scale(maxWidth, height, wxIMAGE_QUALITY_HIGH);
    }
    wxImage reduced;
    // A palette PNG holds no more than 256 colours, so the reduction has to come before the
    // palette format is asked for below.
    if (!wxQuantize::Quantize(scaled, reduced, PALETTE_COLOURS, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE))
        return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    reduced.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_PALETTE);
    reduced.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 9);
    return reduced.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}
