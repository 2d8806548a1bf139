#include "viewsProbe.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include "guiSupport.h"
#include "syntheticDicom.h"
#include "testData.h"

wxWindow* ViewsProbe::control(const std::string& name) const
{
    struct Named {
        const char* name;
        wxWindow* window;
    } controls[] = {
        {"Paint", m_buttonPaint},
        {"Crop", m_buttonCrop},
        {"ReformatReset", m_buttonCurvilinearReformattingReset},
        {"DepthLabel", m_staticTextSliderCurvRef},
        {"DepthSlider", m_sliderCurvilinearReformattingDepth},
        {"DepthField", m_textCurvilinearReformattingDepth},
        {"OffsetLabel", m_staticTextChoiceCurvRef},
        {"ToolBook", m_choicebook},
        {"SaveButton", m_ButtonSaveORVOdata},
        {"EraserReset", m_buttonResetEraser},
        {"NoiseField", m_textNoiseThreshold},
        {"NoiseSlider", m_sliderNoiseThreshold},
        {"EraserBox", m_checkBoxEraser},
        {"ZoomIn", m_ButtonZoomIn},
        {"ZoomOut", m_ButtonZoomOut},
        {"EraserButton", m_ButtonEraser},
        {"BrushSlider", m_sliderBrushSize},
        {"BrushField", m_textBrushSize},
        {"Crosshair", m_checkBoxDraw3DCrosshair},
        {"Maximize3D", m_bpButtonMaximize3D},
        {"MaximizeAxial", m_bpButtonMaximizeTransversal},
        {"MaximizeSagittal", m_bpButtonMaximizeSagittal},
        {"MaximizeCoronal", m_bpButtonMaximizeCoronal},
        {"DrawAxial", m_checkBoxDrawAxial},
        {"ClipAxial", m_checkBoxClipAxial},
        {"DrawSagittal", m_checkBoxDrawSagittal},
        {"ClipSagittal", m_checkBoxClipSagittal},
        {"DrawCoronal", m_checkBoxDrawCoronal},
        {"ClipCoronal", m_checkBoxClipCoronal},
    };
    for (const Named& c : controls)
        if (name == c.name)
            return c.window;
    ADD_FAILURE() << "no control named " << name;
    return nullptr;
}

Frame grabFrame(wxGLCanvas* canvas)
{
    Frame frame;
    canvas->Refresh(false);
    canvas->Update();
    pumpEvents(20);
    canvas->Refresh(false);
    canvas->Update();
    wxGLContext* context = wxGLVolumeRender::getSharedContext();
    if (!context || !canvas->SetCurrent(*context))
        return frame;
    const wxSize size = canvas->GetClientSize();
    frame.width = size.GetWidth();
    frame.height = size.GetHeight();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(frame.width) * frame.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glReadBuffer(GL_BACK);
    frame.rgb.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(frame.width) * 3;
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
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

std::string picturesFolder()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.RemoveLastDir();
    return exe.GetPath().utf8_string();
}

bool showWithPhantom(ViewsProbe* window, const std::string& name)
{
    showAndSettle(window, window->editorPanel());
    const std::string dir = makeScratchDir(name);
    if (!window->ImportDICOMDirectory(wxString::FromUTF8(writePhantomFolder(dir))))
        return false;
    paintAfterImport(window, 300);
    pumpEvents(100);
    return true;
}

void paintAfterImport(ViewsProbe* window, int ms)
{
    pumpEvents(ms);
    window->editor()->Refresh();
    window->editor()->Update();
}

int changedPixels(const Frame& a, const Frame& b, int greyStep)
{
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            changed += std::abs(a.grey(x, y) - b.grey(x, y)) > greyStep;
    return changed;
}

wxImage screenPicture(const wxRect& area)
{
    wxImage image;
    if (area.IsEmpty())
        return image;
    const std::string file = makeScratchDir("screen") + "/screen.png";
    const std::string command = "import -window root -crop " + std::to_string(area.GetWidth()) + "x" +
                                std::to_string(area.GetHeight()) + "+" + std::to_string(area.GetX()) + "+" +
                                std::to_string(area.GetY()) + " +repage png:" + file + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return image;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
    return image;
}
