// Quaternions: axis-angle construction, the rotation matrix, the product and
// its program-wide renormalisation counter.
#include <gtest/gtest.h>

#include <cmath>

#include "orvoDefs.h"
#include "orvoQuaternion.h"

namespace {

const float TOLERANCE = 1e-6f;
const float HALF_PI = 1.5707964f;

void expectNear(const Quaternion& actual, const Quaternion& expected)
{
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE);
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE);
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE);
    EXPECT_NEAR(actual.w, expected.w, TOLERANCE);
}

Quaternion q(float x, float y, float z, float w)
{
    Quaternion r;
    r.x = x;
    r.y = y;
    r.z = z;
    r.w = w;
    return r;
}

TEST(QuaternionTest, FromAxisAngle)
{
    expectNear(Quaternion_fromAxisAngle(Vector_NewVector(3, -1, 2), 0), Quaternion_identity());
    // A zero axis stays zero; only the scalar part carries the angle.
    expectNear(Quaternion_fromAxisAngle(Vector_NewVector(0, 0, 0), 1.2f), q(0, 0, 0, std::cos(0.6f)));
    // The axis is normalised first.
    const float s = std::sin(HALF_PI / 2);
    expectNear(Quaternion_fromAxisAngle(Vector_NewVector(0, 0, 5), HALF_PI), q(0, 0, s, s));
}

TEST(QuaternionTest, MatrixOfIdentityAndQuarterTurn)
{
    const Matrix16 id = Quaternion_toMatrix(Quaternion_identity());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(id.m[i], i % 5 == 0 ? 1.0f : 0.0f, TOLERANCE) << "element " << i;

    // pi/2 about z takes x to y: first column (0, 1, 0, 0), second (-1, 0, 0, 0).
    const Matrix16 r = Quaternion_toMatrix(Quaternion_fromAxisAngle(Vector_NewVector(0, 0, 1), HALF_PI));
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(r.m[i], expected[i], TOLERANCE) << "element " << i;
}

TEST(QuaternionTest, ProductComposesRotationsInOrder)
{
    const Quaternion a = Quaternion_fromAxisAngle(Vector_NewVector(1, 0, 0), 0.7f);
    const Quaternion b = Quaternion_fromAxisAngle(Vector_NewVector(0, 1, 0), -1.1f);
    Quaternion ab = a;
    Quaternion_product(&ab, b);
    // matrix(a * b) applies b first, then a.
    const Matrix16 ma = Quaternion_toMatrix(a), mb = Quaternion_toMatrix(b), mab = Quaternion_toMatrix(ab);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += ma.m[4 * k + r] * mb.m[4 * c + k];
            EXPECT_NEAR(mab.m[4 * c + r], sum, 1e-5f) << "row " << r << " column " << c;
        }

    Quaternion left = Quaternion_identity();
    Quaternion_product(&left, b);
    expectNear(left, b);
    Quaternion right = b;
    Quaternion_product(&right, Quaternion_identity());
    expectNear(right, b);
}

TEST(QuaternionTest, NormalizeScalesToUnitAndLeavesZeroAlone)
{
    Quaternion a = q(0, 3, 0, 4);
    Quaternion_normalize(&a);
    expectNear(a, q(0, 0.6f, 0, 0.8f));
    Quaternion zero = q(0, 0, 0, 0);
    Quaternion_normalize(&zero);
    expectNear(zero, q(0, 0, 0, 0));
}

// The counter is shared by every product in the program, including those of
// other tests, so the test first runs products until one renormalises; from
// there the count is known. The period is written out here, not read from the
// constant the code uses, so that a wrong constant fails the test.
TEST(QuaternionTest, EveryNinetyEighthProductRenormalises)
{
    const int PERIOD = 98;  // products from one renormalisation to the next
    const Quaternion doubled = q(0, 0, 0, 2);  // length 2: a renormalised result has w = 1
    auto renormalised = [&]() {
        Quaternion p = doubled;
        Quaternion_product(&p, Quaternion_identity());
        return p.w == 1.0f;
    };
    int products = 0;
    while (!renormalised())
        ASSERT_LT(++products, 10 * PERIOD) << "no renormalisation within " << 10 * PERIOD << " products";

    for (int i = 1; i < PERIOD; ++i) {
        Quaternion p = doubled;
        Quaternion_product(&p, Quaternion_identity());
        ASSERT_EQ(p.w, 2.0f) << "product " << i << " after a renormalisation";
    }
    EXPECT_TRUE(renormalised()) << "product " << PERIOD;
}

}  // namespace
