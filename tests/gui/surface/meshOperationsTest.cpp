// The view state's operations on its surface mesh, without GL: that
// relaxation, normals and moves act on its mesh in millimetres (their
// geometry is unit-tested on SurfaceGeometry), the report of a vertex without
// a record, the triangle sampler's refusals, and the slicing loop (how far the
// surface goes, in how many steps, and the gauge); the depth uniform; and the
// reset of the surface. The depth codes need a canvas and are tested with the
// phantom and the real scans.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>

#include "orvoReformat.h"
#include "surfaceSupport.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const float POSITION_TOLERANCE = 1e-5f;  // texture units
const float NORMAL_TOLERANCE = 1e-5f;
// Positions after tens of single-precision steps.
const float LOOP_TOLERANCE_MM = 0.01f;

// A view state on a volume of `n`^3 voxels of `mm` millimetres with an empty mesh.
struct MeshFixture {
    SurfaceRecord record;
    HeightFieldView view;
    explicit MeshFixture(unsigned n = 64, float mm = 1.f) : record(n, n, n, mm, mm, mm), view(&record.data, 64, 64)
    {
        view.startPainting();
    }
    Interactions& state() { return view.view(); }
    Mesh* mesh() { return view.view().getMesh(); }
    Point3D* point(VertexID v) { return static_cast<Point3D*>(mesh()->getVGeomPtr(v)); }
};

// A flat grid facing the viewer (+z) at texture z = `z`: rows run down the
// screen, so texture y falls with the row.
std::vector<VertexID> addFlatGrid(MeshFixture& f, int rows, int cols, float z)
{
    return addGridMesh(f.mesh(), f.record.data.dim, rows, cols, [z](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.625f - 0.0625f * r, z};
    });
}

// ---------------------------------------------------------------------------
// Relaxation, normals and moves of the view state's mesh
// ---------------------------------------------------------------------------

// A vertex sunk below its neighbours rises to their centroid.
TEST(SurfaceSteps, RelaxationActsOnTheMesh)
{
    MeshFixture f;
    const std::vector<VertexID> ids = addGridMesh(f.mesh(), f.record.data.dim, 3, 3, [](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.75f - 0.0625f * r, r == 1 && c == 1 ? 0.4375f : 0.5f};
    });
    f.state().smoothMesh(1, nullptr);
    EXPECT_NEAR(f.point(ids[4])->vz, 0.5f, POSITION_TOLERANCE);
    EXPECT_EQ(f.point(ids[4])->flag, 1);
}

// Normals face the viewer and no face record is left behind.
TEST(SurfaceSteps, NormalsActOnTheMeshAndLeaveNoFaceRecords)
{
    MeshFixture f;
    addFlatGrid(f, 4, 4, 0.5f);
    f.state().estimateNormal();
    std::vector<FaceID> faces;
    f.mesh()->getAllFaces(&faces);
    ASSERT_EQ(faces.size(), 18u);
    for (FaceID face : faces)
        EXPECT_EQ(f.mesh()->getFGeomPtr(face), nullptr);
    for (Point3D* p : meshPoints(f.mesh()))
        EXPECT_NEAR(p->nz, 1.f, NORMAL_TOLERANCE);
}

TEST(SurfaceSteps, VertexWithoutRecordIsReportedAndSkipped)
{
    MeshFixture f;
    const std::vector<VertexID> ids = addFlatGrid(f, 2, 2, 0.5f);
    delete f.point(ids[1]);
    f.mesh()->setVGeomPtr(ids[1], nullptr);
    CaptureStdout();
    f.state().estimateNormal();
    EXPECT_EQ(GetCapturedStdout(), "No valid pointer to geometric data\n");
    EXPECT_NEAR(f.point(ids[0])->nz, 1.f, NORMAL_TOLERANCE);
}

// Depths are millimetres: 6 mm on voxels of 2 mm is three voxels.
TEST(SurfaceSteps, DisplacementIsInMillimetres)
{
    MeshFixture f(32, 2.f);
    addFlatGrid(f, 3, 3, 0.5f);
    f.state().estimateNormal();
    f.state().displaceVertices(6.f);
    for (const Point3D* p : meshPoints(f.mesh())) {
        EXPECT_NEAR(p->vz, 0.5f - 6.f / 64, POSITION_TOLERANCE);
        EXPECT_EQ(p->z, 13);
    }
}

// ---------------------------------------------------------------------------
// Triangle sampling
// ---------------------------------------------------------------------------

// Only triangles without area are refused; a plane through the texture
// origin is an ordinary plane. Without a canvas nothing is stamped either way.
struct TriangleCase {
    const char* name;
    float a[3], b[3], c[3];
    bool sampled;
};

