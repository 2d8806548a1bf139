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
    // Beyond +-2^31 voxels no brush can reach back into any volume.
    return MapVoxelUnitsToVoxel(static_cast<double>(t) * n, n);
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

MmPoint MapTextureToMm(TexturePoint t, const UINT32 dim[3], const float space[3])
{
    return {MapTextureToMm(t.x, dim[0], space[0]), MapTextureToMm(t.y, dim[1], space[1]),
            MapTextureToMm(t.z, dim[2], space[2])};
}

TexturePoint MapMmToTexture(MmPoint p, const UINT32 dim[3], const float space[3])
{
    auto axis = [](float mm, uint32_t n, float spacingMm) {
        const float side = static_cast<float>(n) * spacingMm;
        return side > 0.f ? mm / side : 0.f;
    };
    return {axis(p.x, dim[0], space[0]), axis(p.y, dim[1], space[1]), axis(p.z, dim[2], space[2])};
}

MapMmToWindowPixel::MapMmToWindowPixel(const float modelview[16], const float projection[16],
                                       const int viewport[4], const float extents[3], const UINT32 dim[3],
                                       const float space[3])
{
    // Millimetres -> model units per axis: mm / (dim * space) * extents.
    double mmToModel[3];
    for (int a = 0; a < 3; ++a) {
        const double side = static_cast<double>(dim[a]) * space[a];
        mmToModel[a] = side > 0.0 ? extents[a] / side : 0.0;
    }
    double clipOfModel[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(projection[4 * k + row]) * modelview[4 * col + k];
            clipOfModel[4 * col + row] = sum;
        }
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            mmToClip[4 * col + row] = clipOfModel[4 * col + row] * (col < 3 ? mmToModel[col] : 1.0);
    for (int i = 0; i < 4; ++i)
        this->viewport[i] = viewport[i];
}

bool MapMmToWindowPixel::glWindow(MmPoint p, double* glX, double* glY) const
{
    const double in[4] = {p.x, p.y, p.z, 1.0};
    double clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = mmToClip[row] * in[0] + mmToClip[4 + row] * in[1] + mmToClip[8 + row] * in[2] +
                    mmToClip[12 + row] * in[3];
    if (!(clip[3] > 0.0) || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    // Normalised device coordinates -> GL window coordinates, as unProject inverts them.
    *glX = viewport[0] + (clip[0] / clip[3] + 1.0) * 0.5 * viewport[2];
    *glY = viewport[1] + (clip[1] / clip[3] + 1.0) * 0.5 * viewport[3];
    return std::isfinite(*glX) && std::isfinite(*glY);
}

bool MapMmToWindowPixel::operator()(MmPoint p, WindowPixel* pixel) const
{
    double glX, glY;
    if (!glWindow(p, &glX, &glY))
        return false;
    const double x = std::floor(glX + 0.5);
    const double y = viewport[3] - std::floor(glY + 0.5);
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9))
        return false;
    pixel->x = static_cast<int>(x);
    pixel->y = static_cast<int>(y);
    return true;
}

float nominalVoxelStep(const DCMDataType& data)
{
    const float spaceSum = data.space[0] + data.space[1] + data.space[2];
    const float dimSum = static_cast<float>(data.dim[0]) + data.dim[1] + data.dim[2];
    return dimSum > 0.f ? spaceSum / dimSum : 0.f;
}
