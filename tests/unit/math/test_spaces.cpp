// The conversions between coordinate spaces, at their edges.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvoSpaces.h"

namespace {

struct TextureToVoxelCase {
    std::string name;
    float t;
    uint32_t n;
    int64_t voxel;
};

void PrintTo(const TextureToVoxelCase& c, std::ostream* os) { *os << c.name; }

class TextureToVoxelTest : public testing::TestWithParam<TextureToVoxelCase> {};

TEST_P(TextureToVoxelTest, Index)
{
    const TextureToVoxelCase& c = GetParam();
    EXPECT_EQ(MapTextureToVoxel(c.t, c.n), c.voxel);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TextureToVoxelTest,
    testing::ValuesIn(std::vector<TextureToVoxelCase>{
        {"NearFace", 0.0f, 10, 0},
        {"InsideFirstVoxel", 0.099f, 10, 0},
        {"VoxelBoundaryStartsTheNext", 0.5f, 10, 5},
        // The far face belongs to the last voxel, not one past it.
        {"FarFace", 1.0f, 10, 9},
        {"JustBeyondFarFace", 1.05f, 10, 10},
        // Below the near face rounds down, never up to voxel 0.
        {"JustBelowNearFace", -0.01f, 10, -1},
        {"TwoVoxelsBelow", -0.15f, 10, -2},
        {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 10, OUTSIDE_VOXEL},
        {"Huge", 1e12f, 10, OUTSIDE_VOXEL},
        {"HugeNegative", -1e12f, 10, OUTSIDE_VOXEL},
    }),
    [](const testing::TestParamInfo<TextureToVoxelCase>& info) { return info.param.name; });

TEST(Spaces, VoxelCentreMapsBackToItsVoxel)
{
    // Sampling slice i at its centre must land in slice i, never between two.
    for (uint32_t n : {1u, 2u, 18u, 176u, 256u})
        for (int64_t i = 0; i < n; ++i) {
            const float t = MapVoxelToTexture(i, n);
            ASSERT_EQ(MapTextureToVoxel(t, n), i) << n << " voxels, voxel " << i;
            ASSERT_NEAR(t * n - i, 0.5f, 1e-3f);
        }
}

TEST(Spaces, OutsideVoxelIsOutsideAsAnUnsignedIndex)
{
    // Callers that take the index as unsigned 32-bit must still see it outside.
    EXPECT_GE(static_cast<uint32_t>(OUTSIDE_VOXEL), 0x80000000u);
}

TEST(Spaces, InsideChecksEveryAxis)
{
    const UINT32 dim[3] = {4, 5, 6};
    EXPECT_TRUE(isInside(VoxelIndex{0, 0, 0}, dim));
    EXPECT_TRUE(isInside(VoxelIndex{3, 4, 5}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{4, 0, 0}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{0, 5, 0}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{0, 0, 6}, dim));
    EXPECT_FALSE(isInside(VoxelIndex{-1, 0, 0}, dim));
}

TEST(Spaces, WindowPixelCentreInGLWindowCoordinates)
{
    // Top-left pixel of a view 100 pixels tall: GL row 99, centre (0.5, 99.5).
    const GLWindowPoint top = MapWindowPixelToGLWindow(WindowPixel{0, 0}, 100, 0.25);
    EXPECT_DOUBLE_EQ(top.x, 0.5);
    EXPECT_DOUBLE_EQ(top.y, 99.5);
    EXPECT_DOUBLE_EQ(top.depth, 0.25);
    const GLWindowPoint bottom = MapWindowPixelToGLWindow(WindowPixel{7, 99}, 100, 1.0);
    EXPECT_DOUBLE_EQ(bottom.x, 7.5);
    EXPECT_DOUBLE_EQ(bottom.y, 0.5);
    EXPECT_EQ(MapWindowRowToGLRow(0, 100), 99);
    EXPECT_EQ(MapWindowRowToGLRow(99, 100), 0);
}

TEST(Spaces, ModelAndTextureRoundTrip)
{
    // A 256 x 256 x 176 mm box: extents 1, 1, 0.6875; scale factors their reciprocals.
    const float extents[3] = {1.f, 1.f, 0.6875f};
    const float scale[3] = {1.f, 1.f, 1.f / 0.6875f};
    const TexturePoint t = MapModelToTexture(ModelPoint{0.25f, 0.5f, 0.34375f}, scale);
    EXPECT_FLOAT_EQ(t.x, 0.25f);
    EXPECT_FLOAT_EQ(t.y, 0.5f);
    EXPECT_FLOAT_EQ(t.z, 0.5f);
    const ModelPoint m = MapTextureToModel(t, extents);
    EXPECT_FLOAT_EQ(m.z, 0.34375f);
}

TEST(Spaces, MillimetresAndNominalStep)
{
    EXPECT_FLOAT_EQ(MapTextureToMm(0.5f, 18, 3.6f), 32.4f);
    DCMDataType data;
    EXPECT_EQ(nominalVoxelStep(data), 0.f);
    data.dim[0] = 256;
    data.dim[1] = 256;
    data.dim[2] = 176;
    data.space[0] = data.space[1] = data.space[2] = 1.f;
    EXPECT_FLOAT_EQ(nominalVoxelStep(data), 3.f / 688.f);
}

}  // namespace
