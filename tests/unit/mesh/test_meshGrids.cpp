// Grids triangulated cell by cell, row by row, as the surface builder does:
// the half-edge invariants after every triangle, the boundary cycles at the
// end, and the queries compared with what the triangle list itself says.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "meshTestSupport.h"

namespace {

// Negative, so it cannot be mistaken for a real count; the grid test then leaves the number of
// cycles unchecked.
const int ANY_CYCLE_COUNT = -1;

struct GridCase {
    // Becomes part of the test's name, so it must be unique within the suite and consist of
    // characters googletest accepts there.
    std::string name;
    std::vector<std::string> rows;             // see makeGrid
    std::vector<std::pair<int, int>> skipped;  // cells left out, {x, y}
    int cycles;                                // boundary cycles at the end, or ANY_CYCLE_COUNT
};

// Rows of a w x h grid whose samples satisfy `inside`.
template <typename Inside>
std::vector<std::string> paint(int w, int h, Inside inside)
{
    // Everything starts as "no sample", and only the positions accepted by `inside` are filled.
    // The outer index is y, the inner one x.
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x, y))
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    return rows;
}

std::vector<std::string> disc(int size, double radius)
{
    // The middle in sample coordinates: 7.0 for size 15, which is a sample, while an even size
    // puts it between two samples. With radius 6.6 the middle row is then painted from x = 1 to
    // 13, leaving the border empty.
    double centre = (size - 1) / 2.0;
    return paint(size, size, [=](int x, int y) { return std::hypot(x - centre, y - centre) <= radius; });
}

std::vector<std::string> ring(int size, double inner, double outer)
{
    // Same centre as in `disc`, with both radii included. For size 15 and radii 2.5 and 6.6 the
    // middle row has samples at x = 1 to 4 and 10 to 13, with the opening between them.
    double centre = (size - 1) / 2.0;
    return paint(size, size, [=](int x, int y) {
        double r = std::hypot(x - centre, y - centre);
        return r >= inner && r <= outer;
    });
}

std::vector<std::pair<int, int>> checkerCells(int cells)
{
    // These are cells, not samples: a grid of 7 samples a side has 6 cells a side. Cells with an
    // odd x + y are left out, 18 of the 36, so the remaining ones touch each other only at
    // corners.
    std::vector<std::pair<int, int>> skipped;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
            if ((x + y) % 2)
                skipped.push_back({x, y});
    return skipped;
}

bool sharesVertices(const std::vector<std::string>& rows)
{
    // Any letter counts, even one that occurs once. The result decides whether `buildChecked`
    // tolerates refused triangles.
    for (const std::string& row : rows)
        for (char sample : row)
            if (sample != '#' && sample != '.')
                return true;
    return false;
}

// What the accepted triangles say about the surface, independent of the mesh.
struct TriangleSoup {
    std::map<std::pair<VertexID, VertexID>, int> directed;  // half-edges in faces
    std::map<VertexID, std::set<VertexID>> neighbours;
    std::map<VertexID, int> faces;                          // faces per vertex

    // Records the three sides in the triangle's own direction: (1, 2, 3) gives 1->2, 2->3 and
    // 3->1. Neighbours are entered both ways, so that `onBoundary` finds each edge from either
    // end.
    void add(const Triangle& t)
    {
        const VertexID corners[3] = {t.a, t.b, t.c};
        for (int i = 0; i < 3; ++i) {
            VertexID p = corners[i], q = corners[(i + 1) % 3];
            ++directed[{p, q}];
            neighbours[p].insert(q);
            neighbours[q].insert(p);
            ++faces[p];
        }
    }

    // A vertex is on the boundary when one of its edges has a face on one side only.
    bool onBoundary(VertexID v) const
    {
        // `at` throws for a vertex without triangles, so callers must check `neighbours` first. An
        // edge inside the surface is recorded in both directions, once by each of its faces; a
        // missing direction marks the open side.
        for (VertexID n : neighbours.at(v))
            if (!directed.count({v, n}) || !directed.count({n, v}))
                return true;
        return false;
    }
};

