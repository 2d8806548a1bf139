// The surface built from a painting grid, on a view state without GL: the
// last frame is a height field (HeightFieldView), so every pick is known
// exactly. Covers picking and its failures, sampling steps, vertex sharing, the
// order of the triangles and the finished surface; the filling of the grid
// is unit-tested with the rest of the arithmetic (test_reformat).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceSupport.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const float POSITION_TOLERANCE = 1e-5f;  // texture units
const float NORMAL_TOLERANCE = 1e-5f;

size_t countLines(const std::string& text, const std::string& prefix)
{
    size_t n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.rfind(prefix, 0) == 0;
    return n;
}

// Builds the surface for `grid` on `view` (whose buffers are made for the
// grid's size); stdout is captured into `out` when given.
bool build(HeightFieldView& view, Grid& grid, DataType type = DATRAW_USHORT, std::string* out = nullptr)
{
    CaptureStdout();
    const bool ok = view.view().MakeMeshFromPaintedSamples(type, grid.W, grid.H, grid.cells.data());
    const std::string text = GetCapturedStdout();
    if (out)
        *out = text;
    return ok;
}

float flat(int, int)
{
    return 0.5f;
}

// ---------------------------------------------------------------------------
// The painted area
// ---------------------------------------------------------------------------

TEST(PaintedArea, SinglePixelGivesOneVertexAndNoTriangle)
{
    SurfaceRecord record(64, 64, 64);
    HeightFieldView view(&record.data, 128, 128);
    view.setHeights(flat);
    view.startPainting();
    Grid grid(128, 128);
    grid.at(16, 16) = 1;  // a sample position (steps of 16)
    ASSERT_TRUE(build(view, grid));
    size_t painted = 0;
    for (unsigned char c : grid.cells)
        painted += c;
    EXPECT_EQ(painted, 1u) << "rows and columns without paint stay as they were";
    EXPECT_EQ(meshVertices(view.view().getMesh()).size(), 1u);
    EXPECT_TRUE(meshFaces(view.view().getMesh()).empty());
}

// ---------------------------------------------------------------------------
// Picking the painted pixels
// ---------------------------------------------------------------------------

// Each painted pixel whose pick fails writes one line with the point buffer as
// the failed pick left it: zeros before the first success, then the last
// successful pick.
TEST(PaintedArea, FailedPicksWriteTheLastPickedPoint)
{
    SurfaceRecord record(64, 64, 64);
    HeightFieldView view(&record.data, 11, 11);
    // Row 5, columns 3..6 show a surface at height 0.5; the rest is background.
    view.setHeights([](int x, int y) { return y == 5 && x >= 3 && x <= 6 ? 0.5f : -1.f; });
    view.startPainting();
    Grid grid(11, 11);
    for (int x = 0; x < 10; ++x)
        grid.at(x, 5) = 1;
    std::string out;
    ASSERT_TRUE(build(view, grid, DATRAW_USHORT, &out));
    // x = 6 picks (0.6, 0.6, 0.5): texture x = 6 / 10, y = (11 - 5) / 10.
    std::ostringstream expected;
    for (int i = 0; i < 3; ++i)
        expected << "pos = (" << 0.f << "," << 0.f << "," << 0.f << ")\n";
    const float last[3] = {6.f / 10.f, 6.f / 10.f, 0.5f};
    for (int i = 0; i < 3; ++i)
        expected << "pos = (" << last[0] << "," << last[1] << "," << last[2] << ")\n";
    EXPECT_EQ(out, expected.str());
}

TEST(PaintedArea, GridOfAnotherSizeIsRefusedAndLeftAlone)
{
    SurfaceRecord record(64, 64, 64);
    HeightFieldView view(&record.data, 100, 80);
    view.setHeights(flat);
    view.startPainting();
    Grid grid(101, 80);
    grid.ring(50, 40, 30);
    const std::vector<unsigned char> before = grid.cells;
    std::string out;
    EXPECT_FALSE(build(view, grid, DATRAW_USHORT, &out));
    EXPECT_EQ(out, "No compatible size\n");
    EXPECT_EQ(grid.cells, before);
    EXPECT_TRUE(meshVertices(view.view().getMesh()).empty());
}

// A pixel whose pick lands on voxel (0, 0, 0) counts as having no surface.
TEST(PaintedArea, OriginVoxelCountsAsNoSurface)
{
    SurfaceRecord record(32, 32, 32);
    // 65 x 65 pixels: steps of 16; sample (0, 64) picks texture (0, 1/64, h).
    auto vertexCount = [&](float cornerHeight) {
        HeightFieldView view(&record.data, 65, 65);
        view.setHeights([&](int x, int y) { return x == 0 && y == 64 ? cornerHeight : 0.5f; });
        view.startPainting();
        Grid grid(65, 65);
        std::fill(grid.cells.begin(), grid.cells.end(), 1);
        build(view, grid);
        return meshVertices(view.view().getMesh()).size();
    };
    EXPECT_EQ(vertexCount(0.f), vertexCount(0.5f) - 1);
}

