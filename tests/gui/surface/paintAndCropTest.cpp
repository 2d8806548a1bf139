// Curvilinear reformatting end to end on an imported head phantom: a
// right-button ring over the 3D view, the surface built under it, Crop and its
// depth codes, the Depth slider cutting the view, Reset, and the commands'
// controls.
//
// The phantom is 96^3 voxels of 1 mm with thin layers in front (scalp 1.4,
// skull 1.4 voxels along z) and room in front of the head for the surface to
// be pushed out. At the identity rotation the 3D view looks down -z: window x
// is texture x, window y runs against texture y, and the face seen is the
// scalp's largest z. One displace_offset step is 3 / 288 = 1/96 texture units,
// one voxel along z.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cropProbe.h"
#include "guiSupport.h"
#include "orvoControlVolume.h"
#include "surfaceSupport.h"
#include "syntheticDicom.h"
#include "testData.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const unsigned N = 96;                      // voxels per axis
const float STEP = 3.f / (3 * N);           // displace_offset, texture units
const int RING_RADIUS = 100;                // pixels
const double ORTHO_WIDTH = 1.2;             // model units across the 3D view
// Picked surface points lie within this many voxels of the ideal ellipsoid
// (the ray turns opaque inside the first voxel, and voxels are steps).
const double SURFACE_TOLERANCE_VOXELS = 2;
// Depth codes near the disc centre: the step that coded a voxel, against the
// voxel's depth below the scalp front, in steps (one voxel each). Step k's
// surface lies k - 10 voxels deep (give or take the pick's voxel); its samples
// are truncated to voxels (up to one deeper) and stamped one voxel either
// side. Deeper steps overwrite shallower ones, so most voxels carry the code
// of a step that lay up to two voxels below them, while the last step's layer
// reaches up to three voxels below that step's surface; where the pick put
// the surface adds its own share, which depends on the view's pixel grid.
const double PICK_TOLERANCE_VOXELS = 0.75;
const double CODE_DEPTH_LAG_STEPS = 0.5;
const double CODE_DEPTH_TOLERANCE_STEPS = 3 + PICK_TOLERANCE_VOXELS;
const double CENTRAL_RADIUS_VOXELS = 8;
// Coded voxels may reach this far beyond the disc's footprint, in voxels. In
// front of the head: the surface starts 10 steps out along normals slanted up
// to about 30 degrees near the ring, plus the brush box. Inside the head the
// surface only narrows as it goes in: the brush box and a voxel of rounding.
const double FOOTPRINT_MARGIN_VOXELS = 2 * INITIAL_DISPLACE * 0.5 + 2;
const double TISSUE_FOOTPRINT_MARGIN_VOXELS = 2;

// Slicing steps until the depth passes MAX_DEPTH, and the code of the last.
int slicingSteps()
{
    int steps = 0;
    for (float depth = 0.f; depth < MAX_DEPTH; depth += STEP)
        ++steps;
    return steps;
}

