#include "orvoVector.h"

#include <cmath>

#include "orvoDefs.h"

Vector Vector_NewVector(float x, float y, float z)
{
    Vector v = {x, y, z};
    return v;
}

void Vector_normalize(Vector* vector)
{
    float magnitude = Vector_magnitude(*vector);
    if (magnitude > EPS) {
        vector->x /= magnitude;
        vector->y /= magnitude;
        vector->z /= magnitude;
    } else {
        *vector = Vector_NewVector(0.0f, 0.0f, 0.0f);
    }
}

float Vector_magnitude(Vector vector)
{
    // Summed in double so that very small or very large components neither
    // underflow to a zero length nor overflow to an infinite one.
    double x = vector.x, y = vector.y, z = vector.z;
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

Vector Vector_add(Vector vector1, Vector vector2)
{
    return Vector_NewVector(vector1.x + vector2.x, vector1.y + vector2.y, vector1.z + vector2.z);
}

Vector Vector_sub(Vector vector1, Vector vector2)
{
    return Vector_NewVector(vector1.x - vector2.x, vector1.y - vector2.y, vector1.z - vector2.z);
}

float Vector_dot(Vector vector1, Vector vector2)
{
    return vector1.x * vector2.x + vector1.y * vector2.y + vector1.z * vector2.z;
}

Vector Vector_cross(Vector vector1, Vector vector2)
{
    return Vector_NewVector(vector1.y * vector2.z - vector1.z * vector2.y,
                            vector1.z * vector2.x - vector1.x * vector2.z,
                            vector1.x * vector2.y - vector1.y * vector2.x);
}

Vector Vector_scalarmult(float scalar, Vector vec)
{
    return Vector_NewVector(scalar * vec.x, scalar * vec.y, scalar * vec.z);
}

bool Vector_equal(Vector vec1, Vector vec2)
{
    return vec1.x == vec2.x && vec1.y == vec2.y && vec1.z == vec2.z;
}

float Vector_angle(Vector vec1, Vector vec2)
{
    float den = Vector_magnitude(vec1) * Vector_magnitude(vec2);
    float cosine = 0.0f;  // a zero vector makes no angle: answer a right angle
    if (den != 0.0f)
        cosine = Vector_dot(vec1, vec2) / den;
    // Rounding can lift the cosine of nearly parallel vectors just past +-1,
    // where acos has no value; such vectors are parallel, so clamp.
    if (cosine > 1.0f)
        cosine = 1.0f;
    else if (cosine < -1.0f)
        cosine = -1.0f;
    return std::acos(cosine);
}