// A pick of exactly 1 on every axis (the far corner of the volume) gives the
// last voxel, never an index one past the volume.
TEST(PaintedArea, PickOnTheFarFacesGivesTheLastVoxel)
{
    SurfaceRecord record(32, 32, 32);
    HeightFieldView view(&record.data, 65, 65);
    // Column 64 is texture x 1; row 16 is texture y 1; height 1 is z 1.
    const float sy = 1.f / 64.f;
    view.setMapping(1.f / 64.f, 0.f, sy, 1.f - sy * (65 - 16));
    view.setHeights([](int, int) { return 1.f; });
    view.startPainting();
    float picked[3];
    ASSERT_TRUE(view.view().getFragment3DPosition(64, 16, picked));
    ASSERT_EQ(picked[0], 1.f);
    ASSERT_EQ(picked[1], 1.f);
    ASSERT_EQ(picked[2], 1.f);
    Grid grid(65, 65);
    grid.at(64, 16) = 1;
    ASSERT_TRUE(build(view, grid));
    const std::vector<Point3D*> points = meshPoints(view.view().getMesh());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->x, 31);
    EXPECT_EQ(points[0]->y, 31);
    EXPECT_EQ(points[0]->z, 31);
    EXPECT_FLOAT_EQ(points[0]->vx, 31.f / 32.f);
}

// ---------------------------------------------------------------------------
// Sampling steps
// ---------------------------------------------------------------------------

struct StepCase {
    const char* name;
    unsigned dim[3];
    int W, H;
    int stepX, stepY;  // expected, pixels
};

class SamplingSteps : public ::testing::TestWithParam<StepCase> {};

// With the whole view painted over a flat surface, one vertex per sample:
// columns 0, stepX, ... and rows stepY, 2 stepY, ... (row 0 lies above the
// GL viewport and is never picked), joined into two triangles per cell.
TEST_P(SamplingSteps, OneVertexPerSampleOfTheGrid)
{
    const StepCase& c = GetParam();
    SurfaceRecord record(c.dim[0], c.dim[1], c.dim[2]);
    HeightFieldView view(&record.data, c.W, c.H);
    view.setHeights(flat);
    view.startPainting();
    Grid grid(c.W, c.H);
    std::fill(grid.cells.begin(), grid.cells.end(), 1);
    std::string out;
    ASSERT_TRUE(build(view, grid, DATRAW_USHORT, &out));
    EXPECT_EQ(countLines(out, "pos = ("), static_cast<size_t>(c.W)) << "row 0 cannot be picked";
    const size_t columns = (c.W + c.stepX - 1) / c.stepX;
    const size_t rows = (c.H - 1) / c.stepY;
    EXPECT_EQ(meshVertices(view.view().getMesh()).size(), columns * rows);
    EXPECT_EQ(meshFaces(view.view().getMesh()).size(), 2 * (columns - 1) * (rows - 1));
}

const StepCase stepCases[] = {
    {"WorkedExample600x500", {256, 256, 180}, 600, 500, 24, 16},
    {"ExactMultiples", {64, 64, 64}, 128, 192, 16, 24},
    {"ViewNarrowerThanVolumeUsesTheSmallestStep", {64, 64, 64}, 40, 30, 8, 8},
    {"ViewNarrowerOnOneSideOnly", {80, 96, 48}, 100, 40, 16, 8},
};

