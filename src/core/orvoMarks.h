// Marks in the control volume, without GL: the box-shaped brush, clearing and
// renaming of one channel's marks, and the millimetre distance of two points.
// ControlVolume keeps the texture and the measurement lists and calls these.
//
// The control volume holds 4 bytes per voxel; the byte of voxel (x, y, z) and
// channel c lies at 4 * (x + (y + z * dim[1]) * dim[0]) + c. Every function
// takes `voxelCount`, the voxels the buffer really holds (it holds
// 4 * voxelCount bytes), and never touches a byte beyond them.
#ifndef ORVO_MARKS_H
#define ORVO_MARKS_H

#include <cstddef>
#include <vector>

#include "orvoData.h"

// Channels of a control-volume voxel: 0..3.
const UINT32 CONTROL_VOLUME_CHANNELS = 4;

// Voxels the brush box spans along one axis: brushSizeMm / spacingMm truncated
// toward zero, kept in 8 bits (saturating at 255), and never fewer than one,
// so that a brush smaller than the voxels (1 mm across 3 mm slices) still
// marks the voxel it lies in. 0 for a brush of 0 mm, and when the spacing is
// not a positive finite number of millimetres.
UINT8 brushVoxelCount(UINT8 brushSizeMm, float spacingMm);

// Offsets, in voxels, that a box of `count` voxels covers around its centre:
// firstOffset = -floor(count / 2), lastOffset = firstOffset + count - 1, so an
// even count has its extra voxel on the negative side (4 gives -2..1). A count
// of 0 gives firstOffset > lastOffset (nothing covered).
void brushOffsets(UINT8 count, int* firstOffset, int* lastOffset);

// Stamps `tag` into `channel` of every voxel of the brush box centred on voxel
// (x, y, z): along axis a the box spans brushVoxelCount(brushSizeMm, space[a])
// voxels at brushOffsets(). Coordinates are unsigned, so a centre taken from a
// negative index wraps and its box lands only where it reaches into the volume;
// voxels outside 0..dim-1 are skipped. Does nothing for a null buffer, a
// channel above 3, or dims whose voxel count exceeds `voxelCount`. Visits z
// outermost, then y, then x. Returns the number of voxels written.
size_t stampBrush(UINT8* controlVolume, size_t voxelCount, const UINT32 dim[3],
                  const float space[3], UINT8 brushSizeMm, UINT32 x, UINT32 y, UINT32 z,
                  UINT32 channel, UINT8 tag);

// Voxel indices of a position in texture coordinates, by MapTextureToVoxel
// (orvoSpaces.h), taken as unsigned 32-bit values: an index just below 0 wraps
// (-1 gives 0xFFFFFFFF), so it lies outside every volume while a brush around
// it still reaches in. A value that is not a number or lies beyond 2^31 voxels
// maps to an index outside any volume.
void mapPositionToVoxel(const Point3D& point, const UINT32 dim[3], UINT32 voxel[3]);

// Sets `channel` to 0 in every voxel when `tag` is 0, otherwise only where it
// equals `tag`. Other channels are untouched. Does nothing for a null buffer
// or a channel above 3.
void clearControlVolumeChannel(UINT8* controlVolume, size_t voxelCount, UINT32 channel, UINT8 tag);

// Writes `dst` into `channel` wherever that channel equals `src`. Does nothing
// for a null buffer or a channel above 3.
void replaceControlVolumeTag(UINT8* controlVolume, size_t voxelCount, UINT32 channel, UINT8 src,
                             UINT8 dst);

// The largest value of `channel` over the voxels; 0 for a null buffer or a
// channel above 3.
UINT8 largestChannelValue(const UINT8* controlVolume, size_t voxelCount, UINT32 channel);

// Distance between two points given in texture coordinates, in
// millimetres: per axis |p2 - p1| * dim * space (MapTextureToMm), then the
// square root of the sum of their squares. -1 when either point is not placed
// yet, that is its vx, vy and vz all equal -1 (and when dim or space is null).
float measureDistanceMm(const Point3D& p1, const Point3D& p2, const UINT32 dim[3],
                        const float space[3]);

// Length of a measurement line in millimetres: the sum of measureDistanceMm
// over its consecutive vertices; 0 for fewer than two vertices.
float polylineLengthMm(const std::vector<Point3D>& vertices, const UINT32 dim[3], const float space[3]);

#endif
