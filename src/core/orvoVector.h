// 3-vectors as plain values with free functions.
#ifndef ORVO_VECTOR_H
#define ORVO_VECTOR_H

typedef struct _Vector {
    float x, y, z;
} Vector;

Vector Vector_NewVector(float x, float y, float z);
void Vector_normalize(Vector* vector);  // (0,0,0) when the magnitude is not above EPS
float Vector_magnitude(Vector vector);
Vector Vector_add(Vector vector1, Vector vector2);
Vector Vector_sub(Vector vector1, Vector vector2);
float Vector_dot(Vector vector1, Vector vector2);
Vector Vector_cross(Vector vector1, Vector vector2);  // right-handed
Vector Vector_scalarmult(float scalar, Vector vec);
bool Vector_equal(Vector vec1, Vector vec2);          // exact, componentwise
float Vector_angle(Vector vec1, Vector vec2);         // radians, in [0, pi]; pi/2 when either is zero

#endif