UINT8 codeOf(float depth)
{
    return static_cast<UINT8>(std::lround(depth * 255.f) % 256);
}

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
        window = new CropProbe;
        showAndSettle(window, window->editorPanel());
        const std::string dir = makeScratchDir("paint-and-crop");
        synthetic::writeHeadPhantom(dir, phantom);
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(dir)));
        pumpEvents(300);
        window->editor()->Refresh();
        window->editor()->Update();
        pumpEvents(100);
    }
    static void TearDownTestSuite()
    {
        window->Destroy();
        pumpEvents();
        window = nullptr;
    }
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
        window->rightStroke(circlePoints(centreX(), centreY(), RING_RADIUS));
        pumpEvents(50);
    }
    static void paintAndCrop()
    {
        paintRing();
        CaptureStdout();
        window->command(wxID_CurvilinearReformattingCrop);
        GetCapturedStdout();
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
    static double fromDiscCentre(double x, double y) { return std::hypot(x + 0.5 - N / 2.0, y + 0.5 - N / 2.0); }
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

    const std::vector<Point3D*> points = meshPoints(view()->getMesh());
    ASSERT_GT(points.size(), static_cast<size_t>(MIN_VERTICES));
    EXPECT_FALSE(meshFaces(view()->getMesh()).empty());
    for (const Point3D* p : points) {
        const float surface[3] = {p->vx - INITIAL_DISPLACE * STEP * p->nx, p->vy - INITIAL_DISPLACE * STEP * p->ny,
                                  p->vz - INITIAL_DISPLACE * STEP * p->nz};
        const float position[3] = {p->vx, p->vy, p->vz};
        EXPECT_NEAR(scalpRadius(surface), 1.0, SURFACE_TOLERANCE_VOXELS / phantom.scalpRadii[2])
            << "vertex at voxel " << p->x << " " << p->y << " " << p->z << " is not on the scalp";
        EXPECT_GT(scalpRadius(position), scalpRadius(surface)) << "not pushed out";
        EXPECT_NEAR(std::hypot(p->nx, p->ny, p->nz), 1.0, 1e-4);
        EXPECT_GT(p->nz, 0.5f) << "normal away from the viewer";
        EXPECT_LE(fromDiscCentre(p->vx * N - 0.5, p->vy * N - 0.5), ringRadiusVoxels() + INITIAL_DISPLACE)
            << "vertex outside the disc";
        EXPECT_EQ(markAt(data(), static_cast<unsigned>(p->vx * N), static_cast<unsigned>(p->vy * N),
                         static_cast<unsigned>(p->vz * N), MARKUP),
                  TAG002);
    }
    // The marks are the vertices' 3 mm boxes and nothing else.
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
            }
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
}

// ---------------------------------------------------------------------------
// Crop
// ---------------------------------------------------------------------------

TEST_F(PaintAndCrop, CropCodesTheDepthsBelowThePaintedAreaOnly)
{
    paintAndCrop();
    EXPECT_EQ(countMarks(data(), MARKUP, TAG002), 0u) << "the surface marks go";
    EXPECT_EQ(view()->getInteractionMode(), NONE);
    EXPECT_GT(countNonZeroMarks(data(), DEPTH), 0u);

    const int steps = slicingSteps();
    UINT8 deepest = 0;
    double worst = 0;
    for (unsigned y = 0; y < N; ++y)
        for (unsigned x = 0; x < N; ++x) {
            const bool central = fromDiscCentre(x, y) <= CENTRAL_RADIUS_VOXELS;
            UINT8 above = 0;
            for (int z = N - 1; z >= 0; --z) {
                const UINT8 code = markAt(data(), x, y, z, DEPTH);
                if (code == 0)
                    continue;
                deepest = std::max(deepest, code);
                const bool tissue = synthetic::headPhantomValue(phantom, x, y, z) != phantom.background;
                ASSERT_LE(fromDiscCentre(x, y),
                          ringRadiusVoxels() + (tissue ? TISSUE_FOOTPRINT_MARGIN_VOXELS : FOOTPRINT_MARGIN_VOXELS))
                    << "code " << int(code) << " outside the painted area at " << x << " " << y << " " << z;
                if (!central)
                    continue;
                // The step that wrote the code, against the voxel's depth below
                // the front: steps 1..10 bring the surface back from its 10-step
                // push, so step k reaches k - 10 voxels deep.
                const double step = code / (255.0 * STEP);
                const double depth = scalpFront(x, y) - z;
                worst = std::max(worst, std::abs(step - 2 * INITIAL_DISPLACE - depth + CODE_DEPTH_LAG_STEPS));
                EXPECT_GE(code, above) << "shallower code below a deeper one at " << x << " " << y << " " << z;
                above = code;
            }
        }
    EXPECT_LE(worst, CODE_DEPTH_TOLERANCE_STEPS) << "code and depth disagree";
    EXPECT_EQ(deepest, codeOf(steps * STEP)) << "the last of " << steps << " steps";
}

