// Sampling a measurement segment into points about one voxel apart.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvoUtils.h"

namespace {

// Single-precision rounding of p1 + i * d / n, in normalised units.
const float SAMPLE_TOLERANCE = 1e-6f;

}  // namespace

// One segment and the sample count it must yield. p1 and p2 are normalised positions, dim holds
// the voxels along x, y and z, and samples counts both ends, so it is one more than the number of
// steps.
struct LineCase {
    const char* name;
    Point3D p1, p2;
    UINT32 dim[3];
    size_t samples;
};

class VoxelizeLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(VoxelizeLineTest, EvenlySpacedSamplesFromEndToEnd)
{
    const LineCase& c = GetParam();
    std::vector<Point3D> samples;
    Utils::voxelizeLine(c.p1, c.p2, &samples, c.dim);

    // A fatal check, because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(samples.size(), c.samples);
    // Exact equality holds for the first sample: at i = 0 the offset is zero, so p1 comes through
    // without rounding.
    EXPECT_EQ(samples.front().vx, c.p1.vx);
    EXPECT_EQ(samples.front().vy, c.p1.vy);
    EXPECT_EQ(samples.front().vz, c.p1.vz);
    // A lone sample is p1 and need not lie near p2. Going on would also make n zero and t = 0 / 0.
    if (c.samples < 2)
        return;
    EXPECT_NEAR(samples.back().vx, c.p2.vx, SAMPLE_TOLERANCE);
    EXPECT_NEAR(samples.back().vy, c.p2.vy, SAMPLE_TOLERANCE);
    EXPECT_NEAR(samples.back().vz, c.p2.vz, SAMPLE_TOLERANCE);
    // Steps, not samples: 65 samples give n = 64, so sample 32 has t = 0.5 and the last has t = 1.
    const float n = float(c.samples - 1);
    for (size_t i = 0; i < samples.size(); ++i) {
        float t = float(i) / n;
        EXPECT_NEAR(samples[i].vx, c.p1.vx + t * (c.p2.vx - c.p1.vx), SAMPLE_TOLERANCE) << "sample " << i;
        EXPECT_NEAR(samples[i].vy, c.p1.vy + t * (c.p2.vy - c.p1.vy), SAMPLE_TOLERANCE) << "sample " << i;
        EXPECT_NEAR(samples[i].vz, c.p1.vz + t * (c.p2.vz - c.p1.vz), SAMPLE_TOLERANCE) << "sample " << i;
    }
}

