// The conversions between coordinate spaces, at their edges.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvoPicking.h"
#include "orvoQuaternion.h"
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

// Millimetres keep each axis's own spacing: the centre of a 256 x 256 x 120
// volume of (0.9375, 0.9375, 1.5) mm voxels is 120 mm across and 90 mm deep.
TEST(Spaces, TextureAndMillimetresRoundTrip)
{
    const UINT32 dim[3] = {256, 256, 120};
    const float space[3] = {0.9375f, 0.9375f, 1.5f};
    const MmPoint mm = MapTextureToMm(TexturePoint{0.5f, 0.25f, 0.5f}, dim, space);
    EXPECT_FLOAT_EQ(mm.x, 120.f);
    EXPECT_FLOAT_EQ(mm.y, 60.f);
    EXPECT_FLOAT_EQ(mm.z, 90.f);
    const TexturePoint back = MapMmToTexture(mm, dim, space);
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_FLOAT_EQ(back.y, 0.25f);
    EXPECT_FLOAT_EQ(back.z, 0.5f);
    const UINT32 empty[3] = {0, 256, 120};
    EXPECT_EQ(MapMmToTexture(mm, empty, space).x, 0.f) << "an axis without voxels";
}

TEST(Spaces, VoxelUnitsFollowTheTextureRule)
{
    for (double u : {-2.5, -0.25, 0.0, 0.5, 9.99, 10.0, 10.5, 1e12})
        EXPECT_EQ(MapVoxelUnitsToVoxel(u, 10), MapTextureToVoxel(static_cast<float>(u / 10), 10)) << u;
    EXPECT_EQ(MapVoxelUnitsToVoxel(std::nanf(""), 10), OUTSIDE_VOXEL);
    EXPECT_EQ(MapVoxelUnitsToVoxel(10.f, 10), 9) << "the far face belongs to the last voxel";
}

// A point picked under a window pixel maps back to that pixel, in a turned,
// zoomed and panned view of a volume whose voxels are not cubes.
TEST(Spaces, MillimetresToWindowPixelUndoPicking)
{
    const UINT32 dim[3] = {86, 86, 63};
    const float space[3] = {2.2326f, 2.2326f, 2.2f};
    const float extents[3] = {1.f, 1.f, 63 * 2.2f / (86 * 2.2326f)};
    const float scale[3] = {1.f, 1.f, 1.f / extents[2]};
    Quaternion q = Quaternion_fromAxisAngle(Vector_NewVector(0.3f, 1.f, 0.2f), 0.7f);
    const Matrix16 rotation = Quaternion_toMatrix(q);
    float modelview[16];
    for (int i = 0; i < 16; ++i)
        modelview[i] = rotation.m[i];
    modelview[12] = -0.4f;  // pan, model units
    modelview[13] = -0.5f;
    modelview[14] = -3.f;
    // glOrtho(-0.8, 0.8, -0.7, 0.7, 1, 5), column-major.
    const float projection[16] = {1 / 0.8f, 0, 0, 0, 0, 1 / 0.7f, 0, 0, 0, 0, -2.f / 4, 0, 0, 0, -6.f / 4, 1};
    const int viewport[4] = {0, 0, 320, 280};
    const MapMmToWindowPixel view(modelview, projection, viewport, extents, dim, space);
    std::vector<float> depth(320 * 280, 0.5f);
    int mapped = 0;
    for (int y = 5; y < 280; y += 37)
        for (int x = 3; x < 320; x += 41) {
            float picked[3];
            if (!pickVolumePoint(x, y, modelview, projection, viewport, depth.data(), depth.size(), scale, picked))
                continue;
            const MmPoint mm = MapTextureToMm(TexturePoint{picked[0], picked[1], picked[2]}, dim, space);
            WindowPixel pixel;
            ASSERT_TRUE(view(mm, &pixel));
            EXPECT_EQ(pixel.x, x);
            EXPECT_EQ(pixel.y, y);
            ++mapped;
        }
    EXPECT_GT(mapped, 10) << "the view shows too little of the volume to test";
}

}  // namespace
