// Volumes the ray caster reads beside the image, computed on the processor:
//
// - The gradient volume: per voxel the outward surface normal of a lightly
//   smoothed copy of the image (in model space, so that it does not depend on
//   the voxels' proportions) and the smoothed value itself, which the noise cut
//   is judged on.
// - The empty-space grid: per block of BLOCK_VOXELS^3 voxels, the largest
//   smoothed value any ray sample inside the block can see once erased and cut
//   voxels are left out, so that rays cross blocks below the noise threshold
//   in one step.
//
// Spaces: voxel indices of rawData (x fastest); values are fractions of the
// storage type's full scale, stored as bytes (0..255); normals are unit
// vectors in model space (proportional to millimetres).
#ifndef ORVO_RAY_VOLUMES_H
#define ORVO_RAY_VOLUMES_H

#include <cstdint>
#include <vector>

#include "glslDefs.h"
#include "orvoData.h"

// Gradient magnitude (fraction of full scale per millimetre) at which a
// normal gets its full length; weaker gradients get proportionally shorter
// normals, which the shader lights less (a flat region has no direction).
const float GRADIENT_FULL_SCALE = 0.01f;

struct GradientVolume {
    UINT32 dim[3] = {0, 0, 0};
    // RGBA bytes per voxel, voxel order of rawData: rgb = outward normal times
    // its weight (0..1), mapped from -1..1 to 0..255; a = smoothed value.
    std::vector<uint8_t> texels;
    // Per voxel: the largest smoothed value (byte) of the voxel and its 26
    // neighbours, the most any sample within the voxel's cell can see.
    std::vector<uint8_t> neighbourhoodMax;
};

// Builds the gradient volume of an 8- or 16-bit record: a [1 2 1] blur along
// each axis, central differences in millimetres (`space`), normal pointing
// from bright to dark. False (and an empty volume) for records without voxels,
// of other types, or whose buffer is shorter than dim says.
bool buildGradientVolume(const DCMDataType& data, GradientVolume* out);

// The outward normal (model space) and weight a texel of the gradient volume
// encodes; the weight is the normal's length before normalising, 0..1.
void decodeNormal(const uint8_t texel[4], float normal[3], float* weight);

// Edge length of an empty-space block, voxels.
const UINT32 BLOCK_VOXELS = EMPTY_SPACE_BLOCK;

struct EmptySpaceGrid {
    UINT32 blocks[3] = {0, 0, 0};  // ceil(dim / BLOCK_VOXELS) per axis
    // Per block, x fastest: the largest value a sample within it can see
    // (byte), 255 where a visible mark lies; 0 = nothing to see at any noise
    // threshold above 0.
    std::vector<uint8_t> maxima;
};

// Builds the grid from the gradient volume and the control volume (4 bytes a
// voxel, MARKUP and DEPTH channels; may be null): voxels erased (TAG001) or
// removed by the curvilinear cut at `depthSlicing` (0..1) count as empty, the
// visible marks TAG002..TAG006 as full. Each block also takes in the voxels one
// step outside it, whose values interpolation carries into it.
void buildEmptySpaceGrid(const GradientVolume& gradient, const UINT8* controlVolume, float depthSlicing,
                         EmptySpaceGrid* grid);

// The lowest block maximum (byte) that can show anything at noise threshold
// `noiseThreshold` (fraction of full scale): the bottom of the cut's soft
// edge; at a threshold of 0, any value above 0.
uint8_t visibleLevel(float noiseThreshold);

// Per block of `grid`, x fastest: 0 where the block's maximum reaches
// `level`, else its Chebyshev distance (in blocks, at most 255) to the
// nearest such block; every block closer than that is empty, so a ray in it
// may leave the cube of empty blocks around it in one step. Blocks outside
// the grid count as empty.
std::vector<uint8_t> emptySpaceDistances(const EmptySpaceGrid& grid, uint8_t level);

#endif
