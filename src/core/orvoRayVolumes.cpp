#include "orvoRayVolumes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "glslDefs.h"

namespace {

// The smoothing is a Gaussian of the same width in millimetres along every
// axis, so that normals do not lean towards the coarser axes: about the
// coarsest spacing, and at least BLUR_SIGMA_MM. That takes the staircase of
// voxel layers and single-voxel noise out of the surface and keeps the ears
// of a 1 mm scan. It is made of passes of a [1 2 1] / 4 blur, each adding a
// variance of half a voxel squared.
const float BLUR_SIGMA_MM = 1.0f;

// Passes along an axis of `spacingMm` for a Gaussian of `sigmaMm`.
int blurPasses(float spacingMm, float sigmaMm)
{
    const float sigmaVoxels = sigmaMm / spacingMm;
    return static_cast<int>(std::lround(sigmaVoxels * sigmaVoxels / 0.5f));
}

// Voxel values as fractions of full scale, or an empty vector when the record
// cannot be read that far.
std::vector<float> fractionsOf(const DCMDataType& data, size_t voxels)
{
    std::vector<float> out;
    if (data.rawData == nullptr)
        return out;
    if (data.dtype == DATRAW_UCHAR && data.buffer_length >= voxels) {
        out.resize(voxels);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.rawData);
        for (size_t i = 0; i < voxels; ++i)
            out[i] = bytes[i] / 255.0f;
    } else if (data.dtype == DATRAW_USHORT && data.buffer_length / 2 >= voxels) {
        out.resize(voxels);
        for (size_t i = 0; i < voxels; ++i) {
            uint16_t w;
            std::memcpy(&w, data.rawData + 2 * i, 2);
            out[i] = w / 65535.0f;
        }
    }
    return out;
}

// Offsets of the two neighbours of voxel index k (0..n-1) along an axis of n
// voxels `stride` apart, the ends repeated: before and after, in elements.
inline void neighbours(UINT32 k, UINT32 n, size_t stride, size_t* before, size_t* after)
{
    *before = k > 0 ? stride : 0;
    *after = k + 1 < n ? stride : 0;
}

// [1 2 1] / 4 along `axis`, the ends repeated, from `in` into `out`. The
// loops run along x innermost whatever the axis, so memory is read in order
// (a line-by-line walk along z would miss the cache on every voxel).
void blurAxis(const std::vector<float>& in, std::vector<float>& out, const UINT32 dim[3], int axis)
{
    const size_t row = dim[0], plane = size_t(dim[0]) * dim[1];
    size_t i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y, i += row) {
            const float* src = &in[i];
            float* dst = &out[i];
            if (axis == 0) {
                if (row < 2) {
                    dst[0] = src[0];
                    continue;
                }
                dst[0] = 0.25f * (3.0f * src[0] + src[1]);
                for (size_t x = 1; x + 1 < row; ++x)
                    dst[x] = 0.25f * (src[x - 1] + 2.0f * src[x] + src[x + 1]);
                dst[row - 1] = 0.25f * (src[row - 2] + 3.0f * src[row - 1]);
                continue;
            }
            size_t back, ahead;
            if (axis == 1)
                neighbours(y, dim[1], row, &back, &ahead);
            else
                neighbours(z, dim[2], plane, &back, &ahead);
            const float* before = src - back;
            const float* after = src + ahead;
            for (size_t x = 0; x < row; ++x)
                dst[x] = 0.25f * (before[x] + 2.0f * src[x] + after[x]);
        }
}

uint8_t toByte(float f)
{
    const float scaled = f * 255.0f + 0.5f;
    return static_cast<uint8_t>(scaled <= 0.0f ? 0.0f : (scaled >= 255.0f ? 255.0f : scaled));
}

// The largest of each voxel and its two neighbours along `axis`, from `in`
// into `out` (x innermost, as blurAxis).
void maxAxis(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, const UINT32 dim[3], int axis)
{
    const size_t row = dim[0], plane = size_t(dim[0]) * dim[1];
    size_t i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y, i += row) {
            const uint8_t* src = &in[i];
            uint8_t* dst = &out[i];
            if (axis == 0) {
                for (size_t x = 0; x < row; ++x) {
                    uint8_t m = src[x];
                    if (x > 0)
                        m = std::max(m, src[x - 1]);
                    if (x + 1 < row)
                        m = std::max(m, src[x + 1]);
                    dst[x] = m;
                }
                continue;
            }
            size_t back, ahead;
            if (axis == 1)
                neighbours(y, dim[1], row, &back, &ahead);
            else
                neighbours(z, dim[2], plane, &back, &ahead);
            const uint8_t* before = src - back;
            const uint8_t* after = src + ahead;
            for (size_t x = 0; x < row; ++x)
                dst[x] = std::max(std::max(before[x], src[x]), after[x]);
        }
}

