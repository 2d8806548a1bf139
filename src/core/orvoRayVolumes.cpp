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

// [1 2 1] / 4 along one axis (`stride` apart, `n` long), the ends repeated.
void blurAxis(std::vector<float>& v, const UINT32 dim[3], int axis)
{
    const size_t stride = axis == 0 ? 1 : (axis == 1 ? dim[0] : size_t(dim[0]) * dim[1]);
    const UINT32 n = dim[axis];
    if (n < 2)
        return;
    // Every line along `axis` starts at a voxel whose `axis` index is 0.
    const UINT32 a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
    const size_t strideA = a == 0 ? 1 : dim[0];
    const size_t strideB = b == 1 ? dim[0] : size_t(dim[0]) * dim[1];
    std::vector<float> line(n);
    for (UINT32 j = 0; j < dim[b]; ++j)
        for (UINT32 i = 0; i < dim[a]; ++i) {
            const size_t start = i * strideA + j * strideB;
            for (UINT32 k = 0; k < n; ++k)
                line[k] = v[start + k * stride];
            for (UINT32 k = 0; k < n; ++k) {
                const float before = line[k == 0 ? 0 : k - 1];
                const float after = line[k + 1 == n ? k : k + 1];
                v[start + k * stride] = 0.25f * (before + 2.0f * line[k] + after);
            }
        }
}

uint8_t toByte(float f)
{
    return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

// The largest of each voxel and its two neighbours along one axis.
void maxAxis(std::vector<uint8_t>& v, const UINT32 dim[3], int axis)
{
    const size_t stride = axis == 0 ? 1 : (axis == 1 ? dim[0] : size_t(dim[0]) * dim[1]);
    const std::vector<uint8_t> in = v;
    size_t i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y)
            for (UINT32 x = 0; x < dim[0]; ++x, ++i) {
                const UINT32 k = axis == 0 ? x : (axis == 1 ? y : z);
                uint8_t m = in[i];
                if (k > 0)
                    m = std::max(m, in[i - stride]);
                if (k + 1 < dim[axis])
                    m = std::max(m, in[i + stride]);
                v[i] = m;
            }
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
    for (int axis = 0; axis < 3; ++axis)
        for (int pass = blurPasses(space[axis], sigmaMm); pass > 0; --pass)
            blurAxis(smooth, dim, axis);

    out->dim[0] = dim[0];
    out->dim[1] = dim[1];
    out->dim[2] = dim[2];
    out->texels.resize(voxels * 4);
    out->neighbourhoodMax.resize(voxels);
    const size_t strides[3] = {1, dim[0], size_t(dim[0]) * dim[1]};
    size_t i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y)
            for (UINT32 x = 0; x < dim[0]; ++x, ++i) {
                const UINT32 at[3] = {x, y, z};
                float g[3];  // fraction of full scale per mm
                for (int a = 0; a < 3; ++a) {
                    const bool hasBefore = at[a] > 0, hasAfter = at[a] + 1 < dim[a];
                    const float before = smooth[hasBefore ? i - strides[a] : i];
                    const float after = smooth[hasAfter ? i + strides[a] : i];
                    const int span = (hasBefore ? 1 : 0) + (hasAfter ? 1 : 0);
                    g[a] = span > 0 ? (after - before) / (span * space[a]) : 0.0f;
                }
                const float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
                const float weight = std::min(length / GRADIENT_FULL_SCALE, 1.0f);
                uint8_t* t = &out->texels[4 * i];
                for (int a = 0; a < 3; ++a) {
                    // Outward: from bright tissue towards dark air.
                    const float n = length > 0.0f ? -g[a] / length * weight : 0.0f;
                    t[a] = toByte(0.5f * n + 0.5f);
                }
                t[3] = toByte(smooth[i]);
                out->neighbourhoodMax[i] = t[3];
            }
    for (int axis = 0; axis < 3; ++axis)
        maxAxis(out->neighbourhoodMax, dim, axis);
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
    auto visible = [&](size_t i) -> uint8_t {
        if (controlVolume) {
            const UINT8 tag = controlVolume[4 * i + MARKUP];
            if (tag == TAG001)
                return 0;
            if (tag >= TAG002 && tag <= TAG006)
                return 255;
            if (cutAwayAt(controlVolume[4 * i + DEPTH], depthSlicing))
                return 0;
        }
        return gradient.neighbourhoodMax[i];
    };

    // Each block takes its own voxels and one layer of its neighbours'.
    size_t i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y)
            for (UINT32 x = 0; x < dim[0]; ++x, ++i) {
                const uint8_t v = visible(i);
                if (v == 0)
                    continue;
                const UINT32 at[3] = {x, y, z};
                UINT32 lo[3], hi[3];
                for (int a = 0; a < 3; ++a) {
                    lo[a] = (at[a] > 0 ? at[a] - 1 : 0) / BLOCK_VOXELS;
                    hi[a] = std::min(at[a] + 1, dim[a] - 1) / BLOCK_VOXELS;
                }
                for (UINT32 bz = lo[2]; bz <= hi[2]; ++bz)
                    for (UINT32 by = lo[1]; by <= hi[1]; ++by)
                        for (UINT32 bx = lo[0]; bx <= hi[0]; ++bx) {
                            uint8_t& m = grid->maxima[bx + grid->blocks[0] * (by + size_t(grid->blocks[1]) * bz)];
                            m = std::max(m, v);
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
