// The view commands on an imported phantom, each through its own control:
// zoom, reset of the transformations, the editor's channel and reset, the
// View menu's transfer-function item, the check boxes and the slice scroll bars.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commandWindow.h"
#include "guiSupport.h"
#include "syntheticEvents.h"
#include "testData.h"

namespace {

// Drives one window, holding an imported phantom, through its controls and checks the state behind
// them. Each suite builds its window and imports once, and its tests then share that window, so
// TearDown has to undo what a test changed in the flags, the transformations and the curves. The
// parameterized suites run one test body over a table of cases. Events reach their handlers
// directly, while repaints come later from the event loop, so the code pumps events or waits
// wherever drawing matters.
const float ZOOM_STEP = 0.1f;
const int SETTLE_MS = 150;  // long enough for requested repaints to be carried out

// The window and the saved flags are static because the suite-level functions have no fixture
// object. Each derived suite runs SetUpTestSuite for itself, so it gets a new window in the same
// pointer and destroys it at its end.
class ImportedWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new CommandWindow;
        ASSERT_TRUE(showWithPhantom(window, "view-commands"));
        // Taken after the import, so TearDown returns to the flags as the import left them.
        saved = Interactions::intParams;
    }
    static void TearDownTestSuite() { destroyWindow(window); }
    void TearDown() override
    {
        // The flags are class-wide, not part of the window, so they are put back by plain
        // assignment. The pump at the end lets the repaints requested here finish before the next
        // test starts.
        Interactions::intParams = saved;
        window->view()->resetTransformations();
        window->editor()->ResetTransfer();
        window->view()->setShowTFChannel(false);
        pumpEvents(SETTLE_MS);
    }

    // Interior points of the selected curve, added with Shift-clicks halfway up
    // the plot (the plot's geometry is read from the curve's end points).
    static void addPoint(double across)
    {
        // The point goes to whichever channel is selected, so callers select the channel first.
        // The curve must not be empty, since its first and last points are read.
        TransferCanvas* editor = window->editor();
        const std::vector<wxPoint> curve = editor->getCurve(editor->getColorComponent());
        const wxPoint first = curve.front(), last = curve.back();
        // A fraction of the way between the end points, cut to a whole pixel: with ends at x 20
        // and 220, 0.5 gives 20 + 100 = 120.
        const int x = first.x + static_cast<int>(across * (last.x - first.x));
        const int y = (first.y + last.y) / 2;
        // Shift is sent both as a key press and as a modifier on the mouse events. The key release
        // at the end keeps Shift from staying held for later tests.
        synthetic::sendKey(editor, wxEVT_KEY_DOWN, WXK_SHIFT);
        synthetic::sendMouse(editor, wxEVT_LEFT_DOWN, x, y, synthetic::LEFT, 0, wxMOD_SHIFT);
        synthetic::sendMouse(editor, wxEVT_LEFT_UP, x, y, synthetic::NO_BUTTON, 0, wxMOD_SHIFT);
        synthetic::sendKey(editor, wxEVT_KEY_UP, WXK_SHIFT);
    }

    static CommandWindow* window;
    static GLSLIntParams saved;
};

CommandWindow* ImportedWindow::window = nullptr;
GLSLIntParams ImportedWindow::saved;

// ---------------------------------------------------------------------------
// Zoom: exactly 0.1 in single precision per click, never below the smallest
// scale (the volume would vanish, then turn inside out).
// ---------------------------------------------------------------------------

struct ZoomCase {
    const char* name;
    std::vector<bool> clicks;  // true: Zoom In, false: Zoom Out
    float expected;
};

class Zoom : public ImportedWindow, public ::testing::WithParamInterface<ZoomCase> {};

// The expected scales count from 1, so each case depends on the previous TearDown having reset the
// transformations.
TEST_P(Zoom, Buttons)
{
    for (bool in : GetParam().clicks)
        synthetic::click(in ? window->zoomIn() : window->zoomOut());
    // Compared exactly, with no tolerance, so an expected value has to be built from the same
    // single-precision steps as the clicks.
    EXPECT_EQ(window->view()->getScale(), GetParam().expected);
}

// The sums are written in click order because rounding can depend on it. Eleven steps down from 1
// would reach about -0.1, so that case passes only if the scale is held at the minimum. The last
// case adds one step to the minimum, which shows that clicks made at the limit are not saved up
// and paid back later.
const ZoomCase zoomCases[] = {
    {"InOnce", {true}, 1.f + ZOOM_STEP},
    {"OutOnce", {false}, 1.f - ZOOM_STEP},
    {"InTwice", {true, true}, 1.f + ZOOM_STEP + ZOOM_STEP},
    {"InThenOut", {true, false}, 1.f + ZOOM_STEP - ZOOM_STEP},
    {"OutElevenTimesStopsAtTheSmallestScale",
     {false, false, false, false, false, false, false, false, false, false, false}, Interactions::MIN_SCALE},
    {"InAgainFromTheSmallestScale",
     {false, false, false, false, false, false, false, false, false, false, false, true},
     Interactions::MIN_SCALE + ZOOM_STEP},
};

