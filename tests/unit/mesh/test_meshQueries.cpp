// Queries and geometry pointers on a small known mesh: a 3 x 3 grid of
// vertices 1..9 (row by row) triangulated as the surface builder does, so
// vertex 5 is the only inner vertex.
#include <algorithm>
#include <set>

#include "meshTestSupport.h"

namespace {

// Every query test starts from a freshly built mesh, since gtest creates a new fixture for each.
// Three links let tests predict answers: the record of vertex v is &points[v - 1], faces[i] is the
// ID given to triangles[i], and vertex IDs run row by row from 1.
class GridQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Passing -1 lets the mesh choose the ID. The assertion pins the choice to i + 1, which
        // makeGridIDs and the points[id - 1] lookups rely on.
        for (int i = 0; i < 9; ++i)
            ASSERT_EQ(mesh.addVertex(-1, &points[i]), i + 1);
        VertexGrid grid = makeGridIDs();
        for (const Triangle& t : gridTriangles(grid)) {
            FaceID face = mesh.addTriangle(-1, t.a, t.b, t.c, nullptr);
            ASSERT_GT(face, 0);
            // Both lists grow together, so one index serves a face ID and its corners.
            faces.push_back(face);
            triangles.push_back(t);
        }
        ASSERT_TRUE(meshIsConsistent(mesh));
    }

    // The vertices already exist with their records, so this only lists their IDs for
    // gridTriangles and adds nothing to the mesh.
    static VertexGrid makeGridIDs()
    {
        VertexGrid grid;
        grid.width = grid.height = 3;
        for (VertexID id = 1; id <= 9; ++id)
            grid.ids.push_back(id);
        return grid;
    }

    // True when some face holds the three vertices in this cyclic order.
    bool hasFace(VertexID a, VertexID b, VertexID c) const
    {
        // Compares all three rotations but not the reverse: (1, 4, 5) is found as (4, 5, 1) or (5,
        // 1, 4), never as (1, 5, 4).
        for (const Triangle& t : triangles)
            if ((t.a == a && t.b == b && t.c == c) || (t.b == a && t.c == b && t.a == c) ||
                (t.c == a && t.a == b && t.b == c))
                return true;
        return false;
    }

    LoopID outerID() const { return MeshInspector::outerLoop(mesh)->ID; }

    Mesh mesh;
    int points[9] = {};
    std::vector<FaceID> faces;
    std::vector<Triangle> triangles;
};

TEST_F(GridQueries, BoundaryFlags)
{
    for (VertexID v = 1; v <= 9; ++v)
        EXPECT_EQ(mesh.isVOnBoundary(v), v == 5 ? 0 : 1) << "vertex " << v;
    EXPECT_EQ(mesh.isVOnBoundary(42), -1);
    EXPECT_EQ(mesh.isVOnBoundary(0), -1);
    // It is in the mesh, unlike 42 and 0, yet gets the same -1: without triangles it is neither
    // inner nor boundary.
    VertexID lonely = mesh.addVertex(-1, nullptr);
    EXPECT_EQ(mesh.isVOnBoundary(lonely), -1) << "a vertex without triangles";
}

TEST_F(GridQueries, NeighboursGoRoundTheVertex)
{
    std::vector<VertexID> ring;
    mesh.getVVertices(5, &ring);
    // Vertices 3 and 7 are missing because the diagonals of their cells run 2-6 and 4-8. In order
    // the ring is 9, 8, 4, 1, 2, 6 from some starting point; 9 then 8, for example, closes face
    // (5, 8, 9).
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_EQ(std::set<VertexID>(ring.begin(), ring.end()), (std::set<VertexID>{1, 2, 4, 6, 8, 9}));
    // Consecutive neighbours x, y close a face (5, y, x): the ring is in order.
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_TRUE(hasFace(5, ring[(i + 1) % ring.size()], ring[i]))
            << "neighbours " << ring[i] << " and " << ring[(i + 1) % ring.size()];

    std::vector<void*> geometry;
    mesh.getVVertices(5, &geometry);
    // Stops the test before geometry is indexed by positions in ring. Both overloads must list the
    // neighbours in the same order.
    ASSERT_EQ(geometry.size(), ring.size());
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_EQ(geometry[i], &points[ring[i] - 1]);

    // A corner vertex with one face: two neighbours.
    std::vector<VertexID> corner;
    mesh.getVVertices(3, &corner);
    EXPECT_EQ(std::set<VertexID>(corner.begin(), corner.end()), (std::set<VertexID>{2, 6}));
}

