// Placing measurement objects with the right mouse button on the head phantom
// (64 x 64 x 48 voxels of 1 mm) in the 3D view, as the canvases deliver the
// events: presses place points and add line vertices at the picked surface
// point, a right drag adds one vertex per motion event, and the markers show
// in their colours in the 3D view and in slices through them. Outside the
// measuring mode, and off the volume, nothing is placed.
//
// 3D view at the identity rotation: the phantom is seen from the front, the
// centre pixel picks the front of the scalp.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "guiSupport.h"
#include "measureSupport.h"
#include "syntheticEvents.h"
#include "testData.h"

namespace {

using synthetic::LEFT;
using synthetic::NO_BUTTON;
using synthetic::RIGHT;
using synthetic::sendMouse;

const UINT8 BRUSH_MM = 5;     // 5 x 5 x 5 voxels of 1 mm: a few pixels wide in every view
const int HUE_MARGIN = 60;    // grey levels by which a marker's colour channels stand apart
const float PICK_TOLERANCE = 1e-6f;
const int STROKE_STEP_PIXELS = 4;

// Whether a pixel shows the colour of marker `tag` (the grey phantom and the
// grey background never do): reference yellow, interest green, line magenta.
bool showsMarker(const uint8_t* p, UINT8 tag)
{
    const int r = p[0], g = p[1], b = p[2];
    switch (tag) {
    case TAG003: return r > b + HUE_MARGIN && g > b + HUE_MARGIN;
    case TAG004: return g > r + HUE_MARGIN && g > b + HUE_MARGIN;
    case TAG005: return r > g + HUE_MARGIN && b > g + HUE_MARGIN;
    default: return false;
    }
}

int markerPixels(const Frame& f, UINT8 tag)
{
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            n += showsMarker(f.at(x, y), tag);
    return n;
}

class MeasureMouse : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = openWindow(); }
    static void TearDownTestSuite() { closeWindow(window); }
    void SetUp() override
    {
        wxGLVolumeRender::setDraw3DCrosshair(false);
        ASSERT_TRUE(importFolder(window, phantomFolder()));
        cv = window->controlVolume();
        data = window->record();
        view3D = window->canvas(VOLUME3D);
        cv->setBrushSize(BRUSH_MM);
        grabFrame(view3D);  // the depth buffer that picking reads
        const wxSize s = view3D->GetClientSize();
        centre = wxPoint(s.x / 2, s.y / 2);
    }

    // The surface point under window pixel `p` of the 3D view (texture coordinates).
    Point3D pickAt(const wxPoint& p)
    {
        float picked[3] = {-1, -1, -1};
        EXPECT_TRUE(window->view()->getFragment3DPosition(p.x, p.y, picked)) << "no surface at " << p.x << "," << p.y;
        return at(picked[0], picked[1], picked[2]);
    }
    void rightClick(const wxPoint& p)
    {
        sendMouse(view3D, wxEVT_RIGHT_DOWN, p.x, p.y, RIGHT);
        sendMouse(view3D, wxEVT_RIGHT_UP, p.x, p.y, NO_BUTTON);
    }
    UINT8 markAtPoint(const Point3D& p)
    {
        return markAt(data, static_cast<UINT32>(p.vx * data->dim[0]), static_cast<UINT32>(p.vy * data->dim[1]),
                      static_cast<UINT32>(p.vz * data->dim[2]));
    }
    // Puts the three slices through texture point p (plane 0 fixes r, 1 s, 2 t).
    // Each plane to the slice that holds p along the texture axis the plane
    // holds constant in this volume.
    void slicesThrough(const Point3D& p)
    {
        const float along[3] = {p.vx, p.vy, p.vz};  // by texture axis
        const SliceAnatomy& anatomy = window->view()->getSliceAnatomy();
        for (int plane = 0; plane < 3; ++plane) {
            const int range = window->scrollBar(plane)->GetRange();
            const float fraction = along[anatomy.planeAxis[plane]];
            window->view()->setSlicingPlanePosition(plane, static_cast<int>(std::floor(fraction * range)));
        }
    }

    static MeasureProbe* window;
    ControlVolume* cv = nullptr;
    DCMDataType* data = nullptr;
    wxGLVolumeRender* view3D = nullptr;
    wxPoint centre;
};

MeasureProbe* MeasureMouse::window = nullptr;

// ---------------------------------------------------------------------------
// One object per case: placed by right clicks, then seen in every view.
// ---------------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    int command;
    UINT8 tag;
    int clicks;  // a line needs two vertices for a marker
};