// Adds the triangles in order, checking the mesh after each; a refused
// triangle must leave the mesh exactly as it was.
void buildChecked(Mesh& mesh, const std::vector<Triangle>& triangles, bool mayRefuse,
                  std::map<FaceID, Triangle>* accepted)
{
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        // Taken before the call, because a refusal is judged against the earlier state. When
        // refusals are not allowed the dump is not needed: the test on `mayRefuse` below ends the
        // build first.
        std::string before = mayRefuse ? meshDump(mesh) : std::string();
        FaceID face = 0;
        // Standard output is captured along with the result, since an accepted triangle must print
        // nothing and a refused one must print at least one line.
        auto lines = outputLines([&] { face = mesh.addTriangle(-1, t.a, t.b, t.c, nullptr); });
        // A failed ASSERT returns only from this function, so callers have to ask
        // `HasFatalFailure` before they go on using the mesh.
        ASSERT_TRUE(meshIsConsistent(mesh)) << "after triangle " << i << " (" << t.a << "," << t.b << ","
                                            << t.c << ")";
        if (face > 0) {
            EXPECT_TRUE(lines.empty());
            (*accepted)[face] = t;
            continue;
        }
        // Reached only for a refusal. Where every triangle has to fit, this stops the build and
        // shows the first message the mesh printed.
        ASSERT_TRUE(mayRefuse) << "triangle " << i << " (" << t.a << "," << t.b << "," << t.c
                               << ") refused: " << (lines.empty() ? "" : lines[0]);
        // With an automatic ID a refusal is reported as 0; -1 is not accepted here.
        EXPECT_EQ(face, 0);
        EXPECT_EQ(lines.size() >= 1, true);
        ASSERT_EQ(meshDump(mesh), before) << "refused triangle " << i << " changed the mesh";
    }
}

// The queries against the accepted triangles.
void expectQueriesMatch(Mesh& mesh, const std::map<FaceID, Triangle>& accepted)
{
    // Rebuilt from the accepted triangles alone, so the expected answers do not depend on the
    // half-edge links being tested.
    TriangleSoup soup;
    for (const auto& entry : accepted)
        soup.add(entry.second);

    std::vector<FaceID> faces;
    mesh.getAllFaces(&faces);
    // Equal sizes here, together with the membership test in the loop, match the two sets of face
    // IDs as long as the mesh lists no face twice.
    ASSERT_EQ(faces.size(), accepted.size());
    for (FaceID f : faces) {
        ASSERT_TRUE(accepted.count(f)) << "face " << f;
        const Triangle& t = accepted.at(f);
        std::vector<VertexID> corners;
        mesh.getFVertices(f, &corners);
        // Guards `corners[0]` below.
        ASSERT_EQ(corners.size(), 3u);
        // The face's own order, starting at any corner.
        std::vector<VertexID> expected = {t.a, t.b, t.c};
        // Turns the expected triple to begin with the corner the mesh reported first. For (4, 7,
        // 8) the answer 7, 8, 4 passes, while 7, 4, 8 has the wrong direction and fails. If the
        // first corner is foreign, nothing is rotated and the comparison fails as well.
        std::rotate(expected.begin(), std::find(expected.begin(), expected.end(), corners[0]), expected.end());
        EXPECT_EQ(corners, expected) << "face " << f;
    }

    std::vector<VertexID> vertices;
    mesh.getAllVertices(&vertices);
    for (VertexID v : vertices) {
        // `makeGrid` gives every sample a vertex, even one that no triangle uses. The mesh must
        // answer -1 for it, and skipping the rest keeps `at` from throwing.
        if (!soup.neighbours.count(v)) {
            EXPECT_EQ(mesh.isVOnBoundary(v), -1) << "vertex " << v << " has no triangle";
            continue;
        }
        EXPECT_EQ(mesh.isVOnBoundary(v), soup.onBoundary(v) ? 1 : 0) << "vertex " << v;
        std::vector<VertexID> ring;
        mesh.getVVertices(v, &ring);
        // The set serves two checks: a smaller size than the list reveals a repeated neighbour,
        // and comparing sets ignores where the mesh starts its turn around the vertex.
        std::set<VertexID> distinct(ring.begin(), ring.end());
        EXPECT_EQ(ring.size(), distinct.size()) << "vertex " << v << ": a neighbour twice";
        EXPECT_EQ(distinct, soup.neighbours.at(v)) << "vertex " << v;
        std::vector<void*> around;
        mesh.getVFaces(v, &around);
        // Only the number of faces is compared, not which faces they are.
        EXPECT_EQ(static_cast<int>(around.size()), soup.faces.at(v)) << "vertex " << v;
    }
}