class TriangleSampling : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(TriangleSampling, TrianglesWithoutAreaAreRefused)
{
    const TriangleCase& c = GetParam();
    SurfaceRecord record(64, 64, 64);
    Interactions state(&record.data);
    Point3D a, b, cc;
    Point3D* p[3] = {&a, &b, &cc};
    const float* src[3] = {c.a, c.b, c.c};
    for (int i = 0; i < 3; ++i) {
        p[i]->vx = src[i][0];
        p[i]->vy = src[i][1];
        p[i]->vz = src[i][2];
    }
    EXPECT_EQ(state.voxelize_triangle(0, &a, &b, &cc, 10.f), c.sampled);
}

const TriangleCase triangleCases[] = {
    {"Ordinary", {.25f, .5f, .5f}, {.5f, .5f, .5f}, {.25f, .75f, .5f}, true},
    {"CoincidentCorners", {.25f, .5f, .5f}, {.25f, .5f, .5f}, {.25f, .75f, .5f}, false},
    {"CollinearCorners", {.25f, .5f, .125f}, {.375f, .625f, .25f}, {.5f, .75f, .375f}, false},
    {"PlaneThroughTheOrigin", {.25f, .25f, .25f}, {.5f, .25f, .375f}, {.75f, .5f, .625f}, true},
};

INSTANTIATE_TEST_SUITE_P(Sampling, TriangleSampling, ::testing::ValuesIn(triangleCases),
                         [](const ::testing::TestParamInfo<TriangleCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Slicing loop
// ---------------------------------------------------------------------------

TEST(Slicing, WithoutSurfaceNothingIsDone)
{
    MeshFixture f;
    f.state().setInteractionMode(REFORMATTING);
    CaptureStdout();
    EXPECT_FALSE(f.state().CurvilinearSlicing(DATRAW_USHORT));
    EXPECT_EQ(GetCapturedStdout(), "Reference samples should be selected first\n");
}

// More than MIN_VERTICES vertices are needed: 10 are not moved at all, 11
// go MAX_DEPTH_MM down in steps of half a voxel (here from texture z 0.75 =
// 48 mm to 8 mm).
struct CountCase {
    const char* name;
    int rows, cols;
    bool extra;
    bool sliced;
};

class SlicingVertexCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SlicingVertexCount, NeedsMoreThanTenVertices)
{
    const CountCase& c = GetParam();
    MeshFixture f;
    const std::vector<VertexID> ids = addFlatGrid(f, c.rows, c.cols, 0.75f);
    if (c.extra)
        addFanVertex(f.mesh(), f.record.data.dim, ids[1], ids[0], {0.28125f, 0.6875f, 0.75f});
    f.state().estimateNormal();
    ASSERT_EQ(meshVertices(f.mesh()).size(), static_cast<size_t>(c.rows * c.cols + c.extra));
    f.state().setInteractionMode(REFORMATTING);
    CaptureStdout();
    EXPECT_EQ(f.state().CurvilinearSlicing(DATRAW_USHORT), c.sliced);
    GetCapturedStdout();
    for (const Point3D* p : meshPoints(f.mesh()))
        EXPECT_NEAR(p->vz * 64, c.sliced ? 48.f - MAX_DEPTH_MM : 48.f, LOOP_TOLERANCE_MM);
}

const CountCase countCases[] = {
    {"TenVerticesAreNotSliced", 2, 5, false, false},
    {"ElevenVerticesAreSliced", 2, 5, true, true},
};

INSTANTIATE_TEST_SUITE_P(Count, SlicingVertexCount, ::testing::ValuesIn(countCases),
                         [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

TEST(Slicing, OnlyTheReformattingModeSlices)
{
    MeshFixture f;
    addFlatGrid(f, 4, 4, 0.5f);
    f.state().estimateNormal();
    f.state().setInteractionMode(NONE);
    f.state().ProcessCropping();
    for (const Point3D* p : meshPoints(f.mesh()))
        EXPECT_EQ(p->vz, 0.5f);
}

// Slicing stops at the far side: a surface 20 mm above the volume's back face
// reaches it in 40 steps of 0.5 mm, finds in the 41st that it can go no
// farther, and the gauge ends full.
TEST(Slicing, StopsWhereTheSurfaceCannotGoOn)
{
    MeshFixture f;
    addFlatGrid(f, 4, 4, 20.f / 64);
    f.state().estimateNormal();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gauge");
    wxGauge* gauge = new wxGauge(frame, wxID_ANY, 7);
    f.state().setProgressBar(gauge);
    f.state().setInteractionMode(REFORMATTING);
    CaptureStdout();
    EXPECT_TRUE(f.state().CurvilinearSlicing(DATRAW_USHORT));
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("41 steps of 0.5 mm"), std::string::npos) << out;
    for (const Point3D* p : meshPoints(f.mesh())) {
        EXPECT_EQ(p->vz, 0.f);
        EXPECT_EQ(p->flag, 0) << "the last step would have left the volume";
    }
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 100) << "done at the far side";
    f.state().setProgressBar(nullptr);
    frame->Destroy();
}

// Steps are half the smallest spacing: on (0.9375, 0.9375, 1.5) mm voxels,
// 0.46875 mm, 86 of them to pass MAX_DEPTH_MM.
TEST(Slicing, StepIsHalfTheSmallestSpacing)
{
    SurfaceRecord record(256, 256, 120, 0.9375f, 0.9375f, 1.5f);
    HeightFieldView view(&record.data, 64, 64);
    view.startPainting();
    Interactions& state = view.view();
    const std::vector<VertexID> ids = addGridMesh(state.getMesh(), record.data.dim, 4, 4, [](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.625f - 0.0625f * r, 0.6f};
    });
    state.estimateNormal();
    state.setInteractionMode(REFORMATTING);
    CaptureStdout();
    ASSERT_TRUE(state.CurvilinearSlicing(DATRAW_USHORT));
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("86 steps of 0.46875 mm"), std::string::npos) << out;
    for (VertexID v : ids)
        EXPECT_NEAR(static_cast<Point3D*>(state.getMesh()->getVGeomPtr(v))->vz * 180.f, 0.6f * 180 - 86 * 0.46875f,
                    LOOP_TOLERANCE_MM);
}

