// Curvilinear reformatting end to end on an imported head phantom: a
// right-button ring over the 3D view, the surface built under it, Crop and its
// depth codes in millimetres, the Depth slider and its field cutting the
// view, Reset, the boxes when there is nothing to slice, and the commands'
// controls.
//
// The phantom is 96^3 voxels of 1 mm with thin layers in front (scalp 1.4,
// skull 1.4 voxels along z) and room in front of the head for the surface to
// be pushed out. At the identity rotation the 3D view looks down -z: window x
// is texture x, window y runs against texture y, and the face seen is the
// scalp's largest z. The depth codes' unit is the mean side, 96 mm: one code
// is 96 / 255 = 0.38 mm.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cropProbe.h"
#include "guiSupport.h"
#include "orvoControlVolume.h"
#include "orvoReformat.h"
#include "surfaceSupport.h"
#include "syntheticDicom.h"
#include "testData.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const unsigned N = 96;                      // voxels per axis, 1 mm each
const float UNIT_MM = 96.f;                 // depthUnitMm of the phantom
const int RING_RADIUS = 100;                // pixels
const double ORTHO_WIDTH = 1.2;             // model units across the 3D view
// Picked surface points lie within this many voxels of the ideal ellipsoid
// (the ray turns opaque inside the first voxel, and voxels are steps).
const double SURFACE_TOLERANCE_VOXELS = 2;
const double PICK_TOLERANCE_VOXELS = 0.75;
// A voxel's code against its depth below the scalp front (mm), near the
// disc's centre where the surface faces the viewer: the pick's share, the
// half voxel the surface may be into a voxel when it first reaches it, a code.
const double CODE_DEPTH_TOLERANCE_MM = PICK_TOLERANCE_VOXELS + 0.5 + 1.0;
const double CENTRAL_RADIUS_VOXELS = 8;
// Columns checked for gaps reach this deep below the front (mm).
const double SOLID_DEPTH_MM = 30;
// Down a column a code may fall by this much (mm) from the one above: where
// relaxation fills a pit, that part of the surface rises back through voxels
// it had not reached yet, a little shallower than its neighbours.
const double CODE_REVERSAL_MM = 1.0;

