// Rotation quaternions (x, y, z vector part, w scalar part).
#ifndef ORVO_QUATERNION_H
#define ORVO_QUATERNION_H

#include "orvoMatrix.h"
#include "orvoVector.h"

typedef struct _Quaternion {
    float x, y, z, w;
} Quaternion;

void Quaternion_loadIdentity(Quaternion* quaternion);
Quaternion Quaternion_identity();
Vector Quaternion_toVector(Quaternion quaternion);
Quaternion Quaternion_fromAxisAngle(Vector axis, float angle);  // angle in radians
Matrix16 Quaternion_toMatrix(Quaternion quaternion);
// q1 = q1 * q2. One counter shared by every call in the program: each
// (RENORMCOUNT + 1)-th product also renormalises the quaternion it produced.
void Quaternion_product(Quaternion* quaternion1, Quaternion quaternion2);
void Quaternion_normalize(Quaternion* quaternion);  // to unit length; a zero quaternion is left as it is

#endif
