// The surface of curvilinear reformatting in millimetres, free of any window
// or GL state: the steps that relax it, give it normals and move it along
// them (SurfaceGeometry), and the coding of the voxels it passes on its way
// into the volume (DepthCoder). Interactions builds the mesh from the painted
// area and drives both.
//
// Spaces: each vertex's record (Point3D) keeps its position in texture
// coordinates (vx, vy, vz), the voxel that holds it (x, y, z), and its unit
// normal (nx, ny, nz) in millimetre space. All geometry is worked out in
// millimetres (MmPoint, orvoSpaces.h), so that lengths, planes and normals
// keep their shape on volumes whose voxels are not cubes; depths are
// millimetres along the normals.
#ifndef ORVO_SURFACE_H
#define ORVO_SURFACE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh.h"
#include "orvoData.h"
#include "orvoSpaces.h"

// Inner-vertex visits after which a relaxation stops starting new passes.
const size_t MAX_RELAX_VISITS = 49;

// A snapshot of a surface mesh: its vertices in table order with their
// records, which vertices are inner ones with their neighbours in ring order,
// and its faces with their corners; and each vertex's depth below the painted
// surface (mm), which the moves keep count of: a vertex the volume's edge
// stops stays behind. The steps change the records only, never the mesh, so
// one snapshot serves every step of a slicing; it must be taken again after
// triangles or vertices are added.
class SurfaceGeometry {
public:
    SurfaceGeometry(Mesh& mesh, const UINT32 dim[3], const float space[3]);

    size_t vertexCount() const { return points.size(); }
    size_t faceCount() const { return faces.size(); }
    // Vertices whose mesh record is missing (null); the steps pass them by.
    size_t missingRecords() const;

    // Relaxation: each inner vertex lying above the Newell plane of its
    // neighbours (on the side its normal points to) moves to their centroid,
    // with flag 1, and its depth changes by the move along its own normal;
    // moves take effect at once. Passes repeat while something
    // moved, until MAX_RELAX_VISITS + 1 inner-vertex visits have been made in
    // all, so a large mesh gets a single pass. Voxel indices are not touched.
    void relax();
    // Face normals, then each vertex's normal as the normalised sum of the
    // normals of the faces around it (each face once, whatever its size); a
    // vertex without faces gets (0, 0, 0).
    void estimateNormals();
    // Moves every vertex `depthMm` millimetres against its normal (a negative
    // depth moves along it). A vertex that would leave the volume (texture
    // coordinates outside 0 .. below 1) stays where it is with flag 0; one
    // that moves gets flag 1 and the voxel of its new position. Returns the
    // number of vertices that moved. A vertex that moves adds `depthMm` to
    // its depth.
    size_t displace(float depthMm);

    // Each vertex's depth below the painted surface (mm), in snapshot order;
    // 0 for every vertex of a new snapshot. setDepths ignores a list of
    // another length.
    const std::vector<float>& depths() const { return depthOf; }
    void setDepths(const std::vector<float>& depths);

    // Positions of every vertex in millimetres, in snapshot order (records
    // missing give the origin).
    std::vector<MmPoint> positions() const;
    // The corner indices (into positions()) of every face whose three
    // corners have records.
    const std::vector<std::array<uint32_t, 3>>& triangles() const { return faces; }

private:
    MmPoint mm(const Point3D* p) const;
    void place(Point3D* p, MmPoint at) const;

    UINT32 dim[3];
    float space[3];
    std::vector<Point3D*> points;
    std::vector<uint32_t> ringStart;  // inner vertex v's ring: ring[ringStart[v] .. ringStart[v + 1])
    std::vector<uint32_t> ring;       // empty range for a vertex on the boundary or without faces
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<float> depthOf;
};

// Codes, in the DEPTH channel of a control volume, the voxels that a surface
// passes: each triangle is sampled at points no farther apart than
// SAMPLE_VOXELS of a voxel along any axis, and every voxel a sample falls in
// receives the code of the depth (depthCodeOfMm) unless it has a code
// already. So each voxel keeps the depth at which the surface first reached
// it, and a cut at any depth removes everything above it. The channel must be
// cleared before a surface is coded.
class DepthCoder {
public:
    // Samples of a triangle, and layers of a swept band, are at most this far
    // apart (voxels): points a lattice this fine lies on fill every voxel the
    // surface sweeps through (a voxel's inscribed ball, radius 1/2, is wider
    // than the lattice's reach, sqrt(3)/2 * 1/2).
    static constexpr float SAMPLE_VOXELS = 0.5f;

    // `unitMm`: millimetres per texture unit of depth (depthUnitMm). Nothing
    // is coded without a buffer that holds dim[0] * dim[1] * dim[2] voxels.
    DepthCoder(UINT8* controlVolume, size_t voxelCount, const UINT32 dim[3], const float space[3], float unitMm);

    // Codes only voxels whose centre shows inside the painted area: `grid`
    // is W x H bytes of window pixels (1 painted), `view` the mapping of the
    // view it was painted in. Both must outlive the coder.
    void clipTo(const unsigned char* grid, int W, int H, const MapMmToWindowPixel* view);

    // Codes the voxels of one triangle (corners in millimetres) with the code
    // of its depth there, interpolated from its corners' depths (mm below the
    // painted surface). False for a degenerate triangle (no area, or a corner
    // or depth not finite), which codes nothing.
    bool codeTriangle(const MmPoint corners[3], const float depthsMm[3]);
    // The same at one depth.
    bool codeTriangle(const MmPoint corners[3], float depthMm);
    // Codes the band a triangle sweeps from one position to the next: layers
    // at most SAMPLE_VOXELS apart at every corner, each at its share of the
    // way from the old corners and depths to the new; the last layer is the
    // new position, the first lies one layer past the old one.
    void codeSweep(const MmPoint from[3], const MmPoint to[3], const float fromDepthsMm[3],
                   const float toDepthsMm[3]);

    // Voxels coded so far, and the deepest code written.
    size_t codedVoxels() const { return coded; }
    UINT8 deepestCode() const { return deepest; }

private:
    // Length of a move between two points, in voxels along the axes.
    float voxelLength(MmPoint a, MmPoint b) const;
    // Whether voxel `index` (x, y, z) is to be coded now; a voxel answered no
    // is never looked at again (settled).
    bool mayCode(size_t index, int64_t x, int64_t y, int64_t z);

    UINT8* controlVolume;
    UINT32 dim[3];
    float space[3];
    float unitMm;
    bool usable;
    const unsigned char* grid = nullptr;
    int gridW = 0, gridH = 0;
    const MapMmToWindowPixel* view = nullptr;
    // One bit a voxel: coded, or found coded or outside the painted area.
    // Far smaller than the control volume, so that its look-ups stay in the
    // cache while the surface is swept through the volume.
    std::vector<uint64_t> settled;
    size_t coded = 0;
    UINT8 deepest = 0;
};

#endif
