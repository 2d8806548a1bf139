// The surface of curvilinear reformatting in millimetres: relaxation and its
// visit counter, normals, moves along the normals (also on voxels that are not
// cubes), and the depth coding of the voxels the surface passes (every voxel
// of a sweep, the first depth kept, only inside the painted area).
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "caseName.h"
#include "glslDefs.h"
#include "orvoReformat.h"
#include "orvoSurface.h"

namespace {

const float POSITION_TOLERANCE_MM = 1e-3f;
const float NORMAL_TOLERANCE = 1e-5f;

// A volume (dimensions and spacing) and a mesh whose vertex records the test owns.
struct Surface {
    UINT32 dim[3];
    float space[3];
    Mesh mesh;
    std::vector<std::unique_ptr<Point3D>> records;

    Surface(UINT32 dx, UINT32 dy, UINT32 dz, float sx = 1, float sy = 1, float sz = 1)
        : dim{dx, dy, dz}, space{sx, sy, sz}
    {
    }
    // A vertex at a position in millimetres.
    VertexID vertex(MmPoint at)
    {
        records.emplace_back(new Point3D);
        Point3D* p = records.back().get();
        const TexturePoint t = MapMmToTexture(at, dim, space);
        p->vx = t.x;
        p->vy = t.y;
        p->vz = t.z;
        const VoxelIndex v = MapTextureToVoxel(t, dim);
        p->x = static_cast<UINT16>(v.x);
        p->y = static_cast<UINT16>(v.y);
        p->z = static_cast<UINT16>(v.z);
        return mesh.addVertex(-1, p);
    }
    Point3D* point(VertexID v) { return static_cast<Point3D*>(mesh.getVGeomPtr(v)); }
    MmPoint mm(VertexID v)
    {
        const Point3D* p = point(v);
        return MapTextureToMm(TexturePoint{p->vx, p->vy, p->vz}, dim, space);
    }
    // rows x cols vertices at position(row, col) (mm), joined as the surface
    // builder joins samples: per cell (A, C, D) and (A, D, B), A top left,
    // B right, C below, D diagonal. Row by row ids.
    std::vector<VertexID> grid(int rows, int cols, const std::function<MmPoint(int, int)>& position)
    {
        std::vector<VertexID> ids;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ids.push_back(vertex(position(r, c)));
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < cols; ++c) {
                const VertexID A = ids[r * cols + c], B = ids[r * cols + c + 1];
                const VertexID C = ids[(r + 1) * cols + c], D = ids[(r + 1) * cols + c + 1];
                mesh.addTriangle(-1, A, C, D, nullptr);
                mesh.addTriangle(-1, A, D, B, nullptr);
            }
        return ids;
    }
};

// Rows run down the screen, so y falls with the row: the faces of such a grid
// face +z, and the ring of an inner vertex runs clockwise seen from +z (its
// Newell normal points to -z, into the volume).
MmPoint flatAt(float z, int r, int c, float pitch = 2.f)
{
    return {20.f + pitch * c, 40.f - pitch * r, z};
}

}  // namespace

// ---------------------------------------------------------------------------
// Relaxation
// ---------------------------------------------------------------------------

struct RelaxCase {
    const char* name;
    float centreZ;  // mm; the others lie at 20
    bool moves;
};

class Relaxation : public testing::TestWithParam<RelaxCase> {};

