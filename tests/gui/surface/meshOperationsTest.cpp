// Operations on the surface mesh, on a view state without GL: relaxation and
// its visit counter, normals, displacement, the triangle sampler's refusals,
// and the slicing loop (whose depth codes need a canvas and are tested with the phantom).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>

#include "surfaceSupport.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const float POSITION_TOLERANCE = 1e-5f;  // texture units
const float NORMAL_TOLERANCE = 1e-5f;
// Positions after tens of single-precision steps of displace_offset.
const float LOOP_TOLERANCE = 1e-4f;

// A view state on a 64^3 volume of 1 mm voxels with an empty mesh.
struct MeshFixture {
    SurfaceRecord record{64, 64, 64};
    HeightFieldView view{&record.data, 64, 64};
    MeshFixture() { view.startPainting(); }
    Interactions& state() { return view.view(); }
    Mesh* mesh() { return view.view().getMesh(); }
    Point3D* point(VertexID v) { return static_cast<Point3D*>(mesh()->getVGeomPtr(v)); }
    float offset() const { return 3.f / (64 * 3); }  // displace_offset
};

std::array<float, 3> unit(std::array<float, 3> v)
{
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

std::array<float, 3> triangleNormal(const Point3D* a, const Point3D* b, const Point3D* c)
{
    const float u[3] = {b->vx - a->vx, b->vy - a->vy, b->vz - a->vz};
    const float w[3] = {c->vx - b->vx, c->vy - b->vy, c->vz - b->vz};
    return unit({u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]});
}

// ---------------------------------------------------------------------------
// Relaxation
// ---------------------------------------------------------------------------

// A 3 x 3 grid around one inner vertex. Rows run down the screen (texture y
// falls), so the faces face the viewer (+z); the ring of an inner vertex runs
// clockwise as seen from there, and its Newell plane's normal points into the
// volume (-z). "Above the plane" is therefore a vertex sunk below its neighbours.
struct RelaxCase {
    const char* name;
    float centreZ;
    bool moves;
};

class Relaxation : public ::testing::TestWithParam<RelaxCase> {};

TEST_P(Relaxation, OnlyVerticesAboveTheirNeighboursPlaneMove)
{
    MeshFixture f;
    const float z = GetParam().centreZ;
    const std::vector<VertexID> ids = addGridMesh(f.mesh(), f.record.data.dim, 3, 3, [&](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.75f - 0.0625f * r, r == 1 && c == 1 ? z : 0.5f};
    });
    for (VertexID v : ids)
        f.point(v)->flag = 0;
    const Point3D before = *f.point(ids[4]);
    f.state().smoothMesh(1, nullptr);
    const Point3D* centre = f.point(ids[4]);
    if (GetParam().moves) {
        EXPECT_NEAR(centre->vz, 0.5f, POSITION_TOLERANCE) << "to the neighbours' centroid";
        EXPECT_EQ(centre->flag, 1);
    } else {
        EXPECT_EQ(centre->vz, before.vz);
        EXPECT_EQ(centre->flag, 0);
    }
    EXPECT_EQ(centre->vx, before.vx);
    EXPECT_EQ(centre->z, before.z) << "voxel indices are not relaxed";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == 4)
            continue;
        EXPECT_EQ(f.point(ids[i])->vz, 0.5f) << "boundary vertex " << i << " moved";
    }
}

const RelaxCase relaxCases[] = {
    {"SunkenVertexRises", 0.4375f, true},
    {"RaisedVertexStays", 0.5625f, false},
    {"FlatVertexStays", 0.5f, false},
};

INSTANTIATE_TEST_SUITE_P(Relax, Relaxation, ::testing::ValuesIn(relaxCases),
                         [](const ::testing::TestParamInfo<RelaxCase>& i) { return std::string(i.param.name); });

// The visit counter counts inner vertices over all passes: a pass repeats
// while something moved and fewer than 50 visits were made. In a strip of
// three rows, inner vertex P (visited first) sits a little low but above the
// plane of its neighbours while its right neighbour Q is deep; Q rises in the
// first pass, and only a second pass then lifts P.
struct CounterCase {
    const char* name;
    int columns;  // inner vertices: columns - 2
    bool secondPass;
};

class RelaxationCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(RelaxationCounter, SecondPassOnlyBelowFiftyVisits)
{
    MeshFixture f;
    const int cols = GetParam().columns;
    const std::vector<VertexID> ids = addGridMesh(f.mesh(), f.record.data.dim, 3, cols, [&](int r, int c) {
        const float z = r == 1 && c == 1 ? 0.49f : r == 1 && c == 2 ? 0.4f : 0.5f;
        return std::array<float, 3>{0.1f + 0.015f * c, 0.6f - 0.015f * r, z};
    });
    const VertexID P = ids[cols + 1], Q = ids[cols + 2];
    f.state().smoothMesh(0, nullptr);
    EXPECT_GT(f.point(Q)->vz, 0.49f) << "Q rises in the first pass";
    if (GetParam().secondPass)
        EXPECT_GT(f.point(P)->vz, 0.495f);
    else
        EXPECT_EQ(f.point(P)->vz, 0.49f);
}

const CounterCase counterCases[] = {
    {"ThreeInnerVertices", 5, true},
    {"FortyNineInnerVertices", 51, true},
    {"FiftyInnerVertices", 52, false},
};

INSTANTIATE_TEST_SUITE_P(Counter, RelaxationCounter, ::testing::ValuesIn(counterCases),
                         [](const ::testing::TestParamInfo<CounterCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Normals
// ---------------------------------------------------------------------------

// Two faces of very different sizes and slopes: a vertex on both gets the
// normalised sum of their unit normals, not an area-weighted mean.
TEST(Normals, EveryFaceCountsOnceWhateverItsSize)
{
    MeshFixture f;
    const std::array<float, 3> corners[4] = {
        {0.2f, 0.8f, 0.5f}, {0.8f, 0.8f, 0.8f}, {0.2f, 0.75f, 0.5f}, {0.25f, 0.75f, 0.5f}};
    const std::vector<VertexID> ids =
        addGridMesh(f.mesh(), f.record.data.dim, 2, 2, [&](int r, int c) { return corners[r * 2 + c]; });
    const VertexID A = ids[0], B = ids[1], C = ids[2], D = ids[3];
    const std::array<float, 3> small = triangleNormal(f.point(A), f.point(C), f.point(D));
    const std::array<float, 3> large = triangleNormal(f.point(A), f.point(D), f.point(B));
    const std::array<float, 3> shared = unit({small[0] + large[0], small[1] + large[1], small[2] + large[2]});
    f.state().estimateNormal();
    const struct {
        VertexID v;
        std::array<float, 3> n;
    } expected[] = {{A, shared}, {D, shared}, {C, small}, {B, large}};
    for (const auto& e : expected) {
        EXPECT_NEAR(f.point(e.v)->nx, e.n[0], NORMAL_TOLERANCE) << "vertex " << e.v;
        EXPECT_NEAR(f.point(e.v)->ny, e.n[1], NORMAL_TOLERANCE) << "vertex " << e.v;
        EXPECT_NEAR(f.point(e.v)->nz, e.n[2], NORMAL_TOLERANCE) << "vertex " << e.v;
    }
    EXPECT_NEAR(small[2], 1.f, NORMAL_TOLERANCE) << "the small face lies flat, facing the viewer";
}

TEST(Normals, FaceRecordsAreGoneAfterwards)
{
    MeshFixture f;
    addGridMesh(f.mesh(), f.record.data.dim, 4, 4,
                [](int r, int c) { return std::array<float, 3>{0.2f + 0.05f * c, 0.8f - 0.05f * r, 0.5f}; });
    f.state().estimateNormal();
    std::vector<FaceID> faces;
    f.mesh()->getAllFaces(&faces);
    ASSERT_EQ(faces.size(), 18u);
    for (FaceID face : faces)
        EXPECT_EQ(f.mesh()->getFGeomPtr(face), nullptr);
    for (Point3D* p : meshPoints(f.mesh()))
        EXPECT_NEAR(p->nz, 1.f, NORMAL_TOLERANCE);
}

TEST(Normals, VertexWithoutRecordIsReportedAndSkipped)
{
    MeshFixture f;
    const std::vector<VertexID> ids = addGridMesh(f.mesh(), f.record.data.dim, 2, 2, [](int r, int c) {
        return std::array<float, 3>{0.2f + 0.05f * c, 0.8f - 0.05f * r, 0.5f};
    });
    delete f.point(ids[1]);
    f.mesh()->setVGeomPtr(ids[1], nullptr);
    const VertexID lone = f.mesh()->addVertex(-1, new Point3D);
    CaptureStdout();
    f.state().estimateNormal();
    EXPECT_EQ(GetCapturedStdout(), "No valid pointer to geometric data\n");
    EXPECT_NEAR(f.point(ids[0])->nz, 1.f, NORMAL_TOLERANCE);
    EXPECT_EQ(f.point(lone)->nx, 0.f) << "a vertex without faces gets no normal";
    EXPECT_EQ(f.point(lone)->ny, 0.f);
    EXPECT_EQ(f.point(lone)->nz, 0.f);
}

// ---------------------------------------------------------------------------
// Displacement
// ---------------------------------------------------------------------------

struct DisplaceCase {
    const char* name;
    std::array<float, 3> position;
    std::array<float, 3> normal;
    float depth;
    std::array<float, 3> expected;  // position afterwards
    UINT8 flag;
};

class Displacement : public ::testing::TestWithParam<DisplaceCase> {};

TEST_P(Displacement, MovesAgainstTheNormalInsideTheVolume)
{
    const DisplaceCase& c = GetParam();
    MeshFixture f;
    Point3D* p = new Point3D;
    p->vx = c.position[0];
    p->vy = c.position[1];
    p->vz = c.position[2];
    p->x = p->y = p->z = 7;
    p->nx = c.normal[0];
    p->ny = c.normal[1];
    p->nz = c.normal[2];
    p->flag = 9;
    f.mesh()->addVertex(-1, p);
    f.state().displaceVertices(c.depth);
    EXPECT_NEAR(p->vx, c.expected[0], POSITION_TOLERANCE);
    EXPECT_NEAR(p->vy, c.expected[1], POSITION_TOLERANCE);
    EXPECT_NEAR(p->vz, c.expected[2], POSITION_TOLERANCE);
    EXPECT_EQ(p->flag, c.flag);
    if (c.flag == 1) {
        EXPECT_EQ(p->x, static_cast<UINT16>(c.expected[0] * 64));
        EXPECT_EQ(p->z, static_cast<UINT16>(c.expected[2] * 64));
    } else {
        EXPECT_EQ(p->x, 7) << "a vertex that stays keeps its voxel";
        EXPECT_EQ(p->z, 7);
    }
}

const DisplaceCase displaceCases[] = {
    {"PositiveDepthGoesAgainstTheNormal", {0.5f, 0.5f, 0.5f}, {0, 0, 1}, 0.125f, {0.5f, 0.5f, 0.375f}, 1},
    {"NegativeDepthGoesAlongTheNormal", {0.5f, 0.5f, 0.5f}, {0, 0, 1}, -0.125f, {0.5f, 0.5f, 0.625f}, 1},
    {"SlantedNormal", {0.5f, 0.5f, 0.5f}, {0.6f, 0, 0.8f}, 0.25f, {0.35f, 0.5f, 0.3f}, 1},
    {"ReachingZeroStaysInside", {0.5f, 0.5f, 0.125f}, {0, 0, 1}, 0.125f, {0.5f, 0.5f, 0.f}, 1},
    {"ReachingOneWouldLeave", {0.5f, 0.5f, 0.875f}, {0, 0, 1}, -0.125f, {0.5f, 0.5f, 0.875f}, 0},
    {"BelowZeroWouldLeave", {0.1f, 0.5f, 0.5f}, {1, 0, 0}, 0.25f, {0.1f, 0.5f, 0.5f}, 0},
};

INSTANTIATE_TEST_SUITE_P(Displace, Displacement, ::testing::ValuesIn(displaceCases),
                         [](const ::testing::TestParamInfo<DisplaceCase>& i) { return std::string(i.param.name); });

TEST(Displacement, ThereAndBackReturnsToThePosition)
{
    MeshFixture f;
    const std::vector<VertexID> ids = addGridMesh(f.mesh(), f.record.data.dim, 3, 3, [](int r, int c) {
        return std::array<float, 3>{0.3f + 0.05f * c, 0.7f - 0.05f * r, 0.4f + 0.01f * r * c};
    });
    f.state().estimateNormal();
    std::vector<Point3D> before;
    for (VertexID v : ids)
        before.push_back(*f.point(v));
    f.state().displaceVertices(7 * f.offset());
    f.state().displaceVertices(-7 * f.offset());
    for (size_t i = 0; i < ids.size(); ++i) {
        const Point3D* p = f.point(ids[i]);
        EXPECT_NEAR(p->vx, before[i].vx, POSITION_TOLERANCE);
        EXPECT_NEAR(p->vy, before[i].vy, POSITION_TOLERANCE);
        EXPECT_NEAR(p->vz, before[i].vz, POSITION_TOLERANCE);
        EXPECT_EQ(p->x, static_cast<UINT16>(p->vx * 64)) << "voxel recomputed from the position";
        EXPECT_EQ(p->z, static_cast<UINT16>(p->vz * 64));
    }
}

// ---------------------------------------------------------------------------
// Triangle sampling
// ---------------------------------------------------------------------------

// Triangles whose corners, as vectors from the texture origin, are linearly
// dependent are not sampled. Without a canvas nothing is stamped either way.
struct TriangleCase {
    const char* name;
    float a[3], b[3], c[3];
    bool sampled;
};

class TriangleSampling : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(TriangleSampling, DegenerateTrianglesAreRefused)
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
    EXPECT_EQ(state.voxelize_triangle(0, &a, &b, &cc, 0.1f), c.sampled);
}

// Coordinates are binary fractions, so the dependent cases are exactly so.
const TriangleCase triangleCases[] = {
    {"Ordinary", {.25f, .5f, .5f}, {.5f, .5f, .5f}, {.25f, .75f, .5f}, true},
    {"CoincidentCorners", {.25f, .5f, .5f}, {.25f, .5f, .5f}, {.25f, .75f, .5f}, false},
    {"CollinearCorners", {.25f, .5f, .125f}, {.375f, .625f, .25f}, {.5f, .75f, .375f}, false},
    {"PlaneThroughTheOrigin", {.25f, .25f, .25f}, {.5f, .25f, .375f}, {.75f, .5f, .625f}, false},
};

INSTANTIATE_TEST_SUITE_P(Sampling, TriangleSampling, ::testing::ValuesIn(triangleCases),
                         [](const ::testing::TestParamInfo<TriangleCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Slicing loop and depth
// ---------------------------------------------------------------------------

// A flat strip facing the viewer at z = 0.5: rows x cols vertices, plus an
// extra fan vertex above the first cell when `extra`.
void addStrip(MeshFixture& f, int rows, int cols, bool extra)
{
    const std::vector<VertexID> ids = addGridMesh(f.mesh(), f.record.data.dim, rows, cols, [](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.625f - 0.0625f * r, 0.5f};
    });
    if (extra)
        addFanVertex(f.mesh(), f.record.data.dim, ids[1], ids[0], {0.28125f, 0.6875f, 0.5f});
    f.state().estimateNormal();
}

TEST(Slicing, WithoutSurfaceNothingIsDone)
{
    MeshFixture f;
    f.state().setInteractionMode(REFORMATTING);
    CaptureStdout();
    EXPECT_FALSE(f.state().CurvilinearSlicing(DATRAW_USHORT));
    EXPECT_EQ(GetCapturedStdout(), "Reference samples should be selected first\n");
}

// More than MIN_VERTICES vertices are needed: with 10 the surface is only
// pushed out INITIAL_DISPLACE steps; with 11 it goes in while the depth is
// below MAX_DEPTH (20 steps of 1/64 on this volume).
struct CountCase {
    const char* name;
    int rows, cols;
    bool extra;
    int steps;  // slicing steps taken
};

class SlicingVertexCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SlicingVertexCount, NeedsMoreThanTenVertices)
{
    const CountCase& c = GetParam();
    MeshFixture f;
    addStrip(f, c.rows, c.cols, c.extra);
    ASSERT_EQ(meshVertices(f.mesh()).size(), static_cast<size_t>(c.rows * c.cols + c.extra));
    f.state().setInteractionMode(REFORMATTING);
    f.state().ProcessCropping();
    for (const Point3D* p : meshPoints(f.mesh()))
        EXPECT_NEAR(p->vz, 0.5f + (INITIAL_DISPLACE - c.steps) * f.offset(), LOOP_TOLERANCE);
}

const CountCase countCases[] = {
    {"TenVerticesAreNotSliced", 2, 5, false, 0},
    {"ElevenVerticesAreSliced", 2, 5, true, 20},
};

INSTANTIATE_TEST_SUITE_P(Count, SlicingVertexCount, ::testing::ValuesIn(countCases),
                         [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

TEST(Slicing, OnlyTheReformattingModeSlices)
{
    MeshFixture f;
    addStrip(f, 4, 4, false);
    f.state().setInteractionMode(NONE);
    f.state().ProcessCropping();
    for (const Point3D* p : meshPoints(f.mesh()))
        EXPECT_EQ(p->vz, 0.5f);
}

// Spacing (0.9375, 0.9375, 1.5) mm over 256 x 256 x 120 voxels: a step of
// about 0.00534, 57 steps to pass 0.3; the gauge ends at the depth before the
// last step, 99 of 100.
TEST(Slicing, WorkedExampleTakesFiftySevenSteps)
{
    SurfaceRecord record(256, 256, 120, 0.9375f, 0.9375f, 1.5f);
    HeightFieldView view(&record.data, 64, 64);
    view.startPainting();
    Interactions& state = view.view();
    const std::vector<VertexID> ids = addGridMesh(state.getMesh(), record.data.dim, 4, 4, [](int r, int c) {
        return std::array<float, 3>{0.25f + 0.0625f * c, 0.625f - 0.0625f * r, 0.6f};
    });
    state.estimateNormal();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gauge");
    wxGauge* gauge = new wxGauge(frame, wxID_ANY, 7);
    state.setProgressBar(gauge);
    state.setInteractionMode(REFORMATTING);
    state.ProcessCropping();
    const float offset = 3.375f / 632.f;
    for (VertexID v : ids)
        EXPECT_NEAR(static_cast<Point3D*>(state.getMesh()->getVGeomPtr(v))->vz, 0.6f + (5 - 57) * offset,
                    LOOP_TOLERANCE);
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 99);
    state.setProgressBar(nullptr);
    frame->Destroy();
}

// A record without spacing gives a step of 0, which would never reach
// MAX_DEPTH: slicing ends at once instead of running forever.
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
    EXPECT_TRUE(view.view().CurvilinearSlicing(DATRAW_USHORT));
    for (const Point3D* p : meshPoints(view.view().getMesh()))
        EXPECT_EQ(p->vz, 0.5f);
}

struct DepthCase {
    const char* name;
    float fraction;
    float uniform;
};

class DepthOfSlicing : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthOfSlicing, UniformIsTheFractionOfMaxDepth)
{
    SurfaceRecord record(8, 8, 8);
    Interactions state(&record.data);
    state.setDepthOfSlicing(GetParam().fraction);
    EXPECT_FLOAT_EQ(Interactions::floatParams.depth_slicing, GetParam().uniform);
    state.setDepthOfSlicing(0);
}

const DepthCase depthCases[] = {
    {"Whole", 1.f, 0.3f},
    {"Half", 0.5f, 0.15f},
    {"None", 0.f, 0.f},
};

INSTANTIATE_TEST_SUITE_P(Depth, DepthOfSlicing, ::testing::ValuesIn(depthCases),
                         [](const ::testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.name); });

// Emptying the surface frees every vertex record once (the sanitizer build
// catches a second free); the mesh can then be filled again.
TEST(Slicing, ClearingEmptiesTheSurfaceAndTheDepth)
{
    MeshFixture f;
    addStrip(f, 3, 4, true);
    f.state().setDepthOfSlicing(0.7f);
    f.state().ClearInteractionPaintingBuffer(&f.record.data);
    EXPECT_EQ(Interactions::floatParams.depth_slicing, 0.f);
    EXPECT_TRUE(meshVertices(f.mesh()).empty());
    EXPECT_TRUE(meshFaces(f.mesh()).empty());
    addStrip(f, 2, 2, false);
    EXPECT_EQ(meshVertices(f.mesh()).size(), 4u);
    f.view.startPainting();
    EXPECT_TRUE(meshVertices(f.mesh()).empty()) << "new painting buffers come with a new, empty mesh";
}

}  // namespace
