// Emptying and refilling a mesh, the IDs the mesh chooses, and which loop
// geometry records the mesh releases. Leaks show under AddressSanitizer.
#include <set>

#include "meshTestSupport.h"

namespace {

const std::vector<std::string> GRID_WITH_HOLE = {"######", "######", "##.###", "######", "######"};

std::vector<void*> released;

void recordRelease(void* record)
{
    released.push_back(record);
}

class MeshLifecycle : public ::testing::Test {
protected:
    void SetUp() override { released.clear(); }

    // Builds the grid; every triangle must be accepted.
    VertexGrid build(Mesh& mesh, const std::vector<std::string>& rows,
                     const std::vector<std::pair<int, int>>& skipped = {})
    {
        VertexGrid grid = makeGrid(mesh, rows);
        for (const Triangle& t : gridTriangles(grid, skipped))
            EXPECT_GT(mesh.addTriangle(-1, t.a, t.b, t.c, nullptr), 0);
        EXPECT_TRUE(meshIsConsistent(mesh));
        return grid;
    }

    // The one cycle besides the outer loop.
    static const Mesh::Loop* hole(const Mesh& mesh)
    {
        const Mesh::Loop* found = nullptr;
        for (const auto& entry : MeshInspector::loops(mesh))
            if (entry.second->type == Mesh::CYCLE && entry.second != MeshInspector::outerLoop(mesh))
                found = entry.second;
        return found;
    }
};

TEST_F(MeshLifecycle, RemoveMeshKeepsOnlyTheEmptyOuterLoop)
{
    Mesh mesh;
    int faceRecord = 0;
    mesh.setLoopGeomRelease(recordRelease);
    build(mesh, GRID_WITH_HOLE);
    std::vector<FaceID> faces;
    mesh.getAllFaces(&faces);
    mesh.setFGeomPtr(faces[0], &faceRecord);
    const Mesh::Loop* outer = MeshInspector::outerLoop(mesh);

    mesh.removeMesh();
    EXPECT_TRUE(meshIsConsistent(mesh));
    EXPECT_TRUE(MeshInspector::vertices(mesh).empty());
    EXPECT_TRUE(MeshInspector::edges(mesh).empty());
    auto loops = MeshInspector::loops(mesh);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].second, outer);
    EXPECT_EQ(outer->half, nullptr);
    EXPECT_EQ(MeshInspector::cycleCount(mesh), 1);
    EXPECT_TRUE(released.empty()) << "emptying leaves geometry records to the caller";

    // Filled again, it chooses its IDs from 1 as a new mesh does.
    EXPECT_EQ(mesh.addVertex(-1, nullptr), 1);
    mesh.removeMesh();
    VertexGrid grid = build(mesh, GRID_WITH_HOLE);
    EXPECT_EQ(grid.ids.front(), 1);
    EXPECT_EQ(boundaryCycles(mesh).size(), 2u);
}

TEST_F(MeshLifecycle, DestructionReleasesNoGeometry)
{
    int record = 0;
    {
        Mesh mesh;
        mesh.setLoopGeomRelease(recordRelease);
        build(mesh, GRID_WITH_HOLE);
        ASSERT_NE(hole(mesh), nullptr);
        mesh.setFGeomPtr(hole(mesh)->ID, &record);
        mesh.setFGeomPtr(MeshInspector::outerLoop(mesh)->ID, &record);
    }
    EXPECT_TRUE(released.empty());
}

// A cycle's record is released when the mesh turns the cycle into a face
// (with an automatic or an explicit ID), and only with a release function.
struct HoleFillCase {
    std::string name;
    LoopID id;
    bool withRelease;
};

class HoleRecord : public MeshLifecycle, public ::testing::WithParamInterface<HoleFillCase> {};