// Dilates `v` by one voxel along every axis (3 x 3 x 3 maximum), in place.
void dilate(std::vector<uint8_t>& v, const UINT32 dim[3])
{
    std::vector<uint8_t> scratch(v.size());
    maxAxis(v, scratch, dim, 0);
    maxAxis(scratch, v, dim, 1);
    maxAxis(v, scratch, dim, 2);
    v.swap(scratch);
}

// True where the curvilinear cut removes a voxel of depth code `code` at cut
// depth `depth` (0..1 of the code range); the shaders' cutAway, on the processor.
bool cutAwayAt(UINT8 code, float depth)
{
    return code > 0 && static_cast<float>(code) < depth * static_cast<float>(INT_FORMAT_BITS);
}

}  // namespace

bool buildGradientVolume(const DCMDataType& data, GradientVolume* out)
{
    *out = GradientVolume();
    const UINT32* dim = data.dim;
    const size_t voxels = static_cast<size_t>(dim[0]) * dim[1] * dim[2];
    if (voxels == 0)
        return false;
    std::vector<float> smooth = fractionsOf(data, voxels);
    if (smooth.empty())
        return false;
    // A missing spacing counts as 1 mm rather than dividing by zero.
    float space[3];
    for (int a = 0; a < 3; ++a)
        space[a] = data.space[a] > 0.0f ? data.space[a] : 1.0f;
    const float sigmaMm = std::max({BLUR_SIGMA_MM, space[0], space[1], space[2]});
    {
        std::vector<float> scratch(voxels);
        for (int axis = 0; axis < 3; ++axis)
            for (int pass = blurPasses(space[axis], sigmaMm); pass > 0; --pass) {
                blurAxis(smooth, scratch, dim, axis);
                smooth.swap(scratch);
            }
    }

    out->dim[0] = dim[0];
    out->dim[1] = dim[1];
    out->dim[2] = dim[2];
    out->texels.resize(voxels * 4);
    out->neighbourhoodMax.resize(voxels);
    const size_t row = dim[0], plane = size_t(dim[0]) * dim[1];
    size_t i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y, i += row) {
            // Central differences per mm; one-sided (over one voxel) at the
            // faces, none along an axis of one voxel.
            size_t backY, aheadY, backZ, aheadZ;
            neighbours(y, dim[1], row, &backY, &aheadY);
            neighbours(z, dim[2], plane, &backZ, &aheadZ);
            const float spanY = (backY && aheadY ? 2.0f : 1.0f) * space[1];
            const float spanZ = (backZ && aheadZ ? 2.0f : 1.0f) * space[2];
            const float* s0 = &smooth[i];
            uint8_t* t = &out->texels[4 * i];
            for (size_t x = 0; x < row; ++x, t += 4) {
                const size_t left = x > 0 ? 1 : 0, right = x + 1 < row ? 1 : 0;
                const float spanX = static_cast<float>(left + right) * space[0];
                float g[3];
                g[0] = spanX > 0.0f ? (s0[x + right] - s0[x - left]) / spanX : 0.0f;
                g[1] = (backY || aheadY) ? (s0[x + aheadY] - s0[x - backY]) / spanY : 0.0f;
                g[2] = (backZ || aheadZ) ? (s0[x + aheadZ] - s0[x - backZ]) / spanZ : 0.0f;
                const float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
                // Outward (from bright tissue towards dark air), times its weight.
                const float scale = length > 0.0f ? -std::min(length / GRADIENT_FULL_SCALE, 1.0f) / length : 0.0f;
                for (int a = 0; a < 3; ++a)
                    t[a] = toByte(0.5f * g[a] * scale + 0.5f);
                t[3] = toByte(s0[x]);
                out->neighbourhoodMax[i + x] = t[3];
            }
        }
    dilate(out->neighbourhoodMax, dim);
    return true;
}

void decodeNormal(const uint8_t texel[4], float normal[3], float* weight)
{
    float n[3];
    for (int a = 0; a < 3; ++a)
        n[a] = texel[a] / 255.0f * 2.0f - 1.0f;
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    *weight = std::min(length, 1.0f);
    for (int a = 0; a < 3; ++a)
        normal[a] = length > 0.0f ? n[a] / length : 0.0f;
}