class RightClickPlaces : public MeasureMouse, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(RightClickPlaces, MarkerAtThePickedPointInEveryView)
{
    const PlaceCase& c = GetParam();
    const Point3D picked = pickAt(centre);
    slicesThrough(picked);
    for (int v : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL, VOLUME3D})
        ASSERT_EQ(markerPixels(grabFrame(window->canvas(v)), c.tag), 0) << "view " << v << " before placing";

    window->command(c.command);
    for (int i = 0; i < c.clicks; ++i)
        rightClick(centre + wxPoint(0, i * STROKE_STEP_PIXELS));

    if (c.tag == TAG005) {
        ASSERT_EQ(cv->getLINE().size(), 1u);
        ASSERT_EQ(cv->getLINE().front().points.size(), size_t(c.clicks));
        EXPECT_NEAR(cv->getLINE().front().points.front().vx, picked.vx, PICK_TOLERANCE);
    } else {
        ASSERT_EQ((c.tag == TAG003 ? cv->getPOR() : cv->getPOI()).size(), 1u);
        const PointList& point = c.tag == TAG003 ? cv->getPOR().front() : cv->getPOI().front();
        EXPECT_NEAR(point.coords.vx, picked.vx, PICK_TOLERANCE);
        EXPECT_NEAR(point.coords.vy, picked.vy, PICK_TOLERANCE);
        EXPECT_NEAR(point.coords.vz, picked.vz, PICK_TOLERANCE);
    }
    EXPECT_EQ(markAtPoint(picked), c.tag);

    // Picking in the next frame would find the marker's own box, so the
    // views are read only now.
    slicesThrough(picked);
    std::vector<Frame> frames;
    for (int v : {orvoSAGITTAL, orvoCORONAL, orvoAXIAL, VOLUME3D}) {
        frames.push_back(grabFrame(window->canvas(v)));
        EXPECT_GT(markerPixels(frames.back(), c.tag), 0) << "view " << v;
    }
    const Frame& f3D = frames.back();
    EXPECT_TRUE(showsMarker(f3D.at(centre.x, centre.y), c.tag)) << "3D view at the click";
    // For people to look at: the four views side by side.
    saveFrames(makeScratchDir(std::string("measure-") + c.name) + "/views.png", frames);
}

const PlaceCase placeCases[] = {
    {"PointOfReference", wxID_NewPOR, TAG003, 1},
    {"PointOfInterest", wxID_NewPOI, TAG004, 1},
    {"Line", wxID_NewLine, TAG005, 2},
};