INSTANTIATE_TEST_SUITE_P(Steps, SamplingSteps, ::testing::ValuesIn(stepCases),
                         [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// The cells are visited row by row and split along A-D: (A, C, D) then
// (A, D, B), corners in that order.
TEST(SurfaceMesh, TrianglesFollowTheCellsAndTheirCornerOrder)
{
    SurfaceRecord record(64, 64, 64);
    HeightFieldView view(&record.data, 33, 33);  // steps of 8: 5 columns, rows 8..32
    view.setHeights(flat);
    view.startPainting();
    Grid grid(33, 33);
    std::fill(grid.cells.begin(), grid.cells.end(), 1);
    CaptureStdout();
    ASSERT_TRUE(view.view().MakeMeshFromPaintedSamples(DATRAW_USHORT, 33, 33, grid.cells.data()));
    GetCapturedStdout();
    const std::vector<VertexID> ids = meshVertices(view.view().getMesh());
    ASSERT_EQ(ids.size(), 20u);
    // Vertices are made column by column, top to bottom, with rising ids.
    auto at = [&](int col, int row) { return ids[col * 4 + row]; };
    std::vector<std::array<VertexID, 3>> expected;
    for (int row = 0; row + 1 < 4; ++row)
        for (int col = 0; col + 1 < 5; ++col) {
            const VertexID A = at(col, row), B = at(col + 1, row), C = at(col, row + 1), D = at(col + 1, row + 1);
            expected.push_back({A, C, D});
            expected.push_back({A, D, B});
        }
    EXPECT_EQ(meshFaces(view.view().getMesh()), expected);
}

// Samples that see the same voxel share one vertex; a cell whose corners
// collapse gives no triangle.
TEST(SurfaceMesh, SamplesSeeingOneVoxelShareAVertex)
{
    SurfaceRecord record(64, 64, 64);
    HeightFieldView view(&record.data, 64, 33);  // steps of 8: columns 0..56, rows 8..32
    // Half a voxel per sample step across: columns 0 and 8 see voxel x 16,
    // 16 and 24 voxel x 17, and so on.
    view.setMapping(0.5f / (8 * 64), 0.25f, 1.f / 32, 0.f);
    view.setHeights(flat);
    view.startPainting();
    Grid grid(64, 33);
    std::fill(grid.cells.begin(), grid.cells.end(), 1);
    std::string out;
    ASSERT_TRUE(build(view, grid, DATRAW_USHORT, &out));
    Mesh* mesh = view.view().getMesh();
    const std::vector<Point3D*> points = meshPoints(mesh);
    EXPECT_EQ(points.size(), 4u * 4u) << "four distinct voxels per row, four rows";
    for (const Point3D* p : points)
        EXPECT_TRUE(p->x >= 16 && p->x <= 19) << p->x;
    // Only the cells between two voxel columns (x = 8, 24, 40) keep their triangles.
    EXPECT_EQ(meshFaces(mesh).size(), 3u * 3u * 2u);
}

TEST(SurfaceMesh, AllSamplesOnOneVoxelGiveOneVertexAndNoTriangle)
{
    SurfaceRecord record(64, 64, 64);
    HeightFieldView view(&record.data, 64, 64);
    view.setMapping(1e-5f, 0.5f, 1e-5f, 0.5f);
    view.setHeights(flat);
    view.startPainting();
    Grid grid(64, 64);
    std::fill(grid.cells.begin(), grid.cells.end(), 1);
    std::string out;
    ASSERT_TRUE(build(view, grid, DATRAW_USHORT, &out));
    EXPECT_EQ(meshVertices(view.view().getMesh()).size(), 1u);
    EXPECT_TRUE(meshFaces(view.view().getMesh()).empty());
}

// Only 16-bit volumes get a surface; the others still end normally.
struct TypeCase {
    const char* name;
    DataType type;
    bool mesh;
};

class VolumeTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(VolumeTypes, OnlySixteenBitVolumesGetASurface)
{
    SurfaceRecord record(64, 64, 64, 1, 1, 1, GetParam().type);
    HeightFieldView view(&record.data, 64, 64);
    view.setHeights(flat);
    view.startPainting();
    Grid grid(64, 64);
    grid.ring(32, 32, 20);
    EXPECT_TRUE(build(view, grid, GetParam().type));
    EXPECT_EQ(!meshVertices(view.view().getMesh()).empty(), GetParam().mesh);
    EXPECT_EQ(grid.at(32, 32), 1) << "the area is filled whatever the type";
}

const TypeCase typeCases[] = {
    {"Unsigned8", DATRAW_UCHAR, false},
    {"Unsigned16", DATRAW_USHORT, true},
    {"Unsigned32", DATRAW_UINT, false},
    {"Float", DATRAW_FLOAT, false},
};

INSTANTIATE_TEST_SUITE_P(Types, VolumeTypes, ::testing::ValuesIn(typeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

// The finished surface has unit normals towards the viewer and lies
// INITIAL_DISPLACE steps in front of the picked surface.
TEST(SurfaceMesh, FinishedSurfaceFacesTheViewerAndIsPushedOut)
{
    SurfaceRecord record(64, 64, 64);
    HeightFieldView view(&record.data, 128, 128);
    view.setHeights(flat);
    view.startPainting();
    Grid grid(128, 128);
    grid.ring(64, 64, 50);
    ASSERT_TRUE(build(view, grid));
    const float offset = 3.f / (64 * 3);  // displace_offset
    const std::vector<Point3D*> points = meshPoints(view.view().getMesh());
    ASSERT_GT(points.size(), 10u);
    for (const Point3D* p : points) {
        EXPECT_NEAR(p->nz, 1.f, NORMAL_TOLERANCE);
        EXPECT_NEAR(p->vz, 0.5f + INITIAL_DISPLACE * offset, POSITION_TOLERANCE);
        EXPECT_EQ(p->z, static_cast<UINT16>((0.5f + INITIAL_DISPLACE * offset) * 64));
        EXPECT_EQ(p->flag, 1);
    }
}

}  // namespace
