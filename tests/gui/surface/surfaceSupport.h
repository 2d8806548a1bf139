// Helpers of the surface and slicing tests: a 3D view state without any GL
// whose last "frame" is a height field chosen by the test, readers of the mesh,
// and a hand-built grid mesh.
#ifndef ORVO_TEST_SURFACE_SUPPORT_H
#define ORVO_TEST_SURFACE_SUPPORT_H

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "mesh.h"
#include "orvoData.h"
#include "orvoInteractions.h"

// A volume record without voxels: only what the view state and the surface
// code read (dimensions, spacing, extents, scale factors, type).
struct SurfaceRecord {
    DCMDataType data;
    SurfaceRecord(unsigned dx, unsigned dy, unsigned dz, float sx = 1.f, float sy = 1.f, float sz = 1.f,
                  DataType type = DATRAW_USHORT);
};

// An Interactions on a record with no canvas, whose 3D viewport is W x H
// pixels and whose depth buffer is filled from a height field, so that picking
// window pixel (x, y) (origin top left) gives the texture point
//   (ox + sx * x, oy + sy * (H - y), height(x, y))
// with by default sx = 1 / (W - 1), sy = 1 / (H - 1), ox = oy = 0: column 0 is
// texture x 0, column W - 1 is x 1; row 0 cannot be picked (its depth is left
// at the background), row 1 is texture y 1 and row H - 1 is y 1 / (H - 1); row
// H lies outside the view. A negative height is
// background. Heights are kept as depth / 2, so any height in 0..1 is exact
// for binary fractions.
class HeightFieldView {
public:
    using Height = std::function<float(int x, int y)>;

    HeightFieldView(DCMDataType* data, int width, int height);

    // Sets the texture mapping of window pixels (see above).
    void setMapping(float sx, float ox, float sy, float oy);
    // Writes the depth buffer from `height` and hands matrices, viewport and
    // depth to the view state.
    void setHeights(const Height& height);
    // LoadInteractionVolume + ResetInteractionsBuffers, as the Paint command does.
    void startPainting();

    Interactions& view() { return *interactions; }
    int width() const { return W; }
    int height() const { return H; }

private:
    DCMDataType* data;
    int W, H;
    float sx, ox, sy, oy;
    std::unique_ptr<Interactions> interactions;
};

// A painting grid of W x H pixels, 0 everywhere.
struct Grid {
    int W, H;
    std::vector<unsigned char> cells;
    Grid(int w, int h) : W(w), H(h), cells(static_cast<size_t>(w) * h, 0) {}
    unsigned char& at(int x, int y) { return cells[static_cast<size_t>(y) * W + x]; }
    unsigned char at(int x, int y) const { return cells[static_cast<size_t>(y) * W + x]; }
    // Marks the pixels of a circle outline, sampled densely enough that
    // neighbouring marks touch (a closed ring).
    void ring(double cx, double cy, double radius);
};

// The vertices of a mesh (table order) with their records.
std::vector<VertexID> meshVertices(Mesh* mesh);
std::vector<Point3D*> meshPoints(Mesh* mesh);
// Each face's corners in the face's order, faces in table order.
std::vector<std::array<VertexID, 3>> meshFaces(Mesh* mesh);

// Adds to `mesh` a rows x cols grid of vertices at texture positions
// position(row, col) (voxel indices from the positions and `dim`), joined as
// the surface builder joins samples: for each cell (A top left, B right,
// C below, D diagonal) the triangles (A, C, D) and (A, D, B). `rows` and `cols`
// are in vertex counts. Returns the vertex ids row by row. The records are
// allocated with new: the view state frees them with its mesh.
using Position = std::function<std::array<float, 3>(int row, int col)>;
std::vector<VertexID> addGridMesh(Mesh* mesh, const UINT32 dim[3], int rows, int cols, const Position& position);

// A new vertex at `position`, joined to the grid edge (a, b) by the triangle
// (a, new, b); returns its id (the triangle may be refused).
VertexID addFanVertex(Mesh* mesh, const UINT32 dim[3], VertexID a, VertexID b, std::array<float, 3> position);

// Counts DEPTH codes (or any channel's values) of a control-volume array of
// `voxels` voxels.
size_t countChannel(const UINT8* controlVolume, size_t voxels, int channel, UINT8 value);
size_t countNonZero(const UINT8* controlVolume, size_t voxels, int channel);

#endif