// A record without spacing gives steps of 0: slicing ends at once instead of
// running forever.
TEST(Slicing, ZeroStepEndsAtOnce)
{
    SurfaceRecord record(64, 64, 64, 0.f, 0.f, 0.f);
    for (int i = 0; i < 3; ++i)
        record.data.extents[i] = record.data.scaleFactors[i] = 1.f;
    HeightFieldView view(&record.data, 64, 64);
    view.startPainting();
    addGridMesh(view.view().getMesh(), record.data.dim, 3, 4, [](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.625f - 0.0625f * r, 0.5f};
    });
    view.view().estimateNormal();
    view.view().setInteractionMode(REFORMATTING);
    CaptureStdout();
    EXPECT_TRUE(view.view().CurvilinearSlicing(DATRAW_USHORT));
    GetCapturedStdout();
    for (const Point3D* p : meshPoints(view.view().getMesh()))
        EXPECT_EQ(p->vz, 0.5f);
}

// ---------------------------------------------------------------------------
// Depth uniform and reset
// ---------------------------------------------------------------------------

// The uniform cuts every code up to that of the depth; on 64^3 voxels of 1 mm
// one code is 64 / 255 mm.
struct DepthCase {
    const char* name;
    float depthMm;
    int code;
};

class DepthOfSlicing : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthOfSlicing, UniformCutsTheCodesDownToTheDepth)
{
    SurfaceRecord record(64, 64, 64);
    Interactions state(&record.data);
    state.setDepthOfSlicing(GetParam().depthMm);
    EXPECT_FLOAT_EQ(Interactions::floatParams.depth_slicing, depthUniformOfCode(GetParam().code));
    state.setDepthOfSlicing(0);
    EXPECT_EQ(Interactions::floatParams.depth_slicing, 0.f);
}

const DepthCase depthCases[] = {
    {"NoneCutsNothing", 0.f, 0},
    {"TenMillimetres", 10.f, 40},
    {"TheSurfaceItself", 0.1f, 1},
    {"BeyondTheVolume", 400.f, 255},
};

INSTANTIATE_TEST_SUITE_P(Depth, DepthOfSlicing, ::testing::ValuesIn(depthCases),
                         [](const ::testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.name); });

// Emptying the surface frees every vertex record once (the sanitizer build
// catches a second free); the mesh can then be filled again.
TEST(Slicing, ClearingEmptiesTheSurfaceAndTheDepth)
{
    MeshFixture f;
    addFlatGrid(f, 3, 4, 0.5f);
    f.state().setDepthOfSlicing(7.f);
    f.state().ClearInteractionPaintingBuffer(&f.record.data);
    EXPECT_EQ(Interactions::floatParams.depth_slicing, 0.f);
    EXPECT_TRUE(meshVertices(f.mesh()).empty());
    EXPECT_TRUE(meshFaces(f.mesh()).empty());
    EXPECT_EQ(f.state().getSurfaceStatus(), Interactions::SURFACE_NONE);
    addFlatGrid(f, 2, 2, 0.5f);
    EXPECT_EQ(meshVertices(f.mesh()).size(), 4u);
    f.view.startPainting();
    EXPECT_TRUE(meshVertices(f.mesh()).empty()) << "new painting buffers come with a new, empty mesh";
}

}  // namespace