TEST_F(PaintAndCrop, CropLeavesTheDepthControlsOnAndThePaintAndCropButtonsOff)
{
    paintAndCrop();
    EXPECT_TRUE(window->resetButton()->IsEnabled());
    EXPECT_FALSE(window->paintButton()->IsEnabled());
    EXPECT_FALSE(window->cropButton()->IsEnabled());
    EXPECT_TRUE(window->depthLabel()->IsEnabled());
    EXPECT_TRUE(window->depthSlider()->IsEnabled());
    EXPECT_TRUE(window->depthField()->IsEnabled());
    EXPECT_FALSE(window->gaugeDialog()->IsShown());
    EXPECT_EQ(window->gauge()->GetRange(), 100);
    // The gauge shows the depth before the last step, as a percentage of MAX_DEPTH.
    EXPECT_EQ(window->gauge()->GetValue(), static_cast<int>((slicingSteps() - 1) * STEP * 100 / MAX_DEPTH));
}

TEST_F(PaintAndCrop, CropWithoutSurfaceSaysSoAndWritesNothing)
{
    window->command(wxID_CurvilinearReformattingPaint);
    CaptureStdout();
    window->command(wxID_CurvilinearReformattingCrop);
    EXPECT_EQ(GetCapturedStdout(), "Reference samples should be selected first\n");
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
    EXPECT_FALSE(window->cropButton()->IsEnabled());
    EXPECT_FALSE(window->paintButton()->IsEnabled());
    EXPECT_TRUE(window->resetButton()->IsEnabled());
    EXPECT_TRUE(window->depthSlider()->IsEnabled());
}

// ---------------------------------------------------------------------------
// The Depth slider and the cut in the 3D view
// ---------------------------------------------------------------------------

// At the slider's first position the cut stays above the head; in the middle
// it opens a window through scalp and skull onto the brain under the painted
// area, while the rest of the head is untouched.
TEST_F(PaintAndCrop, DepthSliderOpensAWindowOntoTheBrainUnderThePaintOnly)
{
    const int outsideX = centreX() + RING_RADIUS + 20;  // on the scalp, beyond the ring
    float centreBefore[3], outsideBefore[3];
    ASSERT_TRUE(pick(centreX(), centreY(), centreBefore));
    ASSERT_TRUE(pick(outsideX, centreY(), outsideBefore));
    paintAndCrop();

    float p[3];
    window->moveDepthSlider(0);
    ASSERT_TRUE(pick(centreX(), centreY(), p));
    EXPECT_NEAR(p[2] * N, centreBefore[2] * N, PICK_TOLERANCE_VOXELS) << "slider 0 cuts nothing of the head";

    window->moveDepthSlider(49);
    const Frame cut = grabFrame(window->canvas(VOLUME3D));
    saveFrames(makeScratchDir("paint-and-crop-frames") + "/depth49.png", {cut});
    ASSERT_TRUE(pick(centreX(), centreY(), p));
    const unsigned x = static_cast<unsigned>(p[0] * N), y = static_cast<unsigned>(p[1] * N);
    const unsigned z = static_cast<unsigned>(p[2] * N);
    EXPECT_EQ(synthetic::headPhantomValue(phantom, x, y, z - 1), phantom.brain)
        << "the cut shows voxel " << x << " " << y << " " << z;
    EXPECT_LT(p[2] * N, centreBefore[2] * N - 2);
    ASSERT_TRUE(pick(outsideX, centreY(), p));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i] * N, outsideBefore[i] * N, PICK_TOLERANCE_VOXELS) << "axis " << i << " outside the paint";
}

struct SliderCase {
    const char* name;
    int position;
    float uniform;
};

class DepthSlider : public PaintAndCrop, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(DepthSlider, SetsTheUniformTheFieldAndTheSlider)
{
    paintAndCrop();
    window->moveDepthSlider(GetParam().position);
    EXPECT_NEAR(Interactions::floatParams.depth_slicing, GetParam().uniform, 1e-6);
    EXPECT_EQ(window->depthField()->GetValue(), wxString::Format("%i", GetParam().position));
    EXPECT_EQ(window->depthSlider()->GetValue(), GetParam().position);
}

