// Building small meshes triangle by triangle: the boundary cycles they leave,
// and the refusals with their messages.
#include <algorithm>
#include <array>
#include <initializer_list>

#include "meshTestSupport.h"

namespace {

// A mesh with vertices 1..count (IDs chosen by the mesh, so they are 1, 2, ...).
class SmallMesh : public ::testing::Test {
protected:
    void addVertices(int count)
    {
        for (int i = 1; i <= count; ++i)
            ASSERT_EQ(mesh.addVertex(-1, nullptr), i);
    }

    // Adds a triangle that must be accepted, and checks the whole mesh after it.
    FaceID accept(VertexID a, VertexID b, VertexID c, LoopID id = -1)
    {
        FaceID face = mesh.addTriangle(id, a, b, c, nullptr);
        EXPECT_GT(face, 0) << "triangle (" << a << "," << b << "," << c << ")";
        EXPECT_TRUE(meshIsConsistent(mesh));
        return face;
    }

    // Adds triangles (a, b, c) in order, each of which must be accepted.
    void acceptAll(std::initializer_list<std::array<VertexID, 3>> triangles)
    {
        for (const auto& t : triangles)
            accept(t[0], t[1], t[2]);
    }

    // Adds a triangle that must be refused with exactly `lines` on standard
    // output, returning `result`, and leaving the mesh as it was.
    void refuse(VertexID a, VertexID b, VertexID c, const std::vector<std::string>& lines,
                FaceID result = 0, LoopID id = -1)
    {
        std::string before = meshDump(mesh);
        FaceID face = 0;
        auto written = outputLines([&] { face = mesh.addTriangle(id, a, b, c, nullptr); });
        EXPECT_EQ(face, result);
        EXPECT_EQ(written, lines);
        EXPECT_EQ(meshDump(mesh), before) << "a refused triangle changed the mesh";
        EXPECT_TRUE(meshIsConsistent(mesh));
    }

    size_t cycleCount() { return boundaryCycles(mesh).size(); }

    Mesh mesh;
};

// Cycles compared up to their starting vertex.
std::vector<VertexID> rotatedToSmallest(std::vector<VertexID> cycle)
{
    std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()), cycle.end());
    return cycle;
}

TEST_F(SmallMesh, FirstTriangleGivesTheOuterLoopItsCycle)
{
    addVertices(3);
    accept(1, 2, 3);
    auto cycles = boundaryCycles(mesh);
    ASSERT_EQ(cycles.size(), 1u);
    // The cycle runs opposite to the face.
    EXPECT_EQ(rotatedToSmallest(cycles[0]), (std::vector<VertexID>{1, 3, 2}));
    EXPECT_EQ(MeshInspector::cycleCount(mesh), 1);
}

TEST_F(SmallMesh, SameTriangleTwiceIsRefusedOnAllThreeEdges)
{
    addVertices(3);
    accept(1, 2, 3);
    refuse(1, 2, 3,
           {"Halfedge (1,2) is already occupied.", "Halfedge (2,3) is already occupied.",
            "Halfedge (3,1) is already occupied."});
}

