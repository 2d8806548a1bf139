// The Paint command and one painting stroke over the 3D view of the head
// phantom, with right-button events sent to the 3D canvas: which grid pixels
// a stroke marks, that the stroke never repaints the view, the cyan trail on
// screen, and how the release ends the stroke and hands it to the surface.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "guiSupport.h"
#include "paintingProbe.h"
#include "testData.h"

namespace {

using Pixel = std::pair<int, int>;

// Channel distance within which a screen pixel counts as the trail's cyan.
const int TRAIL_TOLERANCE = 40;

bool isCyan(const Frame& f, int x, int y)
{
    const uint8_t* p = f.at(x, y);
    return p[0] <= TRAIL_TOLERANCE && p[1] >= 255 - TRAIL_TOLERANCE && p[2] >= 255 - TRAIL_TOLERANCE;
}

// Pixels of a straight path from (x0, y0) to (x1, y1), one every `step`.
std::vector<Pixel> path(int x0, int y0, int x1, int y1, int step)
{
    std::vector<Pixel> points;
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step;
    for (int i = 0; i <= n; ++i)
        points.push_back({x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1)});
    return points;
}

// Counts the paint events a window gets while it lives.
class PaintCounter {
public:
    explicit PaintCounter(wxWindow* window) : window(window)
    {
        window->Bind(wxEVT_PAINT, &PaintCounter::onPaint, this);
    }
    ~PaintCounter() { window->Unbind(wxEVT_PAINT, &PaintCounter::onPaint, this); }
    int count = 0;

private:
    void onPaint(wxPaintEvent& event)
    {
        ++count;
        event.Skip();
    }
    wxWindow* window;
};

class Painting : public ToolsWindow {
protected:
    void startPainting()
    {
        window->command(wxID_CurvilinearReformattingPaint);
        ASSERT_EQ(view()->getInteractionMode(), PAINTING);
    }
    // The grid as a set of marked pixels.
    std::set<Pixel> gridPixels()
    {
        std::set<Pixel> marked;
        unsigned w = 0, h = 0;
        view()->getPaintingGridSize(&w, &h);
        const unsigned char* grid = view()->getPaintingGrid();
        if (!grid)
            return marked;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                if (grid[y * w + x])
                    marked.insert({int(x), int(y)});
        return marked;
    }
};

// ---------------------------------------------------------------------------
// The Paint command
// ---------------------------------------------------------------------------

TEST_F(Painting, PaintCommandPreparesOneStroke)
{
    window->control("Paint")->Enable(true);
    window->control("DepthSlider")->Enable(true);
    synthetic::click(window->paintButton());
    EXPECT_EQ(window->commandsSeen[wxID_CurvilinearReformattingPaint], 1);
    EXPECT_EQ(view()->getInteractionMode(), PAINTING);
    const std::pair<const char*, bool> states[] = {{"ReformatReset", true}, {"Paint", false},
                                                   {"Crop", true},          {"DepthLabel", false},
                                                   {"DepthSlider", false},  {"DepthField", false}};
    for (const auto& s : states)
        EXPECT_EQ(window->control(s.first)->IsEnabled(), s.second) << s.first;
    unsigned w = 0, h = 0;
    view()->getPaintingGridSize(&w, &h);
    EXPECT_EQ(int(w), width());
    EXPECT_EQ(int(h), height());
    ASSERT_NE(view()->getPaintingGrid(), nullptr);
    EXPECT_TRUE(gridPixels().empty());
}

// ---------------------------------------------------------------------------
// Strokes: one grid pixel per event, only where the pick succeeds
// ---------------------------------------------------------------------------

struct StrokeCase {
    const char* name;
    // Stroke points in fractions of the view's width and height.
    double x0, y0, x1, y1;
    int step;             // pixels between events
    bool expectPainted;   // whether any pixel is expected to be marked
};