class PaintAndCrop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        phantom = synthetic::makeHeadPhantom(N, N, N);
        const double xy[3] = {0.42, 0.40, 0.38};
        const double z[3] = {0.30, 0.285, 0.27};
        for (int i = 0; i < 2; ++i) {
            phantom.scalpRadii[i] = xy[0] * N;
            phantom.skullRadii[i] = xy[1] * N;
            phantom.brainRadii[i] = xy[2] * N;
        }
        phantom.scalpRadii[2] = z[0] * N;
        phantom.skullRadii[2] = z[1] * N;
        phantom.brainRadii[2] = z[2] * N;
        window = newShownWindow<CropProbe>();
        const std::string dir = makeScratchDir("paint-and-crop");
        synthetic::writeHeadPhantom(dir, phantom);
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(dir)));
        pumpEvents(300);
        window->editor()->Refresh();
        window->editor()->Update();
        pumpEvents(100);
    }
    static void TearDownTestSuite() { destroyWindow(window); }
    void SetUp() override
    {
        window->command(wxID_CurvilinearReformattingReset);
        ASSERT_TRUE(waitForPicking());
    }

    static Interactions* view() { return window->view(); }
    static DCMDataType* data() { return window->record(); }
    static ControlVolume* marks() { return window->controlVolume(); }
    static const int* viewport() { return view()->getViewport(VOLUME3D); }
    static int centreX() { return viewport()[2] / 2; }
    static int centreY() { return viewport()[3] / 2; }

    // Draws the 3D view until its depth buffer shows the head at the centre.
    static bool waitForPicking()
    {
        return waitUntil([] {
            grabFrame(window->canvas(VOLUME3D));
            float p[3];
            return view()->getFragment3DPosition(centreX(), centreY(), p);
        });
    }
    // Texture point under window pixel (x, y) of the current frame.
    static bool pick(int x, int y, float p[3])
    {
        grabFrame(window->canvas(VOLUME3D));
        return view()->getFragment3DPosition(x, y, p);
    }
    // Paint command, then a ring of RING_RADIUS pixels around the view's centre.
    static void paintRing()
    {
        window->command(wxID_CurvilinearReformattingPaint);
        waitForPicking();
        CaptureStdout();
        window->rightStroke(circlePoints(centreX(), centreY(), RING_RADIUS));
        GetCapturedStdout();
        pumpEvents(50);
    }
    static void paintAndCrop()
    {
        paintRing();
        ASSERT_EQ(view()->getSurfaceStatus(), Interactions::SURFACE_BUILT);
        CaptureStdout();
        window->command(wxID_CurvilinearReformattingCrop);
        GetCapturedStdout();
    }
    // Moves the Depth slider to the code of `mm`.
    static int moveDepthTo(float mm)
    {
        const int code = depthCodeOfMm(mm, UNIT_MM);
        window->moveDepthSlider(code);
        return code;
    }

    // Radius of texture point p on the scalp ellipsoid (1 on its surface).
    static double scalpRadius(const float p[3])
    {
        double s = 0;
        for (int i = 0; i < 3; ++i) {
            const double d = (p[i] * N - phantom.centre[i]) / phantom.scalpRadii[i];
            s += d * d;
        }
        return std::sqrt(s);
    }
    // The scalp's front (largest z, voxels) above voxel column (x, y).
    static double scalpFront(double x, double y)
    {
        const double dx = (x - phantom.centre[0]) / phantom.scalpRadii[0];
        const double dy = (y - phantom.centre[1]) / phantom.scalpRadii[1];
        return phantom.centre[2] + phantom.scalpRadii[2] * std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy));
    }
    // Distance in voxels, across the view, of voxel column (x, y) from the
    // point under the ring's centre.
    // The ring is drawn around pixel (centreX, centreY), and picking takes a
    // pixel's centre: half a pixel right of and below the view's centre, so
    // half a pixel's voxels up texture x and down texture y from the box's.
    static double fromDiscCentre(double x, double y)
    {
        const double halfPixel = 0.5 * N * ORTHO_WIDTH / viewport()[2];  // voxels
        return std::hypot(x + 0.5 - (N / 2.0 + halfPixel), y + 0.5 - (N / 2.0 - halfPixel));
    }
    // The ring's radius in voxels (the box fills ORTHO_WIDTH of the view; a cube has extents 1).
    static double ringRadiusVoxels() { return RING_RADIUS / (viewport()[2] / ORTHO_WIDTH) * N; }

    static synthetic::HeadPhantom phantom;
    static CropProbe* window;
};

synthetic::HeadPhantom PaintAndCrop::phantom;
CropProbe* PaintAndCrop::window = nullptr;

// ---------------------------------------------------------------------------
// The stroke and the surface
// ---------------------------------------------------------------------------

