// Surface from painted samples and curvilinear slicing.
//
// The end of a painting stroke turns the painted area of the 3D view into a
// triangle mesh lying on the visible surface under it; "Crop" then moves that
// mesh into the volume step by step and writes, in the DEPTH channel of the
// control volume, the code of the depth reached wherever a triangle passes.
// The geometry itself (relaxation, normals, moves, coding) is SurfaceGeometry
// and DepthCoder in the core; this file builds the mesh and drives them.
//
// Spaces: the painting grids are window pixels of the 3D view (origin top
// left, pixel (x, y) at y * W + x); picked points and vertex positions
// (vx, vy, vz) are texture coordinates, 0..1 per axis; vertex x, y, z are voxel
// indices; normals, steps and depths are millimetres (depths below the painted
// surface, along the normals).
//
// Ownership: every mesh vertex carries a Point3D made here. The mesh never
// frees geometry records, so releaseMesh and ClearInteractionPaintingBuffer
// free them before the mesh lets go of its vertices.
#include "orvoInteractions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <unordered_map>
#include <vector>

#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include "orvoControlVolume.h"
#include "orvoReformat.h"
#include "orvoSurface.h"
#include "wxGLVolumeRender.h"

namespace {

// Interleave of interGrid3D: voxel x, y, z of pixel i at 3 * i.
const size_t VOXEL_FIELDS = 3;
// The progress gauge repaints at most this often while slicing.
const std::chrono::milliseconds PROGRESS_PAINT_INTERVAL(100);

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
// vertexGrid, so it is refused and the grid left as it is. One line on
// standard output sums the stroke up.
bool Interactions::MakeMeshFromPaintedSamples(DataType volumeDataType, size_t width, size_t height,
                                              unsigned char* interGrid)
{
    if (width != windowSize[0] || height != windowSize[1] || !interGrid || !interGrid3D || !vertexGrid) {
        std::cout << "No compatible size" << std::endl;
        return false;
    }
    fillPaintedArea(interGrid, width, height);
    keepStrokeView();
    const size_t painted = static_cast<size_t>(std::count(interGrid, interGrid + width * height, 1));
    stepX = stepY = surfaceSampleSpacing(painted, voxelPixels());
    std::fill(interGrid3D, interGrid3D + VOXEL_FIELDS * width * height, 0);
    pickSamples(interGrid);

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
    std::vector<VertexID> vertices;
    std::vector<FaceID> faces;
    if (mesh) {
        mesh->getAllVertices(&vertices);
        mesh->getAllFaces(&faces);
    }
    surfaceStatus = volumeDataType != DATRAW_USHORT     ? SURFACE_NOT_16_BIT
                    : samplesOnSurface == 0             ? SURFACE_NO_PICKS
                    : vertices.size() <= MIN_VERTICES   ? SURFACE_TOO_FEW_VERTICES
                                                        : SURFACE_BUILT;
    std::cout << "Interactions::MakeMeshFromPaintedSamples() " << painted << " pixels painted; samples every "
              << stepX << " pixels: " << samplesOnSurface << " on the surface, " << samplesOffSurface
              << " over background; " << vertices.size() << " vertices, " << faces.size() << " triangles"
              << (surfaceStatus == SURFACE_BUILT ? "" : "; no surface to slice") << std::endl;

    if (ControlVolume* controlVolume = controlVolumeOf3D())
        controlVolume->LoadControlVolume();
    RefreshCanvas(VOLUME3D);
    return true;
}

// 8-bit volumes get no surface.
void Interactions::MakeMeshFromPaintedSamples8(unsigned char*) {}

// Every sample that found the surface becomes a vertex at the point it
// picked; samples that see the same voxel share one vertex. The mesh is
// relaxed, given normals and pushed out INITIAL_DISPLACE steps, and the
// vertices of samples on the painted area show as TAG002 boxes.
void Interactions::MakeMeshFromPaintedSamples16(unsigned char* interGrid)
{
    const size_t W = windowSize[0];
    const size_t H = windowSize[1];
    if (!interGrid || !interGrid3D || !vertexGrid || stepX == 0 || stepY == 0 || volumeArrayLength == 0)
        return;
    if (!mesh)
        mesh = new Mesh();
    std::fill(vertexGrid, vertexGrid + W * H, 0);

    std::unordered_map<size_t, VertexID> vertexOfVoxel;
    std::vector<VertexID> paintedVertices;
    for (size_t x = 0; x < W; x += stepX)
        for (size_t y = 0; y < H; y += stepY) {
            const size_t sample = (y / stepY) * sampleColumns + x / stepX;
            if (sample >= samplePicks.size() || !samplePicked[sample])
                continue;
            const size_t indGrid = y * W + x;
            const unsigned short* voxel = interGrid3D + VOXEL_FIELDS * indGrid;
            const size_t indGrid3D = voxel[0] + voxel[1] * static_cast<size_t>(vSize[0]) +
                                     voxel[2] * static_cast<size_t>(vSize[0]) * vSize[1];
            auto shared = vertexOfVoxel.find(indGrid3D);
            if (shared != vertexOfVoxel.end()) {
                vertexGrid[indGrid] = shared->second;
                continue;
            }
            Point3D* point = new Point3D;
            point->x = voxel[0];
            point->y = voxel[1];
            point->z = voxel[2];
            point->vx = samplePicks[sample].x;
            point->vy = samplePicks[sample].y;
            point->vz = samplePicks[sample].z;
            point->flag = 1;
            const VertexID id = mesh->addVertex(-1, point);
            if (id == -1) {
                delete point;
                continue;
            }
            vertexGrid[indGrid] = id;
            vertexOfVoxel.emplace(indGrid3D, id);
            if (interGrid[indGrid] == 1)
                paintedVertices.push_back(id);
        }

    buildInterMesh();
    smoothMesh(1, interGrid);
    estimateNormal();
    // Pushed out along the normals; where the volume's edge is nearer, a
    // vertex stays on the surface, and its depth says so.
    SurfaceGeometry geometry(*mesh, data->dim, data->space);
    geometry.displace(-INITIAL_DISPLACE * surfaceStepMm());
    vertexDepths = geometry.depths();
    slice_depth = vertexDepths.empty() ? 0.f : *std::max_element(vertexDepths.begin(), vertexDepths.end());

    // The surface shows in the views: one TAG002 box per vertex on the paint.
    if (ControlVolume* controlVolume = controlVolumeOf3D())
        for (VertexID v : paintedVertices)
            if (const Point3D* point = vertexRecord(mesh, v))
                controlVolume->setTag(*point, MARKUP, TAG002);
}

// 32-bit volumes get no surface.
void Interactions::MakeMeshFromPaintedSamples32(unsigned char*) {}

// Cells of stepX x stepY pixels, row by row, each split along its diagonal
// A-D into (A, C, D) and (A, D, B); samples off the grid have no vertex, and
// a cell whose corners share a vertex gives no triangle there (it would have
// no area). Triangles the mesh refuses (a non-manifold join) are left out.
void Interactions::buildInterMesh()
{
    if (!mesh || !vertexGrid || stepX == 0 || stepY == 0)
        return;
    const size_t W = windowSize[0];
    const size_t H = windowSize[1];
    auto sample = [&](size_t x, size_t y) -> VertexID { return x < W && y < H ? vertexGrid[y * W + x] : 0; };
    auto distinct = [](VertexID a, VertexID b, VertexID c) { return a && b && c && a != b && b != c && c != a; };
    for (size_t y = 0; y < H; y += stepY)
        for (size_t x = 0; x < W; x += stepX) {
            const VertexID A = sample(x, y);
            const VertexID B = sample(x + stepX, y);
            const VertexID C = sample(x, y + stepY);
            const VertexID D = sample(x + stepX, y + stepY);
            if (distinct(A, C, D))
                mesh->addTriangle(-1, A, C, D, nullptr);
            if (distinct(A, D, B))
                mesh->addTriangle(-1, A, D, B, nullptr);
        }
}

void Interactions::smoothMesh(unsigned char, unsigned char*)
{
    if (mesh)
        SurfaceGeometry(*mesh, data->dim, data->space).relax();
}

// Normals in millimetre space; a vertex without a record is reported.
void Interactions::estimateNormal()
{
    if (!mesh)
        return;
    SurfaceGeometry geometry(*mesh, data->dim, data->space);
    for (size_t i = geometry.missingRecords(); i > 0; --i)
        std::cout << "No valid pointer to geometric data" << std::endl;
    geometry.estimateNormals();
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

void Interactions::displaceVertices(float depth)
{
    if (mesh)
        SurfaceGeometry(*mesh, data->dim, data->space).displace(depth);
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

Interactions::SurfaceStatus Interactions::getSurfaceStatus() const
{
    return surfaceStatus;
}

wxString Interactions::surfaceProblem() const
{
    switch (surfaceStatus) {
    case SURFACE_BUILT:
        return wxEmptyString;
    case SURFACE_NOT_16_BIT:
        return _("Curvilinear reformatting builds its surface on volumes of 16-bit voxels only, and this volume's "
                 "voxels are not 16-bit, so no surface can be cut.\nThe painted marks stay; the eraser can "
                 "still cut this volume by hand.");
    case SURFACE_NO_PICKS:
        return _("The painted area shows no surface of the volume, only background, so there is no surface to "
                 "cut along.\nPress Paint and paint over the head in the 3D view. If background noise hides "
                 "the head, raise the noise threshold first.");
    case SURFACE_TOO_FEW_VERTICES:
        return wxString::Format(_("Too few points of the surface lie under the painted area to build a surface "
                                  "to cut along (more than %d are needed).\nPress Paint and paint a larger area "
                                  "over the head, or zoom in first."),
                                MIN_VERTICES);
    case SURFACE_NONE:
    default:
        return _("There is no painted surface to cut along yet.\nPress Paint, paint a ring over the head in the "
                 "3D view with the right mouse button, then press Crop.");
    }
}

void Interactions::setSurfaceHandler(std::function<void(bool built)> handler)
{
    surfaceHandler = std::move(handler);
}

// ---------------------------------------------------------------------------
// Curvilinear slicing
// ---------------------------------------------------------------------------

void Interactions::ProcessCropping()
{
    if (interMode == REFORMATTING)
        CurvilinearSlicing(data->dtype);
}

// Moves the surface in one step at a time (half the smallest voxel spacing)
// from where the surface building left it, relaxing it and renewing its
// normals, and codes every voxel it passes on the way with the depth reached
// there, down to deepestSliceMm() or until no vertex can move any more (the
// far side of the volume). The voxels where it starts are coded too, and
// between two positions the swept band is filled, so no voxel is skipped.
// Each vertex keeps its own depth below the painted surface, since the
// volume's edge may have kept some from being pushed out. No events but
// repaints are processed meanwhile; the gauge shows the share of the steps done.
bool Interactions::CurvilinearSlicing(DataType)
{
    std::vector<VertexID> vertices;
    if (mesh)
        mesh->getAllVertices(&vertices);
    if (vertices.empty()) {
        std::cout << "Reference samples should be selected first" << std::endl;
        return false;
    }
    SurfaceGeometry geometry(*mesh, data->dim, data->space);
    if (geometry.vertexCount() <= static_cast<size_t>(MIN_VERTICES)) {
        std::cout << "Interactions::CurvilinearSlicing() " << geometry.vertexCount()
                  << " vertices; more than " << MIN_VERTICES << " are needed to slice" << std::endl;
        return false;
    }
    geometry.setDepths(vertexDepths);
    ControlVolume* controlVolume = controlVolumeOf3D();
    DepthCoder coder = depthCoder();
    const float step = surfaceStepMm();
    const std::vector<float>& depths = geometry.depths();
    const float shallowest = *std::min_element(depths.begin(), depths.end());
    const int steps = step > 0.f ? static_cast<int>(std::ceil((deepestSliceMm() - shallowest) / step)) : 0;
    showProgress(0);
    const auto& triangles = geometry.triangles();
    std::vector<MmPoint> before = geometry.positions();
    std::vector<float> depthsBefore = depths;
    for (const auto& t : triangles) {
        const MmPoint at[3] = {before[t[0]], before[t[1]], before[t[2]]};
        const float depth[3] = {depths[t[0]], depths[t[1]], depths[t[2]]};
        coder.codeTriangle(at, depth);
    }
    int taken = 0;
    while (taken < steps) {
        const size_t moved = geometry.displace(step);
        geometry.relax();
        geometry.estimateNormals();
        const std::vector<MmPoint> after = geometry.positions();
        for (const auto& t : triangles) {
            const MmPoint from[3] = {before[t[0]], before[t[1]], before[t[2]]};
            const MmPoint to[3] = {after[t[0]], after[t[1]], after[t[2]]};
            const float fromDepth[3] = {depthsBefore[t[0]], depthsBefore[t[1]], depthsBefore[t[2]]};
            const float toDepth[3] = {depths[t[0]], depths[t[1]], depths[t[2]]};
            coder.codeSweep(from, to, fromDepth, toDepth);
        }
        before = after;
        depthsBefore = depths;
        ++taken;
        showProgress(100 * taken / steps);
        if (moved == 0)
            break;  // every vertex stands at the volume's edge
    }
    showProgress(100);
    vertexDepths = depths;
    slice_depth = *std::max_element(depths.begin(), depths.end());
    deepestCode = coder.deepestCode();
    if (controlVolume)
        controlVolume->LoadControlVolume();
    std::cout << "Interactions::CurvilinearSlicing() " << taken << " steps of " << step << " mm down to "
              << slice_depth << " mm: " << coder.codedVoxels() << " voxels coded, the deepest "
              << mmOfDepthCode(deepestCode, depthUnitMm(data->dim, data->space)) << " mm below the surface"
              << std::endl;
    return true;
}

void Interactions::voxelizeInterMesh(bool flag, float depth)
{
    if (!mesh || flag)
        return;
    SurfaceGeometry geometry(*mesh, data->dim, data->space);
    const std::vector<MmPoint> at = geometry.positions();
    DepthCoder coder = depthCoder();
    for (const auto& t : geometry.triangles()) {
        const MmPoint corners[3] = {at[t[0]], at[t[1]], at[t[2]]};
        coder.codeTriangle(corners, depth);
    }
    deepestCode = std::max(deepestCode, coder.deepestCode());
}

// Codes the voxels of the triangle with the code of `tagDepth` (mm below the
// painted surface). Only a triangle without area is refused.
bool Interactions::voxelize_triangle(FaceID, Point3D* a, Point3D* b, Point3D* c, float tagDepth)
{
    if (!a || !b || !c)
        return false;
    const MmPoint corners[3] = {MapTextureToMm(TexturePoint{a->vx, a->vy, a->vz}, data->dim, data->space),
                                MapTextureToMm(TexturePoint{b->vx, b->vy, b->vz}, data->dim, data->space),
                                MapTextureToMm(TexturePoint{c->vx, c->vy, c->vz}, data->dim, data->space)};
    DepthCoder coder = depthCoder();
    const bool sampled = coder.codeTriangle(corners, tagDepth);
    deepestCode = std::max(deepestCode, coder.deepestCode());
    return sampled;
}

float Interactions::dist_pt_line(float x1, float y1, float z1, float x2, float y2, float z2, float x, float y,
                                 float z)
{
    return distancePointLine(Vector_NewVector(x1, y1, z1), Vector_NewVector(x2, y2, z2), Vector_NewVector(x, y, z));
}

// The cut removes every voxel coded up to the code of that depth.
void Interactions::setDepthOfSlicing(float depthMm)
{
    const UINT8 code = depthMm > 0.f ? depthCodeOfMm(depthMm, depthUnitMm(data->dim, data->space)) : 0;
    floatParams.depth_slicing = depthUniformOfCode(code);
    RefreshCanvas(VOLUME3D);
}

void Interactions::ClearInteractionPaintingBuffer(DCMDataType*)
{
    floatParams.depth_slicing = 0.f;
    if (mesh) {
        freeGeometry(mesh);
        mesh->removeMesh();
    }
    slice_depth = 0.f;
    vertexDepths.clear();
    deepestCode = 0;
    surfaceStatus = SURFACE_NONE;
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

// ---------------------------------------------------------------------------
// Helpers of the surface and the slicing
// ---------------------------------------------------------------------------

// The stroke's view: coding later keeps to what was painted there, whatever
// the view shows by then.
void Interactions::keepStrokeView()
{
    std::copy(modelview[VOLUME3D], modelview[VOLUME3D] + 16, strokeModelview);
    std::copy(projection[VOLUME3D], projection[VOLUME3D] + 16, strokeProjection);
    std::copy(viewport[VOLUME3D], viewport[VOLUME3D] + 4, strokeViewport);
    hasStrokeView = true;
}

// Pixels that one voxel spans on the screen in the stroke's view: the longest
// of its three sides, projected (the view is orthographic, so anywhere in the
// volume will do; its centre is used).
float Interactions::voxelPixels() const
{
    const MapMmToWindowPixel view(strokeModelview, strokeProjection, strokeViewport, data->extents, data->dim,
                                  data->space);
    const MmPoint centre{0.5f * data->dim[0] * data->space[0], 0.5f * data->dim[1] * data->space[1],
                         0.5f * data->dim[2] * data->space[2]};
    double cx, cy;
    if (!view.glWindow(centre, &cx, &cy))
        return 1.f;
    float longest = 0.f;
    for (int a = 0; a < 3; ++a) {
        MmPoint next = centre;
        (&next.x)[a] += data->space[a];
        double x, y;
        if (view.glWindow(next, &x, &y))
            longest = std::max(longest, static_cast<float>(std::hypot(x - cx, y - cy)));
    }
    return longest;
}

// Picks the sample pixels that lie within one sample spacing of the painted
// area (every corner of a cell of the sample lattice that holds a painted
// pixel), so that the mesh reaches the painted outline; coding later keeps to
// the outline itself. The voxel of each pick goes into interGrid3D, the
// picked point into samplePicks.
void Interactions::pickSamples(const unsigned char* interGrid)
{
    const size_t W = windowSize[0];
    const size_t H = windowSize[1];
    samplesOnSurface = samplesOffSurface = 0;
    samplePicks.clear();
    samplePicked.clear();
    if (stepX == 0 || W == 0 || H == 0)
        return;
    const size_t s = stepX;
    sampleColumns = (W + s - 1) / s;
    const size_t rows = (H + s - 1) / s;
    std::vector<char> wanted(sampleColumns * rows, 0);
    for (size_t y = 0; y < H; ++y)
        for (size_t x = 0; x < W; ++x) {
            if (interGrid[y * W + x] != 1)
                continue;
            const size_t cx = x / s, cy = y / s;
            for (size_t dy = 0; dy < 2 && cy + dy < rows; ++dy)
                for (size_t dx = 0; dx < 2 && cx + dx < sampleColumns; ++dx)
                    wanted[(cy + dy) * sampleColumns + cx + dx] = 1;
        }
    samplePicks.assign(wanted.size(), TexturePoint{});
    samplePicked.assign(wanted.size(), 0);
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!wanted[i])
            continue;
        const size_t x = (i % sampleColumns) * s, y = (i / sampleColumns) * s;
        float p[3];
        if (!getFragment3DPosition(static_cast<int>(x), static_cast<int>(y), p)) {
            samplesOffSurface += interGrid[y * W + x] == 1;
            continue;
        }
        const TexturePoint at{p[0], p[1], p[2]};
        const VoxelIndex voxel = MapTextureToVoxel(at, data->dim);
        unsigned short* fields = interGrid3D + VOXEL_FIELDS * (y * W + x);
        fields[0] = static_cast<unsigned short>(voxel.x);
        fields[1] = static_cast<unsigned short>(voxel.y);
        fields[2] = static_cast<unsigned short>(voxel.z);
        samplePicks[i] = at;
        samplePicked[i] = 1;
        samplesOnSurface += interGrid[y * W + x] == 1;
    }
}

// Half the smallest voxel spacing: one step of the surface into the volume,
// so that consecutive positions lie at most half a voxel apart.
float Interactions::surfaceStepMm() const
{
    const float smallest = std::min({data->space[0], data->space[1], data->space[2]});
    return smallest > 0.f && std::isfinite(smallest) ? 0.5f * smallest : 0.f;
}

// How deep below the painted surface slicing goes: MAX_DEPTH_MM, or less
// where the last depth code stands for less.
float Interactions::deepestSliceMm() const
{
    return std::min(MAX_DEPTH_MM, mmOfDepthCode(INT_FORMAT_BITS, depthUnitMm(data->dim, data->space)));
}

// A coder of the DEPTH channel of the 3D canvas's control volume, kept to the
// painted area of the stroke's view once a stroke has been painted.
DepthCoder Interactions::depthCoder()
{
    ControlVolume* controlVolume = controlVolumeOf3D();
    DepthCoder coder(controlVolume ? data->controlVolume : nullptr, controlVolume ? controlVolume->getVoxelCount() : 0,
                     data->dim, data->space, depthUnitMm(data->dim, data->space));
    if (hasStrokeView && interGrid) {
        strokeMapping.reset(new MapMmToWindowPixel(strokeModelview, strokeProjection, strokeViewport, data->extents,
                                                   data->dim, data->space));
        coder.clipTo(interGrid, static_cast<int>(windowSize[0]), static_cast<int>(windowSize[1]),
                     strokeMapping.get());
    }
    return coder;
}

// Sets the gauge, and lets it repaint at the start, at the end and when it
// last did so a while ago. Only events of the user interface's own (paints,
// sizes) are handled: input waits until the command returns, so nothing the
// user does reaches the program while it slices.
void Interactions::showProgress(int percent)
{
    if (!progress_bar)
        return;
    if (percent == 0)
        progress_bar->SetRange(100);
    if (progress_bar->GetValue() != percent)
        progress_bar->SetValue(percent);
    const auto now = std::chrono::steady_clock::now();
    if (percent != 0 && percent != 100 && now - lastProgressPaint < PROGRESS_PAINT_INTERVAL)
        return;
    lastProgressPaint = now;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI);
}
