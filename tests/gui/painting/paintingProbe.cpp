/*
 * Gives painting tests three ways to check a result: the texture held by the card, a count over a
 * voxel array, and the picture on screen. One main window is created and loaded with a phantom per
 * suite, then shared by its tests. Before each test the fixture resets modes, marks and brush,
 * then draws a frame, so nothing set earlier leaks in.
 */
#include "paintingProbe.h"

#include <GL/glew.h>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/image.h>

#include "guiSupport.h"
#include "testData.h"

std::vector<unsigned char> controlTexture(const DCMDataType* data)
{
    // When no context can be made current, the caller gets this 0xEE fill, which can't pass for an
    // unmarked, all-zero volume.
    std::vector<unsigned char> texels(static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2] * 4, 0xEE);
    if (!wxGLVolumeRender::MakeSharedContextCurrent()) {
        ADD_FAILURE() << "no GL context";
        return texels;
    }
    // The read takes the 3D texture bound to the active unit, so unit 2 must be selected first.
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
    const wxImage image = screenPicture(window->GetScreenRect());
    if (!image.IsOk())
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
    ASSERT_TRUE(showWithPhantom(window, "painting"));
}

void ToolsWindow::TearDownTestSuite()
{
    destroyWindow(window);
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
    // ChangeValue sends no text event, so the volume's brush size is set separately below.
    window->brushField()->ChangeValue(wxT("1"));
    window->controlVolume()->setBrushSize(1);
    window->commandsSeen.clear();
    grabFrame(canvas3D());
    pumpEvents(50);
}