TEST_F(PaintAndCrop, RingStrokeFillsADiscAndBuildsTheSurfaceUnderIt)
{
    paintRing();
    EXPECT_EQ(view()->getInteractionMode(), NONE) << "one stroke ends the painting mode";
    EXPECT_EQ(view()->getSurfaceStatus(), Interactions::SURFACE_BUILT);

    unsigned W = 0, H = 0;
    view()->getPaintingGridSize(&W, &H);
    const unsigned char* grid = view()->getPaintingGrid();
    ASSERT_NE(grid, nullptr);
    int holes = 0, spills = 0;
    for (unsigned y = 0; y < H; ++y)
        for (unsigned x = 0; x < W; ++x) {
            const double d = std::hypot(double(x) - centreX(), double(y) - centreY());
            if (d < RING_RADIUS - 1)
                holes += grid[y * W + x] != 1;
            else if (d > RING_RADIUS + 1)
                spills += grid[y * W + x] != 0;
        }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(spills, 0);

    // The vertices lie on the scalp, pushed out INITIAL_DISPLACE steps of half
    // a voxel along their normals, which face the viewer.
    const float pushOut = INITIAL_DISPLACE * 0.5f / N;  // texture units
    const std::vector<Point3D*> points = meshPoints(view()->getMesh());
    ASSERT_GT(points.size(), static_cast<size_t>(MIN_VERTICES));
    EXPECT_FALSE(meshFaces(view()->getMesh()).empty());
    for (const Point3D* p : points) {
        const float surface[3] = {p->vx - pushOut * p->nx, p->vy - pushOut * p->ny, p->vz - pushOut * p->nz};
        const float position[3] = {p->vx, p->vy, p->vz};
        EXPECT_NEAR(scalpRadius(surface), 1.0, SURFACE_TOLERANCE_VOXELS / phantom.scalpRadii[2])
            << "vertex at voxel " << p->x << " " << p->y << " " << p->z << " is not on the scalp";
        EXPECT_GT(scalpRadius(position), scalpRadius(surface)) << "not pushed out";
        EXPECT_NEAR(std::hypot(p->nx, p->ny, p->nz), 1.0, 1e-4);
        EXPECT_GT(p->nz, 0.5f) << "normal away from the viewer";
        EXPECT_LE(fromDiscCentre(p->vx * N - 0.5, p->vy * N - 0.5), ringRadiusVoxels() + 4)
            << "vertex beyond the samples next to the disc";
    }
    // The marks are 3 mm boxes around vertices on the painted disc.
    for (unsigned z = 0; z < N; ++z)
        for (unsigned y = 0; y < N; ++y)
            for (unsigned x = 0; x < N; ++x) {
                if (markAt(data(), x, y, z, MARKUP) != TAG002)
                    continue;
                const bool nearVertex = std::any_of(points.begin(), points.end(), [&](const Point3D* p) {
                    return std::abs(int(x) - int(p->vx * N)) <= 1 && std::abs(int(y) - int(p->vy * N)) <= 1 &&
                           std::abs(int(z) - int(p->vz * N)) <= 1;
                });
                EXPECT_TRUE(nearVertex) << "mark at " << x << " " << y << " " << z;
                EXPECT_LE(fromDiscCentre(x, y), ringRadiusVoxels() + 1.5 + INITIAL_DISPLACE * 0.5) << "mark off the disc";
            }
    EXPECT_GT(countMarks(data(), MARKUP, TAG002), 0u);
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
}

// ---------------------------------------------------------------------------
// Crop
// ---------------------------------------------------------------------------

// Under the disc every column is coded without a gap from the scalp down to
// SOLID_DEPTH_MM, each voxel with about its depth below the scalp in
// millimetres (the surface faces the viewer there); nothing is coded outside
// the disc, and the codes reach MAX_DEPTH_MM.
TEST_F(PaintAndCrop, CropCodesASolidWindowUnderThePaintedAreaOnly)
{
    paintAndCrop();
    EXPECT_EQ(countMarks(data(), MARKUP, TAG002), 0u) << "the surface marks go";
    EXPECT_EQ(view()->getInteractionMode(), NONE);

    UINT8 deepest = 0;
    double worst = 0;
    int gaps = 0, columns = 0;
    for (unsigned y = 0; y < N; ++y)
        for (unsigned x = 0; x < N; ++x) {
            for (unsigned z = 0; z < N; ++z) {
                const UINT8 code = markAt(data(), x, y, z, DEPTH);
                deepest = std::max(deepest, code);
                if (code) {
                    ASSERT_LE(fromDiscCentre(x, y), ringRadiusVoxels() + 1)
                        << "code " << int(code) << " outside the painted area at " << x << " " << y << " " << z;
                }
            }
            if (fromDiscCentre(x, y) > CENTRAL_RADIUS_VOXELS)
                continue;
            ++columns;
            const double front = scalpFront(x + 0.5, y + 0.5);
            UINT8 above = 0;
            for (int z = static_cast<int>(front) - 1; z >= static_cast<int>(front - SOLID_DEPTH_MM); --z) {
                const UINT8 code = markAt(data(), x, y, static_cast<unsigned>(z), DEPTH);
                gaps += code == 0;
                const double depth = front - (z + 0.5);
                worst = std::max(worst, std::abs(mmOfDepthCode(code, UNIT_MM) - depth));
                EXPECT_GE(mmOfDepthCode(code, UNIT_MM), mmOfDepthCode(above, UNIT_MM) - CODE_REVERSAL_MM)
                    << "shallower code below a deeper one at " << x << " " << y << " " << z;
                above = code;
            }
        }
    EXPECT_GT(columns, 100);
    EXPECT_EQ(gaps, 0) << "uncoded voxels between the scalp and " << SOLID_DEPTH_MM << " mm";
    EXPECT_LE(worst, CODE_DEPTH_TOLERANCE_MM) << "code and depth disagree (mm)";
    EXPECT_NEAR(mmOfDepthCode(deepest, UNIT_MM), MAX_DEPTH_MM, 1.0);
}

