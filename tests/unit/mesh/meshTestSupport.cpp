/*
 * Reads a mesh's half-edge records for tests: it judges whether their links agree, turns them into
 * vertex lists or text, and lays out vertex grids with the triangles to build on them. The
 * checker, the boundary walk and the dump reach the records through the inspector, whose tables
 * are copies but whose pointers still refer to the mesh's own records. The checker works in
 * stages, each proving the pointers that the next one follows. The boundary walk and the dump
 * check far less, so they need a mesh with intact links. Making a grid adds vertices to the mesh;
 * listing its triangles reads only the grid.
 */
#include "meshTestSupport.h"

#include <map>
#include <set>
#include <sstream>

typedef Mesh::HalfEdge HalfEdge;
typedef Mesh::Loop Loop;
typedef Mesh::Vertex Vertex;

std::vector<std::pair<VertexID, const Mesh::Vertex*>> MeshInspector::vertices(const Mesh& mesh)
{
    return {mesh.vertices.begin(), mesh.vertices.end()};
}

std::vector<std::pair<EdgeID, const Mesh::Edge*>> MeshInspector::edges(const Mesh& mesh)
{
    return {mesh.edges.begin(), mesh.edges.end()};
}

std::vector<std::pair<LoopID, const Mesh::Loop*>> MeshInspector::loops(const Mesh& mesh)
{
    return {mesh.loops.begin(), mesh.loops.end()};
}

const Mesh::Loop* MeshInspector::outerLoop(const Mesh& mesh)
{
    return mesh._outer_loop;
}

int MeshInspector::cycleCount(const Mesh& mesh)
{
    return mesh._nCycles;
}

namespace {

// Keys must match the records' IDs, ascend, and never be 0 or -1.
template <typename Records>
std::string checkKeys(const Records& records, const char* table)
{
    // Problems from the whole table are gathered here rather than stopping at the first, so an
    // empty string is the sign that the table passed.
    std::ostringstream why;
    long previous = static_cast<long>(INT32_MIN) - 1;
    for (const auto& entry : records) {
        // The null test comes first because the other branch reads the record. The two key tests
        // below stand apart from this chain, so one entry can add several messages.
        if (!entry.second)
            why << table << " " << entry.first << " has no record; ";
        else if (entry.second->ID != entry.first)
            why << table << " key " << entry.first << " holds ID " << entry.second->ID << "; ";
        if (entry.first == 0 || entry.first == -1)
            why << table << " uses ID " << entry.first << "; ";
        if (entry.first <= previous)
            why << table << " order does not follow the IDs; ";
        previous = entry.first;
    }
    return why.str();
}

// Names a half-edge by its end vertices, such as "3->7". It follows `mate` and both origins
// unchecked, so the caller must have verified those first.
std::string halfName(const HalfEdge* h)
{
    std::ostringstream name;
    name << h->origin->ID << "->" << h->mate->origin->ID;
    return name.str();
}

}  // namespace