// The expected count is the largest coordinate difference times the largest dimension, cut to a
// whole number, plus one. A difference of 0.01 over 64 voxels is 0.64, so no step and one sample;
// the diagonal has 1 * 128 = 128 steps, hence 129.
INSTANTIATE_TEST_SUITE_P(
    Segments, VoxelizeLineTest,
    testing::ValuesIn(std::vector<LineCase>{
        {"CoincidentEndsGiveOneSample", point3DAt(0.5f, 0.5f, 0.5f), point3DAt(0.5f, 0.5f, 0.5f),
         {64, 64, 64}, 1},
        {"ShorterThanAVoxelGivesFirstEndOnly", point3DAt(0.5f, 0.5f, 0.5f),
         point3DAt(0.51f, 0.5f, 0.5f), {64, 64, 64}, 1},
        {"OneVoxelGivesBothEnds", point3DAt(0.25f, 0.5f, 0.5f), point3DAt(0.265625f, 0.5f, 0.5f),
         {64, 64, 64}, 2},
        {"AcrossXSamplesEveryVoxel", point3DAt(0, 0.5f, 0.5f), point3DAt(1, 0.5f, 0.5f), {64, 64, 64}, 65},
        {"BackwardsToo", point3DAt(1, 0.5f, 0.5f), point3DAt(0, 0.5f, 0.5f), {64, 64, 64}, 65},
        // The step is one voxel of the longest axis, whichever axis the segment runs along.
        {"AlongShortAxisUsesLongestAxisStep", point3DAt(0.5f, 0.5f, 0), point3DAt(0.5f, 0.5f, 1),
         {64, 32, 16}, 65},
        {"DiagonalTakesLargestAxisCount", point3DAt(0, 0, 0), point3DAt(0.5f, 1, 0.25f), {128, 64, 32}, 129},
        {"NoVoxelsAtAllGivesOneSample", point3DAt(0, 0, 0), point3DAt(1, 1, 1), {0, 0, 0}, 1},
        {"NaNPositionGivesOneSample", point3DAt(0, 0, 0),
         point3DAt(std::numeric_limits<float>::quiet_NaN(), 0, 0), {64, 64, 64}, 1},
        {"InfinitePositionGivesOneSample", point3DAt(0, 0, 0), point3DAt(INFINITY, 0, 0), {64, 64, 64}, 1},
    }),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(VoxelizeLine, AppendsWithoutClearing)
{
    const UINT32 dim[3] = {4, 4, 4};
    std::vector<Point3D> samples = {point3DAt(9, 9, 9)};
    // Half of 4 voxels is 2 steps, so this call adds x = 0, 0.25 and 0.5 at indices 1 to 3, behind
    // the existing 9.
    Utils::voxelizeLine(point3DAt(0, 0, 0), point3DAt(0.5f, 0, 0), &samples, dim);
    Utils::voxelizeLine(point3DAt(0, 0, 0), point3DAt(0, 0, 0), &samples, dim);
    ASSERT_EQ(samples.size(), 1u + 3u + 1u);
    EXPECT_EQ(samples[0].vx, 9.0f);
    EXPECT_EQ(samples[1].vx, 0.0f);
    EXPECT_EQ(samples[3].vx, 0.5f);
    EXPECT_EQ(samples[4].vx, 0.0f);
}

TEST(VoxelizeLine, SetsOnlyPositions)
{
    const UINT32 dim[3] = {4, 4, 4};
    Point3D p1 = point3DAt(0, 0, 0), p2 = point3DAt(0.5f, 0, 0);
    // Both ends carry the same non-zero values, so copying either end or interpolating between
    // them would show up in the samples.
    p1.x = p2.x = 7;
    p1.nx = p2.nx = 1;
    p1.flag = p2.flag = 1;
    std::vector<Point3D> samples;
    Utils::voxelizeLine(p1, p2, &samples, dim);
    for (const Point3D& s : samples) {
        EXPECT_EQ(s.x, 0);
        EXPECT_EQ(s.nx, 0.0f);
        EXPECT_EQ(s.flag, 0);
    }
}

TEST(VoxelizeLine, FarPositionsAreSampledCoarsely)
{
    const UINT32 dim[3] = {256, 256, 256};
    std::vector<Point3D> samples;
    Utils::voxelizeLine(point3DAt(0, 0, 0), point3DAt(1e9f, 0, 0), &samples, dim);
    // One voxel a step would need 256e9 samples; the count stops at MAX_LINE_STEPS steps and the
    // spacing widens instead.
    ASSERT_EQ(samples.size(), size_t(Utils::MAX_LINE_STEPS) + 1);
    EXPECT_EQ(samples.front().vx, 0.0f);
    // The tolerance scales with the position, since neighbouring floats near 1e9 are 64 apart.
    EXPECT_NEAR(samples.back().vx, 1e9f, 1e9f * SAMPLE_TOLERANCE);
}

TEST(VoxelizeLine, NothingToAppendTo)
{
    const UINT32 dim[3] = {4, 4, 4};
    // With no output vector there is nothing to inspect; the call only has to return.
    Utils::voxelizeLine(point3DAt(0, 0, 0), point3DAt(1, 1, 1), nullptr, dim);
    std::vector<Point3D> samples;
    Utils::voxelizeLine(point3DAt(0, 0, 0), point3DAt(1, 1, 1), &samples, nullptr);
    EXPECT_TRUE(samples.empty());
}