TEST_F(PaintAndCrop, CropSetsTheDepthControlsToTheSlicedRange)
{
    paintAndCrop();
    EXPECT_EQ(window->enabledControls(), "Reset, depth label, depth slider, depth field");
    EXPECT_FALSE(window->gaugeDialog()->IsShown());
    EXPECT_EQ(window->gauge()->GetRange(), 100);
    EXPECT_EQ(window->gauge()->GetValue(), 100);
    // The slider spans the codes written, starting with nothing cut.
    EXPECT_EQ(window->depthSlider()->GetMin(), 0);
    EXPECT_EQ(window->depthSlider()->GetMax(), depthCodeOfMm(MAX_DEPTH_MM, UNIT_MM));
    EXPECT_EQ(window->depthSlider()->GetValue(), 0);
    EXPECT_EQ(window->depthField()->GetValue(), "0.0");
    EXPECT_EQ(Interactions::floatParams.depth_slicing, 0.f);
}

// Crop before a stroke: a box says so, nothing is written or taken away, and
// Paint and Crop stay on.
TEST_F(PaintAndCrop, CropWithoutSurfaceSaysSoInABox)
{
    marks()->setTag(10, 10, 10, MARKUP, TAG002);
    window->command(wxID_CurvilinearReformattingPaint);
    wxTEST_DIALOG(window->command(wxID_CurvilinearReformattingCrop), ExpectReformatBox("Press Paint"));
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
    EXPECT_GT(countMarks(data(), MARKUP, TAG002), 0u) << "the marks stay";
    EXPECT_TRUE(window->cropButton()->IsEnabled());
    EXPECT_TRUE(window->paintButton()->IsEnabled());
    EXPECT_FALSE(window->depthSlider()->IsEnabled());
}

// A stroke over the background: a box at its end says why, Paint is on again,
// and a new stroke over the head then builds the surface.
TEST_F(PaintAndCrop, StrokeOverBackgroundSaysSoAndPaintingGoesOn)
{
    window->command(wxID_CurvilinearReformattingPaint);
    waitForPicking();
    EXPECT_FALSE(window->paintButton()->IsEnabled());
    CaptureStdout();
    wxTEST_DIALOG(window->rightStroke(circlePoints(20, 20, 12)), ExpectReformatBox("only background"));
    GetCapturedStdout();
    EXPECT_EQ(view()->getSurfaceStatus(), Interactions::SURFACE_NO_PICKS);
    EXPECT_TRUE(window->paintButton()->IsEnabled());
    EXPECT_TRUE(window->cropButton()->IsEnabled());
    wxTEST_DIALOG(window->command(wxID_CurvilinearReformattingCrop), ExpectReformatBox("only background"));
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
    paintAndCrop();
    EXPECT_GT(countNonZeroMarks(data(), DEPTH), 0u);
}

// A ring too small to hold more than MIN_VERTICES samples of the surface.
TEST_F(PaintAndCrop, TinyRingSaysSo)
{
    window->command(wxID_CurvilinearReformattingPaint);
    waitForPicking();
    CaptureStdout();
    std::vector<wxPoint> dot = {wxPoint(centreX(), centreY()), wxPoint(centreX() + 1, centreY())};
    wxTEST_DIALOG(window->rightStroke(dot), ExpectReformatBox("Too few points"));
    GetCapturedStdout();
    EXPECT_EQ(view()->getSurfaceStatus(), Interactions::SURFACE_TOO_FEW_VERTICES);
    EXPECT_TRUE(window->paintButton()->IsEnabled());
}

// ---------------------------------------------------------------------------
// The Depth slider and the cut in the 3D view
// ---------------------------------------------------------------------------

