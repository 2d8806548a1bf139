/*
 * Reads painted canvases back into memory and works on their pixels. grabFrame yields a Frame with
 * its rows from the top, which findDrawnImage measures and saveFrames joins with others into a
 * PNG. The remaining helpers write a phantom series and locate the pictures folder.
 */
#include "viewsProbe.h"

#include <algorithm>
#include <filesystem>

#include <GL/glew.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include "guiSupport.h"
#include "syntheticDicom.h"

Frame grabFrame(wxGLCanvas* canvas)
{
    Frame frame;
    // Paints twice: events handled in between may change what the canvas shows, and the second
    // paint brings that into the buffer read below.
    canvas->Refresh(false);
    canvas->Update();
    pumpEvents(20);
    canvas->Refresh(false);
    canvas->Update();
    // Without a current context the frame stays 0 x 0 with no pixels, so check its size before
    // calling at().
    wxGLContext* context = wxGLVolumeRender::getSharedContext();
    if (!context || !canvas->SetCurrent(*context))
        return frame;
    const wxSize size = canvas->GetClientSize();
    frame.width = size.GetWidth();
    frame.height = size.GetHeight();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(frame.width) * frame.height * 3);
    // Rows must be packed without padding: a width of 5 takes 15 bytes, which the default
    // alignment of 4 would stretch to 16, past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glReadBuffer(GL_BACK);
    frame.rgb.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(frame.width) * 3;
    // OpenGL returns the bottom row first; with height 4, output row 0 comes from row 3.
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(&bottomUp[(frame.height - 1 - y) * row], row, &frame.rgb[y * row]);
    return frame;
}

bool saveFrames(const std::string& path, const std::vector<Frame>& frames)
{
    int width = 0, height = 0;
    for (const Frame& f : frames) {
        width += f.width + 4;
        height = std::max(height, f.height);
    }
    if (width == 0 || height == 0)
        return false;
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 40, 40, 40);
    int left = 0;
    for (const Frame& f : frames) {
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const uint8_t* p = f.at(x, y);
                image.SetRGB(left + x, y, p[0], p[1], p[2]);
            }
        left += f.width + 4;
    }
    // wxImage owns the handler once added; the check avoids registering a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

std::string writePhantomFolder(const std::string& dir)
{
    const std::string folder = dir + "/phantom";
    std::filesystem::create_directories(folder);
    synthetic::writeHeadPhantom(folder);
    return folder;
}

PixelRect findDrawnImage(const Frame& frame)
{
    const int CLEAR_GREY = 128;
    auto isClear = [&](int x, int y) {
        const uint8_t* p = frame.at(x, y);
        return p[0] == CLEAR_GREY && p[1] == CLEAR_GREY && p[2] == CLEAR_GREY;
    };
    // A row or column belongs to the image when more than MIN_IMAGE_PIXELS of
    // its pixels are not the clear grey: a patient letter with its outline
    // covers at most 17 of them in any row or column (two letters share a row
    // or column only through the middle of the view, inside the image).
    const int MIN_IMAGE_PIXELS = 24;
    std::vector<int> rowCount(frame.height, 0), columnCount(frame.width, 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (!isClear(x, y)) {
                ++rowCount[y];
                ++columnCount[x];
            }
    int top = -1, bottom = -1, left = -1, right = -1;
    // The comparison is strict: 24 differing pixels do not count, 25 do. Grey gaps between the
    // first and last such row stay inside.
    for (int y = 0; y < frame.height; ++y)
        if (rowCount[y] > MIN_IMAGE_PIXELS) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    for (int x = 0; x < frame.width; ++x)
        if (columnCount[x] > MIN_IMAGE_PIXELS) {
            if (left < 0)
                left = x;
            right = x;
        }
    if (top < 0 || left < 0)
        return PixelRect{};
    // Both ends are inclusive, hence the + 1: columns 10 to 19 give a width of 10.
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

std::string picturesFolder()
{
    // An executable /build/tests/prog gives /build.
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.RemoveLastDir();
    return exe.GetPath().utf8_string();
}
