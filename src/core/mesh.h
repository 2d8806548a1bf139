// Topological triangle mesh in half-edge form, with its boundary kept as
// explicit cycles next to the faces. Holds no geometry: vertices and loops
// carry an untyped pointer to a record of the caller's.
#ifndef ORVO_MESH_H
#define ORVO_MESH_H

#include <cstdint>
#include <map>
#include <vector>

// Identifiers of mesh records. -1 passed as an ID asks the mesh to choose one;
// 0 never names a record, so callers use 0 to mean "no element".
typedef int32_t VertexID;
typedef int32_t EdgeID;
typedef int32_t LoopID;
typedef LoopID FaceID;
typedef int32_t CycleID;

class MeshInspector;

class Mesh {
public:
    // Loop::type: a face is one triangle, a cycle one boundary loop.
    enum : unsigned { FACE = 1, CYCLE = 2 };

    // Releases a loop geometry record the mesh gives up (see setLoopGeomRelease).
    typedef void (*GeomRelease)(void* record);

    struct HalfEdge;
    struct Loop;

    struct Vertex {
        VertexID ID;
        void* GeomPtr;      // caller's geometry record, or null
        HalfEdge* half;     // one half-edge leaving the vertex; set by its first triangle, then kept
    };

    struct Edge {
        EdgeID ID;          // always chosen by the mesh
        void* GeomPtr;      // null when created
        HalfEdge* half;     // the first of its two half-edges; the edge owns both
    };

    struct HalfEdge {
        HalfEdge* next;     // neighbours in the loop on the left
        HalfEdge* previous;
        HalfEdge* mate;     // same edge, other direction
        Vertex* origin;     // vertex it leaves
        Loop* left;         // loop on its left: a face, or a boundary cycle
        Edge* edge;
    };

    struct Loop {
        LoopID ID;
        unsigned type;      // FACE or CYCLE
        void* GeomPtr;      // caller's geometry record, or null
        HalfEdge* half;     // one half-edge of the loop; null for an empty cycle
    };

    // Empty tables and one empty outer cycle.
    Mesh();
    // Releases every record the mesh owns; geometry records stay the caller's.
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Releases every vertex, edge and loop except the outer cycle, which stays
    // empty; the mesh can then be filled again. Geometry records stay the caller's.
    void removeMesh();

    // Adds a vertex with geometry record ptr. ID -1 lets the mesh choose the ID.
    // Returns the new vertex's ID, or -1 (nothing changed) when ID is taken or 0.
    VertexID addVertex(VertexID ID, void* ptr);

    // Adds the triangle a -> b -> c with geometry record ptr and returns its ID:
    // -1 when ID (not -1) is 0 or names an existing loop; 0 when the triangle
    // cannot be added, with a line on standard output for each problem: a
    // directed edge already in a face, an unknown or repeated corner, a corner
    // inside the surface, a corner with several boundary gaps to choose from, or
    // a triangle joining two fans of a vertex past others (which would pinch
    // it). A refused triangle leaves the mesh exactly as it was.
    FaceID addTriangle(LoopID ID, VertexID a, VertexID b, VertexID c, void* ptr);

    // Geometry records of vertices and of loops (faces or cycles). The setters
    // return 1, the getters the record; 0 / null and a line for an unknown ID.
    int setVGeomPtr(VertexID ID, void* ptr);
    void* getVGeomPtr(VertexID ID);
    int setFGeomPtr(LoopID ID, void* ptr);
    void* getFGeomPtr(LoopID ID);

    // Function that releases a cycle's geometry record when the mesh turns that
    // cycle into a face or removes it. Geometry records are untyped, so the mesh
    // cannot free them itself: without a release function (the default) it only
    // drops its pointer, and the record stays the caller's.
    void setLoopGeomRelease(GeomRelease release);

    // Queries. List-filling queries append to the caller's vector; an unknown ID
    // (or a null vector) adds nothing. The neighbourhood of a vertex is visited
    // by its rotation: from its half-edge, h <- h.mate.next, back to the start.

    // -1 for an unknown vertex or one without triangles, 1 on the boundary, else 0.
    signed char isVOnBoundary(VertexID v);
    // End vertices of the half-edges leaving v, in rotation order.
    void getVVertices(VertexID v, std::vector<VertexID>* list);
    // The same, as the end vertices' geometry records.
    void getVVertices(VertexID v, std::vector<void*>* list);
    // Geometry records of the faces around v, in rotation order.
    void getVFaces(VertexID v, std::vector<void*>* list);
    // The three corners of face f in the face's order.
    void getFVertices(FaceID f, std::vector<VertexID>* list);
    // The same, as the corners' geometry records.
    void getFVertices(FaceID f, std::vector<void*>* list);
    // Every vertex ID, in table order (ascending IDs).
    void getAllVertices(std::vector<VertexID>* list);
    // Every face ID, in table order (ascending IDs).
    void getAllFaces(std::vector<FaceID>* list);

private:
    // Tables keyed by ID. Ordered, so that iterating follows the IDs and the
    // mesh's own IDs come back in the order the records were made.
    typedef std::map<VertexID, Vertex*> VertexTable;
    typedef std::map<EdgeID, Edge*> EdgeTable;
    typedef std::map<LoopID, Loop*> LoopTable;

