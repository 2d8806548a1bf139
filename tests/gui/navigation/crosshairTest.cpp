// Right clicks with the 3D crosshair on move the slices: from a slice view to
// the voxel under the clicked pixel of its drawn image, from the 3D view to
// the picked surface point. With the crosshair off they move nothing.
//
// The phantom is an axial series of 64 x 64 x 48 voxels of 1 mm: texture x
// runs to the patient's left, y to the back, z to the head, so the sagittal
// plane holds x constant (64 slices), the coronal y (64) and the axial z (48).
// The views show the axial plane with the left on the right and the front at
// the top, the coronal plane with the left on the right and the head at the
// top, and the sagittal plane with the front on the left and the head at the
// top. The image each view draws is found in its frame.
#include <cmath>

#include "phantomWindow.h"

namespace {

using synthetic::RIGHT;
using synthetic::sendMouse;

const int SLICE_TOLERANCE = 1;       // slices: the picked surface is voxelised and filtered
const int LINE_TOLERANCE_PIXELS = 2; // drawn crosshair line to the clicked pixel
const int SLICES[3] = {64, 64, 48};  // by plane: sagittal, coronal, axial

// Where a slice view's screen axes run, as texture axes: across the image
// (left to right) and up it (bottom to top); a reversed axis runs the other way.
struct ViewAxes {
    int acrossPlane, upPlane;  // the plane whose slice each axis counts
    bool upReversed;
};
ViewAxes axesOf(int view)
{
    switch (view) {
    case orvoSAGITTAL: return {orvoCORONAL, orvoAXIAL, false};  // back to the right, head up
    case orvoCORONAL: return {orvoSAGITTAL, orvoAXIAL, false};  // left to the right, head up
    default: return {orvoSAGITTAL, orvoCORONAL, true};          // left to the right, front up
    }
}

// Crosshair pixels: the slice shader's line colour (1, 0.85, 0), which the
// orientation letters (1, 1, 0.8) and the grey image do not have.
bool isCrosshair(const Frame& f, int x, int y)
{
    const uint8_t* p = f.at(x, y);
    return p[0] > 240 && p[1] > 205 && p[1] < 230 && p[2] < 20;
}

// The column (vertical line) or row (horizontal line) of `r` with the most
// crosshair pixels, or -1 when none holds them along half its length.
int crosshairLine(const Frame& f, const PixelRect& r, bool vertical)
{
    int best = -1, bestCount = 0;
    const int lines = vertical ? r.width : r.height;
    const int length = vertical ? r.height : r.width;
    for (int i = 0; i < lines; ++i) {
        int count = 0;
        for (int j = 0; j < length; ++j)
            count += vertical ? isCrosshair(f, r.x + i, r.y + j) : isCrosshair(f, r.x + j, r.y + i);
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    if (bestCount * 2 < length)
        return -1;
    return (vertical ? r.x : r.y) + best;
}

struct ClickCase {
    const char* name;
    int view;
    double u, v;  // click as fractions of the drawn image, from its top left
};

class SliceViewClick : public PhantomWindow, public ::testing::WithParamInterface<ClickCase> {
protected:
    void SetUp() override
    {
        PhantomWindow::SetUp();
        // Known slices, away from the middle the import chose.
        for (int plane : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL})
            window->view()->setSlicingPlanePosition(plane, 5 + plane);
    }
    // The clicked pixel for this case, in the view's drawn image.
    static wxPoint clickIn(const PixelRect& r, const ClickCase& c)
    {
        return wxPoint(r.x + static_cast<int>(c.u * r.width), r.y + static_cast<int>(c.v * r.height));
    }
};

// The two planes the view cuts go to the slices under the clicked pixel's
// centre; the view's own plane keeps its slice; the drawn crosshair lines pass
// within two pixels of the click.
TEST_P(SliceViewClick, CrosshairOnPutsTheLinesUnderTheClick)
{
    const ClickCase& c = GetParam();
    wxGLVolumeRender::setDraw3DCrosshair(true);
    const PixelRect r = findDrawnImage(grabFrame(window->canvas(c.view)));
    ASSERT_GT(r.width, 0);
    const wxPoint click = clickIn(r, c);
    sendMouse(window->canvas(c.view), wxEVT_RIGHT_DOWN, click.x, click.y, RIGHT);

    const ViewAxes axes = axesOf(c.view);
    const double across = (click.x + 0.5 - r.x) / r.width;
    const double down = (click.y + 0.5 - r.y) / r.height;
    const double up = axes.upReversed ? down : 1 - down;
    EXPECT_EQ(slice(axes.acrossPlane), static_cast<int>(std::floor(across * SLICES[axes.acrossPlane])));
    EXPECT_EQ(slice(axes.upPlane), static_cast<int>(std::floor(up * SLICES[axes.upPlane])));
    EXPECT_EQ(slice(c.view), 5 + c.view);
    EXPECT_EQ(sliceText(axes.upPlane), std::to_string(slice(axes.upPlane)));

    const Frame f = grabFrame(window->canvas(c.view));
    const int column = crosshairLine(f, r, true);
    const int row = crosshairLine(f, r, false);
    ASSERT_GE(column, 0) << "no vertical line";
    ASSERT_GE(row, 0) << "no horizontal line";
    EXPECT_NEAR(column, click.x, LINE_TOLERANCE_PIXELS);
    EXPECT_NEAR(row, click.y, LINE_TOLERANCE_PIXELS);
}

TEST_P(SliceViewClick, CrosshairOffMovesNothing)
{
    const ClickCase& c = GetParam();
    const PixelRect r = findDrawnImage(grabFrame(window->canvas(c.view)));
    const wxPoint click = clickIn(r, c);
    sendMouse(window->canvas(c.view), wxEVT_RIGHT_DOWN, click.x, click.y, RIGHT);
    for (int plane : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL})
        EXPECT_EQ(slice(plane), 5 + plane);
}

