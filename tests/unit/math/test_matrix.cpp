// 4x4 matrices: determinant, the adjugate inverse (identity, rotation,
// general, singular) and the 3x3 product that ignores translation.
#include <gtest/gtest.h>

#include <cmath>

#include "orvoMatrix.h"
#include "orvoQuaternion.h"

namespace {

const float TOLERANCE = 1e-5f;

Matrix16 fromColumns(std::initializer_list<float> values)
{
    Matrix16 m;
    int i = 0;
    for (float v : values)
        m.m[i++] = v;
    return m;
}

Matrix16 identity()
{
    Matrix16 m;
    Matrix_loadIdentity(&m);
    return m;
}

// a * b, column-major.
Matrix16 multiply(const Matrix16& a, const Matrix16& b)
{
    Matrix16 c;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + row] * b.m[4 * col + k];
            c.m[4 * col + row] = sum;
        }
    return c;
}

void expectNear(const Matrix16& actual, const Matrix16& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], TOLERANCE) << "element " << i;
}

TEST(MatrixTest, DeterminantOfScaleAndRowSwap)
{
    EXPECT_FLOAT_EQ(Matrix_determinant(fromColumns({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})), 24.0f);
    // The identity with its first two rows swapped.
    EXPECT_FLOAT_EQ(Matrix_determinant(fromColumns({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})), -1.0f);
    EXPECT_FLOAT_EQ(Matrix_determinant(identity()), 1.0f);
}

TEST(MatrixTest, InverseOfIdentityIsIdentity)
{
    Matrix16 m = identity();
    Matrix_invert(&m);
    expectNear(m, identity());
}

TEST(MatrixTest, InverseOfRotationIsItsTranspose)
{
    const Matrix16 rotation =
        Quaternion_toMatrix(Quaternion_fromAxisAngle(Vector_NewVector(1, 2, -0.5f), 0.8f));
    Matrix16 inverse = rotation;
    Matrix_invert(&inverse);
    Matrix16 transpose;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            transpose.m[4 * c + r] = rotation.m[4 * r + c];
    expectNear(inverse, transpose);
}

TEST(MatrixTest, InverseOfGeneralMatrixUndoesIt)
{
    // No symmetry, with translation and a projective row: a misplaced
    // (untransposed) cofactor or a wrong sign shows up in the product.
    const Matrix16 m = fromColumns({2, 1, 0, 0.1f, -1, 3, 1, 0, 0.5f, 0, 1.5f, 0.2f, 4, -2, 7, 1});
    Matrix16 inverse = m;
    Matrix_invert(&inverse);
    expectNear(multiply(m, inverse), identity());
    expectNear(multiply(inverse, m), identity());
}

TEST(MatrixTest, InverseOfSingularMatrixIsNotFinite)
{
    // Third column a multiple of the first: determinant 0, no test for it.
    Matrix16 m = fromColumns({1, 2, 3, 0, 0, 1, 0, 0, 2, 4, 6, 0, 0, 0, 0, 1});
    ASSERT_EQ(Matrix_determinant(m), 0.0f);
    Matrix_invert(&m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(std::isfinite(m.m[i])) << "element " << i;
}

TEST(MatrixTest, MultiplyVectorIgnoresTranslationAndFourthRow)
{
    const Matrix16 m = fromColumns({1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 100, 200, 300, 9});
    const Vector v = Matrix_multiplyVector(m, Vector_NewVector(1, 1, 1));
    EXPECT_FLOAT_EQ(v.x, 12);
    EXPECT_FLOAT_EQ(v.y, 15);
    EXPECT_FLOAT_EQ(v.z, 18);
    const Vector e = Matrix_multiplyVector(m, Vector_NewVector(0, 1, 0));  // picks the second column
    EXPECT_TRUE(Vector_equal(e, Vector_NewVector(4, 5, 6)));
}

TEST(MatrixTest, CopyKeepsAllElements)
{
    const Matrix16 m = fromColumns({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix16 c = Matrix_Copy(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(c.m[i], m.m[i]);
}

}  // namespace