// Named in failure messages instead of a byte dump.
void PrintTo(const GridCase& grid, std::ostream* out)
{
    *out << grid.name;
}

class GridBuild : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridBuild, InvariantsHoldAfterEveryTriangle)
{
    const GridCase& param = GetParam();
    Mesh mesh;
    // Vertices must exist before any triangle names them, so the whole grid is made first and the
    // triangles are listed from its IDs.
    VertexGrid grid = makeGrid(mesh, param.rows);
    std::vector<Triangle> triangles = gridTriangles(grid, param.skipped);
    // Without triangles the later checks would have nothing to examine and the case would pass for
    // no reason.
    ASSERT_FALSE(triangles.empty());
    std::map<FaceID, Triangle> accepted;
    // Distinct samples make a surface every triangle of which fits; shared
    // vertices may make triangles the mesh has to refuse.
    buildChecked(mesh, triangles, sharesVertices(param.rows), &accepted);
    // An ASSERT that fails inside `buildChecked` does not end this function, and the queries
    // should not run on a mesh already found broken.
    if (HasFatalFailure())
        return;
    expectQueriesMatch(mesh, accepted);
    // The marker has to be excluded before the cast, which would turn -1 into a huge unsigned
    // number.
    if (param.cycles != ANY_CYCLE_COUNT) {
        EXPECT_EQ(boundaryCycles(mesh).size(), static_cast<size_t>(param.cycles));
    }
}

// Five samples a side make 4 x 4 cells, and the seven below make 6 x 6; the skipped positions in
// the cases are cell coordinates within these ranges.
const std::vector<std::string> FULL_5X5 = {"#####", "#####", "#####", "#####", "#####"};
const std::vector<std::string> FULL_7X7 = {"#######", "#######", "#######", "#######",
                                           "#######", "#######", "#######"};

