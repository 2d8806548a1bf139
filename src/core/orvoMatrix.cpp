#include "orvoMatrix.h"

// The 3x3 minor of element `index` (0..15): the determinant of the nine
// elements left when the element's column and row are struck out, taken in
// storage order (so a[0..2] is the first remaining column).
static float Matrix_subdeterminant(Matrix16 matrix, int index)
{
    const int column = index / 4, row = index % 4;
    float a[9];
    int n = 0;
    for (int j = 0; j < 16; ++j)
        if (j / 4 != column && j % 4 != row)
            a[n++] = matrix.m[j];
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[3] * (a[1] * a[8] - a[2] * a[7]) +
           a[6] * (a[1] * a[5] - a[2] * a[4]);
}

void Matrix_loadIdentity(Matrix16* matrix)
{
    for (int i = 0; i < 16; ++i)
        matrix->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix16 Matrix_Copy(Matrix16 matrix)
{
    Matrix16 copy;
    for (int i = 0; i < 16; ++i)
        copy.m[i] = matrix.m[i];
    return copy;
}

float Matrix_determinant(Matrix16 matrix)
{
    // Expansion along the first row: m[0], m[4], m[8], m[12].
    float sub0 = Matrix_subdeterminant(matrix, 0);
    float sub4 = Matrix_subdeterminant(matrix, 4);
    float sub8 = Matrix_subdeterminant(matrix, 8);
    float sub12 = Matrix_subdeterminant(matrix, 12);
    return matrix.m[0] * sub0 - matrix.m[4] * sub4 + matrix.m[8] * sub8 - matrix.m[12] * sub12;
}

void Matrix_invert(Matrix16* matrix)
{
    const Matrix16 source = Matrix_Copy(*matrix);
    const float det = Matrix_determinant(source);
    Matrix16 inverse;
    for (int i = 0; i < 16; ++i) {
        const float sign = ((i % 4 + i / 4) % 2 == 0) ? 1.0f : -1.0f;
        // The cofactor of (row r, column c) lands at (row c, column r): the adjugate.
        inverse.m[(i % 4) * 4 + i / 4] = sign * Matrix_subdeterminant(source, i) / det;
    }
    *matrix = inverse;
}

Vector Matrix_multiplyVector(Matrix16 matrix, Vector v)
{
    const float* m = matrix.m;
    return Vector_NewVector(m[0] * v.x + m[4] * v.y + m[8] * v.z,
                            m[1] * v.x + m[5] * v.y + m[9] * v.z,
                            m[2] * v.x + m[6] * v.y + m[10] * v.z);
}
