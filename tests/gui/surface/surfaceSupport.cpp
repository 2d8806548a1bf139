/*
 * Builds the inputs of the surface tests without a GL canvas and reads the results back. A record
 * supplies dimensions and extents; the view turns a height function into a depth buffer, plus
 * matrices chosen so that unprojecting a pixel gives back the wanted texture point. The mesh
 * readers flatten a mesh into vectors that tests can compare, while the grid builders create
 * meshes directly, and the counters scan an interleaved four-channel volume.
 */
#include "surfaceSupport.h"

#include <algorithm>
#include <cmath>

SurfaceRecord::SurfaceRecord(unsigned dx, unsigned dy, unsigned dz, float sx, float sy, float sz, DataType type)
{
    data.dim[0] = dx;
    data.dim[1] = dy;
    data.dim[2] = dz;
    data.space[0] = sx;
    data.space[1] = sy;
    data.space[2] = sz;
    const float size[3] = {dx * sx, dy * sy, dz * sz};
    const float largest = std::max({size[0], size[1], size[2]});
    // Extents are relative to the longest physical side, which becomes 1. For 100 x 100 x 50
    // voxels at unit spacing they are 1, 1, 0.5, the scale factors 1, 1, 2 and the centre 0.5,
    // 0.5, 0.25.
    for (int i = 0; i < 3; ++i) {
        data.extents[i] = size[i] / largest;
        data.scaleFactors[i] = 1.f / data.extents[i];
        data.center[i] = data.extents[i] / 2;
    }
    data.dtype = type;
    data.bits_stored = 12;
}

// A one-pixel side takes step 1, since width - 1 would divide by zero.
HeightFieldView::HeightFieldView(DCMDataType* data, int width, int height)
    : data(data),
      W(width),
      H(height),
      sx(width > 1 ? 1.f / (width - 1) : 1.f),
      ox(0.f),
      sy(height > 1 ? 1.f / (height - 1) : 1.f),
      oy(0.f),
      interactions(new Interactions(data))
{
}

// Takes effect at the next setHeights, which builds the projection from these values.
void HeightFieldView::setMapping(float sxIn, float oxIn, float syIn, float oyIn)
{
    sx = sxIn;
    ox = oxIn;
    sy = syIn;
    oy = oyIn;
}

// The projection is the inverse of window -> model. Picking unprojects the
// centre of window pixel (x, y), GL (x + 0.5, H - y - 0.5); with NDC = 2 win /
// size - 1 per axis and model = extents * texture, model x = e0 (ox + sx (winX
// - 0.5)) gives NDC x = 2 (model x / e0 - ox) / (sx W) + 1 / W - 1, and model y
// = e1 (oy + sy (winY + 0.5)) gives NDC y = 2 (model y / e1 - oy) / (sy H) -
// 1 / H - 1; depth: NDC z = 2 winZ - 1 and texture z = 2 winZ, so NDC z =
// model z / e2 - 1.
void HeightFieldView::setHeights(const Height& height)
{
    const float* e = data->extents;
    // Column-major, as GL expects: 12 to 14 hold the translation. With W = 101, sx = 0.01, ox = 0
    // and e[0] = 1, model x 0.5 gives NDC 0.990 - 0.990 = 0, window x 50.5: the centre of pixel
    // 50.
    float projection[16] = {0};
    projection[0] = 2.f / (sx * W * e[0]);
    projection[5] = 2.f / (sy * H * e[1]);
    projection[10] = 1.f / e[2];
    projection[12] = -2.f * ox / (sx * W) + 1.f / W - 1.f;
    projection[13] = -2.f * oy / (sy * H) - 1.f / H - 1.f;
    projection[14] = -1.f;
    projection[15] = 1.f;
    float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, W, H};

    // Depth 1 is the far plane, so pixels that are not written below stay background.
    std::vector<float> depth(static_cast<size_t>(W) * H, 1.f);
    for (int y = 1; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float z = height(x, y);
            // GL row of window row y is H - 1 - y; row 0 stays background.
            if (z >= 0.f)
                depth[static_cast<size_t>(H - 1 - y) * W + x] = z / 2.f;
        }
    interactions->setModelViewMatrix(VOLUME3D, modelview);
    interactions->setProjectionMatrix(VOLUME3D, projection);
    interactions->setViewport(VOLUME3D, viewport);
    interactions->setDepthBuffer(depth.data(), depth.size());
}