// At the slider's first position nothing is cut; at 5 mm the cut opens a
// window through scalp and skull onto the brain under the painted area: every
// pixel of the inner disc now sees at least 5 mm deeper, while the rest of the
// head is untouched.
TEST_F(PaintAndCrop, DepthSliderOpensAWindowOntoTheBrainUnderThePaintOnly)
{
    const int outsideX = centreX() + RING_RADIUS + 20;  // on the scalp, beyond the ring
    std::vector<wxPoint> inner;
    for (int dy = -60; dy <= 60; dy += 20)
        for (int dx = -60; dx <= 60; dx += 20)
            if (std::hypot(dx, dy) <= 60)
                inner.push_back(wxPoint(centreX() + dx, centreY() + dy));
    std::vector<float> before;
    for (const wxPoint& q : inner) {
        float p[3];
        ASSERT_TRUE(pick(q.x, q.y, p));
        before.push_back(p[2] * N);
    }
    float outsideBefore[3];
    ASSERT_TRUE(pick(outsideX, centreY(), outsideBefore));
    paintAndCrop();

    float p[3];
    window->moveDepthSlider(0);
    ASSERT_TRUE(pick(centreX(), centreY(), p));
    EXPECT_NEAR(p[2] * N, before[inner.size() / 2], PICK_TOLERANCE_VOXELS) << "slider 0 cuts nothing of the head";

    const float depth = 5.f;
    moveDepthTo(depth);
    const Frame cut = grabFrame(window->canvas(VOLUME3D));
    saveFrames(makeScratchDir("paint-and-crop-frames") + "/depth5mm.png", {cut});
    for (size_t i = 0; i < inner.size(); ++i) {
        ASSERT_TRUE(pick(inner[i].x, inner[i].y, p));
        EXPECT_LE(p[2] * N, before[i] - depth + CODE_DEPTH_TOLERANCE_MM)
            << "pixel " << inner[i].x << " " << inner[i].y << " is not cut 5 mm deep";
    }
    ASSERT_TRUE(pick(centreX(), centreY(), p));
    const unsigned x = static_cast<unsigned>(p[0] * N), y = static_cast<unsigned>(p[1] * N);
    const unsigned z = static_cast<unsigned>(p[2] * N);
    EXPECT_EQ(synthetic::headPhantomValue(phantom, x, y, z - 1), phantom.brain)
        << "the cut shows voxel " << x << " " << y << " " << z;
    ASSERT_TRUE(pick(outsideX, centreY(), p));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i] * N, outsideBefore[i] * N, PICK_TOLERANCE_VOXELS) << "axis " << i << " outside the paint";
}

struct SliderCase {
    const char* name;
    int position;      // depth code
    const char* text;  // millimetres, one decimal
};

class DepthSlider : public PaintAndCrop, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(DepthSlider, SetsTheCutAndShowsItsDepthInMillimetres)
{
    paintAndCrop();
    window->moveDepthSlider(GetParam().position);
    EXPECT_FLOAT_EQ(Interactions::floatParams.depth_slicing, depthUniformOfCode(GetParam().position));
    EXPECT_EQ(window->depthField()->GetValue(), GetParam().text);
    EXPECT_EQ(window->depthSlider()->GetValue(), GetParam().position);
}

// One code is 96 / 255 mm.
const SliderCase sliderCases[] = {
    {"First", 0, "0.0"},
    {"TenMillimetres", 27, "10.2"},
    {"Last", 106, "39.9"},
};

INSTANTIATE_TEST_SUITE_P(Positions, DepthSlider, ::testing::ValuesIn(sliderCases),
                         [](const ::testing::TestParamInfo<SliderCase>& i) { return std::string(i.param.name); });

struct FieldCase {
    const char* name;
    const char* text;
    int slider;
};

class DepthField : public PaintAndCrop, public ::testing::WithParamInterface<FieldCase> {};

// Millimetres typed into the field move the slider to the nearest code, and
// nothing else: the cut waits for the slider.
TEST_P(DepthField, SetsTheSliderToTheDepthsCode)
{
    paintAndCrop();
    window->moveDepthSlider(20);
    const float uniform = Interactions::floatParams.depth_slicing;
    window->depthField()->SetValue(GetParam().text);
    EXPECT_EQ(window->depthSlider()->GetValue(), GetParam().slider);
    EXPECT_EQ(Interactions::floatParams.depth_slicing, uniform);
}

const FieldCase fieldCases[] = {
    {"Millimetres", "10.2", 27},
    {"WholeMillimetres", "28", 74},
    {"NoNumber", "ab", 0},
    {"DeeperThanSlicedStopsAtTheEnd", "250", 106},
};

INSTANTIATE_TEST_SUITE_P(Texts, DepthField, ::testing::ValuesIn(fieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.name); });

