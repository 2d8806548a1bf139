// The conversions between coordinate spaces, at their edges.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glslDefs.h"
#include "orvoPicking.h"
#include "orvoQuaternion.h"
#include "orvoSpaces.h"

namespace {

struct TextureToVoxelCase {
    std::string name;
    float t;
    uint32_t n;
    int64_t voxel;
};

void PrintTo(const TextureToVoxelCase& c, std::ostream* os) { *os << c.name; }

class TextureToVoxelTest : public testing::TestWithParam<TextureToVoxelCase> {};

TEST_P(TextureToVoxelTest, Index)
{
    const TextureToVoxelCase& c = GetParam();
    EXPECT_EQ(MapTextureToVoxel(c.t, c.n), c.voxel);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TextureToVoxelTest,
    testing::ValuesIn(std::vector<TextureToVoxelCase>{
        {"NearFace", 0.0f, 10, 0},
        {"InsideFirstVoxel", 0.099f, 10, 0},
        {"VoxelBoundaryStartsTheNext", 0.5f, 10, 5},
        // The far face belongs to the last voxel, not one past it.
        {"FarFace", 1.0f, 10, 9},
        {"JustBeyondFarFace", 1.05f, 10, 10},
        // Below the near face rounds down, never up to voxel 0.
        {"JustBelowNearFace", -0.01f, 10, -1},
        {"TwoVoxelsBelow", -0.15f, 10, -2},
        {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 10, OUTSIDE_VOXEL},
        {"Huge", 1e12f, 10, OUTSIDE_VOXEL},
        {"HugeNegative", -1e12f, 10, OUTSIDE_VOXEL},
    }),
    [](const testing::TestParamInfo<TextureToVoxelCase>& info) { return info.param.name; });

TEST(Spaces, VoxelCentreMapsBackToItsVoxel)
{
    // Sampling slice i at its centre must land in slice i, never between two.
    for (uint32_t n : {1u, 2u, 18u, 176u, 256u})
        for (int64_t i = 0; i < n; ++i) {
            const float t = MapVoxelToTexture(i, n);
            ASSERT_EQ(MapTextureToVoxel(t, n), i) << n << " voxels, voxel " << i;
            ASSERT_NEAR(t * n - i, 0.5f, 1e-3f);
        }
}

TEST(Spaces, OutsideVoxelIsOutsideAsAnUnsignedIndex)
{
    // Callers that take the index as unsigned 32-bit must still see it outside.
    EXPECT_GE(static_cast<uint32_t>(OUTSIDE_VOXEL), 0x80000000u);
}

TEST(Spaces, InsideChecksEveryAxis)
{
    const UINT32 dim[3] = {4, 5, 6};
    EXPECT_TRUE(isInside(VoxelIndex{0, 0, 0}, dim));
    EXPECT_TRUE(isInside(VoxelIndex{3, 4, 5}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{4, 0, 0}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{0, 5, 0}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{0, 0, 6}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{-1, 0, 0}, dim));
}

TEST(Spaces, WindowPixelCentreInGLWindowCoordinates)
{
    // Top-left pixel of a view 100 pixels tall: GL row 99, centre (0.5, 99.5).
    const GLWindowPoint top = MapWindowPixelToGLWindow(WindowPixel{0, 0}, 100, 0.25);
    EXPECT_DOUBLE_EQ(top.x, 0.5);
    EXPECT_DOUBLE_EQ(top.y, 99.5);
    EXPECT_DOUBLE_EQ(top.depth, 0.25);
    const GLWindowPoint bottom = MapWindowPixelToGLWindow(WindowPixel{7, 99}, 100, 1.0);
    EXPECT_DOUBLE_EQ(bottom.x, 7.5);
    EXPECT_DOUBLE_EQ(bottom.y, 0.5);
    EXPECT_EQ(MapWindowRowToGLRow(0, 100), 99);
    EXPECT_EQ(MapWindowRowToGLRow(99, 100), 0);
}

TEST(Spaces, ModelAndTextureRoundTrip)
{
    // A 256 x 256 x 176 mm box: extents 1, 1, 0.6875; scale factors their reciprocals.
    const float extents[3] = {1.f, 1.f, 0.6875f};
    const float scale[3] = {1.f, 1.f, 1.f / 0.6875f};
    const TexturePoint t = MapModelToTexture(ModelPoint{0.25f, 0.5f, 0.34375f}, scale);
    EXPECT_FLOAT_EQ(t.x, 0.25f);
    EXPECT_FLOAT_EQ(t.y, 0.5f);
    EXPECT_FLOAT_EQ(t.z, 0.5f);
    const ModelPoint m = MapTextureToModel(t, extents);
    EXPECT_FLOAT_EQ(m.z, 0.34375f);
}

TEST(Spaces, MillimetresAndNominalStep)
{
    EXPECT_FLOAT_EQ(MapTextureToMm(0.5f, 18, 3.6f), 32.4f);
    DCMDataType data;
    EXPECT_EQ(nominalVoxelStep(data), 0.f);
    data.dim[0] = 256;
    data.dim[1] = 256;
    data.dim[2] = 176;
    data.space[0] = data.space[1] = data.space[2] = 1.f;
    EXPECT_FLOAT_EQ(nominalVoxelStep(data), 3.f / 688.f);
}

// Millimetres keep each axis's own spacing: the centre of a 256 x 256 x 120
// volume of (0.9375, 0.9375, 1.5) mm voxels is 120 mm across and 90 mm deep.
TEST(Spaces, TextureAndMillimetresRoundTrip)
{
    const UINT32 dim[3] = {256, 256, 120};
    const float space[3] = {0.9375f, 0.9375f, 1.5f};
    const MmPoint mm = MapTextureToMm(TexturePoint{0.5f, 0.25f, 0.5f}, dim, space);
    EXPECT_FLOAT_EQ(mm.x, 120.f);
    EXPECT_FLOAT_EQ(mm.y, 60.f);
    EXPECT_FLOAT_EQ(mm.z, 90.f);
    const TexturePoint back = MapMmToTexture(mm, dim, space);
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_FLOAT_EQ(back.y, 0.25f);
    EXPECT_FLOAT_EQ(back.z, 0.5f);
    const UINT32 empty[3] = {0, 256, 120};
    EXPECT_EQ(MapMmToTexture(mm, empty, space).x, 0.f) << "an axis without voxels";
}

TEST(Spaces, VoxelUnitsFollowTheTextureRule)
{
    for (double u : {-2.5, -0.25, 0.0, 0.5, 9.99, 10.0, 10.5, 1e12})
        EXPECT_EQ(MapVoxelUnitsToVoxel(u, 10), MapTextureToVoxel(static_cast<float>(u / 10), 10)) << u;
    EXPECT_EQ(MapVoxelUnitsToVoxel(std::nanf(""), 10), OUTSIDE_VOXEL);
    EXPECT_EQ(MapVoxelUnitsToVoxel(10.f, 10), 9) << "the far face belongs to the last voxel";
}

// A point picked under a window pixel maps back to that pixel, in a turned,
// zoomed and panned view of a volume whose voxels are not cubes.
TEST(Spaces, MillimetresToWindowPixelUndoPicking)
{
    const UINT32 dim[3] = {86, 86, 63};
    const float space[3] = {2.2326f, 2.2326f, 2.2f};
    const float extents[3] = {1.f, 1.f, 63 * 2.2f / (86 * 2.2326f)};
    const float scale[3] = {1.f, 1.f, 1.f / extents[2]};
    Quaternion q = Quaternion_fromAxisAngle(Vector_NewVector(0.3f, 1.f, 0.2f), 0.7f);
    const Matrix16 rotation = Quaternion_toMatrix(q);
    float modelview[16];
    for (int i = 0; i < 16; ++i)
        modelview[i] = rotation.m[i];
    modelview[12] = -0.4f;  // pan, model units
    modelview[13] = -0.5f;
    modelview[14] = -3.f;
    // glOrtho(-0.8, 0.8, -0.7, 0.7, 1, 5), column-major.
    const float projection[16] = {1 / 0.8f, 0, 0, 0, 0, 1 / 0.7f, 0, 0, 0, 0, -2.f / 4, 0, 0, 0, -6.f / 4, 1};
    const int viewport[4] = {0, 0, 320, 280};
    const MapMmToWindowPixel view(modelview, projection, viewport, extents, dim, space);
    std::vector<float> depth(320 * 280, 0.5f);
    int mapped = 0;
    for (int y = 5; y < 280; y += 37)
        for (int x = 3; x < 320; x += 41) {
            float picked[3];
            if (!pickVolumePoint(x, y, modelview, projection, viewport, depth.data(), depth.size(), scale, picked))
                continue;
            const MmPoint mm = MapTextureToMm(TexturePoint{picked[0], picked[1], picked[2]}, dim, space);
            WindowPixel pixel;
            ASSERT_TRUE(view(mm, &pixel));
            EXPECT_EQ(pixel.x, x);
            EXPECT_EQ(pixel.y, y);
            ++mapped;
        }
    EXPECT_GT(mapped, 10) << "the view shows too little of the volume to test";
}

// ---------------------------------------------------------------------------
// Slice planes from the orientation
// ---------------------------------------------------------------------------

struct AnatomyCase {
    std::string name;
    float orientation[3][3];  // rows as the import leaves them: row dir, column dir, normal
    bool known;
    int planeAxis[3];         // by plane: sagittal, coronal, axial
    int sign[3];              // by texture axis
};

void PrintTo(const AnatomyCase& c, std::ostream* os) { *os << c.name; }

class SliceAnatomyTest : public testing::TestWithParam<AnatomyCase> {};

TEST_P(SliceAnatomyTest, PlanesAndDirections)
{
    const AnatomyCase& c = GetParam();
    const SliceAnatomy a = MapOrientationToSliceAnatomy(c.orientation);
    EXPECT_EQ(a.known, c.known);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.planeAxis[i], c.planeAxis[i]) << "plane " << i;
        EXPECT_EQ(a.sign[i], c.sign[i]) << "texture axis " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, SliceAnatomyTest,
    testing::ValuesIn(std::vector<AnatomyCase>{
        // Rows along the patient's left, columns to the back, slices to the head.
        {"Axial", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true, {0, 1, 2}, {1, 1, 1}},
        // The axial field map: rows tilted by 3 degrees.
        {"ObliqueAxial",
         {{0.9985063f, -0.0523360f, -0.0156858f}, {0.0523295f, 0.9986295f, -0.0008221f}, {0.0157f, 0.0f, 0.9999f}},
         true, {0, 1, 2}, {1, 1, 1}},
        // A sagittal series after its column direction was turned upwards:
        // rows to the back, columns to the head, slices to the left.
        {"Sagittal", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, true, {2, 0, 1}, {1, 1, 1}},
        // The sagittal T1 after the import: a tilt of 6 degrees.
        {"ObliqueSagittal",
         {{0.0993198f, 0.9950556f, 0.0f}, {0.0138931f, -0.0013867f, 0.9999025f}, {0.9950f, -0.0993f, 0.0139f}},
         true, {2, 0, 1}, {1, 1, 1}},
        // A coronal series after the import: rows to the left, columns to the
        // head; its slices were reversed and now run to the front, which row x
        // column tells (the stored normal, made positive, does not).
        {"Coronal", {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, true, {0, 2, 1}, {1, 1, -1}},
        // Halfway between two patient axes, each still gets a plane of its own.
        {"HalfwayBetweenLeftAndBack",
         {{0.7071068f, 0.7071068f, 0}, {0, 0, 1}, {0.7071068f, -0.7071068f, 0}}, true, {0, 2, 1}, {1, 1, -1}},
        // A data set stores no orientation: the planes of a sagittal acquisition.
        {"Unknown", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, false,
         {SAGITTAL_TEXTURE_AXIS, CORONAL_TEXTURE_AXIS, AXIAL_TEXTURE_AXIS}, {1, 1, 1}},
        {"ParallelRows", {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, false, {2, 0, 1}, {1, 1, 1}},
    }),
    [](const testing::TestParamInfo<AnatomyCase>& info) { return info.param.name; });

TEST(SliceAnatomy, ShaderMatrixPicksEachPlanesAxis)
{
    const float coronal[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    float m[9];
    MapTextureToPlaneMatrix(MapOrientationToSliceAnatomy(coronal), m);
    // Column-major: plane p = sum over texture axes t of m[3 t + p] * tc[t].
    const float tc[3] = {0.1f, 0.2f, 0.3f};
    float plane[3];
    for (int p = 0; p < 3; ++p)
        plane[p] = m[p] * tc[0] + m[3 + p] * tc[1] + m[6 + p] * tc[2];
    EXPECT_FLOAT_EQ(plane[orvoSAGITTAL], 0.1f);  // texture x runs left-right
    EXPECT_FLOAT_EQ(plane[orvoCORONAL], 0.3f);   // the slices run front-back
    EXPECT_FLOAT_EQ(plane[orvoAXIAL], 0.2f);     // texture y runs up
}

// ---------------------------------------------------------------------------
// Slice-view layout
// ---------------------------------------------------------------------------

struct LayoutCase {
    std::string name;
    float orientation[3][3];
    int plane;
    int rightAxis, upAxis;
    bool rightReversed, upReversed;
    const char* letters;  // left, right, top, bottom ("" when unknown)
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class SliceLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(SliceLayoutTest, AxesAndLetters)
{
    const LayoutCase& c = GetParam();
    const UINT32 dim[3] = {64, 64, 64};
    const float space[3] = {1, 1, 1};
    const SliceViewLayout l =
        MapPlaneToSliceView(MapOrientationToSliceAnatomy(c.orientation), c.plane, dim, space, 100, 100);
    EXPECT_EQ(l.rightAxis, c.rightAxis);
    EXPECT_EQ(l.upAxis, c.upAxis);
    EXPECT_EQ(l.rightReversed, c.rightReversed);
    EXPECT_EQ(l.upReversed, c.upReversed);
    const std::string letters = l.left ? std::string{l.left, l.right, l.top, l.bottom} : std::string();
    EXPECT_EQ(letters, c.letters);
}

const float AXIAL_ROWS[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const float SAGITTAL_ROWS[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
const float CORONAL_ROWS[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
const float NO_ROWS[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

#define ROWS(r) {{r[0][0], r[0][1], r[0][2]}, {r[1][0], r[1][1], r[1][2]}, {r[2][0], r[2][1], r[2][2]}}

INSTANTIATE_TEST_SUITE_P(
    Views, SliceLayoutTest,
    testing::ValuesIn(std::vector<LayoutCase>{
        // Axial series: y grows to the back, so the front (y = 0) is at the top.
        {"AxialSeriesAxialView", ROWS(AXIAL_ROWS), orvoAXIAL, 0, 1, false, true, "RLAP"},
        {"AxialSeriesCoronalView", ROWS(AXIAL_ROWS), orvoCORONAL, 0, 2, false, false, "RLSI"},
        {"AxialSeriesSagittalView", ROWS(AXIAL_ROWS), orvoSAGITTAL, 1, 2, false, false, "APSI"},
        {"SagittalSeriesSagittalView", ROWS(SAGITTAL_ROWS), orvoSAGITTAL, 0, 1, false, false, "APSI"},
        {"SagittalSeriesAxialView", ROWS(SAGITTAL_ROWS), orvoAXIAL, 2, 0, false, true, "RLAP"},
        {"SagittalSeriesCoronalView", ROWS(SAGITTAL_ROWS), orvoCORONAL, 2, 1, false, false, "RLSI"},
        // Coronal series: the slices run to the front, so the front is at the
        // axial view's top without a reversal, and on the sagittal view's left
        // with one.
        {"CoronalSeriesAxialView", ROWS(CORONAL_ROWS), orvoAXIAL, 0, 2, false, false, "RLAP"},
        {"CoronalSeriesSagittalView", ROWS(CORONAL_ROWS), orvoSAGITTAL, 2, 1, true, false, "APSI"},
        {"CoronalSeriesCoronalView", ROWS(CORONAL_ROWS), orvoCORONAL, 0, 1, false, false, "RLSI"},
        {"UnknownHasNoLetters", ROWS(NO_ROWS), orvoAXIAL, 2, 0, false, true, ""},
    }),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct FitCase {
    std::string name;
    UINT32 dim[3];
    float space[3];
    int plane;
    int viewWidth, viewHeight;
    PixelRect drawn;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class SliceFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(SliceFitTest, ImageKeepsItsMillimetreProportions)
{
    const FitCase& c = GetParam();
    const SliceViewLayout l =
        MapPlaneToSliceView(MapOrientationToSliceAnatomy(AXIAL_ROWS), c.plane, c.dim, c.space, c.viewWidth,
                            c.viewHeight);
    EXPECT_EQ(l.drawn.x, c.drawn.x);
    EXPECT_EQ(l.drawn.y, c.drawn.y);
    EXPECT_EQ(l.drawn.width, c.drawn.width);
    EXPECT_EQ(l.drawn.height, c.drawn.height);
}

INSTANTIATE_TEST_SUITE_P(
    Proportions, SliceFitTest,
    testing::ValuesIn(std::vector<FitCase>{
        // 192 x 192 mm in 200 x 100: a square of 100, centred across.
        {"SquareInAWideView", {64, 64, 18}, {3, 3, 3.6f}, orvoAXIAL, 200, 100, {50, 0, 100, 100}},
        // 192 x 63 mm (a field map's sagittal plane) in 200 x 200: 200 x 65.6.
        {"FlatPlaneInASquareView", {64, 64, 18}, {3, 3, 3.5f}, orvoSAGITTAL, 200, 200, {0, 67, 200, 66}},
        // 176 x 256 mm (a T1's axial plane of 1 mm voxels) in 200 x 200: 137.5 x 200.
        {"TallPlaneInASquareView", {176, 256, 256}, {1, 1, 1}, orvoAXIAL, 200, 200, {31, 0, 138, 200}},
        // A spacing of 0 counts as 1 mm.
        {"ZeroSpacing", {100, 50, 10}, {0, 0, 0}, orvoAXIAL, 100, 100, {0, 25, 100, 50}},
        {"EmptyVolumeFillsTheView", {0, 0, 0}, {1, 1, 1}, orvoAXIAL, 80, 60, {0, 0, 80, 60}},
    }),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

TEST(SliceViewPixels, CentresOfTheDrawnPixelsMapToTexture)
{
    const UINT32 dim[3] = {10, 20, 5};
    const float space[3] = {1, 1, 1};
    // Axial view of an axial series, 10 x 20 mm in 40 x 40: 20 x 40 pixels at x 10.
    const SliceViewLayout l = MapPlaneToSliceView(MapOrientationToSliceAnatomy(AXIAL_ROWS), orvoAXIAL, dim, space,
                                                  40, 40);
    ASSERT_EQ(l.drawn.x, 10);
    ASSERT_EQ(l.drawn.width, 20);
    TexturePoint t;
    // The first drawn pixel: u = 0.5 / 20 across, v = 1 - 0.5 / 40 up, so the
    // front row (texture y near 0) at the top.
    ASSERT_TRUE(MapSliceViewPixelToTexture(l, WindowPixel{10, 0}, 0.3f, &t));
    EXPECT_FLOAT_EQ(t.x, 0.025f);
    EXPECT_FLOAT_EQ(t.y, 0.0125f);
    EXPECT_FLOAT_EQ(t.z, 0.3f);
    ASSERT_TRUE(MapSliceViewPixelToTexture(l, WindowPixel{29, 39}, 0.3f, &t));
    EXPECT_FLOAT_EQ(t.x, 0.975f);
    EXPECT_FLOAT_EQ(t.y, 0.9875f);
    // Beside the image: nothing.
    t = TexturePoint{-1, -1, -1};
    EXPECT_FALSE(MapSliceViewPixelToTexture(l, WindowPixel{9, 20}, 0.3f, &t));
    EXPECT_FALSE(MapSliceViewPixelToTexture(l, WindowPixel{30, 20}, 0.3f, &t));
    EXPECT_EQ(t.x, -1.f);
}

}  // namespace