class Strokes : public Painting, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(Strokes, MarkExactlyThePickedPixels)
{
    const StrokeCase& c = GetParam();
    startPainting();
    const std::vector<Pixel> points =
        path(int(c.x0 * width()), int(c.y0 * height()), int(c.x1 * width()), int(c.y1 * height()), c.step);
    const float cursorBefore[3] = {Interactions::floatParams.cursorPosition[0],
                                   Interactions::floatParams.cursorPosition[1],
                                   Interactions::floatParams.cursorPosition[2]};

    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, points.front().first, points.front().second, synthetic::RIGHT);
    pumpEvents(100);  // the press repaints once; the stroke then draws over that frame
    std::set<Pixel> expected;
    float lastPick[3] = {cursorBefore[0], cursorBefore[1], cursorBefore[2]};
    for (const Pixel& p : points) {
        float picked[3];
        if (view()->getFragment3DPosition(p.first, p.second, picked)) {
            expected.insert(p);
            std::copy(picked, picked + 3, lastPick);
        }
        sendMouse(canvas3D(), wxEVT_MOTION, p.first, p.second, synthetic::RIGHT);
    }
    EXPECT_EQ(gridPixels(), expected);
    EXPECT_EQ(!expected.empty(), c.expectPainted);
    // The crosshair follows the brush: each plane's cursor at the centre of
    // the slice that holds the last pick along the plane's own texture axis.
    const SliceAnatomy& anatomy = view()->getSliceAnatomy();
    for (int plane = 0; plane < 3; ++plane) {
        const float n = static_cast<float>(view()->sliceCount(plane));
        const float along = lastPick[anatomy.planeAxis[plane]];
        const float expectedCursor =
            expected.empty() ? cursorBefore[plane] : (std::floor(along * n) + 0.5f) / n;
        EXPECT_FLOAT_EQ(Interactions::floatParams.cursorPosition[plane], expectedCursor)
            << "the crosshair follows the brush, plane " << plane;
    }

    // A stroke that leaves nothing to slice says so in a box.
    wxTEST_DIALOG(sendMouse(canvas3D(), wxEVT_RIGHT_UP, points.back().first, points.back().second, synthetic::NO_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    EXPECT_EQ(view()->getInteractionMode(), NONE) << "one stroke ends painting";
    // Painting again needs the reformatting reset, unless the stroke left no
    // surface to slice.
    EXPECT_EQ(window->control("Paint")->IsEnabled(), view()->getSurfaceStatus() != Interactions::SURFACE_BUILT);
}

const StrokeCase strokeCases[] = {
    // Background, then the face, then background again.
    {"AcrossTheHead", 0.02, 0.5, 0.98, 0.5, 5, true},
    {"FromACornerToTheCentre", 0.01, 0.01, 0.5, 0.5, 3, true},
    // Every pick fails: no pixel, no line, and the crosshair stays.
    {"OverTheBackground", 0.02, 0.03, 0.98, 0.03, 7, false},
    // Events one pixel apart mark every pixel of the path.
    {"SlowlyOverTheFace", 0.4, 0.45, 0.6, 0.45, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Painting, Strokes, ::testing::ValuesIn(strokeCases),
                         [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

// Motion without the right button, and motion before any press, marks nothing.
TEST_F(Painting, OnlyRightDragsPaint)
{
    startPainting();
    const int x = width() / 2, y = height() / 2;
    sendMouse(canvas3D(), wxEVT_MOTION, x, y, synthetic::RIGHT);  // no stroke open yet
    sendMouse(canvas3D(), wxEVT_LEFT_DOWN, x, y, synthetic::LEFT);
    sendMouse(canvas3D(), wxEVT_MOTION, x + 5, y, synthetic::LEFT);
    sendMouse(canvas3D(), wxEVT_MOTION, x + 9, y, synthetic::MIDDLE);
    EXPECT_TRUE(gridPixels().empty());
    EXPECT_EQ(view()->getInteractionMode(), PAINTING);
}

// ---------------------------------------------------------------------------
// No repaint during a stroke; the trail stays on screen until the release
// ---------------------------------------------------------------------------

struct RepaintCase {
    const char* name;
    InteractionMode mode;
    int held;
    bool repaints;
};

class MotionRepaints : public Painting, public ::testing::WithParamInterface<RepaintCase> {};

// The counter is checked against navigation, whose drags do repaint (a
// motion with no button held repaints nothing).
TEST_P(MotionRepaints, OnlyWhereTheModeAsks)
{
    const RepaintCase& c = GetParam();
    if (c.mode == PAINTING)
        startPainting();
    else
        view()->setInteractionMode(c.mode);
    const int x = width() / 2, y = height() / 2;
    if (c.held == synthetic::RIGHT)
        sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, x, y, c.held);
    else if (c.held == synthetic::MIDDLE)
        sendMouse(canvas3D(), wxEVT_MIDDLE_DOWN, x, y, c.held);
    pumpEvents(150);
    PaintCounter paints(canvas3D());
    for (int i = 1; i <= 12; ++i) {
        sendMouse(canvas3D(), wxEVT_MOTION, x + 3 * i, y + i, c.held);
        pumpEvents(15);
    }
    pumpEvents(100);
    EXPECT_EQ(paints.count > 0, c.repaints) << paints.count << " paints";
    // A stroke that leaves nothing to slice says so in a box.
    wxTEST_DIALOG(sendMouse(canvas3D(), wxEVT_RIGHT_UP, x + 36, y + 12, synthetic::NO_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
}

const RepaintCase repaintCases[] = {
    {"PaintingStroke", PAINTING, synthetic::RIGHT, false},
    {"PaintingMiddleDrag", PAINTING, synthetic::MIDDLE, false},
    {"NavigationMotion", NONE, synthetic::NO_BUTTON, false},
    {"NavigationPan", NONE, synthetic::MIDDLE, true},
    {"EraserStroke", ERASER, synthetic::RIGHT, true},
};

INSTANTIATE_TEST_SUITE_P(Painting, MotionRepaints, ::testing::ValuesIn(repaintCases),
                         [](const ::testing::TestParamInfo<RepaintCase>& info) { return info.param.name; });

// The cyan trail lies over the last frame while the stroke is open; the
// release repaints the view, which removes it.
TEST_F(Painting, TrailShowsUntilTheRelease)
{
    startPainting();
    pumpEvents(150);
    const int y = height() / 2;
    const int x0 = width() / 3, x1 = 2 * width() / 3;
    const Frame before = screenOf(canvas3D());
    if (before.width == 0)
        GTEST_SKIP() << "the screen cannot be read back here (ImageMagick's import)";
    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, x0, y, synthetic::RIGHT);
    pumpEvents(150);
    for (int x = x0; x <= x1; x += 4)
        sendMouse(canvas3D(), wxEVT_MOTION, x, y, synthetic::RIGHT);
    pumpEvents(50);
    const Frame during = screenOf(canvas3D());
    ASSERT_EQ(during.width, before.width);
    int cyanDuring = 0, cyanBefore = 0;
    for (int x = x0 + 2; x < x1 - 2; ++x) {
        cyanBefore += isCyan(before, x, y);
        cyanDuring += isCyan(during, x, y);
    }
    // The pen is 10 pixels wide: rows 4 above and below are still covered.
    EXPECT_TRUE(isCyan(during, (x0 + x1) / 2, y - 4));
    EXPECT_TRUE(isCyan(during, (x0 + x1) / 2, y + 4));
    EXPECT_FALSE(isCyan(during, (x0 + x1) / 2, y - 9));
    EXPECT_EQ(cyanBefore, 0);
    EXPECT_GT(cyanDuring, (x1 - x0) * 9 / 10);

    PaintCounter paints(canvas3D());
    // A stroke that leaves nothing to slice says so in a box.
    wxTEST_DIALOG(sendMouse(canvas3D(), wxEVT_RIGHT_UP, x1, y, synthetic::NO_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    ASSERT_TRUE(waitUntil([&] { return paints.count > 0; }));
    pumpEvents(100);
    // The marks of the surface built under the line show in cyan too, so the
    // view after the release must be what a fresh frame draws: the trail,
    // drawn over the last frame, would not be in it.
    const Frame after = screenOf(canvas3D());
    canvas3D()->Refresh(false);
    canvas3D()->Update();
    pumpEvents(100);
    const Frame fresh = screenOf(canvas3D());
    int trailLeft = 0;
    for (int x = x0 + 2; x < x1 - 2; ++x)
        for (int dy = -4; dy <= 4; dy += 4)
            trailLeft += isCyan(after, x, y + dy) && !isCyan(fresh, x, y + dy);
    EXPECT_EQ(trailLeft, 0);
    window->command(wxID_CurvilinearReformattingReset);
}

// ---------------------------------------------------------------------------
// The release
// ---------------------------------------------------------------------------

// A closed stroke around the face becomes the surface, whose vertices are
// marked in the control volume.
TEST_F(Painting, ReleaseHandsTheStrokeToTheSurface)
{
    startPainting();
    const int cx = width() / 2, cy = height() / 2, r = width() / 6;
    std::vector<Pixel> loop;
    for (int i = 0; i <= 72; ++i) {
        const double a = i * 3.14159265358979 * 2 / 72;
        loop.push_back({cx + int(r * std::cos(a)), cy + int(r * std::sin(a))});
    }
    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, loop.front().first, loop.front().second, synthetic::RIGHT);
    for (const Pixel& p : loop)
        sendMouse(canvas3D(), wxEVT_MOTION, p.first, p.second, synthetic::RIGHT);
    ASSERT_FALSE(gridPixels().empty());
    EXPECT_EQ(marks(TAG002), 0u);
    sendMouse(canvas3D(), wxEVT_RIGHT_UP, loop.back().first, loop.back().second, synthetic::NO_BUTTON);
    EXPECT_EQ(view()->getInteractionMode(), NONE);
    EXPECT_GT(marks(TAG002), 0u) << "no surface was built from the stroke";
    // The painted area was filled: the centre, never passed over, is marked.
    EXPECT_EQ(gridPixels().count({cx, cy}), 1u);
    window->command(wxID_CurvilinearReformattingReset);
}

// A release with no stroke open (its press was not in painting mode) ends
// nothing.
TEST_F(Painting, ReleaseWithoutAStrokeKeepsPainting)
{
    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, width() / 2, height() / 2, synthetic::RIGHT);
    startPainting();
    sendMouse(canvas3D(), wxEVT_RIGHT_UP, width() / 2, height() / 2, synthetic::NO_BUTTON);
    EXPECT_EQ(view()->getInteractionMode(), PAINTING);
}

// A view that changed size after the Paint command gets a grid of its new
// size at the press, so the stroke's pixels land where they were painted.
TEST_F(Painting, GridFollowsAViewResizedBeforeTheStroke)
{
    startPainting();
    unsigned w0 = 0, h0 = 0;
    view()->getPaintingGridSize(&w0, &h0);
    const wxSize frameSize = window->GetSize();
    window->SetSize(frameSize.GetWidth() + 160, frameSize.GetHeight() + 120);
    pumpEvents(200);
    grabFrame(canvas3D());
    ASSERT_NE(width(), int(w0)) << "the 3D view did not change size";

    const int x = width() / 2, y = height() / 2;
    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, x, y, synthetic::RIGHT);
    sendMouse(canvas3D(), wxEVT_MOTION, x, y, synthetic::RIGHT);
    unsigned w = 0, h = 0;
    view()->getPaintingGridSize(&w, &h);
    EXPECT_EQ(int(w), width());
    EXPECT_EQ(int(h), height());
    EXPECT_EQ(gridPixels(), (std::set<Pixel>{{x, y}}));
    // A stroke that leaves nothing to slice says so in a box.
    wxTEST_DIALOG(sendMouse(canvas3D(), wxEVT_RIGHT_UP, x, y, synthetic::NO_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    window->command(wxID_CurvilinearReformattingReset);
    window->SetSize(frameSize);
    pumpEvents(200);
}

}  // namespace

namespace {

// A stroke left open when the views are rebuilt (a command reached by the
// keyboard while the button is held) goes away with the old views.
TEST_F(Painting, RebuildingTheViewsDuringAStrokeIsSafe)
{
    startPainting();
    sendMouse(canvas3D(), wxEVT_RIGHT_DOWN, width() / 2, height() / 2, synthetic::RIGHT);
    sendMouse(canvas3D(), wxEVT_MOTION, width() / 2 + 3, height() / 2, synthetic::RIGHT);
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(writePhantomFolder(makeScratchDir("rebuild")))));
    pumpEvents(200);
    EXPECT_EQ(view()->getInteractionMode(), NONE);
    grabFrame(canvas3D());
    sendMouse(canvas3D(), wxEVT_RIGHT_UP, width() / 2, height() / 2, synthetic::NO_BUTTON);
    EXPECT_EQ(view()->getInteractionMode(), NONE);
}

}  // namespace