const SliderCase sliderCases[] = {
    {"First", 0, 0.3f * 10 / 99},
    {"Middle", 49, 0.3f * 59 / 99},
    {"Last", 99, 0.3f * 109 / 99},
};

INSTANTIATE_TEST_SUITE_P(Positions, DepthSlider, ::testing::ValuesIn(sliderCases),
                         [](const ::testing::TestParamInfo<SliderCase>& i) { return std::string(i.param.name); });

struct FieldCase {
    const char* name;
    const char* text;
    int slider;
};

class DepthField : public PaintAndCrop, public ::testing::WithParamInterface<FieldCase> {};

// Typing into the field moves the slider only: the uniform waits for the slider.
TEST_P(DepthField, SetsTheSliderToItsNumber)
{
    paintAndCrop();
    window->moveDepthSlider(20);
    const float uniform = Interactions::floatParams.depth_slicing;
    window->depthField()->SetValue(GetParam().text);
    EXPECT_EQ(window->depthSlider()->GetValue(), GetParam().slider);
    EXPECT_EQ(Interactions::floatParams.depth_slicing, uniform);
}

const FieldCase fieldCases[] = {
    {"Number", "37", 37},
    {"NoNumber", "ab", 0},
    {"LeadingDigits", "7x", 7},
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
    window->moveDepthSlider(60);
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

    EXPECT_FALSE(window->resetButton()->IsEnabled());
    EXPECT_TRUE(window->paintButton()->IsEnabled());
    EXPECT_FALSE(window->cropButton()->IsEnabled());
    EXPECT_FALSE(window->depthLabel()->IsEnabled());
    EXPECT_FALSE(window->depthSlider()->IsEnabled());
    EXPECT_FALSE(window->depthField()->IsEnabled());
    EXPECT_EQ(window->depthSlider()->GetValue(), 0);
    EXPECT_EQ(window->depthField()->GetValue(), "0");

    float after[3];
    ASSERT_TRUE(pick(centreX(), centreY(), after));
    EXPECT_NEAR(after[2] * N, before[2] * N, PICK_TOLERANCE_VOXELS) << "the head is whole again";
}

// ---------------------------------------------------------------------------
// Depth codes of single triangles and hand-made surfaces
// ---------------------------------------------------------------------------

// The voxels of a triangle get the code of the depth (round(255 * depth),
// unit-tested with depthCode); the voxels beyond its hypotenuse get nothing.
TEST_F(PaintAndCrop, TriangleVoxelsGetTheCodeOfTheDepth)
{
    Point3D a, b, c;
    const float corners[3][3] = {{0.25f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.5f}};
    Point3D* p[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        p[i]->vx = corners[i][0];
        p[i]->vy = corners[i][1];
        p[i]->vz = corners[i][2];
        p[i]->x = static_cast<UINT16>(corners[i][0] * N);
        p[i]->y = static_cast<UINT16>(corners[i][1] * N);
        p[i]->z = static_cast<UINT16>(corners[i][2] * N);
    }
    ASSERT_TRUE(view()->voxelize_triangle(0, &a, &b, &c, 0.3f));
    const size_t coded = countNonZeroMarks(data(), DEPTH);
    EXPECT_GT(coded, 0u);
    EXPECT_EQ(countMarks(data(), DEPTH, 77), coded);
    EXPECT_EQ(markAt(data(), 30, 52, 48, DEPTH), 77) << "inside the triangle";
    EXPECT_EQ(markAt(data(), 40, 70, 48, DEPTH), 0) << "beyond its hypotenuse";
}

