// Controls that show a mode say the mode the program is really in: after an
// import the reformatting page starts over and the Draw and Clip ticks are
// what the views do; "Enable eraser" is ticked only while the eraser is on,
// whichever command left its mode.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "commandWindow.h"
#include "guiSupport.h"
#include "testData.h"

namespace {

// The phantom folder of these tests, written once.
const std::string& phantomFolder()
{
    static const std::string folder = writePhantomFolder(makeScratchDir("mode-controls"));
    return folder;
}

bool importPhantom(CommandWindow* window)
{
    return window->ImportDICOMDirectory(wxString::FromUTF8(phantomFolder()));
}

class ModeControls : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = newShownWindow<CommandWindow>();
    }
    static void TearDownTestSuite() { destroyWindow(window); }
    void SetUp() override
    {
        for (int plane : {orvoAXIAL, orvoSAGITTAL, orvoCORONAL}) {
            window->drawBox(plane)->SetValue(false);
            window->clipBox(plane)->SetValue(false);
        }
        window->crosshair()->SetValue(false);
        ASSERT_TRUE(importPhantom(window));
        pumpEvents(100);
    }

    InteractionMode mode() const { return window->view()->getInteractionMode(); }
    void eraserOn()
    {
        window->eraserBox()->SetValue(true);
        window->command(wxID_Eraser);
        ASSERT_EQ(mode(), ERASER);
    }

    static CommandWindow* window;
};

CommandWindow* ModeControls::window = nullptr;

// The stage a previous volume's reformatting reached does not carry over.
TEST_F(ModeControls, ImportStartsReformattingOver)
{
    window->command(wxID_CurvilinearReformattingPaint);
    // No surface: nothing is cut, and a box says so.
    wxTEST_DIALOG(window->command(wxID_CurvilinearReformattingCrop), wxExpectModal<wxMessageDialog>(wxID_OK));
    window->depthSlider()->SetValue(40);
    ASSERT_TRUE(window->control("ReformatReset")->IsThisEnabled());

    ASSERT_TRUE(importPhantom(window));
    EXPECT_TRUE(window->control("Paint")->IsThisEnabled());
    for (const char* name : {"ReformatReset", "Crop", "DepthLabel", "DepthSlider", "DepthField"})
        EXPECT_FALSE(window->control(name)->IsThisEnabled()) << name;
    EXPECT_EQ(window->depthSlider()->GetValue(), 0);
    EXPECT_EQ(mode(), NONE);
}

// The new views start with no plane drawn or clipping; the ticks left on are
// applied to them.
TEST_F(ModeControls, ImportKeepsTheDrawAndClipTicksTrue)
{
    synthetic::tick(window->drawBox(orvoAXIAL), true);
    synthetic::tick(window->clipBox(orvoCORONAL), true);
    synthetic::tick(window->crosshair(), true);

    ASSERT_TRUE(importPhantom(window));
    const GLSLIntParams& flags = Interactions::intParams;
    for (int plane : {orvoAXIAL, orvoSAGITTAL, orvoCORONAL}) {
        EXPECT_EQ(flags.drawPlaneSide1[plane] != 0, window->drawBox(plane)->GetValue()) << "plane " << plane;
        EXPECT_EQ(flags.clippingPlaneSide1[plane] != 0, window->clipBox(plane)->GetValue()) << "plane " << plane;
    }
    EXPECT_EQ(flags.drawPlaneSide1[orvoAXIAL], 1);
    EXPECT_EQ(flags.clippingPlaneSide1[orvoCORONAL], 1);
    EXPECT_EQ(flags.draw3DCrosshair, 1);
    synthetic::tick(window->drawBox(orvoAXIAL), false);
    synthetic::tick(window->clipBox(orvoCORONAL), false);
    synthetic::tick(window->crosshair(), false);
}

// Each command that leaves the eraser's mode unticks "Enable eraser"; one
// that changes nothing (a Crop with nothing to slice) leaves both as they are.
struct LeaveCase {
    const char* name;
    std::function<void(CommandWindow*)> command;
    InteractionMode after;
};
std::ostream& operator<<(std::ostream& out, const LeaveCase& c) { return out << c.name; }

class EraserTick : public ModeControls, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(EraserTick, FollowsTheMode)
{
    eraserOn();
    EXPECT_TRUE(window->eraserBox()->GetValue());
    GetParam().command(window);
    EXPECT_EQ(mode(), GetParam().after);
    EXPECT_EQ(window->eraserBox()->GetValue(), GetParam().after == ERASER);
}

auto commandOf(int id)
{
    return [id](CommandWindow* w) { w->command(id); };
}

const LeaveCase leaveCases[] = {
    {"Paint", commandOf(wxID_CurvilinearReformattingPaint), PAINTING},
    {"CropWithNothingToSlice",
     [](CommandWindow* w) {
         wxTEST_DIALOG(w->command(wxID_CurvilinearReformattingCrop), wxExpectModal<wxMessageDialog>(wxID_OK));
     },
     ERASER},
    {"ReformatReset", commandOf(wxID_CurvilinearReformattingReset), NONE},
    {"NewPointOfReference", commandOf(wxID_NewPOR), MEASURING},
    {"NewPointOfInterest", commandOf(wxID_NewPOI), MEASURING},
    {"NewLine", commandOf(wxID_NewLine), MEASURING},
    {"DeleteMeasurement", commandOf(wxID_DeleteMeasurementPoint), MEASURING},
    {"Import", [](CommandWindow* w) { EXPECT_TRUE(importPhantom(w)); },
     NONE},
};

INSTANTIATE_TEST_SUITE_P(Commands, EraserTick, ::testing::ValuesIn(leaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

// The toolbar's Eraser button and the box itself switch the mode both ways.
TEST_F(ModeControls, EraserButtonTogglesTickAndMode)
{
    synthetic::click(window->eraserButton());
    EXPECT_TRUE(window->eraserBox()->GetValue());
    EXPECT_EQ(mode(), ERASER);
    synthetic::click(window->eraserButton());
    EXPECT_FALSE(window->eraserBox()->GetValue());
    EXPECT_EQ(mode(), NONE);
}

}  // namespace
