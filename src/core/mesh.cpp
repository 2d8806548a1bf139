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

// The geometry-record slot of a vertex or loop found under ID, or null (and a
// line naming the kind of record) when the lookup found nothing.
template <typename Record>
void** geomSlot(Record* record, const char* kind, int32_t ID)
{
    if (!record) {
        report(kind, " ", ID, " does not exist.");
        return nullptr;
    }
    return &record->GeomPtr;
}

// The geometry accessors' results: 1 / the record, or 0 / null without a slot.
int setGeom(void** slot, void* ptr)
{
    if (!slot)
        return 0;
    *slot = ptr;
    return 1;
}

void* getGeom(void** slot)
{
    return slot ? *slot : nullptr;
}

// Calls visit(h) for each half-edge h leaving `vertex`, in rotation order
// (h <- h.mate.next, back to the start); nothing for a null vertex or one
// without triangles.
template <typename Visit>
void visitRotation(const Mesh::Vertex* vertex, Visit visit)
{
    if (!vertex || !vertex->half)
        return;
    Mesh::HalfEdge* h = vertex->half;
    do {
        visit(h);
        h = h->mate->next;
    } while (h && h != vertex->half);
}

// Calls visit(h) for the half-edge leaving each corner of `face` (looked up
// under ID f), in the face's order; nothing for a null loop, and a line for a
// loop that is no face.
template <typename Visit>
void visitCorners(const Mesh::Loop* face, FaceID f, Visit visit)
{
    if (!face)
        return;
    if (face->type != Mesh::FACE) {
        report(f, " is not a face.");
        return;
    }
    Mesh::HalfEdge* h = face->half;
    for (int corner = 0; corner < 3; ++corner, h = h->next)
        visit(h);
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

// Four steps: check the corners, take the three half-edges and the places
// where the corners join the boundary, then either fill a hole that the three
// edges already close, or link a new face into the boundary and settle the
// cycles it changed.
FaceID Mesh::addTriangle(LoopID ID, VertexID a, VertexID b, VertexID c, void* ptr)
{
    // An explicit ID must be free; 0 is never one.
    if (ID != -1 && (ID == 0 || findLoop(ID)))
        return -1;
    if (a == b || b == c || c == a) {
        report("Triangle (", a, ",", b, ",", c, ") repeats a vertex.");
        return 0;
    }
    NewTriangle t;
    if (!takeHalfEdges(a, b, c, &t))
        return 0;
    if (Loop* hole = holeClosedBy(t))
        return fillHole(t, hole, ID, ptr);
    const BoundaryContact contact = boundaryContact(t);
    Loop* face = linkTriangle(t, ID, ptr);
    settleCycles(t, contact);
    return face->ID;
}

// ---------------------------------------------------------------------------
// Geometry pointers
// ---------------------------------------------------------------------------

int Mesh::setVGeomPtr(VertexID ID, void* ptr)
{
    return setGeom(geomSlot(findVertex(ID), "Vertex", ID), ptr);
}

void* Mesh::getVGeomPtr(VertexID ID)
{
    return getGeom(geomSlot(findVertex(ID), "Vertex", ID));
}

int Mesh::setFGeomPtr(LoopID ID, void* ptr)
{
    return setGeom(geomSlot(findLoop(ID), "Loop", ID), ptr);
}

void* Mesh::getFGeomPtr(LoopID ID)
{
    return getGeom(geomSlot(findLoop(ID), "Loop", ID));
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
    if (list)
        visitRotation(findVertex(v), [list](HalfEdge* h) { list->push_back(h->mate->origin->ID); });
}

void Mesh::getVVertices(VertexID v, std::vector<void*>* list)
{
    if (list)
        visitRotation(findVertex(v), [list](HalfEdge* h) { list->push_back(h->mate->origin->GeomPtr); });
}

void Mesh::getVFaces(VertexID v, std::vector<void*>* list)
{
    if (!list)
        return;
    visitRotation(findVertex(v), [list](HalfEdge* h) {
        if (h->mate->left->type == FACE)
            list->push_back(h->mate->left->GeomPtr);
    });
}

void Mesh::getFVertices(FaceID f, std::vector<VertexID>* list)
{
    if (list)
        visitCorners(findLoop(f), f, [list](HalfEdge* h) { list->push_back(h->origin->ID); });
}

void Mesh::getFVertices(FaceID f, std::vector<void*>* list)
{
    if (list)
        visitCorners(findLoop(f), f, [list](HalfEdge* h) { list->push_back(h->origin->GeomPtr); });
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

// The cycle the triangle's free half-edges join, its three half-edges (all
// tried, so that every problem is reported) and the boundary half-edge at each
// corner. A refused triangle takes back the edges it made: nothing links to
// them yet.
bool Mesh::takeHalfEdges(VertexID a, VertexID b, VertexID c, NewTriangle* t)
{
    t->outer = getOuterLoop(a, b, c);
    if (!t->outer)
        t->outer = _outer_loop;
    t->sides[0] = addHalfEdge(a, b, t->outer);
    t->sides[1] = addHalfEdge(b, c, t->outer);
    t->sides[2] = addHalfEdge(c, a, t->outer);
    bool ok = t->sides[0] && t->sides[1] && t->sides[2];
    // Corner i lies between the side arriving there (i + 2) and the side leaving it (i).
    for (int i = 0; ok && i < 3; ++i) {
        HalfEdge* leaving = t->sides[i];
        t->corners[i] = cornerHalfEdge(leaving->origin, t->sides[(i + 2) % 3], leaving, t->outer);
        ok = t->corners[i] != nullptr;
    }
    if (!ok)
        for (HalfEdge* h : t->sides)
            if (h && isUnlinked(h))
                discardEdge(h);
    return ok;
}

// A cycle other than the outer loop that the triangle's three edges already
// form on their own: the triangle fills it.
Mesh::Loop* Mesh::holeClosedBy(const NewTriangle& t)
{
    HalfEdge* const* s = t.sides;
    const bool closes = s[0]->next == s[1] && s[1]->next == s[2] && s[2]->next == s[0];
    return closes && s[0]->left != _outer_loop ? s[0]->left : nullptr;
}

// The hole becomes the face (a new loop when the caller chose the ID).
FaceID Mesh::fillHole(const NewTriangle& t, Loop* hole, LoopID ID, void* ptr)
{
    Loop* face = hole;
    releaseGeom(hole);
    if (ID != -1) {
        remove_loop(hole);
        face = enterLoop(ID, FACE, ptr, t.sides[0]);
    }
    face->type = FACE;
    face->GeomPtr = ptr;
    for (HalfEdge* side : t.sides)
        side->left = face;
    return face->ID;
}

// Where the triangle touches the boundary as it is now: once along the
// boundary edges it takes over (they lie on one cycle), and once more at each
// existing corner that it reaches with two new edges. Read before linking.
Mesh::BoundaryContact Mesh::boundaryContact(const NewTriangle& t)
{
    BoundaryContact contact;
    // Any three-edge cycle other than the outer loop was filled as a hole, so
    // edges that already form a cycle close the outer loop's last opening.
    HalfEdge* const* s = t.sides;
    contact.closesOuter = s[0]->next == s[1] && s[1]->next == s[2] && s[2]->next == s[0];
    for (HalfEdge* side : t.sides) {
        if (!isUnlinked(side)) {
            contact.places = 1;
            contact.touched = side->left;
        } else {
            contact.freeSides[contact.freeCount++] = side->mate;
        }
    }
    for (int i = 0; i < 3; ++i) {
        HalfEdge* leaving = t.sides[i];
        HalfEdge* arriving = t.sides[(i + 2) % 3];
        if (leaving->origin->half && isUnlinked(leaving) && isUnlinked(arriving)) {
            ++contact.places;
            contact.touched = t.corners[i]->left;
        }
    }
    return contact;
}

// A new face, linked into the boundary at each corner; corners met for the
// first time keep the triangle's half-edge as theirs.
Mesh::Loop* Mesh::linkTriangle(const NewTriangle& t, LoopID ID, void* ptr)
{
    HalfEdge* ab = t.sides[0];
    HalfEdge* bc = t.sides[1];
    HalfEdge* ca = t.sides[2];
    for (HalfEdge* side : t.sides)
        if (!side->origin->half)
            side->origin->half = side;
    Loop* face = enterLoop(ID, FACE, ptr, ab);
    spliceCorner(ab, ca, t.corners[0]);
    spliceCorner(bc, ab, t.corners[1]);
    spliceCorner(ca, bc, t.corners[2]);
    ab->next = bc;
    bc->next = ca;
    ca->next = ab;
    bc->previous = ab;
    ca->previous = bc;
    ab->previous = ca;
    ab->left = bc->left = ca->left = face;
    return face;
}

// The cycles after a linked triangle: the outer cycle is left empty when the
// triangle closed its last opening, a lone triangle starts a cycle of its own,
// a triangle touching one place reroutes that cycle, and one touching several
// may have cut, joined or both (updateCycles).
void Mesh::settleCycles(const NewTriangle& t, const BoundaryContact& contact)
{
    HalfEdge* mab = t.sides[0]->mate;
    HalfEdge* mbc = t.sides[1]->mate;
    HalfEdge* mca = t.sides[2]->mate;
    const bool matesClosed = mab->previous == mbc && mbc->previous == mca && mca->previous == mab;
    if (contact.closesOuter ||
        (matesClosed && mab->left->type == FACE && mab->left == mbc->left && mbc->left == mca->left)) {
        t.outer->half = nullptr;
        remove_loop(t.outer);
        return;
    }
    if (matesClosed) {
        if (t.outer->half) {
            SetLoop(mab, enterLoop(-1, CYCLE, nullptr, mab));
            ++_nCycles;
        } else {
            t.outer->half = mab;
        }
        return;
    }
    if (contact.places == 1) {
        for (int i = 0; i < contact.freeCount; ++i)
            contact.freeSides[i]->left = contact.touched;
        contact.touched->half = contact.freeSides[0];
    } else {
        updateCycles(contact.freeSides, contact.freeCount, t.outer);
    }
}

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
