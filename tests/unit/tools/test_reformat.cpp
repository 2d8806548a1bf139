// Arithmetic of curvilinear reformatting: filling the painting grid, the
// spacing of the surface samples, depth codes and their millimetres, Newell
// planes, triangle normals and the distance of a point from a line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "caseName.h"
#include "orvoReformat.h"

namespace {

const float NORMAL_TOLERANCE = 1e-5f;
const float DISTANCE_TOLERANCE = 1e-6f;

// A W x H painting grid drawn as text: '#' painted, '.' not.
struct Grid {
    size_t W, H;
    std::vector<unsigned char> cells;
    explicit Grid(const std::vector<std::string>& rows) : W(rows[0].size()), H(rows.size())
    {
        for (const std::string& row : rows)
            for (char c : row)
                cells.push_back(c == '#');
    }
    std::vector<std::string> text() const
    {
        std::vector<std::string> rows;
        for (size_t y = 0; y < H; ++y) {
            std::string row;
            for (size_t x = 0; x < W; ++x)
                row += cells[y * W + x] ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Painting grid
// ---------------------------------------------------------------------------

struct FillCase {
    const char* name;
    std::vector<std::string> painted;
    std::vector<std::string> filled;
};

class FillPaintedArea : public testing::TestWithParam<FillCase> {};

TEST_P(FillPaintedArea, RowsThenColumns)
{
    Grid grid(GetParam().painted);
    fillPaintedArea(grid.cells.data(), grid.W, grid.H);
    EXPECT_EQ(grid.text(), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, FillPaintedArea,
    testing::ValuesIn(std::vector<FillCase>{
        {"ClosedRingBecomesADisc",
         {"........", "..####..", ".#....#.", ".#....#.", "..#..#..", "...##...", "........"},
         {"........", "..####..", ".######.", ".######.", "..####..", "...##...", "........"}},
        // An arc open at the bottom: rows fill between its arms, columns down
        // to the arc, nothing below its ends.
        {"OpenArcFillsBetweenItsEnds",
         {"..####..", ".#....#.", "#......#", "#......#", "........"},
         {"..####..", ".######.", "########", "########", "........"}},
        // Rows first: the top row is joined between its two marks, so the
        // middle column then reaches from it down to the lower mark.
        {"RowsFillBeforeColumns", {"#...#", ".....", "..#.."}, {"#####", "..#..", "..#.."}},
        {"EmptyStaysEmpty", {"....", "...."}, {"....", "...."}},
        {"SinglePixelStays", {"....", "..#.", "...."}, {"....", "..#.", "...."}},
    }),
    caseName<FillCase>);

TEST(FillPaintedArea, NothingToFill)
{
    fillPaintedArea(nullptr, 4, 4);
    unsigned char cell = 1;
    fillPaintedArea(&cell, 0, 1);
    EXPECT_EQ(cell, 1);
}

struct SpacingCase {
    const char* name;
    size_t paintedPixels;
    float voxelPixels;
    size_t spacing;
};

class SurfaceSampleSpacing : public testing::TestWithParam<SpacingCase> {};

TEST_P(SurfaceSampleSpacing, AboutOneVoxelWithinTheSampleBounds)
{
    EXPECT_EQ(surfaceSampleSpacing(GetParam().paintedPixels, GetParam().voxelPixels), GetParam().spacing);
}

INSTANTIATE_TEST_SUITE_P(
    Spacings, SurfaceSampleSpacing,
    testing::ValuesIn(std::vector<SpacingCase>{
        // 10000 pixels at 2.6 pixels a voxel: about 1500 samples one voxel apart.
        {"OneVoxelApart", 10000, 2.6f, 3},
        // A quarter of a 600-pixel head view: one voxel apart would be 37500
        // samples; sqrt(300000 / 3000) = 10 pixels keeps 3000.
        {"AtMostTheLargestCount", 300000, 1.f, 10},
        // A ring around 1 % of a 600 x 500 view over 16 slices of 11 pixels:
        // one slice apart would give 25 samples; sqrt(3000 / 100) = 5.5.
        {"AtLeastTheSmallestCount", 3000, 11.f, 5},
        {"NeverBelowOnePixel", 50, 0.2f, 1},
        {"UnknownVoxelSizeCountsAsOnePixel", 10000, std::nanf(""), 2},
        {"NothingPainted", 0, 2.f, 0},
    }),
    caseName<SpacingCase>);

// ---------------------------------------------------------------------------
// Depth codes
// ---------------------------------------------------------------------------

struct CodeCase {
    const char* name;
    float depth;
    UINT8 code;
};

class DepthCode : public testing::TestWithParam<CodeCase> {};

TEST_P(DepthCode, Round255TimesTheDepthModulo256)
{
    EXPECT_EQ(depthCode(GetParam().depth), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, DepthCode,
                         testing::ValuesIn(std::vector<CodeCase>{
                             {"MaxDepthRoundsHalfUp", 0.3f, 77},
                             {"TenthRoundsHalfUp", 0.1f, 26},
                             {"WorkedExampleLastStep", 57 * (3.375f / 632), 78},
                             {"Zero", 0.f, 0},
                             {"FullScale", 1.f, 255},
                             {"BeyondFullScaleWraps", 1.2f, 50},
                             {"NegativeWrapsFromTheTop", -1.f / 255, 255},
                         }),
                         caseName<CodeCase>);

struct MmCodeCase {
    const char* name;
    float depthMm, unitMm;
    UINT8 code;
};

class DepthCodeOfMm : public testing::TestWithParam<MmCodeCase> {};

TEST_P(DepthCodeOfMm, ReachedVoxelsKeepOneToTwoFiftyFive)
{
    EXPECT_EQ(depthCodeOfMm(GetParam().depthMm, GetParam().unitMm), GetParam().code);
}

// A unit of 255 mm makes one code a millimetre.
INSTANTIATE_TEST_SUITE_P(Codes, DepthCodeOfMm,
                         testing::ValuesIn(std::vector<MmCodeCase>{
                             {"WholeMillimetres", 28.f, 255.f, 28},
                             {"RoundsDown", 28.4f, 255.f, 28},
                             {"HalvesRoundUp", 28.5f, 255.f, 29},
                             {"TheSurfaceItselfIsReached", 0.f, 255.f, 1},
                             {"AboveTheSurfaceIsReachedFirst", -3.f, 255.f, 1},
                             {"DeeperThanTheLastCodeKeepsIt", 300.f, 255.f, 255},
                             // The 1 mm T1 (256 x 256 x 176): 229.3 mm a unit, 0.9 mm a code.
                             {"ThirtyMillimetresOnTheT1", 30.f, 229.333f, 33},
                             {"NoUnitNoCode", 5.f, 0.f, 0},
                         }),
                         caseName<MmCodeCase>);

TEST(DepthUnit, MeanSideOfTheVolume)
{
    const UINT32 t1[3] = {256, 256, 176};
    const float mm1[3] = {1, 1, 1};
    EXPECT_FLOAT_EQ(depthUnitMm(t1, mm1), 688.f / 3);
    const UINT32 worked[3] = {256, 256, 120};
    const float anisotropic[3] = {0.9375f, 0.9375f, 1.5f};
    EXPECT_FLOAT_EQ(depthUnitMm(worked, anisotropic), (240.f + 240.f + 180.f) / 3);
    const UINT32 empty[3] = {0, 0, 0};
    EXPECT_EQ(depthUnitMm(empty, mm1), 0.f);
}

// Codes written by earlier versions read back as the depth they stood for:
// code 77 (MAX_DEPTH 0.3) on the T1 is 0.3 of the mean side.
TEST(DepthUnit, CodesReadBackInMillimetres)
{
    EXPECT_FLOAT_EQ(mmOfDepthCode(77, 229.333f), 77 * 229.333f / 255);
    EXPECT_FLOAT_EQ(mmOfDepthCode(0, 229.333f), 0.f);
    for (int code = 1; code <= 255; ++code)
        ASSERT_EQ(depthCodeOfMm(mmOfDepthCode(code, 229.333f), 229.333f), code);
}

struct UniformCase {
    const char* name;
    int code;
    float uniform;
};

class DepthUniform : public testing::TestWithParam<UniformCase> {};

// The shaders cut codes below 255 * uniform: half a code above `code` cuts
// it and every shallower one, and nothing deeper.
TEST_P(DepthUniform, CutsTheCodeAndEveryShallowerOne)
{
    const float uniform = depthUniformOfCode(GetParam().code);
    EXPECT_FLOAT_EQ(uniform, GetParam().uniform);
    const int code = GetParam().code;
    if (code > 0) {
        EXPECT_LT(code, uniform * 255) << "the code itself is cut";
    }
    EXPECT_GE(std::max(code, 0) + 1, uniform * 255) << "the next code is kept";
}

INSTANTIATE_TEST_SUITE_P(Codes, DepthUniform,
                         testing::ValuesIn(std::vector<UniformCase>{
                             {"NothingCut", 0, 0.f},
                             {"First", 1, 1.5f / 255},
                             {"Middle", 28, 28.5f / 255},
                             {"Last", 255, 255.5f / 255},
                             {"NegativeCutsNothing", -4, 0.f},
                         }),
                         caseName<UniformCase>);

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

struct PlaneCase {
    const char* name;
    std::vector<Vector> polygon;
    Vector normal;
    float d;
    Vector centroid;
};

class NewellPlane : public testing::TestWithParam<PlaneCase> {};

TEST_P(NewellPlane, NormalOffsetAndCentroid)
{
    const PlaneCase& c = GetParam();
    Vector normal, centroid;
    float d;
    newellPlane(c.polygon.data(), c.polygon.size(), &normal, &d, &centroid);
    EXPECT_NEAR(normal.x, c.normal.x, NORMAL_TOLERANCE);
    EXPECT_NEAR(normal.y, c.normal.y, NORMAL_TOLERANCE);
    EXPECT_NEAR(normal.z, c.normal.z, NORMAL_TOLERANCE);
    EXPECT_NEAR(d, c.d, DISTANCE_TOLERANCE);
    EXPECT_NEAR(centroid.x, c.centroid.x, DISTANCE_TOLERANCE);
    EXPECT_NEAR(centroid.y, c.centroid.y, DISTANCE_TOLERANCE);
    EXPECT_NEAR(centroid.z, c.centroid.z, DISTANCE_TOLERANCE);
}

const float THIRD = 1.f / 3.f;
const float INV_SQRT3 = 0.57735027f;

INSTANTIATE_TEST_SUITE_P(
    Polygons, NewellPlane,
    testing::ValuesIn(std::vector<PlaneCase>{
        {"CounterClockwiseSquare", {{0, 0, .5f}, {1, 0, .5f}, {1, 1, .5f}, {0, 1, .5f}}, {0, 0, 1}, -.5f,
         {.5f, .5f, .5f}},
        {"ClockwiseSquare", {{0, 1, .5f}, {1, 1, .5f}, {1, 0, .5f}, {0, 0, .5f}}, {0, 0, -1}, .5f,
         {.5f, .5f, .5f}},
        {"SlantedTriangle", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {INV_SQRT3, INV_SQRT3, INV_SQRT3}, -INV_SQRT3,
         {THIRD, THIRD, THIRD}},
        // A ring that is not planar gets the plane that fits it best: a square
        // whose corners rise and fall alternately still faces +z.
        {"PuckeredSquare", {{0, 0, .4f}, {1, 0, .6f}, {1, 1, .4f}, {0, 1, .6f}}, {0, 0, 1}, -.5f,
         {.5f, .5f, .5f}},
        {"CollinearPointsHaveNoNormal", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}, 0, {1, 1, 1}},
        {"NoCorners", {}, {0, 0, 0}, 0, {0, 0, 0}},
    }),
    caseName<PlaneCase>);

struct TriangleNormalCase {
    const char* name;
    Vector p0, p1, p2;
    Vector normal;
};

class TriangleNormal : public testing::TestWithParam<TriangleNormalCase> {};

TEST_P(TriangleNormal, UnitNormalOfTheCornerOrder)
{
    const TriangleNormalCase& c = GetParam();
    const Vector n = triangleNormal(c.p0, c.p1, c.p2);
    EXPECT_NEAR(n.x, c.normal.x, NORMAL_TOLERANCE);
    EXPECT_NEAR(n.y, c.normal.y, NORMAL_TOLERANCE);
    EXPECT_NEAR(n.z, c.normal.z, NORMAL_TOLERANCE);
}

INSTANTIATE_TEST_SUITE_P(Triangles, TriangleNormal,
                         testing::ValuesIn(std::vector<TriangleNormalCase>{
                             {"CounterClockwise", {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 1}},
                             {"Clockwise", {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, -1}},
                             {"Upright", {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {-1, 0, 0}},
                             {"DegenerateHasNone", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
                         }),
                         caseName<TriangleNormalCase>);

struct PointLineCase {
    const char* name;
    Vector p1, p2, p;
    float distance;
};

class PointLineDistance : public testing::TestWithParam<PointLineCase> {};

TEST_P(PointLineDistance, DistanceFromTheWholeLine)
{
    const PointLineCase& c = GetParam();
    EXPECT_NEAR(distancePointLine(c.p1, c.p2, c.p), c.distance, DISTANCE_TOLERANCE);
}

INSTANTIATE_TEST_SUITE_P(Lines, PointLineDistance,
                         testing::ValuesIn(std::vector<PointLineCase>{
                             {"PointOnTheLine", {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, 0},
                             {"OneUnitAway", {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 1}, 1},
                             {"BeyondTheEndsOfTheSegment", {0, 0, 0}, {1, 0, 0}, {3, 4, 0}, 4},
                             {"Diagonal", {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, 0.70710678f},
                             {"CoincidentEndsGiveZero", {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}, {1, 1, 1}, 0},
                         }),
                         caseName<PointLineCase>);
