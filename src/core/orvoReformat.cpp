#include "orvoReformat.h"

#include <algorithm>
#include <cmath>

#include "glslDefs.h"

namespace {

// Grid samples are this many pixels apart for each whole multiple of the
// smallest volume dimension that fits in the view.
const size_t SAMPLE_STEP_PIXELS = 8;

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
        size_t last = W - 1;
        while (row[last] != 1)
            --last;
        std::fill(first, row + last + 1, 1);
    }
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

size_t samplingStep(size_t pixels, size_t smallestDim)
{
    if (smallestDim == 0)
        return 0;
    return SAMPLE_STEP_PIXELS * std::max<size_t>(1, pixels / smallestDim);
}

// ---------------------------------------------------------------------------
// Depth codes
// ---------------------------------------------------------------------------

UINT8 depthCode(float depth)
{
    const float scaled = depth * static_cast<float>(INT_FORMAT_BITS);
    const double code = std::fmod(std::round(static_cast<double>(scaled)), 256.0);
    return static_cast<UINT8>(code < 0.0 ? code + 256.0 : code);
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
    return Vector_magnitude(Vector_cross(Vector_sub(p2, p), Vector_sub(p1, p))) / den;
}