TEST_F(PaintAndCrop, OffsetChoiceChangesNothing)
{
    paintAndCrop();
    const size_t coded = countNonZeroMarks(data(), DEPTH);
    window->offsetChoice()->SetSelection(2);
    window->command(wxID_CroppingType);
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), coded);
    EXPECT_EQ(view()->getInteractionMode(), NONE);
    EXPECT_EQ(window->offsetChoice()->GetCount(), 3u);
    window->offsetChoice()->SetSelection(0);
}

// ---------------------------------------------------------------------------
// Reset
// ---------------------------------------------------------------------------

TEST_F(PaintAndCrop, ResetDiscardsSurfaceAndDepthsAndEnablesPaint)
{
    float before[3];
    ASSERT_TRUE(pick(centreX(), centreY(), before));
    paintAndCrop();
    moveDepthTo(20.f);
    window->command(wxID_CurvilinearReformattingReset);

    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
    EXPECT_EQ(countMarks(data(), MARKUP, TAG002), 0u);
    EXPECT_TRUE(meshVertices(view()->getMesh()).empty());
    EXPECT_EQ(Interactions::floatParams.depth_slicing, 0.f);
    EXPECT_EQ(view()->getInteractionMode(), NONE);
    unsigned W = 0, H = 0;
    view()->getPaintingGridSize(&W, &H);
    EXPECT_EQ(W, static_cast<unsigned>(viewport()[2]));
    EXPECT_EQ(H, static_cast<unsigned>(viewport()[3]));
    const unsigned char* grid = view()->getPaintingGrid();
    EXPECT_TRUE(std::all_of(grid, grid + static_cast<size_t>(W) * H, [](unsigned char c) { return c == 0; }));

    EXPECT_EQ(window->enabledControls(), "Paint");
    EXPECT_EQ(window->depthSlider()->GetValue(), 0);
    EXPECT_EQ(window->depthField()->GetValue(), "0.0");

    float after[3];
    ASSERT_TRUE(pick(centreX(), centreY(), after));
    EXPECT_NEAR(after[2] * N, before[2] * N, PICK_TOLERANCE_VOXELS) << "the head is whole again";
}

// ---------------------------------------------------------------------------
// Depth codes of single triangles and hand-made surfaces
// ---------------------------------------------------------------------------

// The voxels of a triangle get the code of the depth in millimetres (unit-
// tested with depthCodeOfMm); the voxels beyond its hypotenuse get nothing.
TEST_F(PaintAndCrop, TriangleVoxelsGetTheCodeOfTheDepth)
{
    Point3D a, b, c;
    const float corners[3][3] = {{0.25f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.5f}};
    Point3D* p[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        p[i]->vx = corners[i][0];
        p[i]->vy = corners[i][1];
        p[i]->vz = corners[i][2];
    }
    ASSERT_TRUE(view()->voxelize_triangle(0, &a, &b, &c, 10.f));
    const UINT8 code = depthCodeOfMm(10.f, UNIT_MM);
    const size_t coded = countNonZeroMarks(data(), DEPTH);
    EXPECT_GT(coded, 0u);
    EXPECT_EQ(countMarks(data(), DEPTH, code), coded);
    EXPECT_EQ(markAt(data(), 30, 52, 48, DEPTH), code) << "inside the triangle";
    EXPECT_EQ(markAt(data(), 40, 70, 48, DEPTH), 0) << "beyond its hypotenuse";
}

// A flat strip facing the viewer inside the head, made by hand.
void addStrip(Interactions* state, const UINT32 dim[3], int rows, int cols, bool extra)
{
    const std::vector<VertexID> ids = addGridMesh(state->getMesh(), dim, rows, cols, [](int r, int c) {
        return std::array<float, 3>{0.375f + 0.03125f * c, 0.625f - 0.03125f * r, 0.75f};
    });
    if (extra)
        addFanVertex(state->getMesh(), dim, ids[1], ids[0], {0.390625f, 0.65625f, 0.75f});
    state->estimateNormal();
}

TEST_F(PaintAndCrop, VoxelizingWithTheFlagSetWritesNothing)
{
    window->command(wxID_CurvilinearReformattingPaint);
    addStrip(view(), data()->dim, 3, 3, false);
    view()->voxelizeInterMesh(true, 10.f);
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
    view()->voxelizeInterMesh(false, 10.f);
    EXPECT_GT(countMarks(data(), DEPTH, depthCodeOfMm(10.f, UNIT_MM)), 0u);
}