    // A triangle on its way in: its half-edges a -> b, b -> c, c -> a, the
    // boundary half-edge at each corner (a, b, c) and the cycle its free
    // half-edges join.
    struct NewTriangle {
        HalfEdge* sides[3] = {nullptr, nullptr, nullptr};
        HalfEdge* corners[3] = {nullptr, nullptr, nullptr};
        Loop* outer = nullptr;
    };
    // How a new triangle meets the boundary before it is linked: the number of
    // places it touches, the cycle touched last, the mates of its new edges,
    // and whether its edges already close the outer loop.
    struct BoundaryContact {
        int places = 0;
        Loop* touched = nullptr;
        HalfEdge* freeSides[3] = {nullptr, nullptr, nullptr};
        int freeCount = 0;
        bool closesOuter = false;
    };

    // The steps of addTriangle, in order.
    bool takeHalfEdges(VertexID a, VertexID b, VertexID c, NewTriangle* t);
    Loop* holeClosedBy(const NewTriangle& t);
    FaceID fillHole(const NewTriangle& t, Loop* hole, LoopID ID, void* ptr);
    BoundaryContact boundaryContact(const NewTriangle& t);
    Loop* linkTriangle(const NewTriangle& t, LoopID ID, void* ptr);
    void settleCycles(const NewTriangle& t, const BoundaryContact& contact);

    // The half-edge a -> b, or null.
    HalfEdge* getHalfEdge(VertexID a, VertexID b);
    // The boundary half-edge a -> b, made with a new edge whose two half-edges
    // lie in `outer` when there is none; null (and a line) when a -> b belongs
    // to a face or a vertex is unknown.
    HalfEdge* addHalfEdge(VertexID a, VertexID b, Loop* outer);
    // The cycle that the free half-edges of triangle a, b, c join, or null.
    Loop* getOuterLoop(VertexID a, VertexID b, VertexID c);
    // The boundary half-edge leaving v in front of which the triangle's corner
    // (arriving by av, leaving by vb) is inserted; null (and a line) if none fits.
    HalfEdge* getOuterHalfEdge(Vertex* v, HalfEdge* av, HalfEdge* vb, Loop* outer);
    // Gives every half-edge of start's loop (following next) the left loop `loop`.
    void SetLoop(HalfEdge* start, Loop* loop);
    // Drops a cycle whose half-edges all joined survivor's cycle; the outer
    // loop role passes on to the survivor.
    void MergeLoops(Loop* absorbed, Loop* survivor);
    // Erases a loop from the table and releases it with its geometry record;
    // nothing for the outer loop or a loop not in the table.
    void remove_loop(Loop* loop);

    // Lookups through the table cursors; null when unknown.
    Vertex* findVertex(VertexID ID);
    Loop* findLoop(LoopID ID);
    // Enters a new loop; ID -1 lets the mesh choose (the caller checked an explicit ID).
    Loop* enterLoop(LoopID ID, unsigned type, void* geom, HalfEdge* half);
    // The boundary half-edge at a corner of a new triangle (takeHalfEdges); null (and a line) on failure.
    HalfEdge* cornerHalfEdge(Vertex* v, HalfEdge* arriving, HalfEdge* leaving, Loop* outer);
    // Links the boundary at one corner of a new triangle.
    static void spliceCorner(HalfEdge* X, HalfEdge* Z, HalfEdge* corner);
    // Gives the cycles through a new triangle's free half-edges (the mates of
    // its new edges) their loops once it is linked in.
    void updateCycles(HalfEdge* const* freeSides, int freeCount, Loop* outer);
    // Removes an edge made by a refused triangle, which nothing links to yet.
    void discardEdge(HalfEdge* h);
    void releaseGeom(Loop* loop);
    void releaseAll();

    int _nCycles;              // running count of cycles (see addTriangle)
    Loop* _outer_loop;         // the constructor's cycle, or the cycle that absorbed it
    // The cursors are working members moved by every operation, queries
    // included: a mesh serves one caller at a time.
    VertexTable vertices;
    VertexTable::iterator vIterator;
    EdgeTable edges;
    EdgeTable::iterator eIterator;
    LoopTable loops;           // faces and cycles
    LoopTable::iterator lIterator;

    // Where the mesh looks for its next own ID of each kind (1 up, skipping IDs in use).
    VertexID nextVertexID;
    EdgeID nextEdgeID;
    LoopID nextLoopID;
    GeomRelease loopGeomRelease;

    // Read-only view of the records for the invariant checks of the tests.
    friend class MeshInspector;
};

#endif