void buildEmptySpaceGrid(const GradientVolume& gradient, const UINT8* controlVolume, float depthSlicing,
                         EmptySpaceGrid* grid)
{
    const UINT32* dim = gradient.dim;
    *grid = EmptySpaceGrid();
    const size_t voxels = static_cast<size_t>(dim[0]) * dim[1] * dim[2];
    if (voxels == 0 || gradient.neighbourhoodMax.size() < voxels)
        return;
    for (int a = 0; a < 3; ++a)
        grid->blocks[a] = (dim[a] + BLOCK_VOXELS - 1) / BLOCK_VOXELS;
    grid->maxima.assign(size_t(grid->blocks[0]) * grid->blocks[1] * grid->blocks[2], 0);

    // What a sample within each voxel's cell can see: nothing where the voxel
    // is erased or cut away (marks are read without interpolation), everything
    // where a visible mark lies, else the largest smoothed value around it.
    std::vector<uint8_t> visible(gradient.neighbourhoodMax.begin(), gradient.neighbourhoodMax.begin() + voxels);
    if (controlVolume) {
        for (size_t i = 0; i < voxels; ++i) {
            const UINT8 tag = controlVolume[4 * i + MARKUP];
            const UINT8 code = controlVolume[4 * i + DEPTH];
            if (tag == TAG000 && code == 0)
                continue;
            if (tag == TAG001)
                visible[i] = 0;
            else if (tag >= TAG002 && tag <= TAG006)
                visible[i] = 255;
            else if (cutAwayAt(code, depthSlicing))
                visible[i] = 0;
        }
    }
    // Each block also takes in the layer of voxels just outside it, whose
    // values interpolation carries into it: the block maxima of the dilated
    // values.
    dilate(visible, dim);
    size_t i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y) {
            uint8_t* blockRow =
                &grid->maxima[grid->blocks[0] * (y / BLOCK_VOXELS + size_t(grid->blocks[1]) * (z / BLOCK_VOXELS))];
            for (UINT32 x = 0; x < dim[0]; ++x, ++i) {
                uint8_t& m = blockRow[x / BLOCK_VOXELS];
                m = std::max(m, visible[i]);
            }
        }
}

uint8_t visibleLevel(float noiseThreshold)
{
    if (!(noiseThreshold > 0.0f))
        return 1;
    const float bottom = noiseThreshold * 255.0f - 0.5f * static_cast<float>(NOISE_EDGE_LEVELS);
    // Rounded down: a block whose maximum rounds to just below the edge
    // still counts, since the texels are rounded values.
    return static_cast<uint8_t>(std::clamp(std::floor(bottom), 1.0f, 255.0f));
}

std::vector<uint8_t> emptySpaceDistances(const EmptySpaceGrid& grid, uint8_t level)
{
    const UINT32* b = grid.blocks;
    const size_t count = size_t(b[0]) * b[1] * b[2];
    const int FAR = 255;
    std::vector<int> d(count);
    for (size_t i = 0; i < count && i < grid.maxima.size(); ++i)
        d[i] = grid.maxima[i] >= level ? 0 : FAR;
    auto at = [&](int x, int y, int z) -> int& { return d[x + b[0] * (y + size_t(b[1]) * z)]; };
    // Two chamfer passes with all 26 neighbours at distance 1 give the exact
    // Chebyshev distance: forward over the neighbours already visited, then
    // backward over the others.
    for (int pass = 0; pass < 2; ++pass) {
        const int step = pass == 0 ? 1 : -1;
        const int x0 = pass == 0 ? 0 : int(b[0]) - 1, y0 = pass == 0 ? 0 : int(b[1]) - 1,
                  z0 = pass == 0 ? 0 : int(b[2]) - 1;
        for (int z = z0; z >= 0 && z < int(b[2]); z += step)
            for (int y = y0; y >= 0 && y < int(b[1]); y += step)
                for (int x = x0; x >= 0 && x < int(b[0]); x += step) {
                    int& here = at(x, y, z);
                    for (int dz = -1; dz <= 0; ++dz)
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                // Neighbours earlier in this pass's order.
                                if (dz == 0 && (dy > 0 || (dy == 0 && dx >= 0)))
                                    continue;
                                const int nx = x + step * dx, ny = y + step * dy, nz = z + step * dz;
                                if (nx < 0 || ny < 0 || nz < 0 || nx >= int(b[0]) || ny >= int(b[1]) || nz >= int(b[2]))
                                    continue;
                                here = std::min(here, at(nx, ny, nz) + 1);
                            }
                }
    }
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(std::min(d[i], FAR));
    return out;
}
