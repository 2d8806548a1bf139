// The surface built from a painting grid, on a view state without GL: the
// last frame is a height field (HeightFieldView), so every pick is known
// exactly. Covers picking and the one summary line of a stroke, the spacing
// of the samples, vertices at the picked points and their sharing, the order
// of the triangles, the mesh reaching the painted outline, what is left to
// slice, and the finished surface; the filling of the grid and the spacing
// rule itself are unit-tested (test_reformat).
#include <algorithm>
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
const char* SUMMARY = "Interactions::MakeMeshFromPaintedSamples() ";

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The sample spacing the summary line reports, 0 without one.
int reportedSpacing(const std::string& text)
{
    const std::string key = "samples every ";
    const size_t at = text.find(key);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size());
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

// A view of W x H pixels on a record of `voxels` voxels a side (of `type`),
// and a painting grid of the view's size, 0 everywhere. startPainting writes
// the view's depth buffer from a height field and starts painting, as the
// Paint command does; a test that maps the pixels otherwise calls
// view.setMapping first.
struct Painting {
    SurfaceRecord record;
    HeightFieldView view;
    Grid grid;

    Painting(int W, int H, unsigned voxels = 64, DataType type = DATRAW_USHORT)
        : record(voxels, voxels, voxels, 1.f, 1.f, 1.f, type), view(&record.data, W, H), grid(W, H)
    {
    }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    void startPainting(const HeightFieldView::Height& height = flat)
    {
        view.setHeights(height);
        view.startPainting();
    }
    Interactions& state() { return view.view(); }
    // Builds the surface from the grid (see build above).
    bool build(DataType type = DATRAW_USHORT, std::string* out = nullptr) { return ::build(view, grid, type, out); }
};

void paintAll(Grid& grid)
{
    std::fill(grid.cells.begin(), grid.cells.end(), 1);
}

// ---------------------------------------------------------------------------
// The painted area and its picks
// ---------------------------------------------------------------------------