// "Above the plane" (on its normal's side, -z) is a vertex sunk below its neighbours.
TEST_P(Relaxation, OnlyVerticesAboveTheirNeighboursPlaneMove)
{
    Surface s(64, 64, 64);
    const float z = GetParam().centreZ;
    const std::vector<VertexID> ids = s.grid(3, 3, [&](int r, int c) { return flatAt(r == 1 && c == 1 ? z : 20.f, r, c); });
    for (VertexID v : ids)
        s.point(v)->flag = 0;
    const Point3D before = *s.point(ids[4]);
    SurfaceGeometry(s.mesh, s.dim, s.space).relax();
    if (GetParam().moves) {
        EXPECT_NEAR(s.mm(ids[4]).z, 20.f, POSITION_TOLERANCE_MM) << "to the neighbours' centroid";
        EXPECT_EQ(s.point(ids[4])->flag, 1);
    } else {
        EXPECT_EQ(s.point(ids[4])->vz, before.vz);
        EXPECT_EQ(s.point(ids[4])->flag, 0);
    }
    EXPECT_EQ(s.point(ids[4])->z, before.z) << "voxel indices are not relaxed";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i != 4) {
            EXPECT_NEAR(s.mm(ids[i]).z, 20.f, POSITION_TOLERANCE_MM) << "boundary vertex " << i << " moved";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Relax, Relaxation,
                         testing::ValuesIn(std::vector<RelaxCase>{
                             {"SunkenVertexRises", 18.f, true},
                             {"RaisedVertexStays", 22.f, false},
                             {"FlatVertexStays", 20.f, false},
                         }),
                         caseName<RelaxCase>);

// The visit counter counts inner vertices over all passes: a pass repeats
// while something moved and no more than MAX_RELAX_VISITS visits were made.
// In a strip of three rows, inner vertex P (visited first) sits a little low
// but above the plane of its neighbours while its right neighbour Q is deep;
// Q rises in the first pass, and only a second pass then lifts P.
struct CounterCase {
    const char* name;
    int columns;  // inner vertices: columns - 2
    bool secondPass;
};

class RelaxationCounter : public testing::TestWithParam<CounterCase> {};

TEST_P(RelaxationCounter, SecondPassOnlyWithinTheVisitBudget)
{
    Surface s(128, 64, 64);
    const int cols = GetParam().columns;
    const std::vector<VertexID> ids = s.grid(3, cols, [&](int r, int c) {
        const float z = r == 1 && c == 1 ? 19.f : r == 1 && c == 2 ? 10.f : 20.f;
        return flatAt(z, r, c);
    });
    const VertexID P = ids[cols + 1], Q = ids[cols + 2];
    SurfaceGeometry(s.mesh, s.dim, s.space).relax();
    EXPECT_GT(s.mm(Q).z, 19.f) << "Q rises in the first pass";
    if (GetParam().secondPass)
        EXPECT_GT(s.mm(P).z, 19.5f);
    else
        EXPECT_NEAR(s.mm(P).z, 19.f, POSITION_TOLERANCE_MM);
}

INSTANTIATE_TEST_SUITE_P(Counter, RelaxationCounter,
                         testing::ValuesIn(std::vector<CounterCase>{
                             {"ThreeInnerVertices", 5, true},
                             {"FortyNineInnerVertices", 51, true},
                             {"FiftyInnerVertices", 52, false},
                         }),
                         caseName<CounterCase>);

// ---------------------------------------------------------------------------
// Normals
// ---------------------------------------------------------------------------

// Two faces of very different sizes and slopes: a vertex on both gets the
// normalised sum of their unit normals, not an area-weighted mean.
TEST(Normals, EveryFaceCountsOnceWhateverItsSize)
{
    Surface s(64, 64, 64);
    const MmPoint corners[4] = {{10, 40, 20}, {40, 40, 35}, {10, 38, 20}, {12, 38, 20}};
    const std::vector<VertexID> ids = s.grid(2, 2, [&](int r, int c) { return corners[r * 2 + c]; });
    auto asVector = [](MmPoint p) { return Vector_NewVector(p.x, p.y, p.z); };
    const Vector small = triangleNormal(asVector(corners[0]), asVector(corners[2]), asVector(corners[3]));
    const Vector large = triangleNormal(asVector(corners[0]), asVector(corners[3]), asVector(corners[1]));
    Vector shared = Vector_add(small, large);
    Vector_normalize(&shared);
    SurfaceGeometry(s.mesh, s.dim, s.space).estimateNormals();
    const struct {
        VertexID v;
        Vector n;
    } expected[] = {{ids[0], shared}, {ids[3], shared}, {ids[2], small}, {ids[1], large}};
    for (const auto& e : expected) {
        EXPECT_NEAR(s.point(e.v)->nx, e.n.x, NORMAL_TOLERANCE) << "vertex " << e.v;
        EXPECT_NEAR(s.point(e.v)->ny, e.n.y, NORMAL_TOLERANCE) << "vertex " << e.v;
        EXPECT_NEAR(s.point(e.v)->nz, e.n.z, NORMAL_TOLERANCE) << "vertex " << e.v;
    }
    EXPECT_NEAR(small.z, 1.f, NORMAL_TOLERANCE) << "the small face lies flat, facing +z";
}

