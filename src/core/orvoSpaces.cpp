#include "orvoSpaces.h"

#include <cmath>

GLWindowPoint MapWindowPixelToGLWindow(WindowPixel p, int viewportHeight, double depth)
{
    GLWindowPoint g;
    g.x = p.x + 0.5;
    g.y = MapWindowRowToGLRow(p.y, viewportHeight) + 0.5;
    g.depth = depth;
    return g;
}

TexturePoint MapModelToTexture(ModelPoint p, const float scaleFactors[3])
{
    return {p.x * scaleFactors[0], p.y * scaleFactors[1], p.z * scaleFactors[2]};
}

ModelPoint MapTextureToModel(TexturePoint p, const float extents[3])
{
    return {p.x * extents[0], p.y * extents[1], p.z * extents[2]};
}

int64_t MapTextureToVoxel(float t, uint32_t n)
{
    const double scaled = static_cast<double>(t) * n;
    // Beyond +-2^31 voxels no brush can reach back into any volume.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0))
        return OUTSIDE_VOXEL;
    if (t == 1.0f && n > 0)
        return static_cast<int64_t>(n) - 1;
    return static_cast<int64_t>(std::floor(scaled));
}

VoxelIndex MapTextureToVoxel(TexturePoint t, const UINT32 dim[3])
{
    return {MapTextureToVoxel(t.x, dim[0]), MapTextureToVoxel(t.y, dim[1]), MapTextureToVoxel(t.z, dim[2])};
}

float MapVoxelToTexture(int64_t i, uint32_t n)
{
    return n > 0 ? static_cast<float>((static_cast<double>(i) + 0.5) / n) : 0.f;
}

bool isInside(const VoxelIndex& v, const UINT32 dim[3])
{
    return v.x >= 0 && v.y >= 0 && v.z >= 0 && v.x < dim[0] && v.y < dim[1] && v.z < dim[2];
}

float nominalVoxelStep(const DCMDataType& data)
{
    const float spaceSum = data.space[0] + data.space[1] + data.space[2];
    const float dimSum = static_cast<float>(data.dim[0]) + data.dim[1] + data.dim[2];
    return dimSum > 0.f ? spaceSum / dimSum : 0.f;
}