INSTANTIATE_TEST_SUITE_P(Measurements, RightClickPlaces, ::testing::ValuesIn(placeCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// A second click moves a point: one box, at the new place.
TEST_F(MeasureMouse, SecondClickMovesThePoint)
{
    window->command(wxID_NewPOI);
    const wxPoint second = centre + wxPoint(20, 0);
    const Point3D target = pickAt(second);
    rightClick(centre);
    rightClick(second);
    ASSERT_EQ(cv->getPOI().size(), 1u);
    EXPECT_NEAR(cv->getPOI().front().coords.vx, target.vx, PICK_TOLERANCE);
    EXPECT_EQ(markAtPoint(target), TAG004);
    EXPECT_EQ(countMarks(data, TAG004), size_t(BRUSH_MM) * BRUSH_MM * BRUSH_MM);
}

// ---------------------------------------------------------------------------
// Right drag on a line: every motion event with the right button held and a
// surface under the pointer adds one vertex.
// ---------------------------------------------------------------------------

TEST_F(MeasureMouse, RightDragAppendsOneVertexPerMotionEvent)
{
    window->command(wxID_NewLine);
    sendMouse(view3D, wxEVT_RIGHT_DOWN, centre.x, centre.y, RIGHT);
    ASSERT_EQ(cv->getLINE().size(), 1u);
    const LineList& line = cv->getLINE().front();
    ASSERT_EQ(line.points.size(), 1u);
    const int moves = 6;
    for (int i = 1; i <= moves; ++i) {
        const wxPoint p = centre + wxPoint(i * STROKE_STEP_PIXELS, 0);
        const Point3D expected = pickAt(p);
        sendMouse(view3D, wxEVT_MOTION, p.x, p.y, RIGHT);
        ASSERT_EQ(line.points.size(), size_t(1 + i)) << "motion " << i;
        EXPECT_NEAR(line.points.back().vx, expected.vx, PICK_TOLERANCE) << "motion " << i;
    }
    // Motion over the background adds nothing, nor does the release.
    sendMouse(view3D, wxEVT_MOTION, 2, 2, RIGHT);
    sendMouse(view3D, wxEVT_RIGHT_UP, 2, 2, NO_BUTTON);
    EXPECT_EQ(line.points.size(), size_t(1 + moves));
    // Motion without the right button adds nothing.
    sendMouse(view3D, wxEVT_MOTION, centre.x, centre.y, NO_BUTTON);
    EXPECT_EQ(line.points.size(), size_t(1 + moves));
    EXPECT_GT(countMarks(data, TAG005), 0u);
}

// The last frame's depth buffer stays the pick source during a drag, and a
// point of reference follows the pointer: it ends where the drag ended.
TEST_F(MeasureMouse, RightDragMovesAPoint)
{
    window->command(wxID_NewPOR);
    const wxPoint end = centre + wxPoint(-12, 8);
    const Point3D target = pickAt(end);
    sendMouse(view3D, wxEVT_RIGHT_DOWN, centre.x, centre.y, RIGHT);
    sendMouse(view3D, wxEVT_MOTION, centre.x - 6, centre.y + 4, RIGHT);
    sendMouse(view3D, wxEVT_MOTION, end.x, end.y, RIGHT);
    sendMouse(view3D, wxEVT_RIGHT_UP, end.x, end.y, NO_BUTTON);
    ASSERT_EQ(cv->getPOR().size(), 1u);
    EXPECT_NEAR(cv->getPOR().front().coords.vx, target.vx, PICK_TOLERANCE);
    EXPECT_NEAR(cv->getPOR().front().coords.vy, target.vy, PICK_TOLERANCE);
    EXPECT_EQ(countMarks(data, TAG003), size_t(BRUSH_MM) * BRUSH_MM * BRUSH_MM);
}

// A right drag in the measuring mode moves the point and asks for a new
// frame of the 3D view; a motion with no button held asks for none.
TEST_F(MeasureMouse, RightDragsRedrawTheView)
{
    window->command(wxID_NewPOR);
    pumpEvents(100);
    int paints = 0;
    auto countPaint = [&paints](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    };
    view3D->Bind(wxEVT_PAINT, countPaint);
    pumpEvents(100);
    const int idle = paints;
    sendMouse(view3D, wxEVT_MOTION, centre.x, centre.y, NO_BUTTON);
    pumpEvents(300);
    const int afterMotion = paints;
    sendMouse(view3D, wxEVT_MOTION, centre.x + 2, centre.y, RIGHT);
    waitUntil([&] { return paints > afterMotion; }, 2000);
    view3D->Unbind(wxEVT_PAINT, countPaint);
    EXPECT_EQ(idle, 0) << "the view repainted by itself";
    EXPECT_EQ(afterMotion, idle) << "a motion with no button redrew the view";
    EXPECT_GT(paints, afterMotion);
}

// ---------------------------------------------------------------------------
// Right clicks that place nothing.
// ---------------------------------------------------------------------------

struct NoPlaceCase {
    const char* name;
    InteractionMode mode;
    bool onBackground;
};

class RightClickPlacesNothing : public MeasureMouse, public ::testing::WithParamInterface<NoPlaceCase> {};

TEST_P(RightClickPlacesNothing, PointStaysUnplaced)
{
    const NoPlaceCase& c = GetParam();
    window->command(wxID_NewPOR);
    window->view()->setInteractionMode(c.mode);
    const wxPoint p = c.onBackground ? wxPoint(2, 2) : centre;
    rightClick(p);
    sendMouse(view3D, wxEVT_RIGHT_DOWN, p.x, p.y, RIGHT);
    sendMouse(view3D, wxEVT_MOTION, p.x + STROKE_STEP_PIXELS, p.y, RIGHT);
    sendMouse(view3D, wxEVT_RIGHT_UP, p.x + STROKE_STEP_PIXELS, p.y, NO_BUTTON);
    ASSERT_EQ(cv->getPOR().size(), 1u);
    const Point3D& coords = cv->getPOR().front().coords;
    EXPECT_EQ(coords.vx, -1.f);
    EXPECT_EQ(coords.vy, -1.f);
    EXPECT_EQ(coords.vz, -1.f);
    EXPECT_EQ(countMarks(data, TAG003), 0u);
}

const NoPlaceCase noPlaceCases[] = {
    {"NavigationMode", NONE, false},
    {"ReformattingMode", REFORMATTING, false},
    {"EraserMode", ERASER, false},
    {"MeasuringOnTheBackground", MEASURING, true},
};

INSTANTIATE_TEST_SUITE_P(Measurements, RightClickPlacesNothing, ::testing::ValuesIn(noPlaceCases),
                         [](const ::testing::TestParamInfo<NoPlaceCase>& info) { return info.param.name; });

// Left and middle presses navigate; they never place.
TEST_F(MeasureMouse, OtherButtonsPlaceNothing)
{
    window->command(wxID_NewLine);
    sendMouse(view3D, wxEVT_LEFT_DOWN, centre.x, centre.y, LEFT);
    sendMouse(view3D, wxEVT_MIDDLE_DOWN, centre.x, centre.y, synthetic::MIDDLE);
    ASSERT_EQ(cv->getLINE().size(), 1u);
    EXPECT_TRUE(cv->getLINE().front().points.empty());
}

}  // namespace