// A 45-degree slope in millimetres on voxels twice as long along z as across:
// in texture or voxel units the slope would look steeper or flatter, and its
// normal would tilt with it.
TEST(Normals, AreUnitVectorsInMillimetreSpace)
{
    Surface s(64, 64, 32, 1, 1, 2);
    const std::vector<VertexID> ids = s.grid(3, 3, [](int r, int c) {
        return MmPoint{20.f + 2 * c, 40.f - 2 * r, 20.f + 2 * c};
    });
    SurfaceGeometry(s.mesh, s.dim, s.space).estimateNormals();
    for (VertexID v : ids) {
        EXPECT_NEAR(s.point(v)->nx, -std::sqrt(0.5f), NORMAL_TOLERANCE);
        EXPECT_NEAR(s.point(v)->ny, 0.f, NORMAL_TOLERANCE);
        EXPECT_NEAR(s.point(v)->nz, std::sqrt(0.5f), NORMAL_TOLERANCE);
    }
}

TEST(Normals, VertexWithoutFacesGetsNone)
{
    Surface s(64, 64, 64);
    s.grid(2, 2, [](int r, int c) { return flatAt(20.f, r, c); });
    const VertexID lone = s.vertex({30, 30, 30});
    s.point(lone)->nx = 0.5f;
    SurfaceGeometry geometry(s.mesh, s.dim, s.space);
    geometry.estimateNormals();
    EXPECT_EQ(s.point(lone)->nx, 0.f);
    EXPECT_EQ(s.point(lone)->ny, 0.f);
    EXPECT_EQ(s.point(lone)->nz, 0.f);
}

TEST(Normals, VerticesWithoutRecordsAreCountedAndPassedBy)
{
    Surface s(64, 64, 64);
    const std::vector<VertexID> ids = s.grid(2, 2, [](int r, int c) { return flatAt(20.f, r, c); });
    s.mesh.setVGeomPtr(ids[1], nullptr);
    SurfaceGeometry geometry(s.mesh, s.dim, s.space);
    EXPECT_EQ(geometry.missingRecords(), 1u);
    EXPECT_EQ(geometry.triangles().size(), 1u) << "only the face whose corners all have records";
    geometry.estimateNormals();
    geometry.relax();
    geometry.displace(1.f);
    EXPECT_NEAR(s.point(ids[0])->nz, 1.f, NORMAL_TOLERANCE);
}

// ---------------------------------------------------------------------------
// Displacement
// ---------------------------------------------------------------------------

struct DisplaceCase {
    const char* name;
    float space[3];         // mm
    MmPoint position;
    std::array<float, 3> normal;
    float depthMm;
    MmPoint expected;       // position afterwards
    UINT8 flag;
};

class Displacement : public testing::TestWithParam<DisplaceCase> {};

