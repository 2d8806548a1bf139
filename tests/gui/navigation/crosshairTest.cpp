// Right clicks with the 3D crosshair on move the three slices: from a slice
// view by the click's place in the views that show each plane, from the 3D
// view by the picked surface point. With the crosshair off they move nothing.
#include <cmath>

#include "phantomWindow.h"

namespace {

using synthetic::RIGHT;
using synthetic::sendMouse;

const int SLICE_TOLERANCE = 1;  // slices: the picked surface is voxelised and filtered

// Last viewports (x, y, width, height) given to the slice views in the table
// below, each different, so that each plane shows which view scaled it:
// axial height - y = 300, sagittal width - x = 240, coronal width - x = 200
// and height - y = 160. Ranges: sagittal 64, coronal 64, axial 48.
const GLint VP_AXIAL[4] = {0, 20, 220, 320};
const GLint VP_SAGITTAL[4] = {0, 0, 240, 180};
const GLint VP_CORONAL[4] = {10, 0, 210, 160};

struct ClickCase {
    const char* name;
    int view;
    int x, y;                       // click, window pixels of the clicked view
    int axial, sagittal, coronal;   // expected slices
};

class SliceViewClick : public PhantomWindow, public ::testing::WithParamInterface<ClickCase> {
protected:
    void SetUp() override
    {
        PhantomWindow::SetUp();
        window->view()->setViewport(orvoAXIAL, const_cast<GLint*>(VP_AXIAL));
        window->view()->setViewport(orvoSAGITTAL, const_cast<GLint*>(VP_SAGITTAL));
        window->view()->setViewport(orvoCORONAL, const_cast<GLint*>(VP_CORONAL));
        // Known "keep" values, away from the middle the import chose.
        window->view()->setSlicingPlanePosition(orvoAXIAL, 5);
        window->view()->setSlicingPlanePosition(orvoSAGITTAL, 6);
        window->view()->setSlicingPlanePosition(orvoCORONAL, 7);
    }
};

TEST_P(SliceViewClick, CrosshairOn)
{
    const ClickCase& c = GetParam();
    wxGLVolumeRender::setDraw3DCrosshair(true);
    sendMouse(window->canvas(c.view), wxEVT_RIGHT_DOWN, c.x, c.y, RIGHT);
    EXPECT_EQ(slice(orvoAXIAL), c.axial);
    EXPECT_EQ(slice(orvoSAGITTAL), c.sagittal);
    EXPECT_EQ(slice(orvoCORONAL), c.coronal);
    EXPECT_EQ(sliceText(orvoAXIAL), std::to_string(c.axial));
}

TEST_P(SliceViewClick, CrosshairOffMovesNothing)
{
    const ClickCase& c = GetParam();
    sendMouse(window->canvas(c.view), wxEVT_RIGHT_DOWN, c.x, c.y, RIGHT);
    EXPECT_EQ(slice(orvoAXIAL), 5);
    EXPECT_EQ(slice(orvoSAGITTAL), 6);
    EXPECT_EQ(slice(orvoCORONAL), 7);
}

TEST_P(SliceViewClick, LeftButtonMovesNothing)
{
    const ClickCase& c = GetParam();
    wxGLVolumeRender::setDraw3DCrosshair(true);
    sendMouse(window->canvas(c.view), wxEVT_LEFT_DOWN, c.x, c.y, synthetic::LEFT);
    EXPECT_EQ(slice(orvoAXIAL), 5);
    EXPECT_EQ(slice(orvoSAGITTAL), 6);
    EXPECT_EQ(slice(orvoCORONAL), 7);
}

const ClickCase clickCases[] = {
    // axial 90 * 48 / 300 = 14.4; coronal mirrored: (200 - 50) * 64 / 200 = 48
    {"Sagittal", orvoSAGITTAL, 50, 90, 14, 6, 48},
    // the right edge of the coronal view's width mirrors to coronal slice 0
    {"SagittalMirroredAtTheRightEdge", orvoSAGITTAL, 200, 0, 0, 6, 0},
    // axial 150 * 48 / 300 = 24; sagittal 60 * 64 / 240 = 16
    {"Coronal", orvoCORONAL, 60, 150, 24, 16, 7},
    // sagittal 90 * 64 / 240 = 24; coronal 40 * 64 / 160 = 16
    {"Axial", orvoAXIAL, 90, 40, 5, 24, 16},
    // quotients truncate: 239 * 64 / 240 = 63.7; 159 * 64 / 160 = 63.6
    {"AxialLastPixel", orvoAXIAL, 239, 159, 5, 63, 63},
};

INSTANTIATE_TEST_SUITE_P(Views, SliceViewClick, ::testing::ValuesIn(clickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

// With the views' real viewports (all drawn at the same size), a click in the
// middle of a slice view puts the two planes it cuts at their middle slices.
class Crosshair : public PhantomWindow {};

TEST_F(Crosshair, ClickInTheMiddleOfEachSliceViewCentresItsPlanes)
{
    wxGLVolumeRender::setDraw3DCrosshair(true);
    for (int view : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL}) {
        window->view()->setSlicingPlanePosition(orvoAXIAL, 1);
        window->view()->setSlicingPlanePosition(orvoSAGITTAL, 1);
        window->view()->setSlicingPlanePosition(orvoCORONAL, 1);
        const wxSize s = window->canvas(view)->GetClientSize();
        sendMouse(window->canvas(view), wxEVT_RIGHT_DOWN, s.x / 2, s.y / 2, RIGHT);
        for (int plane : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL}) {
            const int range = window->scrollBar(plane)->GetRange();
            const int expected = plane == view ? 1 : range / 2;
            EXPECT_NEAR(slice(plane), expected, SLICE_TOLERANCE) << "view " << view << " plane " << plane;
        }
    }
}

// The front of the scalp under the centre of the 3D view: texture (0.5, 0.5,
// front z); the axial slice follows texture axis 1, the sagittal axis 2 and
// the coronal axis 0.
TEST_F(Crosshair, RightClickOnTheSurfaceSetsTheSlicesFromThePickedPoint)
{
    wxGLVolumeRender::setDraw3DCrosshair(true);
    const wxSize s = size3D();
    float p[3];
    ASSERT_TRUE(window->view()->getFragment3DPosition(s.x / 2, s.y / 2, p));
    sendMouse(view3D(), wxEVT_RIGHT_DOWN, s.x / 2, s.y / 2, RIGHT);
    EXPECT_EQ(slice(orvoAXIAL), static_cast<int>(48 * p[1]));
    EXPECT_EQ(slice(orvoSAGITTAL), static_cast<int>(64 * p[2]));
    EXPECT_EQ(slice(orvoCORONAL), static_cast<int>(64 * p[0]));
    // Where the phantom's front lies: the middle of x and y, 44% of the depth
    // in front of the centre.
    const double frontZ = (23.5 + 0.44 * 48 + 0.5) / 48;
    EXPECT_NEAR(slice(orvoAXIAL), 24, SLICE_TOLERANCE);
    EXPECT_NEAR(slice(orvoCORONAL), 32, SLICE_TOLERANCE);
    EXPECT_NEAR(slice(orvoSAGITTAL), static_cast<int>(64 * frontZ), 2 * SLICE_TOLERANCE);
}

TEST_F(Crosshair, RightClickOnTheBackgroundMovesNothing)
{
    wxGLVolumeRender::setDraw3DCrosshair(true);
    const int before[3] = {slice(0), slice(1), slice(2)};
    sendMouse(view3D(), wxEVT_RIGHT_DOWN, 2, 2, RIGHT);
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_EQ(slice(plane), before[plane]);
}

TEST_F(Crosshair, RightClickOnTheSurfaceWithTheCrosshairOffMovesNothing)
{
    const int before[3] = {slice(0), slice(1), slice(2)};
    const wxSize s = size3D();
    sendMouse(view3D(), wxEVT_RIGHT_DOWN, s.x / 2 + 10, s.y / 2 + 10, RIGHT);
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_EQ(slice(plane), before[plane]);
}

}  // namespace