TEST_P(SliceViewClick, LeftButtonMovesNothing)
{
    const ClickCase& c = GetParam();
    wxGLVolumeRender::setDraw3DCrosshair(true);
    const PixelRect r = findDrawnImage(grabFrame(window->canvas(c.view)));
    const wxPoint click = clickIn(r, c);
    sendMouse(window->canvas(c.view), wxEVT_LEFT_DOWN, click.x, click.y, synthetic::LEFT);
    for (int plane : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL})
        EXPECT_EQ(slice(plane), 5 + plane);
}

const ClickCase clickCases[] = {
    {"SagittalTopLeft", orvoSAGITTAL, 0.2, 0.15},
    {"SagittalBottomRight", orvoSAGITTAL, 0.85, 0.9},
    {"CoronalTopLeft", orvoCORONAL, 0.1, 0.2},
    {"CoronalBottomRight", orvoCORONAL, 0.75, 0.8},
    {"AxialTopRight", orvoAXIAL, 0.8, 0.1},
    {"AxialBottomLeft", orvoAXIAL, 0.3, 0.7},
    // The first and last pixel of the image.
    {"AxialFirstPixel", orvoAXIAL, 0, 0},
    {"SagittalLastPixel", orvoSAGITTAL, 0.9999, 0.9999},
};

INSTANTIATE_TEST_SUITE_P(Views, SliceViewClick, ::testing::ValuesIn(clickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

class Crosshair : public PhantomWindow {};

// The sagittal image (64 x 48 mm) leaves grey bands above and below it in a
// view about as tall as wide; a click there shows no voxel and moves nothing.
TEST_F(Crosshair, ClickBesideTheImageMovesNothing)
{
    wxGLVolumeRender::setDraw3DCrosshair(true);
    const PixelRect r = findDrawnImage(grabFrame(window->canvas(orvoSAGITTAL)));
    ASSERT_GT(r.y, 2) << "no band above the image";
    const int before[3] = {slice(0), slice(1), slice(2)};
    sendMouse(window->canvas(orvoSAGITTAL), wxEVT_RIGHT_DOWN, r.x + r.width / 3, r.y - 2, RIGHT);
    sendMouse(window->canvas(orvoSAGITTAL), wxEVT_RIGHT_DOWN, r.x + r.width / 3, r.y + r.height + 1, RIGHT);
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_EQ(slice(plane), before[plane]);
}

// The front of the scalp under the centre of the 3D view: texture (0.5, 0.5,
// front z). Each plane takes the slice that holds the picked point along its
// own axis: sagittal texture x, coronal y, axial z.
TEST_F(Crosshair, RightClickOnTheSurfaceSetsTheSlicesFromThePickedPoint)
{
    wxGLVolumeRender::setDraw3DCrosshair(true);
    const wxSize s = size3D();
    float p[3];
    ASSERT_TRUE(window->view()->getFragment3DPosition(s.x / 2, s.y / 2, p));
    sendMouse(view3D(), wxEVT_RIGHT_DOWN, s.x / 2, s.y / 2, RIGHT);
    EXPECT_EQ(slice(orvoSAGITTAL), static_cast<int>(64 * p[0]));
    EXPECT_EQ(slice(orvoCORONAL), static_cast<int>(64 * p[1]));
    EXPECT_EQ(slice(orvoAXIAL), static_cast<int>(48 * p[2]));
    // Where the phantom's front lies: the middle of x and y, 44% of the depth
    // in front of the centre.
    const double frontZ = (23.5 + 0.44 * 48 + 0.5) / 48;
    EXPECT_NEAR(slice(orvoSAGITTAL), 32, SLICE_TOLERANCE);
    EXPECT_NEAR(slice(orvoCORONAL), 32, SLICE_TOLERANCE);
    EXPECT_NEAR(slice(orvoAXIAL), static_cast<int>(48 * frontZ), 2 * SLICE_TOLERANCE);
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