TEST_P(Displacement, MovesMillimetresAgainstTheNormalInsideTheVolume)
{
    const DisplaceCase& c = GetParam();
    Surface s(64, 64, 32, c.space[0], c.space[1], c.space[2]);
    const VertexID v = s.vertex(c.position);
    Point3D* p = s.point(v);
    p->x = p->y = p->z = 7;
    p->nx = c.normal[0];
    p->ny = c.normal[1];
    p->nz = c.normal[2];
    p->flag = 9;
    const size_t moved = SurfaceGeometry(s.mesh, s.dim, s.space).displace(c.depthMm);
    const MmPoint at = s.mm(v);
    EXPECT_NEAR(at.x, c.expected.x, POSITION_TOLERANCE_MM);
    EXPECT_NEAR(at.y, c.expected.y, POSITION_TOLERANCE_MM);
    EXPECT_NEAR(at.z, c.expected.z, POSITION_TOLERANCE_MM);
    EXPECT_EQ(p->flag, c.flag);
    EXPECT_EQ(moved, c.flag == 1 ? 1u : 0u);
    if (c.flag == 1) {
        EXPECT_EQ(p->x, static_cast<UINT16>(std::floor(c.expected.x / c.space[0])));
        EXPECT_EQ(p->z, static_cast<UINT16>(std::floor(c.expected.z / c.space[2])));
    } else {
        EXPECT_EQ(p->x, 7) << "a vertex that stays keeps its voxel";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displace, Displacement,
    testing::ValuesIn(std::vector<DisplaceCase>{
        {"PositiveDepthGoesAgainstTheNormal", {1, 1, 1}, {30, 30, 20}, {0, 0, 1}, 4.f, {30, 30, 16}, 1},
        {"NegativeDepthGoesAlongTheNormal", {1, 1, 1}, {30, 30, 20}, {0, 0, 1}, -4.f, {30, 30, 24}, 1},
        {"SlantedNormal", {1, 1, 1}, {30, 30, 20}, {0.6f, 0, 0.8f}, 5.f, {27, 30, 16}, 1},
        // 4 mm across slices of 2 mm is two slices, not a quarter of the volume.
        {"MillimetresOnThickSlices", {1, 1, 2}, {30, 30, 20}, {0, 0, 1}, 4.f, {30, 30, 16}, 1},
        {"SlantOnThickSlicesStaysAtItsAngle", {1, 1, 2}, {30, 30, 20}, {0.6f, 0, 0.8f}, 5.f, {27, 30, 16}, 1},
        {"ReachingZeroStaysInside", {1, 1, 1}, {30, 30, 4}, {0, 0, 1}, 4.f, {30, 30, 0}, 1},
        {"ReachingTheFarFaceWouldLeave", {1, 1, 1}, {30, 30, 28}, {0, 0, 1}, -4.f, {30, 30, 28}, 0},
        {"BelowZeroWouldLeave", {1, 1, 1}, {2, 30, 20}, {1, 0, 0}, 4.f, {2, 30, 20}, 0},
    }),
    caseName<DisplaceCase>);

TEST(Displacement, ThereAndBackReturnsToThePosition)
{
    Surface s(64, 64, 40, 0.9375f, 0.9375f, 1.5f);
    const std::vector<VertexID> ids =
        s.grid(3, 3, [](int r, int c) { return MmPoint{20.f + 2 * c, 40.f - 2 * r, 20.3f + 0.5f * r * c}; });
    SurfaceGeometry geometry(s.mesh, s.dim, s.space);
    geometry.estimateNormals();
    std::vector<MmPoint> before = geometry.positions();
    geometry.displace(7.f);
    geometry.displace(-7.f);
    const std::vector<MmPoint> after = geometry.positions();
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, POSITION_TOLERANCE_MM);
        EXPECT_NEAR(after[i].y, before[i].y, POSITION_TOLERANCE_MM);
        EXPECT_NEAR(after[i].z, before[i].z, POSITION_TOLERANCE_MM);
        EXPECT_EQ(s.point(ids[i])->z, static_cast<UINT16>(std::floor(after[i].z / 1.5f)));
    }
}

// ---------------------------------------------------------------------------
// Depth coding
// ---------------------------------------------------------------------------

// A control volume of 4 bytes a voxel and its DEPTH channel.
struct Codes {
    UINT32 dim[3];
    float space[3];
    std::vector<UINT8> bytes;
    Codes(UINT32 dx, UINT32 dy, UINT32 dz, float sx = 1, float sy = 1, float sz = 1)
        : dim{dx, dy, dz}, space{sx, sy, sz}, bytes(4 * size_t(dx) * dy * dz, 0)
    {
    }
    size_t voxels() const { return bytes.size() / 4; }
    UINT8& at(UINT32 x, UINT32 y, UINT32 z) { return bytes[4 * (x + dim[0] * (y + size_t(dim[1]) * z)) + DEPTH]; }
    size_t coded() const
    {
        size_t n = 0;
        for (size_t i = 0; i < voxels(); ++i)
            n += bytes[4 * i + DEPTH] != 0;
        return n;
    }
    // A coder whose codes are depths in whole millimetres (a unit of 255 mm).
    DepthCoder coder() { return DepthCoder(bytes.data(), voxels(), dim, space, 255.f); }
};