::testing::AssertionResult meshIsConsistent(const Mesh& mesh)
{
    auto vertexRecords = MeshInspector::vertices(mesh);
    auto edgeRecords = MeshInspector::edges(mesh);
    auto loopRecords = MeshInspector::loops(mesh);

    // Null records are ruled out here, which is why the later loops dereference the table entries
    // without testing them.
    std::string keys = checkKeys(vertexRecords, "vertex") + checkKeys(edgeRecords, "edge") +
                       checkKeys(loopRecords, "loop");
    if (!keys.empty())
        return ::testing::AssertionFailure() << keys;

    // Membership is tested by address, so a stale or foreign pointer can be recognised without
    // being dereferenced.
    std::set<const Vertex*> liveVertices;
    for (const auto& v : vertexRecords)
        liveVertices.insert(v.second);
    std::set<const Loop*> liveLoops;
    for (const auto& l : loopRecords) {
        liveLoops.insert(l.second);
        if (l.second->type != Mesh::FACE && l.second->type != Mesh::CYCLE)
            return ::testing::AssertionFailure() << "loop " << l.first << " has type " << l.second->type;
    }

    const Loop* outer = MeshInspector::outerLoop(mesh);
    if (!outer || !liveLoops.count(outer))
        return ::testing::AssertionFailure() << "the outer loop is not in the loop table";
    if (outer->type != Mesh::CYCLE)
        return ::testing::AssertionFailure() << "the outer loop is not a cycle";

    // Edges own two half-edges that are mates of each other.
    std::vector<const HalfEdge*> halves;
    for (const auto& e : edgeRecords) {
        const HalfEdge* h1 = e.second->half;
        // The order of the tests matters: each one makes the next dereference possible. A
        // half-edge that is its own mate needs its own test, since it would satisfy `mate->mate ==
        // h1`.
        if (!h1 || !h1->mate || h1->mate == h1 || h1->mate->mate != h1)
            return ::testing::AssertionFailure() << "edge " << e.first << " lacks a pair of mates";
        // Both halves must point back to the record that lists them; otherwise one half-edge could
        // be reached from two edges.
        if (h1->edge != e.second || h1->mate->edge != e.second)
            return ::testing::AssertionFailure() << "edge " << e.first << ": half-edges name another edge";
        halves.push_back(h1);
        halves.push_back(h1->mate);
    }
    // Two entries per edge were collected above. As half-edges have no table of their own, this
    // set is what decides whether a link stays inside the mesh.
    std::set<const HalfEdge*> liveHalves(halves.begin(), halves.end());

    // Links of every half-edge, checked for membership before they are followed.
    std::set<std::pair<VertexID, VertexID>> directed;
    std::map<const Loop*, size_t> perLoop;
    std::map<const Vertex*, size_t> leaving;
    for (const HalfEdge* h : halves) {
        // Must precede `halfName`, which reads the IDs of both these vertices.
        if (!liveVertices.count(h->origin) || !liveVertices.count(h->mate->origin))
            return ::testing::AssertionFailure() << "a half-edge leaves a vertex not in the table";
        std::string name = halfName(h);
        // Checked before the next test reads `next->previous` and `previous->next`.
        if (!liveHalves.count(h->next) || !liveHalves.count(h->previous))
            return ::testing::AssertionFailure() << name << ": next or previous is not a half-edge of the mesh";
        if (!liveLoops.count(h->left))
            return ::testing::AssertionFailure() << name << ": left loop is not in the loop table";
        if (h->next->previous != h || h->previous->next != h)
            return ::testing::AssertionFailure() << name << ": next and previous disagree";
        // A half-edge ends where its mate begins, so for 3->7 the next one has to leave vertex 7.
        if (h->next->origin != h->mate->origin)
            return ::testing::AssertionFailure() << name << ": next does not start where it ends";
        if (h->origin == h->mate->origin)
            return ::testing::AssertionFailure() << name << ": edge from a vertex to itself";
        if (h->next->left != h->left)
            return ::testing::AssertionFailure() << name << ": next lies in another loop";
        // `insert` reports false when the pair is already there. An edge may give 1->2 and 2->1
        // once each, so a second 1->2 means two edges join the same vertices.
        if (!directed.insert({h->origin->ID, h->mate->origin->ID}).second)
            return ::testing::AssertionFailure() << name << ": two half-edges join the same directed pair";
        // An edge with a cycle on both sides would dangle without any triangle, so at least one of
        // its sides has to be a face.
        if (h->left->type == Mesh::CYCLE && h->mate->left->type != Mesh::FACE)
            return ::testing::AssertionFailure() << name << ": boundary half-edge without a face beside it";
        // These tallies come from the edge table alone; the walks below must arrive at the same
        // numbers by following links.
        ++perLoop[h->left];
        ++leaving[h->origin];
    }

    // Each loop is one closed walk from its `half` holding all its half-edges.
    for (const auto& entry : loopRecords) {
        const Loop* loop = entry.second;
        size_t count = perLoop.count(loop) ? perLoop[loop] : 0;
        // Only the outer loop may own nothing, as happens once the surface is closed, and then its
        // `half` must be null.
        if (count == 0) {
            if (loop->type == Mesh::FACE)
                return ::testing::AssertionFailure() << "face " << entry.first << " has no half-edges";
            if (loop != outer)
                return ::testing::AssertionFailure() << "cycle " << entry.first << " has no half-edges";
            if (loop->half)
                return ::testing::AssertionFailure() << "empty outer loop keeps a half-edge";
            continue;
        }
        if (!loop->half || !liveHalves.count(loop->half) || loop->half->left != loop)
            return ::testing::AssertionFailure() << "loop " << entry.first << ": half is not one of its half-edges";
        size_t length = 0;
        const HalfEdge* h = loop->half;
        // The step limit ends the walk even if the links never lead back to the start; the length
        // is then larger than any possible count and fails below.
        do {
            ++length;
            h = h->next;
        } while (h != loop->half && length <= halves.size());
        // A shorter walk means the loop's half-edges form several separate rings: with 8 owned and
        // 4 walked, the other 4 are out of reach from `half`.
        if (length != count)
            return ::testing::AssertionFailure() << "loop " << entry.first << " walks " << length
                                                 << " half-edges but owns " << count;
        if (loop->type == Mesh::FACE && count != 3)
            return ::testing::AssertionFailure() << "face " << entry.first << " has " << count << " sides";
    }

    // The rotation around each vertex reaches every half-edge leaving it.
    for (const auto& entry : vertexRecords) {
        const Vertex* v = entry.second;
        size_t count = leaving.count(v) ? leaving[v] : 0;
        // A vertex without edges is valid, provided that no half-edge leaves it.
        if (!v->half) {
            if (count)
                return ::testing::AssertionFailure() << "vertex " << entry.first << " has edges but no half";
            continue;
        }
        if (!liveHalves.count(v->half) || v->half->origin != v)
            return ::testing::AssertionFailure() << "vertex " << entry.first << ": half does not leave it";
        size_t length = 0;
        const HalfEdge* h = v->half;
        // The mate of a half-edge leaving v runs into v, so the mate's `next` leaves v again;
        // repeating this turns around the vertex. The limit stops a rotation that never returns to
        // its start.
        do {
            if (h->origin != v)
                return ::testing::AssertionFailure() << "vertex " << entry.first << ": rotation strays";
            ++length;
            h = h->mate->next;
        } while (h != v->half && length <= count);
        // Two triangles (1,2,3) and (1,4,5) give vertex 1 four leaving half-edges. If the two fans
        // were not linked to each other, the rotation would return after 2 and be caught here.
        if (length != count)
            return ::testing::AssertionFailure() << "vertex " << entry.first << ": rotation reaches "
                                                 << length << " of " << count << " half-edges";
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::vector<VertexID>> boundaryCycles(const Mesh& mesh)
{
    std::vector<std::vector<VertexID>> cycles;
    const Loop* outer = MeshInspector::outerLoop(mesh);
    // Needs a loop with a non-null `half` whose `next` links lead back to it, as there is no step
    // limit. A vertex that the cycle passes twice is listed twice.
    auto walk = [](const Loop* loop) {
        std::vector<VertexID> ids;
        const HalfEdge* h = loop->half;
        do {
            ids.push_back(h->origin->ID);
            h = h->next;
        } while (h != loop->half);
        return ids;
    };
    // An empty outer loop adds no entry, so a closed surface yields an empty list, and the first
    // entry is the outer cycle only while that loop has half-edges.
    if (outer->half)
        cycles.push_back(walk(outer));
    for (const auto& entry : MeshInspector::loops(mesh))
        if (entry.second != outer && entry.second->type == Mesh::CYCLE && entry.second->half)
            cycles.push_back(walk(entry.second));
    return cycles;
}

std::string meshDump(const Mesh& mesh)
{
    std::ostringstream out;
    // Names a half-edge by its edge ID, with "+" for the half stored in the edge and "-" for its
    // mate, so swapping the two shows up in the text. A null pointer gives "-" alone.
    auto name = [](const HalfEdge* h) {
        if (!h)
            return std::string("-");
        std::ostringstream s;
        s << "e" << h->edge->ID << (h == h->edge->half ? "+" : "-");
        return s.str();
    };
    // The cycle number printed is the mesh's stored counter, not a fresh count, so a change to the
    // counter alone also alters the dump.
    out << "outer " << MeshInspector::outerLoop(mesh)->ID << " cycles " << MeshInspector::cycleCount(mesh)
        << "\n";
    for (const auto& v : MeshInspector::vertices(mesh))
        out << "v" << v.first << " geom " << v.second->GeomPtr << " half " << name(v.second->half) << "\n";
    for (const auto& e : MeshInspector::edges(mesh)) {
        out << "e" << e.first << " geom " << e.second->GeomPtr << ":";
        for (const HalfEdge* h : {e.second->half, e.second->half->mate})
            out << " [" << name(h) << " from v" << h->origin->ID << " next " << name(h->next) << " previous "
                << name(h->previous) << " left " << h->left->ID << "]";
        out << "\n";
    }
    for (const auto& l : MeshInspector::loops(mesh))
        out << "l" << l.first << " type " << l.second->type << " geom " << l.second->GeomPtr << " half "
            << name(l.second->half) << "\n";
    return out.str();
}

VertexID VertexGrid::at(int x, int y) const
{
    // Answering 0 beyond the edges lets `gridTriangles` ask for x + 1 and y + 1 in the last column
    // and row without a bounds test of its own.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Rows lie one after the other: with width 5, sample (2, 1) is at index 7.
    return ids[static_cast<size_t>(y * width + x)];
}

VertexGrid makeGrid(Mesh& mesh, const std::vector<std::string>& rows)
{
    VertexGrid grid;
    grid.height = static_cast<int>(rows.size());
    // The first row sets the width for all. Rows must have equal length, because every character
    // appends one ID and `at` computes its index from this width.
    grid.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    std::map<char, VertexID> shared;
    for (const std::string& row : rows)
        for (char sample : row) {
            VertexID id = 0;
            if (sample == '#') {
                id = mesh.addVertex(-1, nullptr);
            } else if (sample != '.') {
                // The first sight of a letter creates its vertex and later ones reuse it. The rows
                // "#." and "##" on an empty mesh give the IDs 1, 0, 2, 3.
                if (!shared.count(sample))
                    shared[sample] = mesh.addVertex(-1, nullptr);
                id = shared[sample];
            }
            grid.ids.push_back(id);
        }
    return grid;
}

std::vector<Triangle> gridTriangles(const VertexGrid& grid, const std::vector<std::pair<int, int>>& skipped)
{
    std::set<std::pair<int, int>> skip(skipped.begin(), skipped.end());
    std::vector<Triangle> triangles;
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x) {
            if (skip.count({x, y}))
                continue;
            VertexID A = grid.at(x, y), B = grid.at(x + 1, y);
            VertexID C = grid.at(x, y + 1), D = grid.at(x + 1, y + 1);
            // A cell missing B still gives this triangle, and one missing C still gives the other.
            // Both have the diagonal A-D but run it in opposite directions, D->A here and A->D
            // below, as two neighbouring faces must.
            if (A && C && D)
                triangles.push_back({A, C, D});
            if (A && B && D)
                triangles.push_back({A, D, B});
        }
    return triangles;
}
