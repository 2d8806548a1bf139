// The mouse wheel: one slice per notch over a slice view (not clamped), one
// zoom step of 0.1 over the 3D view (never down to zero or below).
#include "phantomWindow.h"

namespace {

using synthetic::sendMouse;

const int NOTCH = 120;  // the toolkit's rotation for one wheel notch
const float ZOOM_STEP = 0.1f;

struct WheelCase {
    const char* name;
    int view;
    int rotation;
    int expectedStep;
};

class SliceWheel : public PhantomWindow, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(SliceWheel, MovesOnlyItsPlaneByOne)
{
    const WheelCase& c = GetParam();
    int before[3];
    for (int plane = 0; plane < 3; ++plane)
        before[plane] = slice(plane);
    sendMouse(window->canvas(c.view), wxEVT_MOUSEWHEEL, 10, 10, synthetic::NO_BUTTON, c.rotation);
    for (int plane = 0; plane < 3; ++plane) {
        const int expected = before[plane] + (plane == c.view ? c.expectedStep : 0);
        EXPECT_EQ(slice(plane), expected) << "plane " << plane;
        EXPECT_EQ(sliceText(plane), std::to_string(expected)) << "plane " << plane;
    }
    EXPECT_FLOAT_EQ(window->view()->getScale(), 1.f);
}

const WheelCase sliceCases[] = {
    {"SagittalForward", orvoSAGITTAL, NOTCH, 1},
    {"SagittalBackward", orvoSAGITTAL, -NOTCH, -1},
    {"CoronalForward", orvoCORONAL, NOTCH, 1},
    {"CoronalBackward", orvoCORONAL, -NOTCH, -1},
    {"AxialForward", orvoAXIAL, NOTCH, 1},
    {"AxialBackward", orvoAXIAL, -NOTCH, -1},
    {"AxialHalfNotchBackward", orvoAXIAL, -NOTCH / 2, -1},
    {"AxialZeroRotationCountsForward", orvoAXIAL, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Views, SliceWheel, ::testing::ValuesIn(sliceCases),
                         [](const ::testing::TestParamInfo<WheelCase>& i) { return std::string(i.param.name); });

class Wheel : public PhantomWindow {};

// Below slice 0 the plane receives -1: the field and the cursor (at the
// centre of that voxel outside the volume) take it while the scroll bar keeps
// its thumb at its first position.
TEST_F(Wheel, BackwardAtSliceZeroPassesMinusOne)
{
    window->view()->setSlicingPlanePosition(orvoAXIAL, 0);
    sendMouse(window->canvas(orvoAXIAL), wxEVT_MOUSEWHEEL, 10, 10, synthetic::NO_BUTTON, -NOTCH);
    EXPECT_EQ(sliceText(orvoAXIAL), "-1");
    EXPECT_EQ(slice(orvoAXIAL), 0);
    const float range = static_cast<float>(window->scrollBar(orvoAXIAL)->GetRange());
    EXPECT_FLOAT_EQ(Interactions::floatParams.cursorPosition[orvoAXIAL], -0.5f / range);
}

struct ZoomCase {
    const char* name;
    int rotation;
    float expected;
};

class ZoomWheel : public PhantomWindow, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomWheel, OneNotchOverTheThreeDView)
{
    const int before[3] = {slice(0), slice(1), slice(2)};
    sendMouse(view3D(), wxEVT_MOUSEWHEEL, 10, 10, synthetic::NO_BUTTON, GetParam().rotation);
    EXPECT_EQ(window->view()->getScale(), GetParam().expected);
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_EQ(slice(plane), before[plane]);
}

const ZoomCase zoomCases[] = {
    {"Forward", NOTCH, 1.f + ZOOM_STEP},
    {"Backward", -NOTCH, 1.f - ZOOM_STEP},
    {"ZeroRotation", 0, 1.f + ZOOM_STEP},
};

INSTANTIATE_TEST_SUITE_P(Notches, ZoomWheel, ::testing::ValuesIn(zoomCases),
                         [](const ::testing::TestParamInfo<ZoomCase>& i) { return std::string(i.param.name); });

// Zooming out stops at the smallest scale: the volume shrinks but never
// vanishes or turns inside out, and the 3D view still shows it upright.
TEST_F(Wheel, ZoomingOutStopsAboveZero)
{
    const Frame before = grabFrame(view3D());
    for (int i = 0; i < 11; ++i)
        sendMouse(view3D(), wxEVT_MOUSEWHEEL, 10, 10, synthetic::NO_BUTTON, -NOTCH);
    EXPECT_NEAR(window->view()->getScale(), Interactions::MIN_SCALE, 1e-6);
    for (int i = 0; i < 20; ++i)
        sendMouse(view3D(), wxEVT_MOUSEWHEEL, 10, 10, synthetic::NO_BUTTON, -NOTCH);
    EXPECT_NEAR(window->view()->getScale(), Interactions::MIN_SCALE, 1e-6);
    // One notch in from the bound is one step larger.
    sendMouse(view3D(), wxEVT_MOUSEWHEEL, 10, 10, synthetic::NO_BUTTON, NOTCH);
    EXPECT_NEAR(window->view()->getScale(), Interactions::MIN_SCALE + ZOOM_STEP, 1e-6);
    // Something is still drawn in the middle of the view.
    const Frame after = grabFrame(view3D());
    ASSERT_GT(after.width, 0);
    EXPECT_NE(after.grey(after.width / 2, after.height / 2), 128);
}

}  // namespace