TEST_F(SmallMesh, ReversedTriangleClosesTheSurface)
{
    addVertices(3);
    FaceID first = accept(1, 2, 3);
    const Mesh::Loop* outer = MeshInspector::outerLoop(mesh);
    FaceID second = accept(1, 3, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(MeshInspector::outerLoop(mesh), outer);
    EXPECT_EQ(outer->half, nullptr) << "the outer loop is left empty";
    bool inTable = false;
    for (const auto& entry : MeshInspector::loops(mesh))
        inTable = inTable || entry.second == outer;
    EXPECT_TRUE(inTable) << "the empty outer loop stays in the table";
    for (VertexID v : {1, 2, 3})
        EXPECT_EQ(mesh.isVOnBoundary(v), 0) << "vertex " << v;
}

TEST_F(SmallMesh, UnknownCornerIsReportedForBothItsEdges)
{
    addVertices(3);
    // The edge 1-2 is made before 99 turns out unknown, and taken back.
    refuse(1, 2, 99, {"Add vertex 99 before.", "Add vertex 99 before."});
    EXPECT_TRUE(MeshInspector::edges(mesh).empty());
    accept(1, 2, 3);
    refuse(2, 1, 99, {"Add vertex 99 before.", "Add vertex 99 before."});
    // Also on an empty neighbourhood: the edge 1-4 would be new.
    ASSERT_EQ(mesh.addVertex(-1, nullptr), 4);
    refuse(1, 4, 99, {"Add vertex 99 before.", "Add vertex 99 before."});
    refuse(98, 1, 4, {"Add vertex 98 before.", "Add vertex 98 before."});
}

TEST_F(SmallMesh, DisjointTrianglesMergeIntoOneCycle)
{
    addVertices(6);
    accept(1, 2, 3);
    accept(4, 5, 6);
    EXPECT_EQ(cycleCount(), 2u);
    EXPECT_EQ(MeshInspector::cycleCount(mesh), 2);
    // Shares the edge 2-3 with the first triangle and vertex 4 with the second.
    accept(3, 2, 4);
    auto cycles = boundaryCycles(mesh);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0].size(), 7u) << "1, 3, 4 twice (an articulated vertex), 5, 6 and 2";
    EXPECT_EQ(MeshInspector::cycleCount(mesh), 1);
    EXPECT_EQ(MeshInspector::loops(mesh).size(), 3u + 1u);
}

TEST_F(SmallMesh, ClosedFanMakesItsCentreInterior)
{
    addVertices(7);
    acceptAll({{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 2}});
    auto cycles = boundaryCycles(mesh);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(rotatedToSmallest(cycles[0]), (std::vector<VertexID>{2, 5, 4, 3}));
    EXPECT_EQ(mesh.isVOnBoundary(1), 0);
    EXPECT_EQ(mesh.isVOnBoundary(2), 1);
    refuse(1, 6, 7, {"1 is not a 2D-manifold vertex."});
}

TEST_F(SmallMesh, BowTieIsAcceptedButNotAThirdFan)
{
    addVertices(7);
    accept(1, 2, 3);
    accept(1, 4, 5);
    EXPECT_EQ(cycleCount(), 1u) << "one cycle passing vertex 1 twice";
    refuse(1, 6, 7, {"It is not allowed articulated vertex 1."});
    // A triangle filling a gap of the bow-tie is fine.
    accept(1, 3, 4);
    EXPECT_EQ(cycleCount(), 1u);
}

TEST_F(SmallMesh, TriangleRepeatingAVertexIsRefused)
{
    addVertices(3);
    accept(1, 2, 3);
    refuse(2, 2, 1, {"Triangle (2,2,1) repeats a vertex."});
    refuse(3, 1, 3, {"Triangle (3,1,3) repeats a vertex."});
}

TEST_F(SmallMesh, ExplicitTriangleIDs)
{
    addVertices(5);
    FaceID face = accept(1, 2, 3, 40);
    EXPECT_EQ(face, 40);
    LoopID outer = MeshInspector::outerLoop(mesh)->ID;
    // A taken ID (a face's or the outer cycle's) and 0 are refused silently.
    refuse(3, 2, 4, {}, -1, 40);
    refuse(3, 2, 4, {}, -1, outer);
    refuse(3, 2, 4, {}, -1, 0);
    // The ID is checked first: even an impossible triangle only returns -1.
    refuse(1, 2, 3, {}, -1, 40);
    EXPECT_EQ(accept(3, 2, 4, 7), 7);
    // Automatic IDs skip the explicit ones.
    std::vector<FaceID> faces;
    mesh.getAllFaces(&faces);
    FaceID automatic = accept(1, 3, 5);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), automatic), 0);
    EXPECT_NE(automatic, outer);
}

