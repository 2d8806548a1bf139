// The eraser over the 3D view of the head phantom (marks of a stroke in
// progress, their upload, what the release turns them into and what the view
// then shows), its check box, toolbar button and Reset, and the brush-size and
// noise-threshold sliders with their fields.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "paintingProbe.h"

namespace {

// How much deeper (in voxels) the surface under an erased brush box must lie.
const double MIN_ERASED_DEPTH_VOXELS = 3;

class Eraser : public ToolsWindow {
protected:
    size_t textureMarks(unsigned char tag)
    {
        const std::vector<unsigned char> texels = controlTexture(data());
        return countMarks(texels.data(), voxels(), MARKUP, tag);
    }
};

// ---------------------------------------------------------------------------
// Check box and toolbar button
// ---------------------------------------------------------------------------

struct ToggleCase {
    const char* name;
    int clicks;
    InteractionMode mode;
    bool checked;
};

class EraserButton : public Eraser, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(EraserButton, TogglesTheBoxAndTheMode)
{
    const ToggleCase& c = GetParam();
    for (int i = 0; i < c.clicks; ++i)
        synthetic::click(window->eraserButton());
    EXPECT_EQ(window->commandsSeen[wxID_ButtonEraser], c.clicks);
    EXPECT_EQ(view()->getInteractionMode(), c.mode);
    EXPECT_EQ(window->eraserBox()->GetValue(), c.checked);
}

const ToggleCase toggleCases[] = {
    {"OnceErases", 1, ERASER, true},
    {"TwiceReturnsToNone", 2, NONE, false},
    {"ThreeTimesErasesAgain", 3, ERASER, true},
};

INSTANTIATE_TEST_SUITE_P(Eraser, EraserButton, ::testing::ValuesIn(toggleCases),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) { return info.param.name; });

// The box sets the mode from its own state, whatever the mode was.
TEST_F(Eraser, CheckBoxSetsTheMode)
{
    window->command(wxID_CurvilinearReformattingPaint);
    synthetic::tick(window->eraserBox(), !window->eraserBox()->GetValue());
    EXPECT_EQ(view()->getInteractionMode(), ERASER);
    synthetic::tick(window->eraserBox(), !window->eraserBox()->GetValue());
    EXPECT_EQ(view()->getInteractionMode(), NONE);
    EXPECT_EQ(window->commandsSeen[wxID_Eraser], 2);
    window->command(wxID_CurvilinearReformattingReset);
}

// ---------------------------------------------------------------------------
// A stroke
// ---------------------------------------------------------------------------

// Marks stay "in progress" (6) until the release, reach the card only with
// the first drag, and become erased (1) at the release; the view then shows
// the surface below the erased box.
TEST_F(Eraser, StrokeMarksThenErases)
{
    synthetic::dragSliderTo(window->brushSlider(), 9);
    synthetic::click(window->eraserButton());
    ASSERT_EQ(view()->getInteractionMode(), ERASER);
    grabFrame(canvas3D());
    const int x = width() / 2, y = height() / 2;
    float front[3];
    ASSERT_TRUE(view()->getFragment3DPosition(x, y, front));

    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, x, y, synthetic::RIGHT);
    const size_t atPress = marks(TAG006);
    EXPECT_GT(atPress, 0u);
    EXPECT_EQ(textureMarks(TAG006), 0u) << "the press uploaded the marks";

    for (int i = 1; i <= 4; ++i)
        sendMouse(canvas3D(), wxEVT_MOTION, x + i, y, synthetic::RIGHT);
    pumpEvents(100);
    const size_t stroke = marks(TAG006);
    EXPECT_GE(stroke, atPress);
    EXPECT_EQ(marks(TAG001), 0u) << "marks became erased before the release";
    EXPECT_EQ(textureMarks(TAG006), stroke) << "a drag did not upload the marks";

    sendMouse(canvas3D(), wxEVT_RIGHT_UP, x + 4, y, synthetic::NO_BUTTON);
    EXPECT_EQ(marks(TAG006), 0u);
    EXPECT_EQ(marks(TAG001), stroke);
    EXPECT_EQ(textureMarks(TAG001), stroke);
    EXPECT_EQ(textureMarks(TAG006), 0u);
    EXPECT_EQ(view()->getInteractionMode(), ERASER) << "the eraser stays on after a stroke";

    grabFrame(canvas3D());
    float below[3];
    ASSERT_TRUE(view()->getFragment3DPosition(x, y, below));
    EXPECT_LT(below[2], front[2] - MIN_ERASED_DEPTH_VOXELS / data()->dim[2])
        << "the erased voxels still show: front " << front[2] << ", now " << below[2];
}

// Presses and drags over the background find no voxel and mark nothing.
TEST_F(Eraser, StrokeOverTheBackgroundMarksNothing)
{
    synthetic::dragSliderTo(window->brushSlider(), 9);
    synthetic::click(window->eraserButton());
    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, 3, 3, synthetic::RIGHT);
    for (int x = 4; x < 40; x += 4)
        sendMouse(canvas3D(), wxEVT_MOTION, x, 3, synthetic::RIGHT);
    sendMouse(canvas3D(), wxEVT_RIGHT_UP, 40, 3, synthetic::NO_BUTTON);
    EXPECT_EQ(marks(TAG006), 0u);
    EXPECT_EQ(marks(TAG001), 0u);
}