struct VertexCountCase {
    const char* name;
    bool extra;  // 10 vertices, or 11
    bool sliced;
};

class SlicedVertexCount : public PaintAndCrop, public ::testing::WithParamInterface<VertexCountCase> {};

TEST_P(SlicedVertexCount, MoreThanTenVerticesAreSliced)
{
    window->command(wxID_CurvilinearReformattingPaint);
    addStrip(view(), data()->dim, 2, 5, GetParam().extra);
    ASSERT_EQ(meshVertices(view()->getMesh()).size(), GetParam().extra ? 11u : 10u);
    view()->setInteractionMode(REFORMATTING);
    CaptureStdout();
    EXPECT_EQ(view()->CurvilinearSlicing(data()->dtype), GetParam().sliced);
    GetCapturedStdout();
    view()->setInteractionMode(NONE);
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH) > 0, GetParam().sliced);
}

const VertexCountCase vertexCountCases[] = {
    {"TenVertices", false, false},
    {"ElevenVertices", true, true},
};

INSTANTIATE_TEST_SUITE_P(Count, SlicedVertexCount, ::testing::ValuesIn(vertexCountCases),
                         [](const ::testing::TestParamInfo<VertexCountCase>& i) {
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------
// Volumes without a surface
// ---------------------------------------------------------------------------

bool isCyan(const Frame& f, int x, int y)
{
    const uint8_t* p = f.at(x, y);
    return p[1] > p[0] + 60 && p[2] > p[0] + 60;
}

// An 8-bit volume gets no mesh, but the marks are still uploaded: marks
// stamped without an upload show once the surface step has run.
TEST_F(PaintAndCrop, EightBitVolumeGetsNoSurfaceButItsMarksAreUploaded)
{
    window->command(wxID_CurvilinearReformattingPaint);
    float p[3];
    ASSERT_TRUE(pick(centreX(), centreY(), p));
    const unsigned x = static_cast<unsigned>(p[0] * N), y = static_cast<unsigned>(p[1] * N);
    const unsigned z = static_cast<unsigned>(p[2] * N);
    for (unsigned dy = 0; dy < 9; dy += 2)
        for (unsigned dx = 0; dx < 9; dx += 2)
            marks()->setTag(x - 4 + dx, y - 4 + dy, z, MARKUP, TAG002);
    EXPECT_FALSE(isCyan(grabFrame(window->canvas(VOLUME3D)), centreX(), centreY())) << "not uploaded yet";

    unsigned W = 0, H = 0;
    view()->getPaintingGridSize(&W, &H);
    Grid grid(static_cast<int>(W), static_cast<int>(H));
    grid.ring(centreX(), centreY(), 60);
    CaptureStdout();
    EXPECT_TRUE(view()->MakeMeshFromPaintedSamples(DATRAW_UCHAR, W, H, grid.cells.data()));
    GetCapturedStdout();
    EXPECT_TRUE(meshVertices(view()->getMesh()).empty());
    EXPECT_EQ(view()->getSurfaceStatus(), Interactions::SURFACE_NOT_16_BIT);
    EXPECT_TRUE(isCyan(grabFrame(window->canvas(VOLUME3D)), centreX(), centreY())) << "marks not uploaded";
}

// Shows a new probe window and imports the series `options` describe, written
// under the scratch folder `name`; for the suites on volumes other than the
// shared phantom.
void openWithSeries(CropProbe*& window, const std::string& name, const synthetic::SeriesOptions& options)
{
    window = newShownWindow<CropProbe>();
    const std::string dir = makeScratchDir(name);
    ASSERT_EQ(synthetic::writeSliceSeries(dir, options).size(), options.slices);
    ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(dir)));
    pumpEvents(200);
}

// The phantom imported with 8-bit voxels: the stroke and Crop each say in a
// box that this volume gets no surface; Paint and Crop stay on.
class EightBitVolume : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        synthetic::SeriesOptions options = synthetic::headPhantomSeries(synthetic::makeHeadPhantom(64, 64, 48));
        const auto value = options.value;
        options.value = [value](unsigned x, unsigned y, unsigned z) { return value(x, y, z) / 16; };
        options.bitsAllocated = 8;
        options.bitsStored = 8;
        options.highBit = 7;
        openWithSeries(window, "eight-bit", options);
    }
    static void TearDownTestSuite() { destroyWindow(window); }
    static CropProbe* window;
};