// A triangle in the plane z = 10.5 mm covering x, y in 2..12 mm under its
// hypotenuse codes exactly the voxels whose slab it crosses there.
TEST(DepthCoding, TriangleCodesTheVoxelsItPasses)
{
    Codes c(16, 16, 16);
    DepthCoder coder = c.coder();
    const MmPoint corners[3] = {{2, 2, 10.5f}, {12, 2, 10.5f}, {2, 12, 10.5f}};
    ASSERT_TRUE(coder.codeTriangle(corners, 7.f));
    EXPECT_EQ(c.at(3, 3, 10), 7) << "inside the triangle";
    EXPECT_EQ(c.at(2, 11, 10), 7) << "at its corner";
    EXPECT_EQ(c.at(10, 10, 10), 0) << "beyond the hypotenuse";
    EXPECT_EQ(c.at(3, 3, 11), 0) << "above its plane";
    EXPECT_EQ(c.at(3, 3, 9), 0) << "below its plane";
    EXPECT_EQ(coder.codedVoxels(), c.coded());
    EXPECT_EQ(coder.deepestCode(), 7);
}

TEST(DepthCoding, DegenerateTrianglesCodeNothing)
{
    Codes c(16, 16, 16);
    DepthCoder coder = c.coder();
    const MmPoint point[3] = {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}};
    const MmPoint line[3] = {{2, 2, 2}, {6, 6, 6}, {10, 10, 10}};
    const MmPoint notFinite[3] = {{2, 2, 2}, {6, 2, 2}, {2, std::nanf(""), 2}};
    EXPECT_FALSE(coder.codeTriangle(point, 3.f));
    EXPECT_FALSE(coder.codeTriangle(line, 3.f));
    EXPECT_FALSE(coder.codeTriangle(notFinite, 3.f));
    EXPECT_EQ(c.coded(), 0u);
}

// A plane through the volume's origin corner is an ordinary plane.
TEST(DepthCoding, TriangleInAPlaneThroughTheOriginIsCoded)
{
    Codes c(16, 16, 16);
    DepthCoder coder = c.coder();
    const MmPoint corners[3] = {{4, 4, 4}, {8, 4, 6}, {12, 8, 10}};
    EXPECT_TRUE(coder.codeTriangle(corners, 3.f));
    EXPECT_GT(c.coded(), 0u);
}

// The first code a voxel gets stays: the surface reached it there.
TEST(DepthCoding, AVoxelKeepsTheDepthItWasFirstReachedAt)
{
    Codes c(16, 16, 16);
    const MmPoint corners[3] = {{2, 2, 10.5f}, {12, 2, 10.5f}, {2, 12, 10.5f}};
    DepthCoder first = c.coder();
    first.codeTriangle(corners, 4.f);
    first.codeTriangle(corners, 9.f);
    DepthCoder later = c.coder();
    later.codeTriangle(corners, 2.f);
    EXPECT_EQ(c.at(3, 3, 10), 4);
    EXPECT_EQ(later.codedVoxels(), 0u);
}

struct SweepCase {
    const char* name;
    float space[3];
    float fromZ, toZ;  // mm, a flat square moving down in one sweep
};

class DepthSweep : public testing::TestWithParam<SweepCase> {};