TEST_F(GridQueries, FacesAroundAVertex)
{
    // Four cells of two triangles give eight faces. getVFaces returns records, not IDs, so each
    // face needs its own address to be told apart.
    int records[8] = {};
    for (size_t i = 0; i < faces.size(); ++i)
        ASSERT_EQ(mesh.setFGeomPtr(faces[i], &records[i]), 1);
    std::vector<void*> around;
    mesh.getVFaces(5, &around);
    EXPECT_EQ(around.size(), 6u);
    EXPECT_EQ(std::set<void*>(around.begin(), around.end()).size(), 6u) << "each face once";
    // Needed because the query appends; the six earlier records would otherwise stay in front.
    around.clear();
    mesh.getVFaces(7, &around);
    ASSERT_EQ(around.size(), 1u) << "vertex 7 lies in the single triangle of its cell";
    // Cell (0, 1) is A = 4, B = 5, C = 7, D = 8: only (A, C, D) holds 7.
    size_t index = 0;
    // Looks the triangle up by its corners, so the test does not depend on the order in which
    // gridTriangles lists them.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i].a == 4 && triangles[i].b == 7 && triangles[i].c == 8)
            index = i;
    EXPECT_EQ(around[0], &records[index]);
}

TEST_F(GridQueries, FaceCornersInTheFaceOrder)
{
    for (size_t i = 0; i < faces.size(); ++i) {
        std::vector<VertexID> corners;
        mesh.getFVertices(faces[i], &corners);
        ASSERT_EQ(corners.size(), 3u);
        EXPECT_TRUE(hasFace(corners[0], corners[1], corners[2])) << "face " << faces[i];
        // hasFace accepts any rotation, so the starting corner needs this separate check.
        EXPECT_EQ(corners[0], triangles[i].a) << "a face starts at its first corner";
        std::vector<void*> geometry;
        mesh.getFVertices(faces[i], &geometry);
        ASSERT_EQ(geometry.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(geometry[static_cast<size_t>(k)], &points[corners[static_cast<size_t>(k)] - 1]);
    }
}

TEST_F(GridQueries, ListsAreAppendedToNotCleared)
{
    // -7 is no vertex or face ID here, so its survival at the front shows that the list was not
    // cleared.
    std::vector<VertexID> ids = {-7};
    mesh.getAllVertices(&ids);
    EXPECT_EQ(ids, (std::vector<VertexID>{-7, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<FaceID> all = {-7};
    mesh.getAllFaces(&all);
    ASSERT_EQ(all.size(), faces.size() + 1);
    EXPECT_EQ(all[0], -7);
    EXPECT_TRUE(std::is_sorted(all.begin() + 1, all.end())) << "table order follows the IDs";
    EXPECT_EQ(std::set<FaceID>(all.begin() + 1, all.end()), std::set<FaceID>(faces.begin(), faces.end()));
    EXPECT_EQ(std::count(all.begin(), all.end(), outerID()), 0) << "cycles are not faces";
    std::vector<VertexID> ring = {-7};
    mesh.getVVertices(5, &ring);
    // The marker plus the six neighbours of vertex 5.
    EXPECT_EQ(ring.size(), 7u);
    EXPECT_EQ(ring[0], -7);
}

// Unknown IDs, loops that are not faces and null lists add nothing.
struct BadQuery {
    std::string name;
    VertexID id;
    bool onFace;                         // a face query, else a vertex query
    std::vector<std::string> lines;      // expected on standard output
};

// GridQueries already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GridBadQueries : public GridQueries, public ::testing::WithParamInterface<BadQuery> {};

TEST_P(GridBadQueries, AddNothing)
{
    const BadQuery& param = GetParam();
    // The outer loop's ID is known only once SetUp has built the mesh, while the cases are created
    // earlier, hence the placeholder.
    LoopID id = param.id == -100 ? outerID() : param.id;
    // Each list starts with one entry, so both clearing and appending would show.
    std::vector<VertexID> ids = {77};
    std::vector<void*> records = {nullptr};
    auto lines = outputLines([&] {
        if (param.onFace) {
            mesh.getFVertices(id, &ids);
            mesh.getFVertices(id, &records);
            // A valid face with a null list, so only the list can be the reason to do nothing. The
            // cast selects the overload, as a bare nullptr would fit both.
            mesh.getFVertices(faces[0], static_cast<std::vector<VertexID>*>(nullptr));
        } else {
            mesh.getVVertices(id, &ids);
            mesh.getVVertices(id, &records);
            mesh.getVFaces(id, &records);
            mesh.getVVertices(5, static_cast<std::vector<VertexID>*>(nullptr));
            mesh.getVFaces(5, nullptr);
        }
    });
    EXPECT_EQ(ids, std::vector<VertexID>{77});
    EXPECT_EQ(records.size(), 1u);
    std::vector<std::string> expected;
    // "outer" becomes the full message with the real ID. The cycle case expects it twice, once for
    // each getFVertices overload; unknown IDs and null lists must print nothing.
    for (const std::string& line : param.lines)
        expected.push_back(line == "outer" ? std::to_string(outerID()) + " is not a face." : line);
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, GridBadQueries,
    ::testing::Values(BadQuery{"UnknownVertex", 42, false, {}}, BadQuery{"VertexZero", 0, false, {}},
                      BadQuery{"UnknownFace", 4242, true, {}},
                      // -100 stands for the outer cycle's ID.
                      BadQuery{"CycleIsNotAFace", -100, true, {"outer", "outer"}}),
    [](const ::testing::TestParamInfo<BadQuery>& info) { return info.param.name; });

TEST_F(GridQueries, GeometryPointers)
{
    int record = 0;
    EXPECT_EQ(mesh.getVGeomPtr(5), &points[4]);
    EXPECT_EQ(mesh.setVGeomPtr(5, &record), 1);
    EXPECT_EQ(mesh.getVGeomPtr(5), &record);
    // SetUp passed nullptr as each face's record.
    EXPECT_EQ(mesh.getFGeomPtr(faces[2]), nullptr);
    EXPECT_EQ(mesh.setFGeomPtr(faces[2], &record), 1);
    EXPECT_EQ(mesh.getFGeomPtr(faces[2]), &record);
    EXPECT_EQ(mesh.setFGeomPtr(outerID(), &record), 1) << "cycles carry records too";
    EXPECT_EQ(mesh.getFGeomPtr(outerID()), &record);

    std::string before = meshDump(mesh);
    // Starts non-null, so the null check below proves that getVGeomPtr returned null.
    void* got = &record;
    auto lines = outputLines([&] {
        EXPECT_EQ(mesh.setVGeomPtr(42, &record), 0);
        got = mesh.getVGeomPtr(42);
        EXPECT_EQ(mesh.setFGeomPtr(4242, &record), 0);
        EXPECT_EQ(mesh.getFGeomPtr(0), nullptr);
    });
    EXPECT_EQ(got, nullptr);
    // One message per failed call, in call order. Getters report unknown IDs just as setters do,
    // unlike the neighbour and corner queries, which stay silent.
    EXPECT_EQ(lines, (std::vector<std::string>{"Vertex 42 does not exist.", "Vertex 42 does not exist.",
                                               "Loop 4242 does not exist.", "Loop 0 does not exist."}));
    // The failed setters must neither create an entry nor alter an existing one.
    EXPECT_EQ(meshDump(mesh), before);
}

}  // namespace