// One line sums the stroke up, whatever the number of pixels over background.
TEST(PaintedArea, OneSummaryLinePerStroke)
{
    Painting painting(11, 11);
    // Row 5, columns 3..6 show a surface at height 0.5; the rest is background.
    painting.startPainting([](int x, int y) { return y == 5 && x >= 3 && x <= 6 ? 0.5f : -1.f; });
    for (int x = 0; x < 10; ++x)
        painting.grid.at(x, 5) = 1;
    std::string out;
    ASSERT_TRUE(painting.build(DATRAW_USHORT, &out));
    const std::vector<std::string> said = lines(out);
    ASSERT_EQ(said.size(), 1u) << out;
    EXPECT_EQ(said[0].rfind(SUMMARY, 0), 0u) << said[0];
    EXPECT_NE(said[0].find("10 pixels painted"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("4 on the surface, 6 over background"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("no surface to slice"), std::string::npos) << said[0];
    EXPECT_EQ(painting.state().getSurfaceStatus(), Interactions::SURFACE_TOO_FEW_VERTICES);
}

TEST(PaintedArea, StrokeOverBackgroundLeavesNothingToSlice)
{
    Painting painting(64, 64);
    painting.startPainting([](int, int) { return -1.f; });
    painting.grid.ring(32, 32, 20);
    ASSERT_TRUE(painting.build());
    EXPECT_EQ(painting.state().getSurfaceStatus(), Interactions::SURFACE_NO_PICKS);
    EXPECT_TRUE(meshVertices(painting.state().getMesh()).empty());
    EXPECT_FALSE(painting.state().surfaceProblem().empty());
}

TEST(PaintedArea, SinglePixelLeavesTooFewVertices)
{
    Painting painting(128, 128);
    painting.startPainting();
    painting.grid.at(16, 16) = 1;
    ASSERT_TRUE(painting.build());
    size_t painted = 0;
    for (unsigned char c : painting.grid.cells)
        painted += c;
    EXPECT_EQ(painted, 1u) << "rows and columns without paint stay as they were";
    EXPECT_LE(meshVertices(painting.state().getMesh()).size(), static_cast<size_t>(MIN_VERTICES));
    EXPECT_EQ(painting.state().getSurfaceStatus(), Interactions::SURFACE_TOO_FEW_VERTICES);
}

TEST(PaintedArea, GridOfAnotherSizeIsRefusedAndLeftAlone)
{
    Painting painting(100, 80);
    painting.startPainting();
    Grid grid(101, 80);  // the view is 100 x 80
    grid.ring(50, 40, 30);
    const std::vector<unsigned char> before = grid.cells;
    std::string out;
    EXPECT_FALSE(build(painting.view, grid, DATRAW_USHORT, &out));
    EXPECT_EQ(out, "No compatible size\n");
    EXPECT_EQ(grid.cells, before);
    EXPECT_TRUE(meshVertices(painting.state().getMesh()).empty());
}

// A vertex lies at the point its sample picked, and a pick of exactly 1 on
// every axis (the far corner of the volume) lies in the last voxel, never one
// past the volume.
TEST(PaintedArea, VerticesLieAtThePickedPoints)
{
    Painting painting(65, 65, 32);
    // Column 64 is texture x 1; row 16 is texture y 1; height 1 is z 1.
    const float sy = 1.f / 64.f;
    painting.view.setMapping(1.f / 64.f, 0.f, sy, 1.f - sy * (65 - 16));
    painting.startPainting([](int, int) { return 1.f; });
    float picked[3];
    ASSERT_TRUE(painting.state().getFragment3DPosition(64, 16, picked));
    ASSERT_EQ(picked[0], 1.f);
    ASSERT_EQ(picked[1], 1.f);
    painting.grid.at(64, 16) = 1;
    ASSERT_TRUE(painting.build());
    const std::vector<Point3D*> points = meshPoints(painting.state().getMesh());
    const auto corner = std::find_if(points.begin(), points.end(),
                                     [](const Point3D* p) { return p->vx == 1.f && p->vy == 1.f; });
    ASSERT_NE(corner, points.end()) << "no vertex at the far corner";
    EXPECT_EQ((*corner)->x, 31);
    EXPECT_EQ((*corner)->y, 31);
    EXPECT_EQ((*corner)->z, 31);
}

// ---------------------------------------------------------------------------
// Sample spacing
// ---------------------------------------------------------------------------

struct SpacingCase {
    const char* name;
    unsigned dim;      // voxels per axis
    int W, H;          // view, pixels, all of it painted
    float pixelsPerVoxel;
    int spacing;       // expected, pixels
    bool oneVertexPerSample;
};

class SampleSpacing : public ::testing::TestWithParam<SpacingCase> {};

// With the whole view painted over a flat surface: the spacing follows the
// view's pixels per voxel within the sample counts; without shared voxels
// there is one vertex per sample (rows from the spacing down: row 0 lies
// above the GL viewport and is never picked), two triangles per cell.
TEST_P(SampleSpacing, FromTheViewsPixelsPerVoxelAndThePaintedArea)
{
    const SpacingCase& c = GetParam();
    Painting painting(c.W, c.H, c.dim);
    const float perPixel = 1.f / (c.dim * c.pixelsPerVoxel);  // texture units
    painting.view.setMapping(perPixel, 0.01f, perPixel, 0.01f);
    painting.startPainting();
    paintAll(painting.grid);
    std::string out;
    ASSERT_TRUE(painting.build(DATRAW_USHORT, &out));
    EXPECT_EQ(reportedSpacing(out), c.spacing) << out;
    const size_t vertices = meshVertices(painting.state().getMesh()).size();
    EXPECT_GT(vertices, static_cast<size_t>(MIN_VERTICES));
    if (c.oneVertexPerSample) {
        const size_t columns = (c.W + c.spacing - 1) / c.spacing;
        const size_t rows = (c.H - 1) / c.spacing;
        EXPECT_EQ(vertices, columns * rows);
        EXPECT_EQ(meshFaces(painting.state().getMesh()).size(), 2 * (columns - 1) * (rows - 1));
    }
}

const SpacingCase spacingCases[] = {
    // 2.2 pixels a voxel: samples 3 pixels apart, about 1900 of them.
    {"OneVoxelApart", 128, 150, 120, 2.2f, 3, true},
    // A 600 x 500 view painted all over at 2.4 pixels a voxel would give 52000
    // samples; sqrt(300000 / 3000) = 10 pixels keeps 3000.
    {"AtMostTheLargestCount", 256, 600, 500, 2.4f, 10, true},
    // 60 x 50 pixels over voxels of 11 pixels (a coarse series): one voxel
    // apart would give 20 samples; sqrt(3000 / 100) keeps 5 pixels.
    {"AtLeastTheSmallestCount", 64, 60, 50, 11.f, 5, false},
};

INSTANTIATE_TEST_SUITE_P(Spacings, SampleSpacing, ::testing::ValuesIn(spacingCases),
                         [](const ::testing::TestParamInfo<SpacingCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The mesh
// ---------------------------------------------------------------------------

// A view of 81 x 81 pixels at 8 pixels a voxel: samples 8 pixels apart.
// Vertices are made column by column, top to bottom; the cells are visited
// row by row and split along A-D: (A, C, D) then (A, D, B), corners in that order.
TEST(SurfaceMesh, TrianglesFollowTheCellsAndTheirCornerOrder)
{
    Painting painting(81, 81);
    painting.view.setMapping(1.f / 512, 0.25f, 1.f / 512, 0.25f);
    painting.startPainting();
    paintAll(painting.grid);
    std::string out;
    ASSERT_TRUE(painting.build(DATRAW_USHORT, &out));
    ASSERT_EQ(reportedSpacing(out), 8) << out;
    const std::vector<VertexID> ids = meshVertices(painting.state().getMesh());
    ASSERT_EQ(ids.size(), 11u * 10u) << "11 columns, rows 8..80";
    auto at = [&](int col, int row) { return ids[col * 10 + row]; };
    std::vector<std::array<VertexID, 3>> expected;
    for (int row = 0; row + 1 < 10; ++row)
        for (int col = 0; col + 1 < 11; ++col) {
            const VertexID A = at(col, row), B = at(col + 1, row), C = at(col, row + 1), D = at(col + 1, row + 1);
            expected.push_back({A, C, D});
            expected.push_back({A, D, B});
        }
    EXPECT_EQ(meshFaces(painting.state().getMesh()), expected);
}

// Samples that see the same voxel share one vertex; a cell whose corners
// collapse gives no triangle. At 12 pixels a voxel across and samples 6
// pixels apart (the least count binds), columns 0 and 6 see voxel x 16, 12
// and 18 voxel x 17, and so on; down the view every sample sees its own voxel.
TEST(SurfaceMesh, SamplesSeeingOneVoxelShareAVertex)
{
    Painting painting(129, 33);
    painting.view.setMapping(1.f / (64 * 12), 0.25f, 1.f / 32, 0.f);
    painting.startPainting();
    paintAll(painting.grid);
    std::string out;
    ASSERT_TRUE(painting.build(DATRAW_USHORT, &out));
    ASSERT_EQ(reportedSpacing(out), 6) << out;
    Mesh* mesh = painting.state().getMesh();
    const std::vector<Point3D*> points = meshPoints(mesh);
    EXPECT_EQ(points.size(), 11u * 5u) << "eleven distinct voxels per row (16..26), rows 6..30";
    for (const Point3D* p : points)
        EXPECT_TRUE(p->x >= 16 && p->x <= 26) << p->x;
    // Only the cells between two voxel columns keep their triangles: ten per
    // row of cells, four rows of cells.
    EXPECT_EQ(meshFaces(mesh).size(), 10u * 2u * 4u);
}

TEST(SurfaceMesh, AllSamplesOnOneVoxelGiveOneVertexAndNoTriangle)
{
    Painting painting(64, 64);
    painting.view.setMapping(1e-5f, 0.5f, 1e-5f, 0.5f);
    painting.startPainting();
    paintAll(painting.grid);
    ASSERT_TRUE(painting.build());
    EXPECT_EQ(meshVertices(painting.state().getMesh()).size(), 1u);
    EXPECT_TRUE(meshFaces(painting.state().getMesh()).empty());
    EXPECT_EQ(painting.state().getSurfaceStatus(), Interactions::SURFACE_TOO_FEW_VERTICES);
}

// The mesh reaches past the painted outline (samples up to one spacing
// beyond it), so that the cut can follow the outline itself.
TEST(SurfaceMesh, ReachesThePaintedOutline)
{
    Painting painting(201, 201);
    painting.startPainting();
    const double cx = 100, cy = 100, r = 60;
    painting.grid.ring(cx, cy, r);
    std::string out;
    ASSERT_TRUE(painting.build(DATRAW_USHORT, &out));
    const int spacing = reportedSpacing(out);
    ASSERT_GT(spacing, 1) << out;
    double farthest = 0;
    for (const Point3D* p : meshPoints(painting.state().getMesh())) {
        const double x = p->vx * 200, y = 201 - p->vy * 200;  // back to window pixels
        farthest = std::max(farthest, std::hypot(x - cx, y - cy));
    }
    EXPECT_GE(farthest, r);
    EXPECT_LE(farthest, r + 2 * spacing);
}

// Only 16-bit volumes get a surface; the others still end normally.
struct TypeCase {
    const char* name;
    DataType type;
    Interactions::SurfaceStatus status;
};

class VolumeTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(VolumeTypes, OnlySixteenBitVolumesGetASurface)
{
    Painting painting(64, 64, 64, GetParam().type);
    painting.startPainting();
    painting.grid.ring(32, 32, 20);
    EXPECT_TRUE(painting.build(GetParam().type));
    EXPECT_EQ(!meshVertices(painting.state().getMesh()).empty(), GetParam().status == Interactions::SURFACE_BUILT);
    EXPECT_EQ(painting.state().getSurfaceStatus(), GetParam().status);
    EXPECT_EQ(painting.grid.at(32, 32), 1) << "the area is filled whatever the type";
}

const TypeCase typeCases[] = {
    {"Unsigned8", DATRAW_UCHAR, Interactions::SURFACE_NOT_16_BIT},
    {"Unsigned16", DATRAW_USHORT, Interactions::SURFACE_BUILT},
    {"Unsigned32", DATRAW_UINT, Interactions::SURFACE_NOT_16_BIT},
    {"Float", DATRAW_FLOAT, Interactions::SURFACE_NOT_16_BIT},
};

INSTANTIATE_TEST_SUITE_P(Types, VolumeTypes, ::testing::ValuesIn(typeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

// The finished surface has unit normals towards the viewer and lies
// INITIAL_DISPLACE steps (of half a voxel, 0.5 mm here) in front of the
// picked surface.
TEST(SurfaceMesh, FinishedSurfaceFacesTheViewerAndIsPushedOut)
{
    Painting painting(128, 128);
    painting.startPainting();
    painting.grid.ring(64, 64, 50);
    ASSERT_TRUE(painting.build());
    const float pushedOut = 0.5f + INITIAL_DISPLACE * 0.5f / 64;
    const std::vector<Point3D*> points = meshPoints(painting.state().getMesh());
    ASSERT_GT(points.size(), 10u);
    for (const Point3D* p : points) {
        EXPECT_NEAR(p->nz, 1.f, NORMAL_TOLERANCE);
        EXPECT_NEAR(p->vz, pushedOut, POSITION_TOLERANCE);
        EXPECT_EQ(p->z, static_cast<UINT16>(pushedOut * 64));
        EXPECT_EQ(p->flag, 1);
    }
    EXPECT_EQ(painting.state().getSurfaceStatus(), Interactions::SURFACE_BUILT);
}

}  // namespace
