/*
 * Edits and measures marks stored as interleaved bytes, four per voxel, working directly on the
 * caller's buffer and keeping no state between calls. A picked position becomes voxel indices,
 * which a stamp then surrounds with a box sized per axis from the voxel spacing, so the box stays
 * roughly cubic in millimetres on anisotropic volumes. The whole-volume passes walk a single
 * channel with a stride of four, and the distance functions use only points, dimensions and
 * spacing.
 */
#include "orvoMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "orvoSpaces.h"

namespace {

bool usableBuffer(const UINT8* controlVolume, UINT32 channel)
{
    // A channel of 4 or more would address a byte of the following voxel, and run past the buffer
    // at the last one.
    return controlVolume != nullptr && channel < CONTROL_VOLUME_CHANNELS;
}

// dim[0] * dim[1] * dim[2] when it fits the buffer, else 0.
uint64_t voxelsWithin(const UINT32 dim[3], size_t voxelCount)
{
    uint64_t count = 1;
    for (int a = 0; a < 3; ++a) {
        if (dim[a] == 0)
            return 0;
        // Dividing first keeps the product from overflowing. With 100 voxels and dim 5, 5, 5,
        // count reaches 25, which exceeds 100 / 5 = 20, so the result is 0.
        if (count > voxelCount / dim[a])
            return 0;
        count *= dim[a];
    }
    return count;
}


}  // namespace

UINT8 brushVoxelCount(UINT8 brushSizeMm, float spacingMm)
{
    // The negated comparison also catches NaN, which would pass a plain spacingMm <= 0 test.
    if (brushSizeMm == 0 || !(spacingMm > 0) || !std::isfinite(spacingMm))
        return 0;
    float count = static_cast<float>(brushSizeMm) / spacingMm;
    // Must precede the cast, since converting a float too large for UINT8 is undefined.
    if (!(count < 255.0f))
        return 255;
    return std::max<UINT8>(1, static_cast<UINT8>(count));
}

void brushOffsets(UINT8 count, int* firstOffset, int* lastOffset)
{
    int first = -(count / 2);
    if (firstOffset)
        *firstOffset = first;
    if (lastOffset)
        *lastOffset = first + count - 1;
}

size_t stampBrush(UINT8* controlVolume, size_t voxelCount, const UINT32 dim[3],
                  const float space[3], UINT8 brushSizeMm, UINT32 x, UINT32 y, UINT32 z,
                  UINT32 channel, UINT8 tag)
{
    if (!usableBuffer(controlVolume, channel) || !dim || !space || voxelsWithin(dim, voxelCount) == 0)
        return 0;
    int first[3], last[3];
    for (int a = 0; a < 3; ++a)
        brushOffsets(brushVoxelCount(brushSizeMm, space[a]), &first[a], &last[a]);

    size_t written = 0;
    for (int dz = first[2]; dz <= last[2]; ++dz) {
        // Unsigned wrap-around: a negative coordinate becomes huge and fails the test.
        UINT32 vz = z + static_cast<UINT32>(dz);
        if (vz >= dim[2])
            continue;
        for (int dy = first[1]; dy <= last[1]; ++dy) {
            UINT32 vy = y + static_cast<UINT32>(dy);
            if (vy >= dim[1])
                continue;
            for (int dx = first[0]; dx <= last[0]; ++dx) {
                // With x = 0xFFFFFFFF (index -1) and offsets -2..1, only dx = 1 wraps to 0 and
                // lands inside.
                UINT32 vx = x + static_cast<UINT32>(dx);
                if (vx >= dim[0])
                    continue;
                // Widening vz makes the whole sum 64-bit, so large volumes do not wrap. In a 10 x
                // 10 x 10 volume, voxel (1, 2, 3) gives 1 + (2 + 30) * 10 = 321.
                uint64_t index = vx + (vy + uint64_t(vz) * dim[1]) * dim[0];
                controlVolume[4 * index + channel] = tag;
                ++written;
            }
        }
    }
    return written;
}

void mapPositionToVoxel(const Point3D& point, const UINT32 dim[3], UINT32 voxel[3])
{
    if (!dim || !voxel)
        return;
    // Unsigned on purpose: an index just outside wraps, and the brush box
    // around it still reaches the voxels it covers inside (stampBrush).
    const VoxelIndex v = MapTextureToVoxel(TexturePoint{point.vx, point.vy, point.vz}, dim);
    voxel[0] = static_cast<UINT32>(v.x);
    voxel[1] = static_cast<UINT32>(v.y);
    voxel[2] = static_cast<UINT32>(v.z);
}

void clearControlVolumeChannel(UINT8* controlVolume, size_t voxelCount, UINT32 channel, UINT8 tag)
{
    if (!usableBuffer(controlVolume, channel))
        return;
    UINT8* byte = controlVolume + channel;
    for (size_t i = 0; i < voxelCount; ++i, byte += 4)
        if (tag == 0 || *byte == tag)
            *byte = 0;
}

void replaceControlVolumeTag(UINT8* controlVolume, size_t voxelCount, UINT32 channel, UINT8 src,
                             UINT8 dst)
{
    if (!usableBuffer(controlVolume, channel))
        return;
    UINT8* byte = controlVolume + channel;
    // A src of 0 matches unmarked voxels too, and a dst already present merges both marks
    // irreversibly.
    for (size_t i = 0; i < voxelCount; ++i, byte += 4)
        if (*byte == src)
            *byte = dst;
}

UINT8 largestChannelValue(const UINT8* controlVolume, size_t voxelCount, UINT32 channel)
{
    if (!usableBuffer(controlVolume, channel))
        return 0;
    UINT8 largest = 0;
    const UINT8* byte = controlVolume + channel;
    for (size_t i = 0; i < voxelCount; ++i, byte += 4)
        largest = std::max(largest, *byte);
    return largest;
}

float measureDistanceMm(const Point3D& p1, const Point3D& p2, const UINT32 dim[3],
                        const float space[3])
{
    // All three must match exactly; a point with a single -1 is still measured.
    auto unplaced = [](const Point3D& p) { return p.vx == -1 && p.vy == -1 && p.vz == -1; };
    if (unplaced(p1) || unplaced(p2) || !dim || !space)
        return -1;
    const float dx = MapTextureToMm(std::fabs(p2.vx - p1.vx), dim[0], space[0]);
    const float dy = MapTextureToMm(std::fabs(p2.vy - p1.vy), dim[1], space[1]);
    const float dz = MapTextureToMm(std::fabs(p2.vz - p1.vz), dim[2], space[2]);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float polylineLengthMm(const std::vector<Point3D>& vertices, const UINT32 dim[3], const float space[3])
{
    float length = 0.f;
    // Adding to i avoids size() - 1, which would wrap for an empty list.
    for (size_t i = 0; i + 1 < vertices.size(); ++i)
        length += measureDistanceMm(vertices[i], vertices[i + 1], dim, space);
    return length;
}
