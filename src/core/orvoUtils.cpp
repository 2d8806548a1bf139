/*
 * Turns a segment into evenly spaced point records: the axis with most voxels sets the step, the
 * axis that moves furthest in steps sets the count, and samples are then interpolated from p1.
 */
#include "orvoUtils.h"

#include <cmath>

void Utils::voxelizeLine(Point3D p1, Point3D p2, std::vector<Point3D>* point_list,
                         const UINT32 dim[3])
{
    if (!point_list || !dim)
        return;

    // One voxel along the longest axis, in normalised units.
    float step = INFINITY;
    for (int a = 0; a < 3; ++a)
        if (dim[a] > 0)
            step = std::fmin(step, 1.0f / static_cast<float>(dim[a]));

    const float d[3] = {p2.vx - p1.vx, p2.vy - p1.vy, p2.vz - p1.vz};
    // A NaN would fail the cap test below and reach the integer cast, which is undefined for it.
    const bool finite = std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]);
    UINT32 n = 0;
    for (int a = 0; a < 3 && finite; ++a) {
        // With no voxels at all the step is infinite and every quotient 0.
        float steps = std::fabs(d[a]) / step;
        // Capped while still a float, since casting a value beyond UINT32 is undefined. With dim
        // 512, 512, 100, a move of 0.25 along x gives n = 128, so 129 samples.
        if (steps >= static_cast<float>(Utils::MAX_LINE_STEPS))
            n = Utils::MAX_LINE_STEPS;
        else if (static_cast<UINT32>(steps) > n)
            n = static_cast<UINT32>(steps);
    }

    if (n == 0) {
        point_list->push_back(point3DAt(p1.vx, p1.vy, p1.vz));
        return;
    }
    const float nf = static_cast<float>(n);
    point_list->reserve(point_list->size() + n + 1);
    // Each sample is worked out from p1 afresh, so rounding does not build up along the line.
    for (UINT32 i = 0; i <= n; ++i) {
        const float fi = static_cast<float>(i);
        point_list->push_back(point3DAt(p1.vx + fi * d[0] / nf, p1.vy + fi * d[1] / nf,
                                           p1.vz + fi * d[2] / nf));
    }
}