// Motion without the right button in eraser mode marks nothing.
TEST_F(Eraser, OnlyRightDragsErase)
{
    synthetic::click(window->eraserButton());
    const int x = width() / 2, y = height() / 2;
    sendMouse(canvas3D(), wxEVT_LEFT_DOWN, x, y, synthetic::LEFT);
    for (int i = 1; i <= 4; ++i)
        sendMouse(canvas3D(), wxEVT_MOTION, x + 2 * i, y, synthetic::LEFT);
    sendMouse(canvas3D(), wxEVT_MOTION, x, y, synthetic::NO_BUTTON);
    EXPECT_EQ(marks(TAG006), 0u);
    EXPECT_EQ(marks(TAG001), 0u);
}

// ---------------------------------------------------------------------------
// Reset
// ---------------------------------------------------------------------------

// Only erased marks go; every other mark and channel stays, on the card too.
TEST_F(Eraser, ResetRemovesErasedMarksOnly)
{
    UINT8* cv = data()->controlVolume;
    for (size_t v = 0; v < voxels(); ++v) {
        cv[4 * v + MARKUP] = static_cast<UINT8>(v % 7);
        cv[4 * v + DEPTH] = static_cast<UINT8>(v % 200);
    }
    window->controlVolume()->LoadControlVolume();
    synthetic::click(window->eraserReset());
    EXPECT_EQ(window->commandsSeen[wxID_ResetEraser], 1);
    const std::vector<unsigned char> texels = controlTexture(data());
    for (size_t v = 0; v < voxels(); ++v) {
        const UINT8 expected = v % 7 == TAG001 ? TAG000 : static_cast<UINT8>(v % 7);
        ASSERT_EQ(cv[4 * v + MARKUP], expected) << "voxel " << v;
        ASSERT_EQ(cv[4 * v + DEPTH], v % 200) << "voxel " << v;
        ASSERT_EQ(texels[4 * v + MARKUP], expected) << "texel " << v;
    }
}

// ---------------------------------------------------------------------------
// Brush size
// ---------------------------------------------------------------------------

class BrushSlider : public Eraser, public ::testing::WithParamInterface<int> {};

// The field shows the value without raising its own text event.
TEST_P(BrushSlider, SetsTheBrushAndTheField)
{
    const int size = GetParam();
    synthetic::dragSliderTo(window->brushSlider(), size);
    EXPECT_EQ(window->controlVolume()->getBrushSize(), size);
    EXPECT_EQ(window->brushField()->GetValue().utf8_string(), std::to_string(size));
    EXPECT_EQ(window->brushSlider()->GetValue(), size);
    EXPECT_EQ(window->commandsSeen[wxID_BrushSizeText], 0) << "the field's text event was raised";
}

INSTANTIATE_TEST_SUITE_P(Eraser, BrushSlider, ::testing::Values(1, 4, 9));

struct FieldCase {
    const char* name;
    const char* text;
    int slider;
};

class BrushField : public Eraser, public ::testing::WithParamInterface<FieldCase> {};

// A text change moves the slider and nothing else: the brush keeps its size.
TEST_P(BrushField, MovesTheSliderOnly)
{
    const FieldCase& c = GetParam();
    synthetic::dragSliderTo(window->brushSlider(), 3);
    window->brushField()->SetValue(wxString::FromUTF8(c.text));
    EXPECT_EQ(window->commandsSeen[wxID_BrushSizeText], 1);
    EXPECT_EQ(window->brushSlider()->GetValue(), c.slider);
    EXPECT_EQ(window->controlVolume()->getBrushSize(), 3);
}

const FieldCase fieldCases[] = {
    {"Digit", "7", 7},
    {"LargestSize", "9", 9},
    // No digits read as 0, which the slider keeps at its smallest value.
    {"NoDigits", "x", 1},
    {"Empty", "", 1},
};

INSTANTIATE_TEST_SUITE_P(Eraser, BrushField, ::testing::ValuesIn(fieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Noise threshold
// ---------------------------------------------------------------------------

class NoiseSlider : public Eraser, public ::testing::WithParamInterface<int> {};

// 12 stored bits: the uniform gets value / 4095, the field the value, and the
// views repaint.
TEST_P(NoiseSlider, FieldShowsTheValueTheUniformItsFraction)
{
    const int value = GetParam();
    ASSERT_EQ(data()->bits_stored, 12);
    int paints = 0;
    auto count = [&paints](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    };
    canvas3D()->Bind(wxEVT_PAINT, count);
    synthetic::dragSliderTo(window->noiseSlider(), value);
    EXPECT_EQ(window->noiseField()->GetValue().utf8_string(), std::to_string(value));
    EXPECT_EQ(Interactions::floatParams.noise_threshold, static_cast<float>(value / 4095.0));
    EXPECT_TRUE(waitUntil([&] { return paints > 0; }, 2000)) << "the views were not repainted";
    canvas3D()->Unbind(wxEVT_PAINT, count);
    synthetic::dragSliderTo(window->noiseSlider(), 0);
}

INSTANTIATE_TEST_SUITE_P(Eraser, NoiseSlider, ::testing::Values(0, 37, 100, 4095));

TEST_F(Eraser, NoiseExtremesGiveZeroAndOne)
{
    synthetic::dragSliderTo(window->noiseSlider(), 4095);
    EXPECT_EQ(Interactions::floatParams.noise_threshold, 1.0f);
    synthetic::dragSliderTo(window->noiseSlider(), 100);
    EXPECT_NEAR(Interactions::floatParams.noise_threshold, 0.0244, 0.0001);
    synthetic::dragSliderTo(window->noiseSlider(), 0);
    EXPECT_EQ(Interactions::floatParams.noise_threshold, 0.0f);
}

}  // namespace
