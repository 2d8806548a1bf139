#include "mesh.h"

#include <algorithm>
#include <climits>
#include <iostream>

namespace {

// Every failure of the mesh is reported as one line on standard output.
template <typename... Parts>
void report(const Parts&... parts)
{
    (std::cout << ... << parts) << std::endl;
}

// The mesh's own IDs count up from 1 and wrap back to 1 after the largest
// value; IDs in use (explicit ones included) are skipped, so an ID chosen here
// is unique among the live records of its table and never 0 or -1.
template <typename Table>
int32_t chooseID(const Table& table, int32_t& next)
{
    for (;;) {
        int32_t id = next;
        next = (next == INT32_MAX) ? 1 : next + 1;
        if (table.find(id) == table.end())
            return id;
    }
}

// A half-edge of an edge made by the current addTriangle still forms a
// two-element loop with its mate.
bool isUnlinked(const Mesh::HalfEdge* h)
{
    return h->next == h->mate;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and building
// ---------------------------------------------------------------------------

Mesh::Mesh()
    : _nCycles(1), _outer_loop(nullptr), nextVertexID(1), nextEdgeID(1), nextLoopID(1),
      loopGeomRelease(nullptr)
{
    _outer_loop = enterLoop(-1, CYCLE, nullptr, nullptr);
    vIterator = vertices.end();
    eIterator = edges.end();
    lIterator = loops.end();
}

Mesh::~Mesh()
{
    releaseAll();
    delete _outer_loop;
}

void Mesh::removeMesh()
{
    releaseAll();
    _outer_loop->half = nullptr;
    loops[_outer_loop->ID] = _outer_loop;
    _nCycles = 1;
    nextVertexID = 1;
    nextEdgeID = 1;
    nextLoopID = 1;
    vIterator = vertices.end();
    eIterator = edges.end();
    lIterator = loops.end();
}

// Frees every record but the outer loop and empties the tables. The edge owns
// its two half-edges.
void Mesh::releaseAll()
{
    for (eIterator = edges.begin(); eIterator != edges.end(); ++eIterator) {
        delete eIterator->second->half->mate;
        delete eIterator->second->half;
        delete eIterator->second;
    }
    edges.clear();
    for (vIterator = vertices.begin(); vIterator != vertices.end(); ++vIterator)
        delete vIterator->second;
    vertices.clear();
    for (lIterator = loops.begin(); lIterator != loops.end(); ++lIterator)
        if (lIterator->second != _outer_loop)
            delete lIterator->second;
    loops.clear();
}

VertexID Mesh::addVertex(VertexID ID, void* ptr)
{
    if (ID == 0)
        return -1;
    if (ID == -1)
        ID = chooseID(vertices, nextVertexID);
    else if (vertices.count(ID))
        return -1;
    vIterator = vertices.emplace(ID, new Vertex{ID, ptr, nullptr}).first;
    return ID;
}

FaceID Mesh::addTriangle(LoopID ID, VertexID a, VertexID b, VertexID c, void* ptr)
{
    // An explicit ID must be free; 0 is never one.
    if (ID != -1 && (ID == 0 || findLoop(ID)))
        return -1;
    if (a == b || b == c || c == a) {
        report("Triangle (", a, ",", b, ",", c, ") repeats a vertex.");
        return 0;
    }

    // The cycle the triangle's free half-edges join.
    Loop* outer = getOuterLoop(a, b, c);
    if (!outer)
        outer = _outer_loop;

    // The three half-edges; all are tried so that every problem is reported.
    // A refused triangle takes back the edges it made: nothing links to them.
    HalfEdge* ab = addHalfEdge(a, b, outer);
    HalfEdge* bc = addHalfEdge(b, c, outer);
    HalfEdge* ca = addHalfEdge(c, a, outer);
    auto refuse = [&]() {
        for (HalfEdge* h : {ab, bc, ca})
            if (h && isUnlinked(h))
                discardEdge(h);
        return 0;
    };
    if (!ab || !bc || !ca)
        return refuse();

    // Corner half-edges: where the triangle's corners go into the boundary.
    Vertex* va = ab->origin;
    Vertex* vb = bc->origin;
    Vertex* vc = ca->origin;
    HalfEdge* cornerA = cornerHalfEdge(va, ca, ab, outer);
    if (!cornerA)
        return refuse();
    HalfEdge* cornerB = cornerHalfEdge(vb, ab, bc, outer);
    if (!cornerB)
        return refuse();
    HalfEdge* cornerC = cornerHalfEdge(vc, bc, ca, outer);
    if (!cornerC)
        return refuse();

    // A triangle whose three edges already form a cycle on their own fills it.
    bool fillsCycle = ab->next == bc && bc->next == ca && ca->next == ab;
    if (fillsCycle && ab->left != _outer_loop) {
        Loop* hole = ab->left;
        Loop* face = hole;
        releaseGeom(hole);
        if (ID != -1) {
            remove_loop(hole);
            face = enterLoop(ID, FACE, ptr, ab);
        }
        face->type = FACE;
        face->GeomPtr = ptr;
        ab->left = bc->left = ca->left = face;
        return face->ID;
    }

    // Where the triangle touches the boundary as it is now: once along the
    // boundary edges it takes over (they lie on one cycle), and once more at
    // each existing corner that it reaches with two new edges.
    HalfEdge* const sides[3] = {ab, bc, ca};
    HalfEdge* const corners[3] = {cornerA, cornerB, cornerC};
    int places = 0;
    Loop* touched = nullptr;
    HalfEdge* freeSides[3];
    int freeCount = 0;
    for (HalfEdge* side : sides) {
        if (!isUnlinked(side)) {
            places = 1;
            touched = side->left;
        } else {
            freeSides[freeCount++] = side->mate;
        }
    }
    for (int i = 0; i < 3; ++i) {
        HalfEdge* leaving = sides[i];
        HalfEdge* arriving = sides[(i + 2) % 3];
        if (leaving->origin->half && isUnlinked(leaving) && isUnlinked(arriving)) {
            ++places;
            touched = corners[i]->left;
        }
    }

    // General case: a new face, linked into the boundary at each corner.
    if (!va->half)
        va->half = ab;
    if (!vb->half)
        vb->half = bc;
    if (!vc->half)
        vc->half = ca;
    Loop* face = enterLoop(ID, FACE, ptr, ab);
    spliceCorner(ab, ca, cornerA);
    spliceCorner(bc, ab, cornerB);
    spliceCorner(ca, bc, cornerC);
    ab->next = bc;
    bc->next = ca;
    ca->next = ab;
    bc->previous = ab;
    ca->previous = bc;
    ab->previous = ca;
    ab->left = bc->left = ca->left = face;

    // The triangle closed the last opening of `outer` (it was the outer loop,
    // since any other three-edge cycle is filled above): the cycle is left empty.
    HalfEdge* mab = ab->mate;
    HalfEdge* mbc = bc->mate;
    HalfEdge* mca = ca->mate;
    bool matesClosed = mab->previous == mbc && mbc->previous == mca && mca->previous == mab;
    if (fillsCycle || (matesClosed && mab->left->type == FACE && mab->left == mbc->left &&
                       mbc->left == mca->left)) {
        outer->half = nullptr;
        remove_loop(outer);
        return face->ID;
    }
    if (matesClosed) {
        // A new island: its three free half-edges make a cycle of their own.
        if (outer->half) {
            SetLoop(mab, enterLoop(-1, CYCLE, nullptr, mab));
            ++_nCycles;
        } else {
            outer->half = mab;
        }
        return face->ID;
    }

    if (places == 1) {
        // Touching one place only, the triangle just reroutes that cycle.
        for (int i = 0; i < freeCount; ++i)
            freeSides[i]->left = touched;
        touched->half = freeSides[0];
    } else {
        updateCycles(freeSides, freeCount, outer);
    }
    return face->ID;
}

// ---------------------------------------------------------------------------
// Geometry pointers
// ---------------------------------------------------------------------------

int Mesh::setVGeomPtr(VertexID ID, void* ptr)
{
    Vertex* v = findVertex(ID);
    if (!v) {
        report("Vertex ", ID, " does not exist.");
        return 0;
    }
    v->GeomPtr = ptr;
    return 1;
}

void* Mesh::getVGeomPtr(VertexID ID)
{
    Vertex* v = findVertex(ID);
    if (!v) {
        report("Vertex ", ID, " does not exist.");
        return nullptr;
    }
    return v->GeomPtr;
}

int Mesh::setFGeomPtr(LoopID ID, void* ptr)
{
    Loop* loop = findLoop(ID);
    if (!loop) {
        report("Loop ", ID, " does not exist.");
        return 0;
    }
    loop->GeomPtr = ptr;
    return 1;
}

void* Mesh::getFGeomPtr(LoopID ID)
{
    Loop* loop = findLoop(ID);
    if (!loop) {
        report("Loop ", ID, " does not exist.");
        return nullptr;
    }
    return loop->GeomPtr;
}

void Mesh::setLoopGeomRelease(GeomRelease release)
{
    loopGeomRelease = release;
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

signed char Mesh::isVOnBoundary(VertexID v)
{
    Vertex* vertex = findVertex(v);
    if (!vertex || !vertex->half)
        return -1;
    HalfEdge* h = vertex->half;
    do {
        if (h->left->type == CYCLE)
            return 1;
        h = h->mate->next;
    } while (h && h != vertex->half);
    return 0;
}

void Mesh::getVVertices(VertexID v, std::vector<VertexID>* list)
{
    Vertex* vertex = findVertex(v);
    if (!list || !vertex || !vertex->half)
        return;
    HalfEdge* h = vertex->half;
    do {
        list->push_back(h->mate->origin->ID);
        h = h->mate->next;
    } while (h && h != vertex->half);
}

void Mesh::getVVertices(VertexID v, std::vector<void*>* list)
{
    Vertex* vertex = findVertex(v);
    if (!list || !vertex || !vertex->half)
        return;
    HalfEdge* h = vertex->half;
    do {
        list->push_back(h->mate->origin->GeomPtr);
        h = h->mate->next;
    } while (h && h != vertex->half);
}

void Mesh::getVFaces(VertexID v, std::vector<void*>* list)
{
    Vertex* vertex = findVertex(v);
    if (!list || !vertex || !vertex->half)
        return;
    HalfEdge* h = vertex->half;
    do {
        if (h->mate->left->type == FACE)
            list->push_back(h->mate->left->GeomPtr);
        h = h->mate->next;
    } while (h && h != vertex->half);
}

void Mesh::getFVertices(FaceID f, std::vector<VertexID>* list)
{
    Loop* face = findLoop(f);
    if (!list || !face)
        return;
    if (face->type != FACE) {
        report(f, " is not a face.");
        return;
    }
    HalfEdge* h = face->half;
    for (int corner = 0; corner < 3; ++corner, h = h->next)
        list->push_back(h->origin->ID);
}

void Mesh::getFVertices(FaceID f, std::vector<void*>* list)
{
    Loop* face = findLoop(f);
    if (!list || !face)
        return;
    if (face->type != FACE) {
        report(f, " is not a face.");
        return;
    }
    HalfEdge* h = face->half;
    for (int corner = 0; corner < 3; ++corner, h = h->next)
        list->push_back(h->origin->GeomPtr);
}

void Mesh::getAllVertices(std::vector<VertexID>* list)
{
    if (!list)
        return;
    for (vIterator = vertices.begin(); vIterator != vertices.end(); ++vIterator)
        list->push_back(vIterator->first);
}

void Mesh::getAllFaces(std::vector<FaceID>* list)
{
    if (!list)
        return;
    for (lIterator = loops.begin(); lIterator != loops.end(); ++lIterator)
        if (lIterator->second->type == FACE)
            list->push_back(lIterator->first);
}

// ---------------------------------------------------------------------------
// Helpers of addTriangle
// ---------------------------------------------------------------------------

Mesh::HalfEdge* Mesh::getHalfEdge(VertexID a, VertexID b)
{
    Vertex* va = findVertex(a);
    if (!va || !va->half)
        return nullptr;
    HalfEdge* h = va->half;
    do {
        if (h->mate->origin->ID == b)
            return h;
        h = h->mate->next;
    } while (h && h != va->half);
    return nullptr;
}

Mesh::HalfEdge* Mesh::addHalfEdge(VertexID a, VertexID b, Loop* outer)
{
    HalfEdge* h = getHalfEdge(a, b);
    if (h && h->left->type == FACE) {
        report("Halfedge (", a, ",", b, ") is already occupied.");
        return nullptr;
    }
    if (h)
        return h;
    Vertex* va = findVertex(a);
    if (!va) {
        report("Add vertex ", a, " before.");
        return nullptr;
    }
    Vertex* vb = findVertex(b);
    if (!vb) {
        report("Add vertex ", b, " before.");
        return nullptr;
    }
    EdgeID id = chooseID(edges, nextEdgeID);
    Edge* edge = new Edge{id, nullptr, nullptr};
    HalfEdge* h1 = new HalfEdge{nullptr, nullptr, nullptr, va, outer, edge};
    HalfEdge* h2 = new HalfEdge{h1, h1, h1, vb, outer, edge};
    h1->next = h1->previous = h1->mate = h2;
    edge->half = h1;
    eIterator = edges.emplace(id, edge).first;
    return h1;
}

Mesh::Loop* Mesh::getOuterLoop(VertexID a, VertexID b, VertexID c)
{
    // A boundary half-edge the triangle takes over names the cycle at once.
    const VertexID pairs[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto& pair : pairs) {
        HalfEdge* h = getHalfEdge(pair[0], pair[1]);
        if (h && h->left->type == CYCLE)
            return h->left;
    }

    // Otherwise the cycles around each corner, preferring one shared by all three.
    std::vector<Loop*> around[3];
    const VertexID corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        Vertex* v = findVertex(corners[i]);
        if (!v || !v->half)
            continue;
        for (HalfEdge* h = v->half->mate->next; h && h != v->half; h = h->mate->next) {
            if (h->mate->left->type == CYCLE)
                around[i].push_back(h->mate->left);
            if (h->left->type == CYCLE)
                around[i].push_back(h->left);
        }
    }
    Loop* answer = nullptr;  // the first cycle of a's list, else of b's, else of c's
    for (int i = 2; i >= 0; --i)
        if (!around[i].empty())
            answer = around[i].front();
    auto holds = [](const std::vector<Loop*>& list, Loop* loop) {
        return std::find(list.begin(), list.end(), loop) != list.end();
    };
    for (Loop* loop : around[0])
        if (holds(around[1], loop) && holds(around[2], loop))
            answer = loop;
    return answer;
}

Mesh::HalfEdge* Mesh::getOuterHalfEdge(Vertex* v, HalfEdge* av, HalfEdge* vb, Loop* outer)
{
    HalfEdge* outerCandidate = nullptr;
    HalfEdge* boundaryCandidate = nullptr;
    int outerCount = 0;
    int boundaryCount = 0;
    HalfEdge* h = v->half;
    do {
        if (h->mate == av)
            return av;
        if (h == vb)
            return vb;
        if (h->left == outer) {
            outerCandidate = h;
            ++outerCount;
        } else if (h->left->type == CYCLE && h->previous->left->type == CYCLE) {
            boundaryCandidate = h;
            ++boundaryCount;
        }
        h = h->previous->mate;
    } while (h && h != v->half);

    if (outerCount == 1)
        return outerCandidate;
    if (boundaryCount == 1)
        return boundaryCandidate;
    if (outerCount == 0 && boundaryCount == 0)
        report(v->ID, " is not a 2D-manifold vertex.");
    else
        report("It is not allowed articulated vertex ", v->ID, ".");
    return nullptr;
}

Mesh::HalfEdge* Mesh::cornerHalfEdge(Vertex* v, HalfEdge* arriving, HalfEdge* leaving,
                                     Loop* outer)
{
    if (leaving->previous == arriving)
        return leaving;
    // Both edges are boundary edges already but not consecutive at v: the
    // triangle would join two separate fans of v across others and leave those
    // unreachable from v.
    if (!isUnlinked(leaving) && !isUnlinked(arriving)) {
        report("It is not allowed articulated vertex ", v->ID, ".");
        return nullptr;
    }
    if (v->half)
        return getOuterHalfEdge(v, arriving, leaving, outer);
    return arriving->mate;
}

// X leaves the corner vertex, Z arrives there. An edge made by this call still
// forms its two-element loop (X.previous or Z.next is its own mate).
void Mesh::spliceCorner(HalfEdge* X, HalfEdge* Z, HalfEdge* corner)
{
    bool xNew = X->previous == X->mate;
    bool zNew = Z->next == Z->mate;
    if (xNew && zNew) {
        X->mate->next = corner;
        corner->previous->next = Z->mate;
        Z->mate->previous = corner->previous;
        corner->previous = X->mate;
    } else if (xNew) {
        X->mate->next = Z->next;
        Z->next->previous = X->mate;
    } else if (zNew) {
        X->previous->next = Z->mate;
        Z->mate->previous = X->previous;
    }
}

// Touching the boundary at several places, the triangle may have cut cycles
// in two, joined several into one, or both. The cycles after it are the loops
// through its free half-edges; the cycles they pass were there before and
// still carry their own loops, so each new cycle keeps one of those (`outer`
// first, then in the order met), takes a new loop when all of its are kept by
// others, and the loops kept by none are merged away.
void Mesh::updateCycles(HalfEdge* const* freeSides, int freeCount, Loop* outer)
{
    struct Walk {
        HalfEdge* start;
        std::vector<Loop*> cycles;  // loops met on it, free half-edges aside
        Loop* survivor;
    };
    std::vector<Walk> walks;
    bool walked[3] = {false, false, false};
    for (int i = 0; i < freeCount; ++i) {
        if (walked[i])
            continue;
        Walk walk{freeSides[i], {}, nullptr};
        HalfEdge* h = freeSides[i];
        do {
            bool isFree = false;
            for (int j = 0; j < freeCount; ++j)
                if (h == freeSides[j])
                    walked[j] = isFree = true;
            if (!isFree && std::find(walk.cycles.begin(), walk.cycles.end(), h->left) == walk.cycles.end())
                walk.cycles.push_back(h->left);
            h = h->next;
        } while (h != freeSides[i]);
        walks.push_back(walk);
    }

    std::vector<Loop*> kept;
    auto isKept = [&kept](Loop* loop) { return std::find(kept.begin(), kept.end(), loop) != kept.end(); };
    for (Walk& walk : walks) {
        if (std::find(walk.cycles.begin(), walk.cycles.end(), outer) != walk.cycles.end() && !isKept(outer))
            walk.survivor = outer;
        for (size_t i = 0; !walk.survivor && i < walk.cycles.size(); ++i)
            if (!isKept(walk.cycles[i]))
                walk.survivor = walk.cycles[i];
        if (!walk.survivor) {
            walk.survivor = enterLoop(-1, CYCLE, nullptr, walk.start);
            ++_nCycles;
        }
        kept.push_back(walk.survivor);
        SetLoop(walk.start, walk.survivor);
        walk.survivor->half = walk.start;
    }
    for (const Walk& walk : walks)
        for (Loop* cycle : walk.cycles)
            if (!isKept(cycle)) {
                MergeLoops(cycle, walk.survivor);
                kept.push_back(cycle);
            }
}

void Mesh::SetLoop(HalfEdge* start, Loop* loop)
{
    HalfEdge* h = start;
    do {
        h->left = loop;
        h = h->next;
    } while (h != start);
}

void Mesh::MergeLoops(Loop* absorbed, Loop* survivor)
{
    if (absorbed == _outer_loop)
        _outer_loop = survivor;
    absorbed->half = nullptr;
    remove_loop(absorbed);
    --_nCycles;
}

void Mesh::remove_loop(Loop* loop)
{
    if (loop == _outer_loop)
        return;
    lIterator = loops.find(loop->ID);
    if (lIterator == loops.end() || lIterator->second != loop)
        return;
    loops.erase(lIterator);
    lIterator = loops.end();
    releaseGeom(loop);
    delete loop;
}

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

Mesh::Vertex* Mesh::findVertex(VertexID ID)
{
    vIterator = vertices.find(ID);
    return vIterator == vertices.end() ? nullptr : vIterator->second;
}

Mesh::Loop* Mesh::findLoop(LoopID ID)
{
    lIterator = loops.find(ID);
    return lIterator == loops.end() ? nullptr : lIterator->second;
}

Mesh::Loop* Mesh::enterLoop(LoopID ID, unsigned type, void* geom, HalfEdge* half)
{
    if (ID == -1)
        ID = chooseID(loops, nextLoopID);
    Loop* loop = new Loop{ID, type, geom, half};
    lIterator = loops.emplace(ID, loop).first;
    return loop;
}

void Mesh::discardEdge(HalfEdge* h)
{
    Edge* edge = h->edge;
    edges.erase(edge->ID);
    eIterator = edges.end();
    delete edge->half->mate;
    delete edge->half;
    delete edge;
}

void Mesh::releaseGeom(Loop* loop)
{
    if (loop->GeomPtr && loopGeomRelease)
        loopGeomRelease(loop->GeomPtr);
    loop->GeomPtr = nullptr;
}