TEST_F(SmallMesh, ExplicitVertexIDs)
{
    EXPECT_EQ(mesh.addVertex(2, nullptr), 2);
    EXPECT_EQ(mesh.addVertex(-1, nullptr), 1);
    EXPECT_EQ(mesh.addVertex(-1, nullptr), 3) << "2 is taken";
    int geometry = 0;
    std::string before = meshDump(mesh);
    EXPECT_EQ(mesh.addVertex(3, &geometry), -1);
    EXPECT_EQ(mesh.addVertex(0, &geometry), -1);
    EXPECT_EQ(meshDump(mesh), before);
    EXPECT_EQ(mesh.addVertex(-5, &geometry), -5);
    EXPECT_EQ(mesh.getVGeomPtr(-5), &geometry);
    std::vector<VertexID> all;
    mesh.getAllVertices(&all);
    EXPECT_EQ(all, (std::vector<VertexID>{-5, 1, 2, 3}));
}

// A hole of three edges that is not the outer loop becomes the face that fills
// it; with an explicit ID the hole is replaced by a new loop of that ID.
class HoleFill : public SmallMesh, public ::testing::WithParamInterface<LoopID> {};

TEST_P(HoleFill, TriangularHole)
{
    // Three triangles around the hole (4, 5, 6).
    addVertices(6);
    acceptAll({{1, 4, 6}, {2, 5, 4}, {1, 2, 4}, {2, 3, 5}, {3, 6, 5}, {3, 1, 6}});
    ASSERT_EQ(cycleCount(), 2u);
    const Mesh::Loop* hole = nullptr;
    for (const auto& entry : MeshInspector::loops(mesh))
        if (entry.second->type == Mesh::CYCLE && entry.second != MeshInspector::outerLoop(mesh))
            hole = entry.second;
    ASSERT_NE(hole, nullptr);
    LoopID holeID = hole->ID;
    int cyclesBefore = MeshInspector::cycleCount(mesh);

    FaceID face = accept(4, 5, 6, GetParam());
    EXPECT_EQ(face, GetParam() == -1 ? holeID : GetParam());
    EXPECT_EQ(cycleCount(), 1u);
    EXPECT_EQ(MeshInspector::cycleCount(mesh), cyclesBefore) << "the running count stays";
    for (VertexID v : {4, 5, 6})
        EXPECT_EQ(mesh.isVOnBoundary(v), 0);
}

INSTANTIATE_TEST_SUITE_P(IDs, HoleFill, ::testing::Values(-1, 100),
                         [](const ::testing::TestParamInfo<LoopID>& info) {
                             return info.param == -1 ? std::string("Automatic") : std::string("Explicit");
                         });

TEST_F(SmallMesh, TetrahedronClosesOnTheOuterLoop)
{
    // The last face fills a three-edge opening that is the outer loop itself.
    addVertices(4);
    acceptAll({{1, 2, 3}, {1, 3, 4}, {1, 4, 2}});
    ASSERT_EQ(cycleCount(), 1u);
    accept(2, 4, 3);
    EXPECT_EQ(cycleCount(), 0u);
    EXPECT_EQ(MeshInspector::outerLoop(mesh)->half, nullptr);
    for (VertexID v : {1, 2, 3, 4})
        EXPECT_EQ(mesh.isVOnBoundary(v), 0);
}

TEST_F(SmallMesh, ClosingOneFanOfABowTieIsRefused)
{
    // Closing the fan (1, 2, 3) into a surface of its own would pinch vertex 1
    // between that closed surface and the other fan.
    addVertices(5);
    accept(1, 2, 3);
    accept(1, 4, 5);
    refuse(1, 3, 2, {"It is not allowed articulated vertex 1."});
    refuse(4, 1, 5, {"It is not allowed articulated vertex 1."});
    // Filling a gap between the two fans is fine, and then closing is too.
    accept(1, 3, 4);
    accept(1, 5, 2);
    EXPECT_EQ(mesh.isVOnBoundary(1), 0);
}

}  // namespace