// A square moved down in one sweep leaves no voxel of its path uncoded, and
// each voxel gets the depth at which the square reached it (the square's
// depth grows from 0 at fromZ to fromZ - toZ at toZ).
TEST_P(DepthSweep, FillsEveryVoxelBetweenTheTwoPositions)
{
    const SweepCase& s = GetParam();
    Codes c(16, 16, 16, s.space[0], s.space[1], s.space[2]);
    DepthCoder coder = c.coder();
    const float side = 12.f * s.space[0];
    const MmPoint from[4] = {{0.2f, 0.2f, s.fromZ}, {side, 0.2f, s.fromZ}, {0.2f, side, s.fromZ}, {side, side, s.fromZ}};
    MmPoint to[4];
    for (int k = 0; k < 4; ++k)
        to[k] = {from[k].x, from[k].y, s.toZ};
    const MmPoint fromA[3] = {from[0], from[2], from[3]}, toA[3] = {to[0], to[2], to[3]};
    const MmPoint fromB[3] = {from[0], from[3], from[1]}, toB[3] = {to[0], to[3], to[1]};
    const float fromDepth[3] = {0, 0, 0};
    const float toDepth[3] = {s.fromZ - s.toZ, s.fromZ - s.toZ, s.fromZ - s.toZ};
    coder.codeSweep(fromA, toA, fromDepth, toDepth);
    coder.codeSweep(fromB, toB, fromDepth, toDepth);
    // Voxels whose slab lies wholly between the two positions, under the square.
    const int zLow = static_cast<int>(std::ceil(s.toZ / s.space[2]));
    const int zHigh = static_cast<int>(std::floor(s.fromZ / s.space[2])) - 1;
    ASSERT_LT(zLow, zHigh);
    int gaps = 0;
    for (int z = zLow; z <= zHigh; ++z)
        for (UINT32 y = 1; y < 11; ++y)
            for (UINT32 x = 1; x < 11; ++x) {
                const UINT8 code = c.at(x, y, z);
                gaps += code == 0;
                const float reached = s.fromZ - (z + 1) * s.space[2];  // the voxel's top face
                EXPECT_NEAR(code, std::max(1.f, reached), s.space[2] + 1.f) << "voxel " << x << " " << y << " " << z;
            }
    EXPECT_EQ(gaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, DepthSweep,
                         testing::ValuesIn(std::vector<SweepCase>{
                             {"OneMillimetreVoxels", {1, 1, 1}, 14.3f, 2.1f},
                             {"ThickSlices", {1, 1, 4}, 60.f, 6.f},
                             {"FineSlices", {2, 2, 0.5f}, 7.3f, 1.1f},
                         }),
                         caseName<SweepCase>);

// With a painted area, voxels whose centre shows outside it are never coded.
TEST(DepthCoding, KeepsToThePaintedAreaOfTheView)
{
    Codes c(16, 16, 16);
    // An orthographic view down -z: window x = mm x * 4, window y = (16 - mm y) * 4 (64 x 64 pixels).
    const float extents[3] = {1, 1, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float ortho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};  // model 0..1 -> NDC -1..1
    const int viewport[4] = {0, 0, 64, 64};
    const MapMmToWindowPixel view(identity, ortho, viewport, extents, c.dim, c.space);
    // The left half of the window (mm x < 8) is painted.
    std::vector<unsigned char> grid(64 * 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            grid[y * 64 + x] = 1;
    DepthCoder coder = c.coder();
    coder.clipTo(grid.data(), 64, 64, &view);
    const MmPoint corners[3] = {{1, 1, 8.5f}, {15, 1, 8.5f}, {1, 15, 8.5f}};
    coder.codeTriangle(corners, 5.f);
    EXPECT_EQ(c.at(3, 3, 8), 5);
    EXPECT_EQ(c.at(7, 3, 8), 5);
    EXPECT_EQ(c.at(8, 3, 8), 0) << "its centre shows at x = 34, outside the painted half";
    EXPECT_EQ(c.at(12, 1, 8), 0);
}

TEST(DepthCoding, NothingWithoutAWholeControlVolume)
{
    Codes c(16, 16, 16);
    DepthCoder tooSmall(c.bytes.data(), c.voxels() - 1, c.dim, c.space, 255.f);
    DepthCoder none(nullptr, c.voxels(), c.dim, c.space, 255.f);
    const MmPoint corners[3] = {{2, 2, 10.5f}, {12, 2, 10.5f}, {2, 12, 10.5f}};
    EXPECT_TRUE(tooSmall.codeTriangle(corners, 3.f));
    EXPECT_TRUE(none.codeTriangle(corners, 3.f));
    EXPECT_EQ(c.coded(), 0u);
}