// The case name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Clicks, Zoom, ::testing::ValuesIn(zoomCases),
                         [](const ::testing::TestParamInfo<ZoomCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// View menu
// ---------------------------------------------------------------------------

class ViewMenu : public ImportedWindow {};

TEST_F(ViewMenu, ResetTransformationsRestoresZoomPanRotationAndSlices)
{
    Interactions* view = window->view();
    view->incrementScale(0.7f);
    const float a[3] = {0.5f, 0.5f, 0.9f}, b[3] = {0.6f, 0.55f, 0.9f};
    // The const_cast is needed because ComputeQuaternion takes non-const pointers, whereas
    // ComputePan accepts the arrays as they are.
    ASSERT_TRUE(view->ComputeQuaternion(const_cast<float*>(a), const_cast<float*>(b)));
    view->ComputePan(a, b);
    // Without a real pan beforehand, the zero checks after the reset would prove nothing.
    ASSERT_NE(view->getTranslation(0), 0.f);
    view->setSlicingPlanePosition(orvoAXIAL, 3);
    view->setSlicingPlanePosition(orvoSAGITTAL, 4);

    window->menu(wxID_ResetTransformations);
    EXPECT_EQ(view->getScale(), 1.f);
    EXPECT_EQ(view->getTranslation(0), 0.f);
    EXPECT_EQ(view->getTranslation(1), 0.f);
    const Matrix16 m = view->getRotationMatrix();
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this expects the identity,
    // whichever way the matrix is stored.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.f : 0.f) << "element " << i;
    // Read from the scroll bars, so the reset has to reach the controls as well as the view state.
    // The coronal plane was not moved above and is checked all the same.
    EXPECT_EQ(window->scrollBar(orvoAXIAL)->GetThumbPosition(), 24);
    EXPECT_EQ(window->scrollBar(orvoSAGITTAL)->GetThumbPosition(), 32);
    EXPECT_EQ(window->scrollBar(orvoCORONAL)->GetThumbPosition(), 32);
}

// The item only redraws: the edited curves and the selected channel stay.
TEST_F(ViewMenu, ResetTransferFunctionOnlyRedraws)
{
    window->editor()->SelectColorComponent(GRAYSCALE_C);
    addPoint(0.5);
    const std::vector<wxPoint> grey = window->editor()->getCurve(GRAYSCALE_C);
    // Two ramp ends and the added point. If the click had added nothing, the comparison below
    // would hold without testing an edited curve.
    ASSERT_EQ(grey.size(), 3u);
    window->menu(wxID_ResetTransferFunction);
    pumpEvents(SETTLE_MS);
    EXPECT_EQ(window->editor()->getCurve(GRAYSCALE_C), grey);
    EXPECT_EQ(window->editor()->getColorComponent(), GRAYSCALE_C);
}

// ---------------------------------------------------------------------------
// Transfer-function panel: channel choice and "Reset Value".
// ---------------------------------------------------------------------------

struct ChannelCase {
    const char* name;
    // Index of the entry in the choice; wxNOT_FOUND stands for no entry.
    int selection;
    ColorComponent expected;
};

class Channel : public ImportedWindow, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(Channel, Choice)
{
    // Start from the other channel, so each case shows a change.
    window->editor()->SelectColorComponent(GetParam().expected == OPACITY_C ? GRAYSCALE_C : OPACITY_C);
    synthetic::choose(window->channelChoice(), GetParam().selection);
    EXPECT_EQ(window->editor()->getColorComponent(), GetParam().expected);
    // TearDown does not set this control, so it is put back to its first entry here.
    window->channelChoice()->SetSelection(0);
}

// With no selection the editor is expected to go to opacity. That case starts from the grey
// channel, so staying put would fail it.
const ChannelCase channelCases[] = {
    {"Opacity", 0, OPACITY_C},
    {"GrayScale", 1, GRAYSCALE_C},
    {"NoSelection", wxNOT_FOUND, OPACITY_C},
};

INSTANTIATE_TEST_SUITE_P(Entries, Channel, ::testing::ValuesIn(channelCases),
                         [](const ::testing::TestParamInfo<ChannelCase>& i) { return std::string(i.param.name); });

class ResetValue : public ImportedWindow {};

TEST_F(ResetValue, RestoresBothRampsAndTheOpacityChannel)
{
    // No channel is selected first: this point has to land on the opacity curve, which the size
    // check below confirms.
    addPoint(0.3);
    // Also leaves the grey channel selected, so the final check sees the reset change it back.
    window->editor()->SelectColorComponent(GRAYSCALE_C);
    addPoint(0.6);
    ASSERT_EQ(window->editor()->getCurve(OPACITY_C).size(), 3u);
    ASSERT_EQ(window->editor()->getCurve(GRAYSCALE_C).size(), 3u);
    synthetic::click(window->resetValue());
    EXPECT_EQ(window->editor()->getCurve(OPACITY_C).size(), 2u);
    EXPECT_EQ(window->editor()->getCurve(GRAYSCALE_C).size(), 2u);
    EXPECT_EQ(window->editor()->getColorComponent(), OPACITY_C);
}

// ---------------------------------------------------------------------------
// Check boxes: each sets its class-wide flag (or the view state's) and the
// 3D view is asked to redraw.
// ---------------------------------------------------------------------------

struct CheckCase {
    const char* name;
    // Functions and not pointers, because the table is built before any window exists; they look
    // up the box and the flag afresh at each call.
    std::function<wxCheckBox*(CommandWindow*)> box;
    std::function<int(CommandWindow*)> flag;
};

class CheckBoxes : public ImportedWindow, public ::testing::WithParamInterface<CheckCase> {
protected:
    void SetUp() override
    {
        // Lets repaints still pending from the import or an earlier test run before counting
        // starts, as they would pass for the tick's own.
        pumpEvents(SETTLE_MS);
        window->canvas(VOLUME3D)->Bind(wxEVT_PAINT, &CheckBoxes::countPaint, this);
    }
    void TearDown() override
    {
        // The handler is bound to this fixture object, which ends with the test while the window
        // lives on, so it must be disconnected here.
        window->canvas(VOLUME3D)->Unbind(wxEVT_PAINT, &CheckBoxes::countPaint, this);
        // Clears only the box's look, since SetValue sends no event; the base TearDown, called
        // explicitly because this one overrides it, restores the flags.
        GetParam().box(window)->SetValue(false);
        ImportedWindow::TearDown();
    }
    void countPaint(wxPaintEvent& event)
    {
        ++paints;
        event.Skip();  // the canvas's own handler draws
    }
    // Starts at zero in each case, as the framework creates a new fixture object for each test.
    int paints = 0;
};

TEST_P(CheckBoxes, TickAndUntick)
{
    const CheckCase& c = GetParam();
    // A copy of the whole structure, compared byte by byte after the untick. The case's own flag
    // must then be back at its old value too, so it has to be 0 at the start.
    const GLSLIntParams before = Interactions::intParams;
    const bool boxBefore = window->view()->isBoundingBoxChecked();
    synthetic::tick(c.box(window), true);
    EXPECT_NE(c.flag(window), 0);
    // The paint event arrives through the event loop, after the tick has returned, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return paints > 0; }, 2000)) << "the 3D view was not redrawn";
    synthetic::tick(c.box(window), false);
    EXPECT_EQ(c.flag(window), 0);
    // No other flag moved.
    EXPECT_EQ(std::memcmp(&before, &Interactions::intParams, sizeof before), 0);
    EXPECT_EQ(window->view()->isBoundingBoxChecked(), boxBefore);
}

// The Draw and Clip boxes of one plane, with the flags they set.
CheckCase drawCase(const char* name, int plane)
{
    // The plane is captured by value because the functions outlive this call. The flag is
    // class-wide, so its function ignores the window.
    return {name, [plane](CommandWindow* w) { return w->drawBox(plane); },
            [plane](CommandWindow*) { return Interactions::intParams.drawPlaneSide1[plane]; }};
}

CheckCase clipCase(const char* name, int plane)
{
    return {name, [plane](CommandWindow* w) { return w->clipBox(plane); },
            [plane](CommandWindow*) { return Interactions::intParams.clippingPlaneSide1[plane]; }};
}

// The bounding box is the one entry whose flag is kept in the view state, so its function uses the
// window and turns the bool into 0 or 1.
const CheckCase checkCases[] = {
    drawCase("DrawAxial", orvoAXIAL),
    drawCase("DrawSagittal", orvoSAGITTAL),
    drawCase("DrawCoronal", orvoCORONAL),
    clipCase("ClipAxial", orvoAXIAL),
    clipCase("ClipSagittal", orvoSAGITTAL),
    clipCase("ClipCoronal", orvoCORONAL),
    {"Draw3DCrosshair", [](CommandWindow* w) { return w->crosshair(); },
     [](CommandWindow*) { return Interactions::intParams.draw3DCrosshair; }},
    {"BoundingBox", [](CommandWindow* w) { return w->boundingBox(); },
     [](CommandWindow* w) { return w->view()->isBoundingBoxChecked() ? 1 : 0; }},
};

INSTANTIATE_TEST_SUITE_P(Boxes, CheckBoxes, ::testing::ValuesIn(checkCases),
                         [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// "Show" draws both curves in the editor, whichever is selected.
class ShowCurves : public ImportedWindow {};

TEST_F(ShowCurves, ShowSetsTheViewStateFlag)
{
    synthetic::tick(window->showTF(), true);
    EXPECT_TRUE(window->view()->getShowTFChannel());
    // Unticking leaves the box clear for later tests; TearDown resets the view's flag but not the
    // box.
    synthetic::tick(window->showTF(), false);
    EXPECT_FALSE(window->view()->getShowTFChannel());
}

// ---------------------------------------------------------------------------
// Slice scroll bars: every kind of scroll event moves the plane to the
// position the event carries.
// ---------------------------------------------------------------------------

struct ScrollCase {
    const char* name;
    int plane;
    wxEventType type;
    int position;
};

class SliceScrollBars : public ImportedWindow, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(SliceScrollBars, EventPosition)
{
    const ScrollCase& c = GetParam();
    wxScrollBar* bar = window->scrollBar(c.plane);
    // SetThumbPosition sends no event, so this sets a starting point without running the scroll
    // handler.
    bar->SetThumbPosition(10);  // differs from every event's position
    const int others[3] = {window->scrollBar(0)->GetThumbPosition(), window->scrollBar(1)->GetThumbPosition(),
                           window->scrollBar(2)->GetThumbPosition()};
    synthetic::scroll(bar, c.type, c.position);
    EXPECT_EQ(window->currentBox(c.plane)->GetValue(), std::to_string(c.position));
    // The cursor check below expects the middle of the slice as a fraction of the range: on a bar
    // of range 64, position 63 gives 63.5 / 64, about 0.992, still below 1.
    EXPECT_EQ(bar->GetThumbPosition(), c.position);
    // The slice's voxel centre.
    EXPECT_FLOAT_EQ(Interactions::floatParams.cursorPosition[c.plane],
                    (static_cast<float>(c.position) + 0.5f) / bar->GetRange());
    for (int plane = 0; plane < 3; ++plane) {
        // The moved plane's own entry in the saved positions is skipped.
        if (plane != c.plane) {
            EXPECT_EQ(window->scrollBar(plane)->GetThumbPosition(), others[plane]) << "plane " << plane;
        }
    }
}

// Each of the toolkit's nine scroll kinds appears once, and each plane at least twice. The line
// steps carry 11 and 9, one either side of the starting thumb at 10.
const ScrollCase scrollCases[] = {
    {"AxialThumbTrack", orvoAXIAL, wxEVT_SCROLL_THUMBTRACK, 17},
    {"AxialLineDown", orvoAXIAL, wxEVT_SCROLL_LINEDOWN, 11},
    {"AxialLineUp", orvoAXIAL, wxEVT_SCROLL_LINEUP, 9},
    {"AxialTop", orvoAXIAL, wxEVT_SCROLL_TOP, 0},
    {"SagittalPageDown", orvoSAGITTAL, wxEVT_SCROLL_PAGEDOWN, 40},
    {"SagittalBottom", orvoSAGITTAL, wxEVT_SCROLL_BOTTOM, 63},
    {"CoronalPageUp", orvoCORONAL, wxEVT_SCROLL_PAGEUP, 2},
    {"CoronalThumbRelease", orvoCORONAL, wxEVT_SCROLL_THUMBRELEASE, 33},
    {"CoronalChanged", orvoCORONAL, wxEVT_SCROLL_CHANGED, 50},
};

INSTANTIATE_TEST_SUITE_P(Events, SliceScrollBars, ::testing::ValuesIn(scrollCases),
                         [](const ::testing::TestParamInfo<ScrollCase>& i) { return std::string(i.param.name); });

class ToolSlider : public ImportedWindow {};

// A tool slider's event belongs to its tool: no slice moves.
TEST_F(ToolSlider, MovesNoSlice)
{
    const int before[3] = {window->scrollBar(0)->GetThumbPosition(), window->scrollBar(1)->GetThumbPosition(),
                           window->scrollBar(2)->GetThumbPosition()};
    // Scroll events climb to parent windows when no handler stops them, so a slice handler further
    // up could take this one as a move to position 3.
    synthetic::scroll(window->brushSlider(), wxEVT_SCROLL_CHANGED, 3);
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_EQ(window->scrollBar(plane)->GetThumbPosition(), before[plane]);
}

}  // namespace
