#include "orvoQuaternion.h"

#include <cmath>

#include "orvoDefs.h"

void Quaternion_loadIdentity(Quaternion* quaternion)
{
    *quaternion = Quaternion_identity();
}

Quaternion Quaternion_identity()
{
    Quaternion q;
    q.x = 0.0f;
    q.y = 0.0f;
    q.z = 0.0f;
    q.w = 1.0f;
    return q;
}

Vector Quaternion_toVector(Quaternion quaternion)
{
    return Vector_NewVector(quaternion.x, quaternion.y, quaternion.z);
}

Quaternion Quaternion_fromAxisAngle(Vector axis, float angle)
{
    const float half = angle / 2.0f;
    Vector unit = axis;
    Vector_normalize(&unit);  // a zero axis stays zero
    const float s = std::sin(half);
    Quaternion q;
    q.x = unit.x * s;
    q.y = unit.y * s;
    q.z = unit.z * s;
    q.w = std::cos(half);
    return q;
}

Matrix16 Quaternion_toMatrix(Quaternion quaternion)
{
    const float x = quaternion.x, y = quaternion.y, z = quaternion.z, w = quaternion.w;
    Matrix16 r;
    r.m[0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[1] = 2.0f * (x * y + z * w);
    r.m[2] = 2.0f * (x * z - y * w);
    r.m[3] = 0.0f;
    r.m[4] = 2.0f * (x * y - z * w);
    r.m[5] = 1.0f - 2.0f * (x * x + z * z);
    r.m[6] = 2.0f * (y * z + x * w);
    r.m[7] = 0.0f;
    r.m[8] = 2.0f * (x * z + y * w);
    r.m[9] = 2.0f * (y * z - x * w);
    r.m[10] = 1.0f - 2.0f * (x * x + y * y);
    r.m[11] = 0.0f;
    r.m[12] = 0.0f;
    r.m[13] = 0.0f;
    r.m[14] = 0.0f;
    r.m[15] = 1.0f;
    return r;
}

void Quaternion_product(Quaternion* quaternion1, Quaternion quaternion2)
{
    // Products made anywhere in the program since the last renormalisation.
    // Rounding lets a long chain of products drift off unit length, so every
    // (RENORMCOUNT + 1)-th product is renormalised.
    static int count = 0;

    const Vector vector1 = Quaternion_toVector(*quaternion1);
    const Vector vector2 = Quaternion_toVector(quaternion2);
    const float w1 = quaternion1->w, w2 = quaternion2.w;

    const float angle = w1 * w2 - Vector_dot(vector1, vector2);
    const Vector cross = Vector_cross(vector1, vector2);
    const Vector v = Vector_add(Vector_add(Vector_scalarmult(w2, vector1), Vector_scalarmult(w1, vector2)),
                                cross);
    quaternion1->x = v.x;
    quaternion1->y = v.y;
    quaternion1->z = v.z;
    quaternion1->w = angle;

    ++count;
    if (count > RENORMCOUNT) {
        count = 0;
        Quaternion_normalize(quaternion1);
    }
}

void Quaternion_normalize(Quaternion* quaternion)
{
    const double x = quaternion->x, y = quaternion->y, z = quaternion->z, w = quaternion->w;
    const float magnitude = static_cast<float>(std::sqrt(x * x + y * y + z * z + w * w));
    // A zero quaternion has no direction; dividing would fill it with NaN and
    // poison every later product, so it is left as it is.
    if (!(magnitude > EPS))
        return;
    quaternion->x /= magnitude;
    quaternion->y /= magnitude;
    quaternion->z /= magnitude;
    quaternion->w /= magnitude;
}
