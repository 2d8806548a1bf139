// Limits the views must survive: a graphics driver the program cannot use, and
// 3D views larger than the depth copy's usual size.
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "guiSupport.h"
#include "orvoGL.h"
#include "syntheticDicom.h"
#include "testData.h"
#include "viewsProbe.h"

namespace {

// Without usable GL (GLEW failed or no OpenGL 2.0) the window still imports,
// lays out and answers commands; the canvases draw nothing and no upload is made.
TEST(UnusableGL, WindowStaysUsableAndDrawsNothing)
{
    ViewsProbe* window = newShownWindow<ViewsProbe>();
    const std::string folder =
        synthetic::writeSeriesFolder(makeScratchDir("unusable-gl") + "/series", synthetic::seriesOf(16, 16, 8));
    ASSERT_FALSE(folder.empty());

    // A first import sets GL up; the driver then turns out unusable, as after a
    // failed GLEW initialisation or without OpenGL 2.0.
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(folder)));
    pumpEvents(200);
    const bool wasReady = orvoGL::isReady();
    orvoGL::setReady(false);
    const bool imported = window->ImportDICOMDirectory(wxString::FromUTF8(folder));
    pumpEvents(200);
    window->command(wxID_Fullscreen3D);
    window->command(wxID_Fullscreen3D);
    window->view()->setSlicingPlanePosition(orvoAXIAL, 2);
    pumpEvents(100);
    const int drawnWidth = window->view()->getViewport(VOLUME3D)[2];
    const wxString current = window->currentBox(orvoAXIAL)->GetValue();
    orvoGL::setReady(wasReady);

    EXPECT_TRUE(imported);
    EXPECT_EQ(drawnWidth, 0) << "the 3D canvas drew without GL";
    EXPECT_EQ(current, "2");
    EXPECT_FALSE(wxGLVolumeRender::MakeSharedContextCurrent());
    window->Destroy();
    pumpEvents();
}

// A 3D view of more than MAX_VIEWPORT_SIZE pixels hands over a longer depth
// copy; picking then reaches every pixel, the top rows included.
TEST(LargeView, PickingCoversAViewBeyondTheUsualDepthCopy)
{
    DCMDataType record;
    record.dim[0] = record.dim[1] = record.dim[2] = 8;
    record.space[0] = record.space[1] = record.space[2] = 1;
    record.extents[0] = record.extents[1] = record.extents[2] = 1;
    record.scaleFactors[0] = record.scaleFactors[1] = record.scaleFactors[2] = 1;
    Interactions view(&record);

    const int width = 2000, height = 1250;  // 2.5 million pixels
    GLint viewport[4] = {0, 0, width, height};
    // Identity model-view and an orthographic box mapping 0..1 onto the window.
    GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLfloat projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -1, -1, -1, 1};
    view.setModelViewMatrix(VOLUME3D, identity);
    view.setProjectionMatrix(VOLUME3D, projection);
    view.setViewport(VOLUME3D, viewport);
    std::vector<GLfloat> depth(size_t(width) * height, 0.25f);
    view.setDepthBuffer(depth.data(), depth.size());

    float p[3] = {-1, -1, -1};
    // Row 1 from the top lies beyond the first 2,000,000 depth values.
    ASSERT_TRUE(view.getFragment3DPosition(width / 2, 1, p));
    EXPECT_NEAR(p[0], 0.5, 1e-3);
    EXPECT_NEAR(p[1], 1.0, 2.0 / height);
    EXPECT_NEAR(p[2], 0.25, 1e-3);
}

}  // namespace
