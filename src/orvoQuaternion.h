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
void Quaternion_product(Quaternion* quaternion1, Quaternion quaternion2);  // q1 = q1 * q2
void Quaternion_normalize(Quaternion* quaternion);

#endif
