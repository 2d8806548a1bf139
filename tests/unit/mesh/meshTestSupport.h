// Shared helpers of the mesh tests: a read-only view of the mesh records, the
// one checker of the half-edge invariants, a canonical dump for "nothing
// changed" checks, standard-output capture and the grid triangulation that the
// surface builder uses.
#ifndef ORVO_MESH_TEST_SUPPORT_H
#define ORVO_MESH_TEST_SUPPORT_H

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mesh.h"

// Friend of Mesh: reads its tables in table order, never changes them.
class MeshInspector {
public:
    static std::vector<std::pair<VertexID, const Mesh::Vertex*>> vertices(const Mesh& mesh);
    static std::vector<std::pair<EdgeID, const Mesh::Edge*>> edges(const Mesh& mesh);
    static std::vector<std::pair<LoopID, const Mesh::Loop*>> loops(const Mesh& mesh);
    static const Mesh::Loop* outerLoop(const Mesh& mesh);
    static int cycleCount(const Mesh& mesh);
};

// Checks every structural invariant of the mesh: edges and mates, next and
// previous, loops closing with one left loop, faces of three, cycles opposite
// faces, left loops in the table, the outer loop, vertex rotations reaching
// every half-edge that leaves the vertex, unique directed pairs, IDs.
::testing::AssertionResult meshIsConsistent(const Mesh& mesh);

// Vertex IDs along each cycle that has half-edges, starting at its `half`;
// the outer loop's comes first.
std::vector<std::vector<VertexID>> boundaryCycles(const Mesh& mesh);

// Canonical text of the whole structure, by IDs: equal before and after an
// operation when the operation changed nothing.
std::string meshDump(const Mesh& mesh);

// Standard output written while `action` runs, split into lines.
template <typename Action>
std::vector<std::string> outputLines(Action action)
{
    ::testing::internal::CaptureStdout();
    action();
    std::string text = ::testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A sampled vertex grid as the surface builder sees it: one vertex ID per
// sample, 0 for none, row by row.
struct VertexGrid {
    int width = 0;
    int height = 0;
    std::vector<VertexID> ids;
    VertexID at(int x, int y) const;  // 0 outside the grid
};

struct Triangle {
    VertexID a, b, c;
};

// Makes the vertices of a grid drawn as text rows: '#' a sample with its own
// vertex, '.' no sample, a letter a sample sharing one vertex with every other
// sample of the same letter (two samples that see the same voxel).
VertexGrid makeGrid(Mesh& mesh, const std::vector<std::string>& rows);

// The triangles of the grid in the surface builder's order: cells row by row,
// in each cell (A, C, D) then (A, D, B) when their three samples have vertices,
// with A = (x, y), B = (x + 1, y), C = (x, y + 1), D = (x + 1, y + 1). Cells
// listed in `skipped` (as {x, y}) give no triangle.
std::vector<Triangle> gridTriangles(const VertexGrid& grid,
                                    const std::vector<std::pair<int, int>>& skipped = {});

#endif
