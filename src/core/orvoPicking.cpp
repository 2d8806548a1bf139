#include "orvoPicking.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "orvoDefs.h"
#include "orvoSpaces.h"

// Radius, model units, of the sphere about the box centre onto which the
// trackball pushes both picked points, and the length of one push.
static const float TRACKBALL_RADIUS = 2.0f;
static const float TRACKBALL_STEP = 0.01f;
// Pushes a point needs at most to leave a sphere it starts in (about
// 2 * (radius + 1) / step); the bound only ends a push that rounding stalls.
static const int MAX_TRACKBALL_PUSHES = 100000;

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// c = a * b for column-major 4x4 matrices.
static void multiplyMatrices(const double a[16], const double b[16], double c[16])
{
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + row] * b[4 * col + k];
            c[4 * col + row] = sum;
        }
}

// Inverse of a column-major 4x4 matrix by Gauss-Jordan elimination with
// partial pivoting. False, `inverse` unspecified, when a pivot column is all zero.
static bool invertMatrix(const double source[16], double inverse[16])
{
    double a[4][8];  // [row][column]: the matrix, then the identity beside it
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = source[4 * c + r];
            a[r][c + 4] = (r == c) ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (!(std::fabs(a[pivot][c]) > 0.0))
            return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(a[pivot][k], a[c][k]);
        const double scale = 1.0 / a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double factor = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= factor * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse[4 * c + r] = a[r][c + 4];
    return true;
}

