// Surface from painted samples and curvilinear slicing.
//
// The end of a painting stroke turns the painted area of the 3D view into a
// triangle mesh lying on the visible surface under it; "Crop" then moves that
// mesh into the volume step by step and writes, in the DEPTH channel of the
// control volume, the code of the depth reached wherever a triangle passes.
//
// Spaces: the painting grids are window pixels of the 3D view (origin top
// left, pixel (x, y) at y * W + x); picked points and vertex positions
// (vx, vy, vz) are texture coordinates, 0..1 per axis; vertex x, y, z are voxel
// indices; depths and displace_offset are texture units.
//
// Ownership: every mesh vertex carries a Point3D made here. The mesh never
// frees geometry records, so releaseMesh and ClearInteractionPaintingBuffer
// free them before the mesh lets go of its vertices. Face records (Tri) exist
// only inside estimateNormal.
#include "orvoInteractions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "orvoControlVolume.h"
#include "orvoReformat.h"
#include "wxGLVolumeRender.h"

namespace {

// Spacing of the samples taken across a triangle, texture units.
const float SIZEVOXEL = 0.004f;
// A triangle whose sample spacing would come out finer than this (positions
// far outside the unit cube) is not sampled: the loops would not end in time.
const float MIN_SAMPLE_FRACTION = 1.0e-6f;
// Relaxation stops once this many inner vertices have been visited in all.
const size_t MAX_RELAX_VISITS = 49;
// Interleave of interGrid3D: voxel x, y, z of pixel i at 3 * i.
const size_t VOXEL_FIELDS = 3;

// Voxel index along an axis of n voxels for texture coordinate t in 0..1:
// t * n truncated. A pick on the far face (t = 1) would give n, one past the
// last voxel, so the index stays inside the volume.
unsigned short voxelOf(float t, unsigned n)
{
    if (n == 0 || !(t > 0.f))
        return 0;
    const float index = t * static_cast<float>(n);
    if (index >= static_cast<float>(n))
        return static_cast<unsigned short>(n - 1);
    return static_cast<unsigned short>(index);
}

Point3D* vertexRecord(Mesh* mesh, VertexID id)
{
    return static_cast<Point3D*>(mesh->getVGeomPtr(id));
}

// Frees the Point3D of every vertex and any face record left behind, and
// clears the pointers, so that the mesh can be emptied or deleted.
void freeGeometry(Mesh* mesh)
{
    std::vector<VertexID> vertices;
    mesh->getAllVertices(&vertices);
    for (VertexID v : vertices) {
        delete vertexRecord(mesh, v);
        mesh->setVGeomPtr(v, nullptr);
    }
    std::vector<FaceID> faces;
    mesh->getAllFaces(&faces);
    for (FaceID f : faces) {
        delete static_cast<Tri*>(mesh->getFGeomPtr(f));
        mesh->setFGeomPtr(f, nullptr);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Surface from painted samples
// ---------------------------------------------------------------------------

// The grid is W x H pixels of the 3D view as it was when the buffers were
// made; any other size would be read out of step with interGrid3D and
// vertexGrid, so it is refused and the grid left as it is.
bool Interactions::MakeMeshFromPaintedSamples(DataType volumeDataType, size_t width, size_t height,
                                              unsigned char* interGrid)
{
    if (width != windowSize[0] || height != windowSize[1] || !interGrid || !interGrid3D || !vertexGrid) {
        std::cout << "No compatible size" << std::endl;
        return false;
    }
    const size_t W = width;
    const size_t H = height;
    const size_t dim = std::min({vSize[0], vSize[1], vSize[2]});
    stepX = samplingStep(W, dim);
    stepY = samplingStep(H, dim);

    fillPaintedArea(interGrid, W, H);

    // The voxel seen at every painted pixel, from the depth buffer of the last
    // frame; (0, 0, 0) stands for no surface.
    std::fill(interGrid3D, interGrid3D + VOXEL_FIELDS * W * H, 0);
    float p[3] = {0.f, 0.f, 0.f};
    bool failures = false;
    for (size_t y = 0; y < H; ++y)
        for (size_t x = 0; x < W; ++x) {
            const size_t pixel = y * W + x;
            if (interGrid[pixel] != 1)
                continue;
            if (getFragment3DPosition(static_cast<int>(x), static_cast<int>(y), p)) {
                unsigned short* voxel = interGrid3D + VOXEL_FIELDS * pixel;
                for (int i = 0; i < 3; ++i)
                    voxel[i] = voxelOf(p[i], vSize[i]);
            } else {
                std::cout << "pos = (" << p[0] << "," << p[1] << "," << p[2] << ")" << '\n';
                failures = true;
            }
        }
    if (failures)
        std::cout.flush();

    switch (volumeDataType) {
    case DATRAW_UCHAR:
        MakeMeshFromPaintedSamples8(interGrid);
        break;
    case DATRAW_USHORT:
        MakeMeshFromPaintedSamples16(interGrid);
        break;
    case DATRAW_UINT:
        MakeMeshFromPaintedSamples32(interGrid);
        break;
    default:
        break;
    }

    if (ControlVolume* controlVolume = controlVolumeOf3D())
        controlVolume->LoadControlVolume();
    RefreshCanvas(VOLUME3D);
    return true;
}

// 8-bit volumes get no surface.
void Interactions::MakeMeshFromPaintedSamples8(unsigned char*) {}

// Samples every stepX-th column and stepY-th row of the painted area; samples
// that see the same voxel share one vertex.
void Interactions::MakeMeshFromPaintedSamples16(unsigned char* interGrid)
{
    const size_t W = windowSize[0];
    const size_t H = windowSize[1];
    if (!interGrid || !interGrid3D || !vertexGrid || stepX == 0 || stepY == 0 || volumeArrayLength == 0)
        return;
    if (!mesh)
        mesh = new Mesh();
    std::fill(vertexGrid, vertexGrid + W * H, 0);

    // One vertex identifier per voxel; voxelOf keeps every index inside, so
    // the table needs no entry beyond the volume. calloc hands out zeroed
    // pages on first touch: a head-sized table is tens of megabytes of which
    // a stroke touches a few pages, and clearing it all would cost more than
    // the rest of the surface.
    std::unique_ptr<VertexID, void (*)(void*)> table(
        static_cast<VertexID*>(std::calloc(volumeArrayLength, sizeof(VertexID))), std::free);
    if (!table) {
        std::cout << "Interactions::MakeMeshFromPaintedSamples16() no memory for the voxel table" << std::endl;
        return;
    }
    VertexID* vertexArray = table.get();
    for (size_t x = 0; x < W; x += stepX)
        for (size_t y = 0; y < H; y += stepY) {
            const size_t indGrid = y * W + x;
            if (interGrid[indGrid] != 1)
                continue;
            const unsigned short* voxel = interGrid3D + VOXEL_FIELDS * indGrid;
            const unsigned ux = voxel[0], uy = voxel[1], uz = voxel[2];
            if (ux == 0 && uy == 0 && uz == 0)
                continue;
            const size_t indGrid3D = ux + uy * static_cast<size_t>(vSize[0]) +
                                     uz * static_cast<size_t>(vSize[0]) * vSize[1];
            if (indGrid3D >= volumeArrayLength)
                continue;
            if (vertexArray[indGrid3D] == 0) {
                Point3D* point = new Point3D;
                point->x = static_cast<UINT16>(ux);
                point->y = static_cast<UINT16>(uy);
                point->z = static_cast<UINT16>(uz);
                point->vx = static_cast<float>(ux) / static_cast<float>(vSize[0]);
                point->vy = static_cast<float>(uy) / static_cast<float>(vSize[1]);
                point->vz = static_cast<float>(uz) / static_cast<float>(vSize[2]);
                point->flag = 1;
                const VertexID id = mesh->addVertex(-1, point);
                if (id == -1) {
                    delete point;
                    continue;
                }
                vertexGrid[indGrid] = id;
                vertexArray[indGrid3D] = id;
            } else {
                vertexGrid[indGrid] = vertexArray[indGrid3D];
            }
        }
    table.reset();

    buildInterMesh();
    smoothMesh(1, interGrid);
    estimateNormal();
    displaceVertices(-INITIAL_DISPLACE * displace_offset);

    // The surface shows in the views: one TAG002 box per vertex.
    if (ControlVolume* controlVolume = controlVolumeOf3D()) {
        std::vector<VertexID> vertices;
        mesh->getAllVertices(&vertices);
        for (VertexID v : vertices)
            if (const Point3D* point = vertexRecord(mesh, v))
                controlVolume->setTag(*point, MARKUP, TAG002);
    }
}

// 32-bit volumes get no surface.
void Interactions::MakeMeshFromPaintedSamples32(unsigned char*) {}

// Cells of stepX x stepY pixels, row by row, each split along its diagonal
// A-D into (A, C, D) and (A, D, B); samples off the grid have no vertex.
// Triangles the mesh refuses (a repeated corner, a non-manifold join) are
// left out.
void Interactions::buildInterMesh()
{
    if (!mesh || !vertexGrid || stepX == 0 || stepY == 0)
        return;
    const size_t W = windowSize[0];
    const size_t H = windowSize[1];
    auto sample = [&](size_t x, size_t y) -> VertexID { return x < W && y < H ? vertexGrid[y * W + x] : 0; };
    for (size_t y = 0; y < H; y += stepY)
        for (size_t x = 0; x < W; x += stepX) {
            const VertexID A = sample(x, y);
            const VertexID B = sample(x + stepX, y);
            const VertexID C = sample(x, y + stepY);
            const VertexID D = sample(x + stepX, y + stepY);
            if (A && C && D)
                mesh->addTriangle(-1, A, C, D, nullptr);
            if (A && B && D)
                mesh->addTriangle(-1, A, D, B, nullptr);
        }
}

// Each inner vertex lying above the plane of its neighbours (on the side the
// plane's normal points to) moves to their centroid; passes repeat while
// something moved, until 50 inner-vertex visits have been made in all, so a
// large mesh gets a single pass. Voxel indices are not touched.
void Interactions::smoothMesh(unsigned char, unsigned char*)
{
    if (!mesh)
        return;
    std::vector<VertexID> vertices;
    mesh->getAllVertices(&vertices);
    std::vector<void*> ring;
    std::vector<Vector> corners;
    bool moved = true;
    size_t cnt = 0;
    while (moved && cnt <= MAX_RELAX_VISITS) {
        moved = false;
        for (VertexID v : vertices) {
            if (mesh->isVOnBoundary(v) != 0)
                continue;
            Point3D* point = vertexRecord(mesh, v);
            ring.clear();
            mesh->getVVertices(v, &ring);
            corners.clear();
            for (void* g : ring)
                if (const Point3D* n = static_cast<const Point3D*>(g))
                    corners.push_back(Vector_NewVector(n->vx, n->vy, n->vz));
            if (point && !corners.empty()) {
                Vector normal, refpt;
                float d;
                newellPlane(corners.data(), corners.size(), &normal, &d, &refpt);
                const float dist = Vector_dot(normal, Vector_NewVector(point->vx, point->vy, point->vz)) + d;
                if (dist > EPS) {
                    point->vx = refpt.x;
                    point->vy = refpt.y;
                    point->vz = refpt.z;
                    point->flag = 1;
                    moved = true;
                }
            }
            ++cnt;
        }
    }
}

// Face normals first (one Tri per face), then each vertex's normal as the
// normalised sum of the normals of the faces around it; the Tri records are
// freed at the end.
void Interactions::estimateNormal()
{
    if (!mesh)
        return;
    std::vector<FaceID> faces;
    mesh->getAllFaces(&faces);
    std::vector<void*> corners;
    for (FaceID f : faces) {
        corners.clear();
        mesh->getFVertices(f, &corners);
        if (corners.size() != 3 || !corners[0] || !corners[1] || !corners[2])
            continue;
        Vector p[3];
        for (int i = 0; i < 3; ++i) {
            const Point3D* corner = static_cast<const Point3D*>(corners[i]);
            p[i] = Vector_NewVector(corner->vx, corner->vy, corner->vz);
        }
        const Vector n = triangleNormal(p[0], p[1], p[2]);
        Tri* tri = new Tri;
        tri->flag = 0;
        tri->nx = n.x;
        tri->ny = n.y;
        tri->nz = n.z;
        delete static_cast<Tri*>(mesh->getFGeomPtr(f));
        mesh->setFGeomPtr(f, tri);
    }

    std::vector<VertexID> vertices;
    mesh->getAllVertices(&vertices);
    std::vector<void*> around;
    for (VertexID v : vertices) {
        Point3D* point = vertexRecord(mesh, v);
        if (!point) {
            std::cout << "No valid pointer to geometric data" << std::endl;
            continue;
        }
        around.clear();
        mesh->getVFaces(v, &around);
        Vector sum = Vector_NewVector(0.f, 0.f, 0.f);
        for (void* g : around)
            if (const Tri* tri = static_cast<const Tri*>(g))
                sum = Vector_add(sum, Vector_NewVector(tri->nx, tri->ny, tri->nz));
        Vector_normalize(&sum);
        point->nx = sum.x;
        point->ny = sum.y;
        point->nz = sum.z;
    }
    RemoveAllFaceGeomPtr();
}

void Interactions::RemoveAllFaceGeomPtr()
{
    if (!mesh)
        return;
    std::vector<FaceID> faces;
    mesh->getAllFaces(&faces);
    for (FaceID f : faces) {
        delete static_cast<Tri*>(mesh->getFGeomPtr(f));
        mesh->setFGeomPtr(f, nullptr);
    }
}

// Moves every vertex by `depth` texture units against its normal (a negative
// depth moves it along the normal). A vertex that would leave the volume
// stays where it is with flag 0; one that moves gets flag 1 and the voxel of
// its new position.
void Interactions::displaceVertices(float depth)
{
    if (!mesh)
        return;
    std::vector<VertexID> vertices;
    mesh->getAllVertices(&vertices);
    for (VertexID v : vertices) {
        Point3D* point = vertexRecord(mesh, v);
        if (!point)
            continue;
        const float aux[3] = {point->vx - depth * point->nx, point->vy - depth * point->ny,
                              point->vz - depth * point->nz};
        bool inside = true;
        for (int i = 0; i < 3; ++i)
            inside = inside && aux[i] >= 0.f && aux[i] < data->extents[i] * data->scaleFactors[i];
        if (!inside) {
            point->flag = 0;
            continue;
        }
        point->x = voxelOf(aux[0], vSize[0]);
        point->y = voxelOf(aux[1], vSize[1]);
        point->z = voxelOf(aux[2], vSize[2]);
        point->vx = aux[0];
        point->vy = aux[1];
        point->vz = aux[2];
        point->flag = 1;
    }
}

// Newell's method (newellPlane) on corners given as rows of three floats.
void Interactions::newell_plane(int nverts, float** verts, float* nx, float* ny, float* nz, float* d,
                                float* refpt)
{
    std::vector<Vector> corners;
    for (int i = 0; verts && i < nverts; ++i)
        corners.push_back(Vector_NewVector(verts[i][0], verts[i][1], verts[i][2]));
    Vector normal, centre;
    newellPlane(corners.data(), corners.size(), &normal, d, &centre);
    *nx = normal.x;
    *ny = normal.y;
    *nz = normal.z;
    refpt[0] = centre.x;
    refpt[1] = centre.y;
    refpt[2] = centre.z;
}

// Unit normal of the triangle whose corners are the rows of v.
void Interactions::getNormal(float v[3][3], float* nx, float* ny, float* nz)
{
    const Vector n = triangleNormal(Vector_NewVector(v[0][0], v[0][1], v[0][2]),
                                    Vector_NewVector(v[1][0], v[1][1], v[1][2]),
                                    Vector_NewVector(v[2][0], v[2][1], v[2][2]));
    *nx = n.x;
    *ny = n.y;
    *nz = n.z;
}

// ---------------------------------------------------------------------------
// Curvilinear slicing
// ---------------------------------------------------------------------------

void Interactions::ProcessCropping()
{
    if (interMode == REFORMATTING)
        CurvilinearSlicing(data->dtype);
}

// Pushes the mesh out by INITIAL_DISPLACE steps, then moves it in one step at
// a time, relaxing it and renewing its normals, and codes the voxels its
// triangles pass with the depth reached, down to MAX_DEPTH. No events are
// processed meanwhile, so the gauge is repainted by hand after every step.
bool Interactions::CurvilinearSlicing(DataType)
{
    std::vector<VertexID> vertices;
    if (mesh)
        mesh->getAllVertices(&vertices);
    if (vertices.empty()) {
        std::cout << "Reference samples should be selected first" << std::endl;
        return false;
    }
    slice_depth = 0.f;
    displaceVertices(-INITIAL_DISPLACE * displace_offset);
    if (progress_bar)
        progress_bar->SetRange(100);
    while (vertices.size() > static_cast<size_t>(MIN_VERTICES) && slice_depth < MAX_DEPTH) {
        // A step that does not add to the depth (zero, or too small for single
        // precision) would never reach MAX_DEPTH.
        const float next = slice_depth + displace_offset;
        if (!(next > slice_depth))
            break;
        if (progress_bar)
            progress_bar->SetValue(static_cast<int>(slice_depth * 100.f / MAX_DEPTH));
        displaceVertices(displace_offset);
        smoothMesh(0, nullptr);
        estimateNormal();
        slice_depth = next;
        voxelizeInterMesh(false, slice_depth);
        vertices.clear();
        mesh->getAllVertices(&vertices);
        if (progress_bar)
            progress_bar->Update();
    }
    if (ControlVolume* controlVolume = controlVolumeOf3D())
        controlVolume->LoadControlVolume();
    return true;
}

void Interactions::voxelizeInterMesh(bool flag, float depth)
{
    if (!mesh || flag)
        return;
    std::vector<FaceID> faces;
    mesh->getAllFaces(&faces);
    std::vector<void*> corners;
    for (FaceID f : faces) {
        corners.clear();
        mesh->getFVertices(f, &corners);
        if (corners.size() == 3 && corners[0] && corners[1] && corners[2])
            voxelize_triangle(f, static_cast<Point3D*>(corners[0]), static_cast<Point3D*>(corners[1]),
                              static_cast<Point3D*>(corners[2]), depth);
    }
}

// Samples the triangle about SIZEVOXEL apart in barycentric steps and stamps
// the depth code of tagDepth at each sample's voxel, interpolated from the
// corners' voxel indices. Triangles whose corners, taken as vectors from the
// texture origin, are linearly dependent (coincident or collinear corners, or
// a plane through the origin) are refused.
bool Interactions::voxelize_triangle(FaceID, Point3D* a, Point3D* b, Point3D* c, float tagDepth)
{
    if (!a || !b || !c)
        return false;
    const Vector pa = Vector_NewVector(a->vx, a->vy, a->vz);
    const Vector pb = Vector_NewVector(b->vx, b->vy, b->vz);
    const Vector pc = Vector_NewVector(c->vx, c->vy, c->vz);
    const float det = Vector_dot(pa, Vector_cross(pb, pc));
    if (!(std::fabs(det) >= EPS))
        return false;
    const float d1 = distancePointLine(pb, pc, pa);
    const float d2 = distancePointLine(pc, pa, pb);
    if (!(d1 > 0.f) || !(d2 > 0.f))
        return false;
    const float dd1 = SIZEVOXEL / d1;
    const float dd2 = SIZEVOXEL / d2;
    if (!(dd1 >= MIN_SAMPLE_FRACTION) || !(dd2 >= MIN_SAMPLE_FRACTION) || !std::isfinite(tagDepth))
        return false;
    const UINT8 code = depthCode(tagDepth);

    ControlVolume* controlVolume = controlVolumeOf3D();
    if (!controlVolume)
        return true;
    // Neighbouring samples often fall in the same voxel; stamping it again
    // would write the same box with the same code.
    long last[3] = {-1, -1, -1};
    bool stamped = false;
    for (float alpha = 0.f; alpha <= 1.f; alpha += dd1)
        for (float beta = 0.f; beta <= 1.f; beta += dd2) {
            if (alpha + beta > 1.f)
                break;
            const float gamma = 1.f - alpha - beta;
            const long voxel[3] = {
                static_cast<long>(alpha * a->x + beta * b->x + gamma * c->x),
                static_cast<long>(alpha * a->y + beta * b->y + gamma * c->y),
                static_cast<long>(alpha * a->z + beta * b->z + gamma * c->z)};
            if (stamped && voxel[0] == last[0] && voxel[1] == last[1] && voxel[2] == last[2])
                continue;
            controlVolume->setTag(static_cast<UINT32>(voxel[0]), static_cast<UINT32>(voxel[1]),
                                  static_cast<UINT32>(voxel[2]), DEPTH, code);
            std::copy(voxel, voxel + 3, last);
            stamped = true;
        }
    return true;
}

float Interactions::dist_pt_line(float x1, float y1, float z1, float x2, float y2, float z2, float x, float y,
                                 float z)
{
    return distancePointLine(Vector_NewVector(x1, y1, z1), Vector_NewVector(x2, y2, z2), Vector_NewVector(x, y, z));
}

void Interactions::setDepthOfSlicing(float depth)
{
    floatParams.depth_slicing = depth * MAX_DEPTH;
    RefreshCanvas(VOLUME3D);
}

void Interactions::ClearInteractionPaintingBuffer(DCMDataType*)
{
    floatParams.depth_slicing = 0.f;
    if (mesh) {
        freeGeometry(mesh);
        mesh->removeMesh();
    }
    RefreshCanvas(VOLUME3D);
}

Mesh* Interactions::getMesh()
{
    return mesh;
}

void Interactions::releaseMesh()
{
    if (mesh)
        freeGeometry(mesh);
    delete mesh;
    mesh = nullptr;
}