TEST_F(PaintAndCrop, TriangleInAPlaneThroughTheOriginWritesNothing)
{
    Point3D a, b, c;
    a.vx = a.vy = a.vz = 0.25f;
    b.vx = 0.5f, b.vy = 0.25f, b.vz = 0.375f;
    c.vx = 0.75f, c.vy = 0.5f, c.vz = 0.625f;
    for (Point3D* p : {&a, &b, &c}) {
        p->x = static_cast<UINT16>(p->vx * N);
        p->y = static_cast<UINT16>(p->vy * N);
        p->z = static_cast<UINT16>(p->vz * N);
    }
    EXPECT_FALSE(view()->voxelize_triangle(0, &a, &b, &c, 0.3f));
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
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
    view()->voxelizeInterMesh(true, 0.3f);
    EXPECT_EQ(countNonZeroMarks(data(), DEPTH), 0u);
    view()->voxelizeInterMesh(false, 0.3f);
    EXPECT_GT(countMarks(data(), DEPTH, 77), 0u);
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
    EXPECT_TRUE(view()->CurvilinearSlicing(data()->dtype));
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
    EXPECT_TRUE(view()->MakeMeshFromPaintedSamples(DATRAW_UCHAR, W, H, grid.cells.data()));
    EXPECT_TRUE(meshVertices(view()->getMesh()).empty());
    EXPECT_TRUE(isCyan(grabFrame(window->canvas(VOLUME3D)), centreX(), centreY())) << "marks not uploaded";
}

// ---------------------------------------------------------------------------
// The worked example: 256 x 256 x 120 voxels of (0.9375, 0.9375, 1.5) mm
// ---------------------------------------------------------------------------

class WorkedExample : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window = new CropProbe;
        showAndSettle(window, window->editorPanel());
        const std::string dir = makeScratchDir("worked-example");
        synthetic::SeriesOptions options;
        options.columns = 256;
        options.rows = 256;
        options.slices = 120;
        options.pixelSpacing[0] = options.pixelSpacing[1] = 0.9375;
        options.sliceThickness = 1.5;
        options.sliceStep[2] = 1.5;
        options.value = [](unsigned x, unsigned y, unsigned z) { return int64_t(100 + (x + y + z) % 1000); };
        ASSERT_EQ(synthetic::writeSliceSeries(dir, options).size(), 120u);
        ASSERT_TRUE(window->ImportDICOMDirectory(wxString::FromUTF8(dir)));
        pumpEvents(200);
    }
    static void TearDownTestSuite()
    {
        window->Destroy();
        pumpEvents();
        window = nullptr;
    }
    static CropProbe* window;
};

CropProbe* WorkedExample::window = nullptr;

// 57 steps of about 0.00534; the deepest layer gets code 78 at the surface's
// final depth, 52 steps below where it started.
TEST_F(WorkedExample, FiftySevenStepsEndWithCodeSeventyEight)
{
    const DCMDataType* data = window->record();
    ASSERT_EQ(data->dim[2], 120u);
    ASSERT_FLOAT_EQ(data->space[2], 1.5f);
    window->command(wxID_CurvilinearReformattingPaint);
    // Depth codes are stamped with the current brush; a surface from a stroke
    // would have set it to 3 mm with its marks.
    window->controlVolume()->setBrushSize(3);
    Interactions* view = window->view();
    addGridMesh(view->getMesh(), data->dim, 4, 4, [](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.625f - 0.0625f * r, 0.6f};
    });
    view->estimateNormal();
    view->setInteractionMode(REFORMATTING);
    ASSERT_TRUE(view->CurvilinearSlicing(data->dtype));
    view->setInteractionMode(NONE);
    UINT8 deepest = 0, shallowest = 255;
    unsigned deepestZ = 0;
    for (unsigned z = 0; z < 120; ++z) {
        const UINT8 code = markAt(data, 96, 128, z, DEPTH);
        if (code && code > deepest) {
            deepest = code;
            deepestZ = z;
        }
        if (code)
            shallowest = std::min(shallowest, code);
    }
    EXPECT_EQ(deepest, 78);
    EXPECT_EQ(shallowest, 1);
    const float finalZ = (0.6f - 52 * (3.375f / 632)) * 120;
    EXPECT_NEAR(deepestZ, finalZ, 2.0) << "where the surface ended";
    window->command(wxID_CurvilinearReformattingReset);
}

}  // namespace