CropProbe* EightBitVolume::window = nullptr;

TEST_F(EightBitVolume, StrokeAndCropSayThereIsNoSurface)
{
    ASSERT_EQ(window->record()->dtype, DATRAW_UCHAR);
    Interactions* view = window->view();
    const int cx = view->getViewport(VOLUME3D)[2] / 2, cy = view->getViewport(VOLUME3D)[3] / 2;
    window->command(wxID_CurvilinearReformattingPaint);
    ASSERT_TRUE(waitUntil([&] {
        grabFrame(window->canvas(VOLUME3D));
        float p[3];
        return view->getFragment3DPosition(cx, cy, p);
    }));
    CaptureStdout();
    wxTEST_DIALOG(window->rightStroke(circlePoints(cx, cy, 40)), ExpectReformatBox("16-bit"));
    GetCapturedStdout();
    EXPECT_TRUE(window->paintButton()->IsEnabled());
    wxTEST_DIALOG(window->command(wxID_CurvilinearReformattingCrop), ExpectReformatBox("16-bit"));
    EXPECT_EQ(countNonZeroMarks(window->record(), DEPTH), 0u);
    EXPECT_TRUE(window->paintButton()->IsEnabled());
    EXPECT_TRUE(window->cropButton()->IsEnabled());
}

// ---------------------------------------------------------------------------
// Thick slices: 256 x 256 x 120 voxels of (0.9375, 0.9375, 1.5) mm
// ---------------------------------------------------------------------------

class ThickSlices : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        synthetic::SeriesOptions options;
        options.columns = 256;
        options.rows = 256;
        options.slices = 120;
        options.pixelSpacing[0] = options.pixelSpacing[1] = 0.9375;
        options.sliceThickness = 1.5;
        options.sliceStep[2] = 1.5;
        options.value = [](unsigned x, unsigned y, unsigned z) { return int64_t(100 + (x + y + z) % 1000); };
        openWithSeries(window, "thick-slices", options);
    }
    static void TearDownTestSuite() { destroyWindow(window); }
    static CropProbe* window;
};

CropProbe* ThickSlices::window = nullptr;

// A flat surface facing +z at 108 mm goes MAX_DEPTH_MM down in millimetres,
// not in slices: below it every slice of the column is coded, each with the
// depth of its top face (when the surface first reached it) in millimetres,
// down to 68 mm.
TEST_F(ThickSlices, DepthsAreMillimetresAndNoSliceIsSkipped)
{
    const DCMDataType* data = window->record();
    ASSERT_EQ(data->dim[2], 120u);
    ASSERT_FLOAT_EQ(data->space[2], 1.5f);
    const float unit = depthUnitMm(data->dim, data->space);  // (240 + 240 + 180) / 3
    window->command(wxID_CurvilinearReformattingPaint);
    Interactions* view = window->view();
    addGridMesh(view->getMesh(), data->dim, 4, 4, [](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.625f - 0.0625f * r, 0.6f};
    });
    view->estimateNormal();
    view->setInteractionMode(REFORMATTING);
    CaptureStdout();
    ASSERT_TRUE(view->CurvilinearSlicing(data->dtype));
    GetCapturedStdout();
    view->setInteractionMode(NONE);
    const float surface = 0.6f * 180;  // mm
    const int top = static_cast<int>(surface / 1.5f) - 1, bottom = static_cast<int>((surface - MAX_DEPTH_MM) / 1.5f) + 1;
    for (int z = top; z >= bottom; --z) {
        const UINT8 code = markAt(data, 96, 128, static_cast<unsigned>(z), DEPTH);
        const float reached = surface - (z + 1) * 1.5f;
        EXPECT_NEAR(mmOfDepthCode(code, unit), std::max(0.f, reached), 1.f) << "slice " << z;
    }
    EXPECT_EQ(markAt(data, 96, 128, static_cast<unsigned>(bottom - 2), DEPTH), 0) << "below the deepest cut";
    EXPECT_EQ(markAt(data, 96, 128, static_cast<unsigned>(top + 2), DEPTH), 0) << "above the surface";
    window->command(wxID_CurvilinearReformattingReset);
}

}  // namespace