void HeightFieldView::startPainting()
{
    interactions->LoadInteractionVolume(data);
    interactions->ResetInteractionsBuffers();
}

void Grid::ring(double cx, double cy, double radius)
{
    // Four samples per pixel of circumference; the extra 8 keep tiny radii from getting none.
    // Radius 10 gives 252 + 8 = 260 steps, about 0.24 pixel apart.
    const int steps = static_cast<int>(std::ceil(2 * M_PI * radius * 4)) + 8;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const int x = static_cast<int>(std::lround(cx + radius * std::cos(a)));
        const int y = static_cast<int>(std::lround(cy + radius * std::sin(a)));
        // Parts of the circle outside the grid are dropped, leaving the ring open there.
        if (x >= 0 && y >= 0 && x < W && y < H)
            at(x, y) = 1;
    }
}

std::vector<VertexID> meshVertices(Mesh* mesh)
{
    std::vector<VertexID> ids;
    if (mesh)
        mesh->getAllVertices(&ids);
    return ids;
}

// Same order as meshVertices, so equal indices mean the same vertex; a null mesh gives an empty
// list. The records are not copied.
std::vector<Point3D*> meshPoints(Mesh* mesh)
{
    std::vector<Point3D*> points;
    for (VertexID v : meshVertices(mesh))
        points.push_back(static_cast<Point3D*>(mesh->getVGeomPtr(v)));
    return points;
}

std::vector<std::array<VertexID, 3>> meshFaces(Mesh* mesh)
{
    std::vector<std::array<VertexID, 3>> faces;
    if (!mesh)
        return faces;
    std::vector<FaceID> ids;
    mesh->getAllFaces(&ids);
    for (FaceID f : ids) {
        std::vector<VertexID> corners;
        mesh->getFVertices(f, &corners);
        // Faces without exactly three corners are skipped.
        if (corners.size() == 3)
            faces.push_back({corners[0], corners[1], corners[2]});
    }
    return faces;
}

namespace {

Point3D* pointAt(const UINT32 dim[3], const std::array<float, 3>& p)
{
    Point3D* point = new Point3D;
    point->vx = p[0];
    point->vy = p[1];
    point->vz = p[2];
    // Truncates to the voxel containing the position: 0.26 in a dimension of 10 gives 2.
    point->x = static_cast<UINT16>(p[0] * dim[0]);
    point->y = static_cast<UINT16>(p[1] * dim[1]);
    point->z = static_cast<UINT16>(p[2] * dim[2]);
    point->flag = 1;
    return point;
}

}  // namespace

std::vector<VertexID> addGridMesh(Mesh* mesh, const UINT32 dim[3], int rows, int cols, const Position& position)
{
    std::vector<VertexID> ids;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            ids.push_back(mesh->addVertex(-1, pointAt(dim, position(r, c))));
    // Fewer than two rows or columns yield vertices but no triangles; a 2 x 3 grid yields four.
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const VertexID A = ids[r * cols + c], B = ids[r * cols + c + 1];
            const VertexID C = ids[(r + 1) * cols + c], D = ids[(r + 1) * cols + c + 1];
            // Both triangles share the diagonal A-D and run along it in opposite directions, which
            // keeps their orientation consistent.
            mesh->addTriangle(-1, A, C, D, nullptr);
            mesh->addTriangle(-1, A, D, B, nullptr);
        }
    return ids;
}

VertexID addFanVertex(Mesh* mesh, const UINT32 dim[3], VertexID a, VertexID b, std::array<float, 3> position)
{
    const VertexID v = mesh->addVertex(-1, pointAt(dim, position));
    // The new triangle runs from b to a, so its orientation matches a neighbour that runs from a
    // to b.
    mesh->addTriangle(-1, a, v, b, nullptr);
    return v;
}

// The array must hold 4 * voxels bytes and channel be 0 to 3; channel 1 of voxel 2 is byte 9.
size_t countChannel(const UINT8* controlVolume, size_t voxels, int channel, UINT8 value)
{
    size_t n = 0;
    for (size_t i = 0; i < voxels; ++i)
        n += controlVolume[4 * i + channel] == value;
    return n;
}

size_t countNonZero(const UINT8* controlVolume, size_t voxels, int channel)
{
    return voxels - countChannel(controlVolume, voxels, channel, 0);
}