static bool isFinite(Vector v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Moves `point` by `step` * `direction` until it lies farther than `radius`
// from `center`, moving at least once. False when the bound on moves is hit.
static bool pushOntoSphere(Vector* point, Vector direction, Vector center, float radius, float step)
{
    const Vector move = Vector_scalarmult(step, direction);
    for (int i = 0; i < MAX_TRACKBALL_PUSHES; ++i) {
        *point = Vector_add(*point, move);
        if (Vector_magnitude(Vector_sub(*point, center)) > radius)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Public operations
// ---------------------------------------------------------------------------

bool unProject(double winX, double winY, double winZ, const double modelview[16],
               const double projection[16], const int viewport[4], double obj[3])
{
    if (viewport[2] == 0 || viewport[3] == 0)
        return false;
    double clipToModel[16], modelToClip[16];
    multiplyMatrices(projection, modelview, modelToClip);
    if (!invertMatrix(modelToClip, clipToModel))
        return false;

    // GL window coordinates -> normalised device coordinates, -1..1 on each axis.
    const double ndc[4] = {(winX - viewport[0]) / viewport[2] * 2.0 - 1.0,
                           (winY - viewport[1]) / viewport[3] * 2.0 - 1.0, winZ * 2.0 - 1.0, 1.0};
    double out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = 0.0;
        for (int k = 0; k < 4; ++k)
            out[row] += clipToModel[4 * k + row] * ndc[k];
    }
    if (out[3] == 0.0)
        return false;
    obj[0] = out[0] / out[3];
    obj[1] = out[1] / out[3];
    obj[2] = out[2] / out[3];
    return true;
}

bool pickVolumePoint(int x, int y, const float modelview[16], const float projection[16],
                     const int viewport[4], const float* depthBuffer, size_t depthLength,
                     const float scaleFactors[3], float pos3D[3])
{
    double model[16], proj[16];
    for (int i = 0; i < 16; ++i) {
        model[i] = modelview[i];
        proj[i] = projection[i];
    }

    // The depth of window pixel (x, y) sits in row MapWindowRowToGLRow of the
    // buffer (rows from the bottom); the point unprojected is the pixel's centre.
    const int64_t width = viewport[2], height = viewport[3];
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    // A view larger than the kept buffer has no complete depth copy to read.
    if (depthBuffer == nullptr || static_cast<uint64_t>(width * height) > depthLength)
        return false;

    const int64_t row = MapWindowRowToGLRow(y, static_cast<int>(height));
    const float depth = depthBuffer[width * row + x];
    if (depth == 1.0f)  // cleared to the far plane: nothing drawn there
        return false;

    const GLWindowPoint g = MapWindowPixelToGLWindow(WindowPixel{x, y}, static_cast<int>(height), depth);
    double obj[3];
    if (!unProject(g.x, g.y, g.depth, model, proj, viewport, obj))
        return false;

    for (int i = 0; i < 3; ++i) {
        double t = obj[i] * scaleFactors[i];
        // A point on a face of the box comes back through single-precision
        // matrices a rounding error off it; it still lies on the face.
        if (t < 0.0 && t >= -PICK_FACE_TOLERANCE)
            t = 0.0;
        else if (t > 1.0 && t <= 1.0 + PICK_FACE_TOLERANCE)
            t = 1.0;
        pos3D[i] = static_cast<float>(t);
    }
    for (int i = 0; i < 3; ++i)
        if (!(pos3D[i] >= 0.0f && pos3D[i] <= 1.0f))  // also refuses NaN
            return false;
    return true;
}

Vector viewDirection(const float modelview[16])
{
    Matrix16 inverse;
    for (int i = 0; i < 16; ++i)
        inverse.m[i] = modelview[i];
    Matrix_invert(&inverse);
    return Matrix_multiplyVector(inverse, Vector_NewVector(0.0f, 0.0f, -1.0f));
}

bool trackballStep(const float prev[3], const float next[3], Vector viewDir, const float extents[3],
                   Quaternion* quatRot, Quaternion* quatGlobalRot, Matrix16* rotationMatrix,
                   Matrix16* lastMatrix)
{
    Vector camDir = viewDir;
    Vector_normalize(&camDir);
    const Vector center = Vector_NewVector(extents[0] / 2.0f, extents[1] / 2.0f, extents[2] / 2.0f);

    Vector p1 = Vector_NewVector(prev[0], prev[1], prev[2]);
    Vector p2 = Vector_NewVector(next[0], next[1], next[2]);
    Vector vec1 = Vector_sub(p1, center);
    Vector vec2 = Vector_sub(p2, center);

    // Without a usable viewing direction (a singular modelview gives NaN, a
    // degenerate one a zero vector) or with non-finite points the push onto
    // the sphere below would never end; such a step rotates nothing.
    const bool usable = isFinite(camDir) && !Vector_equal(camDir, Vector_NewVector(0.0f, 0.0f, 0.0f)) &&
                        isFinite(p1) && isFinite(p2) && isFinite(center);
    if (Vector_equal(vec2, vec1) || !usable) {
        *rotationMatrix = Matrix_Copy(*lastMatrix);
        return false;
    }

    if (!pushOntoSphere(&p1, camDir, center, TRACKBALL_RADIUS, TRACKBALL_STEP) ||
        !pushOntoSphere(&p2, camDir, center, TRACKBALL_RADIUS, TRACKBALL_STEP)) {
        *rotationMatrix = Matrix_Copy(*lastMatrix);
        return false;
    }

    vec1 = Vector_sub(p1, center);
    Vector_normalize(&vec1);
    vec2 = Vector_sub(p2, center);
    Vector_normalize(&vec2);

    const Vector axe = Vector_cross(vec1, vec2);
    const float theta = Vector_angle(vec1, vec2);
    // The negative angle turns the model so that the surface follows the pointer.
    *quatRot = Quaternion_fromAxisAngle(axe, -theta);

    Quaternion_product(quatGlobalRot, *quatRot);
    *rotationMatrix = Quaternion_toMatrix(*quatGlobalRot);
    *lastMatrix = Matrix_Copy(*rotationMatrix);
    return true;
}

void panStep(const float prev[3], const float next[3], float deadZone, float translation[3])
{
    for (int axis = 0; axis < 2; ++axis) {
        if (next[axis] > prev[axis] + deadZone)
            translation[axis] += PAN_STEP;
        else if (next[axis] < prev[axis] - deadZone)
            translation[axis] -= PAN_STEP;
    }
}
