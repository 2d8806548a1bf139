// 3-vectors: normalisation at the EPS threshold, angles including the
// degenerate ones, and the handedness of the cross product.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orvoVector.h"

namespace {

// Absolute, not relative: it suits the values compared here, components of unit or zero vectors
// and angles up to pi, where neighbouring floats are at most about 2.4e-7 apart.
const float TOLERANCE = 1e-6f;
const float HALF_PI = 1.5707964f;  // pi/2 in single precision
const float PI = 3.14159274f;

struct NormalizeCase {
    // Becomes the suffix of the generated test's name, so it must be unique within the list and
    // hold only letters, digits or underscores.
    std::string name;
    Vector in;
    Vector expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the struct's raw bytes.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, Result)
{
    const NormalizeCase& c = GetParam();
    // The parameter is const and Vector_normalize works in place, so it gets a copy.
    Vector v = c.in;
    Vector_normalize(&v);
    EXPECT_NEAR(v.x, c.expected.x, TOLERANCE);
    EXPECT_NEAR(v.y, c.expected.y, TOLERANCE);
    EXPECT_NEAR(v.z, c.expected.z, TOLERANCE);
}

// The two Eps cases bracket the threshold between lengths 1e-21 and 1e-19. In Huge, 1e20 squared
// is 1e40, above the float maximum of about 3.4e38; dividing by an infinite length would give 0
// instead of 0.7071.
INSTANTIATE_TEST_SUITE_P(
    Vectors, NormalizeTest,
    testing::ValuesIn(std::vector<NormalizeCase>{
        {"Zero", {0, 0, 0}, {0, 0, 0}},
        {"BelowEps", {1e-21f, 0, 0}, {0, 0, 0}},
        {"JustAboveEps", {0, 1e-19f, 0}, {0, 1, 0}},
        {"ThreeFourFive", {3, 4, 0}, {0.6f, 0.8f, 0}},
        {"Negative", {0, 0, -7}, {0, 0, -1}},
        // Squares beyond the float range must not give an infinite length.
        {"Huge", {1e20f, 0, 1e20f}, {0.70710678f, 0, 0.70710678f}},
    }),
    [](const testing::TestParamInfo<NormalizeCase>& info) { return info.param.name; });

struct AngleCase {
    std::string name;
    Vector a, b;
    // A zero vector has no direction; the cases fix its angle to anything at pi/2.
    float expected;  // radians
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class AngleTest : public testing::TestWithParam<AngleCase> {};

TEST_P(AngleTest, Radians)
{
    const AngleCase& c = GetParam();
    const float angle = Vector_angle(c.a, c.b);
    // Stops at a NaN, so the failure names the cause rather than a missed tolerance.
    ASSERT_FALSE(std::isnan(angle));
    EXPECT_NEAR(angle, c.expected, TOLERANCE);
}

// Opposite has unequal lengths: -10 / (2 * 5) = -1, hence pi. The parallel cases are strict, since
// a cosine just one float step below 1 already means an angle of about 3.5e-4, far outside
// TOLERANCE.
INSTANTIATE_TEST_SUITE_P(
    Vectors, AngleTest,
    testing::ValuesIn(std::vector<AngleCase>{
        {"FirstZero", {0, 0, 0}, {1, 0, 0}, HALF_PI},
        {"SecondZero", {1, 2, 3}, {0, 0, 0}, HALF_PI},
        {"Same", {1, 0, 0}, {1, 0, 0}, 0},
        {"Orthogonal", {1, 0, 0}, {0, 1, 0}, HALF_PI},
        {"Opposite", {0, 2, 0}, {0, -5, 0}, PI},
        {"FortyFive", {1, 0, 0}, {1, 1, 0}, 0.78539819f},
        // dot / (|a| |b|) rounds to 1.00000012 here: clamped, not NaN.
        {"ParallelCosineAboveOne", {3, 3, 0}, {3, 3, 0}, 0},
        {"AntiparallelCosineBelowMinusOne", {3, 3, 0}, {-3, -3, 0}, PI},
    }),
    [](const testing::TestParamInfo<AngleCase>& info) { return info.param.name; });

TEST(VectorTest, CrossProductIsRightHanded)
{
    const Vector z = Vector_cross(Vector_NewVector(1, 0, 0), Vector_NewVector(0, 1, 0));
    EXPECT_TRUE(Vector_equal(z, Vector_NewVector(0, 0, 1)));
    const Vector x = Vector_cross(Vector_NewVector(0, 1, 0), Vector_NewVector(0, 0, 1));
    EXPECT_TRUE(Vector_equal(x, Vector_NewVector(1, 0, 0)));
    // Swapping the operands of the first product must flip the sign.
    const Vector minusZ = Vector_cross(Vector_NewVector(0, 1, 0), Vector_NewVector(1, 0, 0));
    EXPECT_TRUE(Vector_equal(minusZ, Vector_NewVector(0, 0, -1)));
}

TEST(VectorTest, EqualIsExact)
{
    EXPECT_TRUE(Vector_equal(Vector_NewVector(0.1f, 2, 3), Vector_NewVector(0.1f, 2, 3)));
    // nextafter gives the adjacent float, about 7.5e-9 higher, so even a tiny tolerance in
    // Vector_equal would fail here.
    EXPECT_FALSE(Vector_equal(Vector_NewVector(0.1f, 2, 3), Vector_NewVector(std::nextafter(0.1f, 1.0f), 2, 3)));
    EXPECT_FALSE(Vector_equal(Vector_NewVector(1, 2, 3), Vector_NewVector(1, 2, 4)));
}

}  // namespace
