#include "paintingProbe.h"

#include <GL/glew.h>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/image.h>

#include "guiSupport.h"
#include "testData.h"

void sendMouse(wxWindow* window, wxEventType type, int x, int y, int held)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = (held & LEFT_HELD) != 0;
    event.m_middleDown = (held & MIDDLE_HELD) != 0;
    event.m_rightDown = (held & RIGHT_HELD) != 0;
    window->GetEventHandler()->ProcessEvent(event);
}

void clickButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void clickCheckBox(wxCheckBox* box)
{
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void dragSliderTo(wxSlider* slider, int position)
{
    slider->SetValue(position);
    wxScrollEvent event(wxEVT_SCROLL_CHANGED, slider->GetId(), slider->GetValue(), wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(event);
}

std::vector<unsigned char> controlTexture(const DCMDataType* data)
{
    std::vector<unsigned char> texels(static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2] * 4, 0xEE);
    if (!wxGLVolumeRender::MakeSharedContextCurrent()) {
        ADD_FAILURE() << "no GL context";
        return texels;
    }
    glActiveTexture(GL_TEXTURE2);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

size_t countMarks(const unsigned char* marks, size_t voxels, int channel, unsigned char value)
{
    size_t n = 0;
    for (size_t v = 0; v < voxels; ++v)
        n += marks[4 * v + channel] == value;
    return n;
}

Frame screenOf(wxWindow* window)
{
    Frame frame;
    window->Update();
    wxTheApp->ProcessPendingEvents();
    const wxRect rect = window->GetScreenRect();
    const std::string file = makeScratchDir("screen") + "/screen.png";
    const std::string command = "import -window root -crop " + std::to_string(rect.GetWidth()) + "x" +
                                std::to_string(rect.GetHeight()) + "+" + std::to_string(rect.GetX()) + "+" +
                                std::to_string(rect.GetY()) + " +repage png:" + file + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return frame;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG))
        return frame;
    frame.width = image.GetWidth();
    frame.height = image.GetHeight();
    frame.rgb.assign(image.GetData(), image.GetData() + 3 * static_cast<size_t>(frame.width) * frame.height);
    return frame;
}

// ---------------------------------------------------------------------------
// Fixture
// ---------------------------------------------------------------------------

PaintingProbe* ToolsWindow::window = nullptr;

void ToolsWindow::SetUpTestSuite()
{
    window = new PaintingProbe;
    showAndSettle(window, window->editorPanel());
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writePhantomFolder(makeScratchDir("painting")))));
    pumpEvents(300);
    window->editor()->Refresh();
    window->editor()->Update();
    pumpEvents(100);
}

void ToolsWindow::TearDownTestSuite()
{
    window->Destroy();
    pumpEvents();
    window = nullptr;
}

void ToolsWindow::SetUp()
{
    ASSERT_NE(window, nullptr);
    ASSERT_NE(view(), nullptr);
    wxGLVolumeRender::setDraw3DCrosshair(false);
    window->eraserBox()->SetValue(false);
    view()->setInteractionMode(NONE);
    view()->resetTransformations();
    window->controlVolume()->clearControlVolume(MARKUP, TAG000);
    window->brushSlider()->SetValue(1);
    window->brushField()->ChangeValue(wxT("1"));
    window->controlVolume()->setBrushSize(1);
    window->commandsSeen.clear();
    grabFrame(canvas3D());
    pumpEvents(50);
}
