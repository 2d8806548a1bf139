/*
 * Turns a painted screen outline into a filled area and a sampling step, converts slicing depths
 * to and from byte codes, and computes planes, normals and distances for the mesh. The functions
 * keep no state between calls, and all but fillPaintedArea, which rewrites the caller's grid,
 * leave their inputs alone. The millimetre conversions need the same unit, from depthUnitMm, in
 * both directions, or codes read back at the wrong depth.
 */
#include "orvoReformat.h"

#include <algorithm>
#include <cmath>

#include "glslDefs.h"

namespace {

// The deepest code of the DEPTH channel, a full byte.
const float LAST_DEPTH_CODE = static_cast<float>(INT_FORMAT_BITS);

}  // namespace

// ---------------------------------------------------------------------------
// Painting grid
// ---------------------------------------------------------------------------

void fillPaintedArea(unsigned char* grid, size_t width, size_t height)
{
    if (!grid || width == 0 || height == 0)
        return;
    const size_t W = width;
    const size_t H = height;
    for (size_t y = 0; y < H; ++y) {
        unsigned char* row = grid + y * W;
        unsigned char* first = std::find(row, row + W, 1);
        if (first == row + W)
            continue;
        // The backward scan needs no lower bound, since a 1 is known to exist at `first`.
        size_t last = W - 1;
        while (row[last] != 1)
            --last;
        std::fill(first, row + last + 1, 1);
    }
    // Works on the rows already filled: with 1 0 1 above and 0 1 0 below, the middle column is
    // joined only because the row pass set its upper pixel.
    for (size_t x = 0; x < W; ++x) {
        size_t top = 0;
        while (top < H && grid[top * W + x] != 1)
            ++top;
        if (top == H)
            continue;
        size_t bottom = H - 1;
        while (grid[bottom * W + x] != 1)
            --bottom;
        for (size_t y = top; y <= bottom; ++y)
            grid[y * W + x] = 1;
    }
}

size_t surfaceSampleSpacing(size_t paintedPixels, float voxelPixels)
{
    if (paintedPixels == 0)
        return 0;
    const double area = static_cast<double>(paintedPixels);
    const double voxel = std::isfinite(voxelPixels) && voxelPixels > 0.f ? voxelPixels : 1.0;
    // Whole pixels: up to the next one for the voxel (samples closer than a
    // voxel would share vertices), down to the last one for the least count.
    const double fewest = std::ceil(std::max(voxel, std::sqrt(area / MAX_SURFACE_SAMPLES)) - 1e-3);
    const double most = std::floor(std::sqrt(area / MIN_SURFACE_SAMPLES));
    // The cap on spacing wins over the voxel size: 40000 pixels with 2.5-pixel voxels give min(4,
    // 20) = 4. Under 100 pixels `most` is 0, so the outer max keeps the step at 1.
    return static_cast<size_t>(std::max(1.0, std::min(fewest, most)));
}

// ---------------------------------------------------------------------------
// Depth codes
// ---------------------------------------------------------------------------

UINT8 depthCode(float depth)
{
    const float scaled = depth * static_cast<float>(INT_FORMAT_BITS);
    const double code = std::fmod(std::round(static_cast<double>(scaled)), 256.0);
    // fmod keeps the sign of its dividend, so a code of -3 becomes 253 before the cast.
    return static_cast<UINT8>(code < 0.0 ? code + 256.0 : code);
}

float depthUnitMm(const UINT32 dim[3], const float space[3])
{
    double sum = 0.0;
    for (int a = 0; a < 3; ++a)
        sum += static_cast<double>(dim[a]) * space[a];
    return sum > 0.0 && std::isfinite(sum) ? static_cast<float>(sum / 3.0) : 0.f;
}

UINT8 depthCodeOfMm(float depthMm, float unitMm)
{
    if (!(unitMm > 0.f))
        return 0;
    const double code = std::round(static_cast<double>(depthMm) * LAST_DEPTH_CODE / unitMm);
    // Written as a negation so that NaN lands here too, and never reaches the cast.
    if (!(code >= 1.0))  // also NaN
        return 1;
    return code >= LAST_DEPTH_CODE ? static_cast<UINT8>(LAST_DEPTH_CODE) : static_cast<UINT8>(code);
}

float mmOfDepthCode(int code, float unitMm)
{
    return static_cast<float>(code) * unitMm / LAST_DEPTH_CODE;
}

float depthUniformOfCode(int code)
{
    // The half step puts the threshold between codes: for code 10 it is 10.5, which cuts 10 and
    // keeps 11.
    return code > 0 ? (static_cast<float>(code) + 0.5f) / LAST_DEPTH_CODE : 0.f;
}

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

void newellPlane(const Vector* corners, size_t n, Vector* normal, float* d, Vector* refpt)
{
    Vector sum = Vector_NewVector(0.f, 0.f, 0.f);
    Vector centre = Vector_NewVector(0.f, 0.f, 0.f);
    if (!corners || n == 0) {
        *normal = sum;
        *refpt = centre;
        *d = 0.f;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const Vector& u = corners[i];
        // The modulo closes the polygon, pairing the last corner with the first.
        const Vector& w = corners[(i + 1) % n];
        sum.x += (u.y - w.y) * (u.z + w.z);
        sum.y += (u.z - w.z) * (u.x + w.x);
        sum.z += (u.x - w.x) * (u.y + w.y);
        centre = Vector_add(centre, u);
    }
    Vector_normalize(&sum);
    *normal = sum;
    const float count = static_cast<float>(n);
    *refpt = Vector_NewVector(centre.x / count, centre.y / count, centre.z / count);
    *d = -Vector_dot(*refpt, *normal);
}

Vector triangleNormal(Vector p0, Vector p1, Vector p2)
{
    Vector n = Vector_cross(Vector_sub(p1, p0), Vector_sub(p2, p1));
    Vector_normalize(&n);
    return n;
}

float distancePointLine(Vector p1, Vector p2, Vector p)
{
    const float den = Vector_magnitude(Vector_sub(p2, p1));
    if (den == 0.f)
        return 0.f;
    // The cross product's length is twice the area of the triangle p, p1, p2; dividing by its base
    // leaves the height.
    return Vector_magnitude(Vector_cross(Vector_sub(p2, p), Vector_sub(p1, p))) / den;
}
