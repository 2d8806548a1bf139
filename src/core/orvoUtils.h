// Geometry helpers of the measurement tool that need neither a window nor GL.
#ifndef ORVO_UTILS_H
#define ORVO_UTILS_H

#include <vector>

#include "orvoData.h"

class Utils {
public:
    // Most steps one segment is sampled with. Segments between positions inside
    // the volume never come near it (one step per voxel of the longest axis);
    // farther positions are sampled more coarsely instead of exhausting memory.
    static constexpr UINT32 MAX_LINE_STEPS = 1u << 20;

    // Appends samples of the segment p1-p2 to `point_list`, never clearing it.
    // Positions are normalised volume coordinates (0..1 across each axis) and
    // the arithmetic is single precision. The step is one voxel along the
    // longest axis of `dim` (voxels per axis); n is the largest per-axis
    // |p2 - p1| / step, truncated. n = 0 appends p1 alone; otherwise
    // p1 + i * (p2 - p1) / n for i = 0..n, both ends included. Only vx, vy, vz
    // of the appended records are set. Nothing is appended for a null list or
    // dim; non-finite positions give n = 0.
    static void voxelizeLine(Point3D p1, Point3D p2, std::vector<Point3D>* point_list,
                             const UINT32 dim[3]);
};

#endif
