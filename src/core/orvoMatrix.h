// 4x4 matrices in OpenGL's column-major order: m[4*c + r] is row r of column c.
#ifndef ORVO_MATRIX_H
#define ORVO_MATRIX_H

#include "orvoVector.h"

typedef struct _Matrix16 {
    float m[16];
} Matrix16;

void Matrix_loadIdentity(Matrix16* matrix);
Matrix16 Matrix_Copy(Matrix16 matrix);
float Matrix_determinant(Matrix16 matrix);
void Matrix_invert(Matrix16* matrix);                    // adjugate over determinant; no singular test
Vector Matrix_multiplyVector(Matrix16 matrix, Vector v); // upper-left 3x3 only

#endif
