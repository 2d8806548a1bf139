/*
 * Takes a snapshot of a triangle mesh, moves its points in millimetres while tracking how deep
 * each has gone, and writes depths into the control volume along the triangles. SurfaceGeometry
 * shares the point records with the mesh, so its moves show there at once, while its rings, faces
 * and depths are parallel tables addressed by snapshot index. Displacing and relaxing both read
 * the normals stored in the points, so these must be estimated beforehand. DepthCoder samples
 * single triangles, or the layers between two positions of one, and settles each voxel once, so
 * the first depth to reach a voxel stays.
 */
#include "orvoSurface.h"

#include <algorithm>
#include <cmath>

#include "glslDefs.h"
#include "orvoReformat.h"
#include "orvoVector.h"

namespace {

// A triangle's sampling lattice never gets finer than this many steps along
// its longest edge: only positions far outside any volume would ask for more.
const int MAX_TRIANGLE_STEPS = 4096;
// Share of a layer by which a move may exceed the sample spacing and still
// count as one layer (single-precision rounding of a step's length).
const float LAYER_SLACK = 1e-3f;
// A triangle whose sides span less than this area (mm^2) is degenerate.
const double MIN_TRIANGLE_AREA_MM2 = 1e-12;

Vector asVector(MmPoint p)
{
    return Vector_NewVector(p.x, p.y, p.z);
}

MmPoint asMm(Vector v)
{
    return {v.x, v.y, v.z};
}

bool finite(MmPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// ---------------------------------------------------------------------------
// SurfaceGeometry
// ---------------------------------------------------------------------------

SurfaceGeometry::SurfaceGeometry(Mesh& mesh, const UINT32 dimIn[3], const float spaceIn[3])
{
    for (int a = 0; a < 3; ++a) {
        dim[a] = dimIn[a];
        space[a] = spaceIn[a];
    }
    std::vector<VertexID> ids;
    mesh.getAllVertices(&ids);
    // The binary search below needs ascending ids, so it relies on getAllVertices handing them out
    // in that order.
    std::vector<std::pair<VertexID, uint32_t>> index;  // id -> snapshot index, sorted as the table is
    index.reserve(ids.size());
    for (VertexID id : ids) {
        index.emplace_back(id, static_cast<uint32_t>(points.size()));
        // A vertex without a record keeps its slot as a null pointer, so that indices stay in step
        // with the ids.
        points.push_back(static_cast<Point3D*>(mesh.getVGeomPtr(id)));
    }
    auto indexOf = [&index](VertexID id) -> long {
        // Index 0 is the smallest partner an id can have, so the search lands on the id's own
        // entry if there is one.
        auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(id, uint32_t(0)));
        return it != index.end() && it->first == id ? static_cast<long>(it->second) : -1;
    };

    std::vector<VertexID> neighbours;
    // The ring of vertex v is ring[ringStart[v]] up to, not including, ring[ringStart[v + 1]].
    // Rings of 3, 0 and 4 neighbours give the starts 0, 3, 3, 7.
    ringStart.push_back(0);
    for (VertexID id : ids) {
        // Boundary vertices get an empty ring, which is what keeps relax from moving the rim.
        if (mesh.isVOnBoundary(id) == 0) {
            neighbours.clear();
            mesh.getVVertices(id, &neighbours);
            for (VertexID n : neighbours) {
                const long i = indexOf(n);
                if (i >= 0)
                    ring.push_back(static_cast<uint32_t>(i));
            }
        }
        ringStart.push_back(static_cast<uint32_t>(ring.size()));
    }

    std::vector<FaceID> faceIds;
    mesh.getAllFaces(&faceIds);
    std::vector<VertexID> corners;
    for (FaceID f : faceIds) {
        corners.clear();
        mesh.getFVertices(f, &corners);
        if (corners.size() != 3)
            continue;
        std::array<uint32_t, 3> face;
        bool complete = true;
        for (int k = 0; k < 3; ++k) {
            const long i = indexOf(corners[k]);
            // estimateNormals reads the corners of a face without testing for null, so a face with
            // a missing record must not get into the table.
            complete = complete && i >= 0 && points[static_cast<size_t>(i)];
            face[k] = i >= 0 ? static_cast<uint32_t>(i) : 0;
        }
        if (complete)
            faces.push_back(face);
    }
    depthOf.assign(points.size(), 0.f);
}

// Depths are matched by snapshot index; a list of another length is ignored and the old depths
// stay.
void SurfaceGeometry::setDepths(const std::vector<float>& depths)
{
    if (depths.size() == depthOf.size())
        depthOf = depths;
}

size_t SurfaceGeometry::missingRecords() const
{
    return static_cast<size_t>(std::count(points.begin(), points.end(), nullptr));
}

MmPoint SurfaceGeometry::mm(const Point3D* p) const
{
    return MapTextureToMm(TexturePoint{p->vx, p->vy, p->vz}, dim, space);
}

// Writes the texture coordinates only. The integer voxel in x, y, z keeps its old value, unlike in
// displace.
void SurfaceGeometry::place(Point3D* p, MmPoint at) const
{
    const TexturePoint t = MapMmToTexture(at, dim, space);
    p->vx = t.x;
    p->vy = t.y;
    p->vz = t.z;
}

// Fits a plane through each interior vertex's neighbours and moves the vertex to their centroid
// when it lies more than EPS on the plane's positive side. Points move in place, so later vertices
// of the same pass already see the new positions. Passes repeat until one moves nothing.
void SurfaceGeometry::relax()
{
    std::vector<Vector> corners;
    bool moved = true;
    size_t visits = 0;
    // The limit is tested between passes, so a pass that has begun runs to its end and the count
    // may exceed the limit.
    while (moved && visits <= MAX_RELAX_VISITS) {
        moved = false;
        for (size_t v = 0; v < points.size(); ++v) {
            const uint32_t first = ringStart[v], last = ringStart[v + 1];
            if (first == last)
                continue;  // on the boundary, or without faces
            Point3D* point = points[v];
            corners.clear();
            for (uint32_t k = first; k < last; ++k)
                if (const Point3D* n = points[ring[k]])
                    corners.push_back(asVector(mm(n)));
            if (point && !corners.empty()) {
                Vector normal, centroid;
                float d;
                newellPlane(corners.data(), corners.size(), &normal, &d, &centroid);
                const Vector at = asVector(mm(point));
                if (Vector_dot(normal, at) + d > EPS) {
                    // A move out along the vertex's normal takes it back up
                    // (a pit filled), one in takes it down.
                    const Vector outward = Vector_NewVector(point->nx, point->ny, point->nz);
                    // With outward (0, 0, 1), a move from z = 10 to z = 11 lowers the depth by 1.
                    depthOf[v] -= Vector_dot(Vector_sub(centroid, at), outward);
                    place(point, asMm(centroid));
                    point->flag = 1;
                    moved = true;
                }
            }
            ++visits;
        }
    }
}

// Adds up the normals of the faces around each vertex, then normalises the sum. It works in
// millimetres so that directions hold for voxels that are not cubes. Neither relax nor displace
// updates the normals, so they go stale once points move.
void SurfaceGeometry::estimateNormals()
{
    std::vector<Vector> sums(points.size(), Vector_NewVector(0.f, 0.f, 0.f));
    for (const auto& f : faces) {
        const Vector n = triangleNormal(asVector(mm(points[f[0]])), asVector(mm(points[f[1]])),
                                        asVector(mm(points[f[2]])));
        for (uint32_t corner : f)
            sums[corner] = Vector_add(sums[corner], n);
    }
    for (size_t v = 0; v < points.size(); ++v) {
        Point3D* p = points[v];
        if (!p)
            continue;
        Vector_normalize(&sums[v]);
        p->nx = sums[v].x;
        p->ny = sums[v].y;
        p->nz = sums[v].z;
    }
}

// Moves points against their normals for a positive depth: 2 mm with normal (0, 0, 1) takes z = 10
// to z = 8. Returns how many points moved.
size_t SurfaceGeometry::displace(float depthMm)
{
    size_t moved = 0;
    for (size_t v = 0; v < points.size(); ++v) {
        Point3D* p = points[v];
        if (!p)
            continue;
        const MmPoint from = mm(p);
        const MmPoint to{from.x - depthMm * p->nx, from.y - depthMm * p->ny, from.z - depthMm * p->nz};
        const TexturePoint t = MapMmToTexture(to, dim, space);
        // The far face t = 1 is refused here although MapTextureToVoxel would accept it. NaN fails
        // as well, so the voxel taken below lies inside the volume.
        const bool inside = t.x >= 0.f && t.x < 1.f && t.y >= 0.f && t.y < 1.f && t.z >= 0.f && t.z < 1.f;
        if (!inside) {
            // A refused point keeps its position and its depth; only the flag tells it apart.
            p->flag = 0;
            continue;
        }
        const VoxelIndex voxel = MapTextureToVoxel(t, dim);
        p->x = static_cast<UINT16>(voxel.x);
        p->y = static_cast<UINT16>(voxel.y);
        p->z = static_cast<UINT16>(voxel.z);
        p->vx = t.x;
        p->vy = t.y;
        p->vz = t.z;
        p->flag = 1;
        // Adds up over calls: moves of 2 mm and then 3 mm leave a depth of 5.
        depthOf[v] += depthMm;
        ++moved;
    }
    return moved;
}

std::vector<MmPoint> SurfaceGeometry::positions() const
{
    std::vector<MmPoint> out;
    out.reserve(points.size());
    for (const Point3D* p : points)
        out.push_back(p ? mm(p) : MmPoint{});
    return out;
}

// ---------------------------------------------------------------------------
// DepthCoder
// ---------------------------------------------------------------------------

DepthCoder::DepthCoder(UINT8* controlVolume, size_t voxelCount, const UINT32 dimIn[3], const float spaceIn[3],
                       float unitMm)
    : controlVolume(controlVolume), unitMm(unitMm)
{
    uint64_t voxels = 1;
    bool sized = true;
    for (int a = 0; a < 3; ++a) {
        dim[a] = dimIn[a];
        space[a] = spaceIn[a];
        voxels *= dim[a];
        sized = sized && dim[a] > 0 && space[a] > 0.f && std::isfinite(space[a]);
    }
    // The control volume is borrowed and takes four bytes per voxel. An unusable coder still
    // judges triangles but writes nothing.
    usable = controlVolume && sized && voxels <= voxelCount && unitMm > 0.f;
    // One bit per voxel, rounded up to whole words: 65 voxels take 2.
    if (usable)
        settled.assign(static_cast<size_t>((voxels + 63) / 64), 0);
}

// Keeps the pointers without copying, so grid and view must outlive their use here. Voxels already
// settled stay settled, so one turned down under an earlier clip is not tried again. A null view
// lifts the clip.
void DepthCoder::clipTo(const unsigned char* gridIn, int W, int H, const MapMmToWindowPixel* viewIn)
{
    grid = gridIn;
    gridW = W;
    gridH = H;
    view = viewIn;
}

float DepthCoder::voxelLength(MmPoint a, MmPoint b) const
{
    return Vector_magnitude(Vector_NewVector((b.x - a.x) / space[0], (b.y - a.y) / space[1], (b.z - a.z) / space[2]));
}

// Not coded yet and, with a painted area, showing inside it.
bool DepthCoder::mayCode(size_t index, int64_t x, int64_t y, int64_t z)
{
    uint64_t& word = settled[index / 64];
    const uint64_t bit = uint64_t(1) << (index % 64);
    if (word & bit)
        return false;
    // Set before the tests, so a refusal is final too and further samples in this voxel skip the
    // projection.
    word |= bit;
    // A depth other than 0 counts as coded and is never overwritten.
    if (controlVolume[4 * index + DEPTH] != 0)
        return false;
    if (!view)
        return true;
    const MmPoint centre{(static_cast<float>(x) + 0.5f) * space[0], (static_cast<float>(y) + 0.5f) * space[1],
                         (static_cast<float>(z) + 0.5f) * space[2]};
    WindowPixel pixel;
    // With a view but no grid nothing may be coded.
    if (!grid || !(*view)(centre, &pixel) || pixel.x < 0 || pixel.y < 0 || pixel.x >= gridW || pixel.y >= gridH)
        return false;
    return grid[static_cast<size_t>(pixel.y) * gridW + pixel.x] == 1;
}

bool DepthCoder::codeTriangle(const MmPoint corners[3], float depthMm)
{
    const float depths[3] = {depthMm, depthMm, depthMm};
    return codeTriangle(corners, depths);
}

// The result tells whether the triangle is finite and has an area, not whether any voxel was
// written: an unusable coder or a triangle outside the volume still gives true.
bool DepthCoder::codeTriangle(const MmPoint corners[3], const float depthsMm[3])
{
    const MmPoint& a = corners[0];
    if (!finite(corners[0]) || !finite(corners[1]) || !finite(corners[2]) || !std::isfinite(depthsMm[0]) ||
        !std::isfinite(depthsMm[1]) || !std::isfinite(depthsMm[2]))
        return false;
    const Vector ab = Vector_sub(asVector(corners[1]), asVector(a));
    const Vector ac = Vector_sub(asVector(corners[2]), asVector(a));
    // The cross product's length is twice the triangle's area. The negated test refuses NaN as
    // well.
    if (!(Vector_magnitude(Vector_cross(ab, ac)) > MIN_TRIANGLE_AREA_MM2))
        return false;
    if (!usable)
        return true;
    const float longest = std::max({voxelLength(a, corners[1]), voxelLength(a, corners[2]),
                                    voxelLength(corners[1], corners[2])});
    // Dividing the longest edge keeps samples along every edge at most SAMPLE_VOXELS apart, as
    // long as the cap does not apply.
    const int steps =
        std::min(MAX_TRIANGLE_STEPS, std::max(1, static_cast<int>(std::ceil(longest / SAMPLE_VOXELS))));

    // The lattice a + ab * i / steps + ac * j / steps (i + j <= steps), in
    // voxel units, walked by adding its two steps; its depth likewise.
    const float toVoxel[3] = {1.f / space[0], 1.f / space[1], 1.f / space[2]};
    const float origin[3] = {a.x * toVoxel[0], a.y * toVoxel[1], a.z * toVoxel[2]};
    const float du[3] = {ab.x * toVoxel[0] / steps, ab.y * toVoxel[1] / steps, ab.z * toVoxel[2] / steps};
    const float dw[3] = {ac.x * toVoxel[0] / steps, ac.y * toVoxel[1] / steps, ac.z * toVoxel[2] / steps};
    const float depthU = (depthsMm[1] - depthsMm[0]) / steps, depthW = (depthsMm[2] - depthsMm[0]) / steps;
    // Starts outside the volume, so the first voxel inside is never taken for a repeat.
    int64_t last[3] = {-1, -1, -1};
    for (int i = 0; i <= steps; ++i) {
        // Each row starts afresh from the origin, so rounding from the repeated additions builds
        // up along one row only.
        float p[3] = {origin[0] + i * du[0], origin[1] + i * du[1], origin[2] + i * du[2]};
        for (int j = 0; i + j <= steps; ++j, p[0] += dw[0], p[1] += dw[1], p[2] += dw[2]) {
            const int64_t voxel[3] = {MapVoxelUnitsToVoxel(p[0], dim[0]), MapVoxelUnitsToVoxel(p[1], dim[1]),
                                      MapVoxelUnitsToVoxel(p[2], dim[2])};
            if (voxel[0] == last[0] && voxel[1] == last[1] && voxel[2] == last[2])
                continue;
            std::copy(voxel, voxel + 3, last);
            if (voxel[0] < 0 || voxel[1] < 0 || voxel[2] < 0 || voxel[0] >= dim[0] || voxel[1] >= dim[1] ||
                voxel[2] >= dim[2])
                continue;
            // x runs fastest, then y, then z. In a volume of 4 x 3 x 2, voxel (1, 2, 1) has index
            // 1 + 4 * (2 + 3 * 1) = 21.
            const size_t index =
                static_cast<size_t>(voxel[0] + dim[0] * (voxel[1] + static_cast<int64_t>(dim[1]) * voxel[2]));
            if (!mayCode(index, voxel[0], voxel[1], voxel[2]))
                continue;
            // The depth is that of the first sample to land in the voxel, interpolated between the
            // corners: depths 2, 4 and 2 over 4 steps rise by 0.5 with each i.
            const UINT8 code = depthCodeOfMm(depthsMm[0] + i * depthU + j * depthW, unitMm);
            controlVolume[4 * index + DEPTH] = code;
            deepest = std::max(deepest, code);
            ++coded;
        }
    }
    return true;
}

// Codes the space a triangle passes through as a stack of layers between its two positions,
// corners and depths interpolated alike. Where layers share a voxel, the one nearest to the start
// sets its depth.
void DepthCoder::codeSweep(const MmPoint from[3], const MmPoint to[3], const float fromDepthsMm[3],
                           const float toDepthsMm[3])
{
    float farthest = 0.f;
    for (int k = 0; k < 3; ++k)
        farthest = std::max(farthest, voxelLength(from[k], to[k]));
    // An infinite distance could not be converted to a number of layers.
    if (!std::isfinite(farthest))
        return;
    // A move of one step plus rounding is still one layer.
    const int layers = std::min(MAX_TRIANGLE_STEPS,
                                std::max(1, static_cast<int>(std::ceil(farthest / SAMPLE_VOXELS - LAYER_SLACK))));
    // Layer 0, the starting triangle itself, is not coded here. Four layers lie at t = 0.25, 0.5,
    // 0.75 and 1, so the last one is the end position.
    for (int l = 1; l <= layers; ++l) {
        const float t = static_cast<float>(l) / layers;
        MmPoint layer[3];
        float depths[3];
        for (int k = 0; k < 3; ++k) {
            layer[k] = {from[k].x + t * (to[k].x - from[k].x), from[k].y + t * (to[k].y - from[k].y),
                        from[k].z + t * (to[k].z - from[k].z)};
            depths[k] = fromDepthsMm[k] + t * (toDepthsMm[k] - fromDepthsMm[k]);
        }
        // The result is dropped on purpose of the loop: a layer that collapses to no area is
        // passed over and the remaining ones are still coded.
        codeTriangle(layer, depths);
    }
}