TEST_P(HoleRecord, ReleasedWhenTheHoleBecomesAFace)
{
    const HoleFillCase& param = GetParam();
    int holeRecord = 0;
    int faceRecord = 0;
    Mesh mesh;
    if (param.withRelease)
        mesh.setLoopGeomRelease(recordRelease);
    VertexGrid grid = build(mesh, {"####", "####", "####", "####"}, {{1, 1}});
    ASSERT_NE(hole(mesh), nullptr);
    LoopID holeID = hole(mesh)->ID;
    ASSERT_EQ(mesh.setFGeomPtr(holeID, &holeRecord), 1);

    VertexID A = grid.at(1, 1), B = grid.at(2, 1), C = grid.at(1, 2), D = grid.at(2, 2);
    ASSERT_GT(mesh.addTriangle(-1, A, C, D, nullptr), 0);
    EXPECT_TRUE(released.empty()) << "the hole is still a cycle";
    FaceID face = mesh.addTriangle(param.id, A, D, B, &faceRecord);
    EXPECT_EQ(face, param.id == -1 ? holeID : param.id);
    EXPECT_TRUE(meshIsConsistent(mesh));
    EXPECT_EQ(mesh.getFGeomPtr(face), &faceRecord);
    if (param.withRelease)
        EXPECT_EQ(released, std::vector<void*>{&holeRecord});
    else
        EXPECT_TRUE(released.empty());
}

INSTANTIATE_TEST_SUITE_P(Fills, HoleRecord,
                         ::testing::Values(HoleFillCase{"AutomaticID", -1, true}, HoleFillCase{"ExplicitID", 500, true},
                                           HoleFillCase{"NoReleaseFunction", -1, false}),
                         [](const ::testing::TestParamInfo<HoleFillCase>& info) { return info.param.name; });

TEST_F(MeshLifecycle, MergedAwayCycleReleasesItsRecord)
{
    // Two islands joined by a triangle sharing an edge with the first and a
    // vertex with the second: the second island's cycle is merged away.
    int record = 0;
    Mesh mesh;
    mesh.setLoopGeomRelease(recordRelease);
    for (int i = 1; i <= 6; ++i)
        mesh.addVertex(-1, nullptr);
    ASSERT_GT(mesh.addTriangle(-1, 1, 2, 3, nullptr), 0);
    ASSERT_GT(mesh.addTriangle(-1, 4, 5, 6, nullptr), 0);
    const Mesh::Loop* island = hole(mesh);
    ASSERT_NE(island, nullptr);
    mesh.setFGeomPtr(island->ID, &record);
    ASSERT_GT(mesh.addTriangle(-1, 3, 2, 4, nullptr), 0);
    EXPECT_TRUE(meshIsConsistent(mesh));
    EXPECT_EQ(released, std::vector<void*>{&record});
    EXPECT_EQ(boundaryCycles(mesh).size(), 1u);
}

TEST_F(MeshLifecycle, ChosenIDsAreUniqueAndNeverZero)
{
    Mesh mesh;
    // Explicit IDs in the way of the mesh's own, for vertices and faces.
    ASSERT_EQ(mesh.addVertex(1, nullptr), 1);
    ASSERT_EQ(mesh.addVertex(3, nullptr), 3);
    std::set<VertexID> vertexIDs = {1, 3};
    for (int i = 0; i < 40; ++i) {
        VertexID id = mesh.addVertex(-1, nullptr);
        EXPECT_TRUE(vertexIDs.insert(id).second) << "vertex ID " << id << " given twice";
    }
    EXPECT_EQ(vertexIDs.count(0), 0u);
    EXPECT_EQ(vertexIDs.count(-1), 0u);

    std::set<LoopID> loopIDs = {MeshInspector::outerLoop(mesh)->ID};
    ASSERT_EQ(mesh.addTriangle(2, 1, 3, 4, nullptr), 2);
    ASSERT_EQ(mesh.addTriangle(3, 1, 4, 5, nullptr), 3);
    loopIDs.insert({2, 3});
    for (VertexID v = 6; v <= 20; ++v) {
        FaceID face = mesh.addTriangle(-1, 1, v - 1, v, nullptr);
        ASSERT_GT(face, 0);
        EXPECT_TRUE(loopIDs.insert(face).second) << "loop ID " << face << " given twice";
    }
    EXPECT_TRUE(meshIsConsistent(mesh));
}

}  // namespace