// A stated count is one cycle for each separate piece plus one for each hole. Four holes apart
// give 5, three cells joined by their sides form one hole and give 2, and a cell missing at the
// border only dents the outer cycle and leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Masks, GridBuild,
    ::testing::Values(
        GridCase{"OneCell", {"##", "##"}, {}, 1},
        GridCase{"Full5x5", FULL_5X5, {}, 1},
        GridCase{"OneTriangleCell", {"#.", "##"}, {}, 1},
        GridCase{"CellHoleInTheMiddle", FULL_5X5, {{2, 2}}, 2},
        GridCase{"CellHolesApart", FULL_7X7, {{1, 1}, {4, 1}, {1, 4}, {4, 4}}, 5},
        GridCase{"CellHolesSideBySide", FULL_7X7, {{2, 2}, {3, 2}, {3, 3}}, 2},
        GridCase{"CellHolesTouchingAtACorner", FULL_7X7, {{2, 2}, {3, 3}}, ANY_CYCLE_COUNT},
        GridCase{"CellHolesTouchingTheOtherWay", FULL_7X7, {{3, 2}, {2, 3}}, ANY_CYCLE_COUNT},
        GridCase{"CellHoleOnTheBorder", FULL_5X5, {{0, 2}, {3, 0}}, 1},
        GridCase{"VertexHole", {"#####", "#####", "##.##", "#####", "#####"}, {}, 2},
        GridCase{"TwoVertexHolesInOneRow",
                 {"#########", "#########", "##.###.##", "#########", "#########"}, {}, 3},
        GridCase{"LegsJoinBelow", {"##..##", "##..##", "##..##", "######", "######"}, {}, 1},
        GridCase{"ThreeLegsJoinBelow", {"##.##.##", "##.##.##", "########", "########"}, {}, 1},
        GridCase{"LegsJoinAroundAHole",
                 {"##..##", "##..##", "######", "######", "##..##", "######", "######"}, {}, 2},
        GridCase{"ArchOverLegs", {"######", "######", "##..##", "##..##"}, {}, 1},
        GridCase{"TwoIslands", {"###...", "###...", "......", "...###", "...###"}, {}, 2},
        GridCase{"IslandsSideBySide", {"##.##", "##.##", "##.##"}, {}, 2},
        GridCase{"StaircaseBand",
                 {"##....", "###...", ".###..", "..###.", "...###", "....##"}, {}, 1},
        GridCase{"DiagonalSingleTriangles", {"#....", "##...", ".##..", "..##.", "...##"}, {}, ANY_CYCLE_COUNT},
        GridCase{"CheckerboardCells", paint(7, 7, [](int, int) { return true; }), checkerCells(6),
                 ANY_CYCLE_COUNT},
        GridCase{"BowTiesInAColumn", {"##.", "###", ".##", "###", "##."}, {}, ANY_CYCLE_COUNT},
        GridCase{"PaintedDisc", disc(15, 6.6), {}, 1},
        GridCase{"PaintedRing", ring(15, 2.5, 6.6), {}, 2},
        GridCase{"RingWithIslandInside", paint(13, 13, [](int x, int y) {
                     // The island is the 3 x 3 block around (6, 6), whose corners lie about 1.41
                     // away. It adds one cycle to the ring's outer and inner ones, which makes 3.
                     double r = std::hypot(x - 6, y - 6);
                     return r <= 1.5 || (r >= 3.5 && r <= 6.0);
                 }), {}, 3},
        GridCase{"SamplesSharingAVertexAcrossARow", {"a###a", "#####", "#####"}, {}, ANY_CYCLE_COUNT},
        GridCase{"NeighboursSharingAVertex", {"#aa##", "#####", "##bb#", "##b##"}, {}, ANY_CYCLE_COUNT},
        GridCase{"RowsSharingVerticesLikeATube", {"abcde", "#####", "#####", "abcde"}, {}, ANY_CYCLE_COUNT},
        GridCase{"ColumnsSharingVertices", {"a##a", "b##b", "c##c", "d##d"}, {}, ANY_CYCLE_COUNT}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// Random masks, as an uneven painted area would give: missing samples, cells
// left out and (in half of them) samples seeing the same voxel.
struct RandomMask {
    // Seeds the generator, so the number in a failing test's name is enough to rebuild the same
    // mask.
    unsigned seed;
    bool shared;
};

void PrintTo(const RandomMask& mask, std::ostream* out)
{
    *out << "seed " << mask.seed << (mask.shared ? " with shared samples" : "");
}

class RandomGridBuild : public ::testing::TestWithParam<RandomMask> {};

TEST_P(RandomGridBuild, InvariantsHoldAfterEveryTriangle)
{
    const int size = 11;
    // The standard fixes the output of `mt19937`, and plain remainders are used instead of library
    // distributions, so a seed gives the same mask on every platform.
    std::mt19937 random(GetParam().seed);
    std::vector<std::string> rows(size, std::string(size, '#'));
    for (std::string& row : rows)
        for (char& sample : row) {
            // One draw settles the kind of sample: 0 to 14 leaves it out, 15 to 18 gives a letter
            // from a to d when sharing is on, and the rest keep '#'. Choosing the letter takes a
            // second number, so the sequence shifts from there on.
            unsigned draw = random() % 100;
            if (draw < 15)
                sample = '.';
            else if (GetParam().shared && draw < 19)
                sample = static_cast<char>('a' + random() % 4);
        }
    std::vector<std::pair<int, int>> skipped;
    // There is one cell fewer than samples in each direction, here 10 x 10, and about 8 in 100 are
    // left out.
    for (int y = 0; y < size - 1; ++y)
        for (int x = 0; x < size - 1; ++x)
            if (random() % 100 < 8)
                skipped.push_back({x, y});

    Mesh mesh;
    VertexGrid grid = makeGrid(mesh, rows);
    std::map<FaceID, Triangle> accepted;
    // The sharing flag doubles as the permission to refuse: masks with distinct samples must have
    // every triangle accepted.
    buildChecked(mesh, gridTriangles(grid, skipped), GetParam().shared, &accepted);
    if (HasFatalFailure())
        return;
    expectQueriesMatch(mesh, accepted);
}

std::vector<RandomMask> randomMasks()
{
    std::vector<RandomMask> masks;
    // Even seeds share samples and odd ones do not, giving 20 masks of each kind.
    for (unsigned seed = 1; seed <= 40; ++seed)
        masks.push_back({seed, seed % 2 == 0});
    return masks;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomGridBuild, ::testing::ValuesIn(randomMasks()),
                         [](const ::testing::TestParamInfo<RandomMask>& info) {
                             // Gives names such as "DistinctSeed1" and "SharedSeed2", unique
                             // because each seed occurs once.
                             return std::string(info.param.shared ? "Shared" : "Distinct") + "Seed" +
                                    std::to_string(info.param.seed);
                         });

// An n x n grid with one inner cell left out has one outer cycle and a hole of
// four vertices; the cell's two triangles close it, and with automatic IDs the
// second one becomes the hole loop itself.
struct MissingCell {
    // Samples a side, so the grid has n - 1 cells a side.
    int n;
    // The cell's upper left sample. Both values must lie between 1 and n - 3: otherwise a corner
    // of the cell is on the border and the gap is not a separate hole.
    int x, y;
};

void PrintTo(const MissingCell& cell, std::ostream* out)
{
    *out << cell.n << " x " << cell.n << " grid without cell (" << cell.x << ", " << cell.y << ")";
}

class GridMissingCell : public ::testing::TestWithParam<MissingCell> {};

TEST_P(GridMissingCell, LastTriangleBecomesTheHole)
{
    const MissingCell& param = GetParam();
    Mesh mesh;
    VertexGrid grid = makeGrid(mesh, std::vector<std::string>(static_cast<size_t>(param.n),
                                                               std::string(static_cast<size_t>(param.n), '#')));
    std::map<FaceID, Triangle> accepted;
    buildChecked(mesh, gridTriangles(grid, {{param.x, param.y}}), false, &accepted);
    if (HasFatalFailure())
        return;

    auto cycles = boundaryCycles(mesh);
    // Must hold before `cycles[1]` is read below.
    ASSERT_EQ(cycles.size(), 2u);
    // The outer cycle comes first and passes each border sample once: 16 of them for n = 5.
    EXPECT_EQ(cycles[0].size(), static_cast<size_t>(4 * (param.n - 1)));
    VertexID A = grid.at(param.x, param.y), B = grid.at(param.x + 1, param.y);
    VertexID C = grid.at(param.x, param.y + 1), D = grid.at(param.x + 1, param.y + 1);
    // Four entries and four distinct IDs together show that the hole passes each corner of the
    // cell exactly once, whatever vertex it starts from.
    std::set<VertexID> hole(cycles[1].begin(), cycles[1].end());
    EXPECT_EQ(cycles[1].size(), 4u);
    EXPECT_EQ(hole, (std::set<VertexID>{A, B, C, D}));
    // Looked up before the hole is filled, because afterwards no loop other than the outer one is
    // a cycle. With two cycles in total, the loop below finds just one match.
    LoopID holeID = 0;
    for (const auto& entry : MeshInspector::loops(mesh))
        if (entry.second->type == Mesh::CYCLE && entry.second != MeshInspector::outerLoop(mesh))
            holeID = entry.first;
    for (VertexID v : {A, B, C, D})
        EXPECT_EQ(mesh.isVOnBoundary(v), 1);

    // Fills half of the cell and leaves an opening with the three sides A-D, D-B and B-A. The hole
    // loop is still in use, so this face needs another ID.
    FaceID first = mesh.addTriangle(-1, A, C, D, nullptr);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, holeID);
    ASSERT_TRUE(meshIsConsistent(mesh));
    // The opening now has exactly the three sides of this triangle, so the hole loop turns into
    // the face and its ID is returned.
    EXPECT_EQ(mesh.addTriangle(-1, A, D, B, nullptr), holeID);
    ASSERT_TRUE(meshIsConsistent(mesh));
    EXPECT_EQ(boundaryCycles(mesh).size(), 1u);
    for (VertexID v : {A, B, C, D})
        EXPECT_EQ(mesh.isVOnBoundary(v), 0);
}

// A 4 x 4 grid is the smallest with an inner cell, and (1, 1) is its only one.
INSTANTIATE_TEST_SUITE_P(Cells, GridMissingCell,
                         ::testing::Values(MissingCell{4, 1, 1}, MissingCell{5, 1, 1}, MissingCell{5, 2, 2},
                                           MissingCell{5, 1, 2}, MissingCell{6, 2, 3}, MissingCell{7, 4, 4}),
                         [](const ::testing::TestParamInfo<MissingCell>& info) {
                             // The case {5, 1, 2} is named "Grid5Cell1x2".
                             return "Grid" + std::to_string(info.param.n) + "Cell" + std::to_string(info.param.x) +
                                    "x" + std::to_string(info.param.y);
                         });

}  // namespace
