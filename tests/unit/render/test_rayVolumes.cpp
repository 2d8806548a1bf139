// The volumes the ray caster reads beside the image: normals of the gradient
// volume point outward from a sphere whatever the voxels' proportions, and the
// empty-space grid keeps every block a visible sample can fall in while
// dropping erased and cut voxels.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "glslDefs.h"
#include "orvoRayVolumes.h"

namespace {

// ---- Normals of an anisotropic sphere --------------------------------------

const double MAX_MEAN_ANGLE_DEG = 3.0;   // mean over the surface voxels
const double MAX_ANGLE_DEG = 8.0;        // any single surface voxel

struct SphereCase {
    const char* name;
    float space[3];  // mm per voxel along x, y, z
};

class SphereNormals : public ::testing::TestWithParam<SphereCase> {};

// A ball of radius 14 mm centred in a 40 mm box, bright inside, dark outside,
// with a 1 mm ramp across its surface (as a scan's partial volume gives).
struct Ball {
    DCMDataType data;
    std::vector<char> voxels;
    double centre[3];
    const double radius = 14.0;  // mm

    explicit Ball(const float space[3])
    {
        for (int a = 0; a < 3; ++a) {
            data.space[a] = space[a];
            data.dim[a] = static_cast<UINT32>(std::lround(40.0 / space[a]));
            centre[a] = 0.5 * data.dim[a] * space[a];
        }
        data.dtype = DATRAW_UCHAR;
        data.bits_stored = 8;
        voxels.resize(size_t(data.dim[0]) * data.dim[1] * data.dim[2]);
        size_t i = 0;
        for (UINT32 z = 0; z < data.dim[2]; ++z)
            for (UINT32 y = 0; y < data.dim[1]; ++y)
                for (UINT32 x = 0; x < data.dim[0]; ++x, ++i) {
                    const double r = distance(x, y, z);
                    const double inside = std::clamp(0.5 + (radius - r), 0.0, 1.0);
                    voxels[i] = static_cast<char>(static_cast<uint8_t>(20 + 180 * inside));
                }
        data.rawData = voxels.data();
        data.buffer_length = static_cast<UINT32>(voxels.size());
    }
    ~Ball() { data.rawData = nullptr; }

    // Millimetres from the centre to the centre of voxel (x, y, z).
    double distance(UINT32 x, UINT32 y, UINT32 z) const
    {
        const double d[3] = {(x + 0.5) * data.space[0] - centre[0], (y + 0.5) * data.space[1] - centre[1],
                             (z + 0.5) * data.space[2] - centre[2]};
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
};

TEST_P(SphereNormals, PointOutward)
{
    Ball ball(GetParam().space);
    GradientVolume gradient;
    ASSERT_TRUE(buildGradientVolume(ball.data, &gradient));
    const UINT32* dim = ball.data.dim;
    double sum = 0, worst = 0;
    size_t count = 0, i = 0;
    for (UINT32 z = 0; z < dim[2]; ++z)
        for (UINT32 y = 0; y < dim[1]; ++y)
            for (UINT32 x = 0; x < dim[0]; ++x, ++i) {
                if (std::abs(ball.distance(x, y, z) - ball.radius) > 1.0)
                    continue;
                float n[3], weight;
                decodeNormal(&gradient.texels[4 * i], n, &weight);
                ASSERT_GT(weight, 0.5f) << x << " " << y << " " << z;
                // The radial direction in millimetres: model space has the
                // same proportions.
                double radial[3] = {(x + 0.5) * ball.data.space[0] - ball.centre[0],
                                    (y + 0.5) * ball.data.space[1] - ball.centre[1],
                                    (z + 0.5) * ball.data.space[2] - ball.centre[2]};
                const double length = ball.distance(x, y, z);
                double cosine = 0;
                for (int a = 0; a < 3; ++a)
                    cosine += n[a] * radial[a] / length;
                const double angle = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI;
                sum += angle;
                worst = std::max(worst, angle);
                ++count;
            }
    ASSERT_GT(count, 100u);
    EXPECT_LT(sum / count, MAX_MEAN_ANGLE_DEG);
    EXPECT_LT(worst, MAX_ANGLE_DEG);
}

const SphereCase sphereCases[] = {
    {"Isotropic", {1.0f, 1.0f, 1.0f}},
    {"ThickSlices", {1.0f, 1.0f, 2.5f}},
    {"WideColumns", {2.0f, 0.8f, 1.0f}},
    {"AllDifferent", {0.7f, 1.6f, 1.2f}},
};

INSTANTIATE_TEST_SUITE_P(Spacings, SphereNormals, ::testing::ValuesIn(sphereCases),
                         [](const ::testing::TestParamInfo<SphereCase>& i) { return i.param.name; });

TEST(GradientVolume, RefusesRecordsItCannotRead)
{
    GradientVolume gradient;
    DCMDataType empty;
    EXPECT_FALSE(buildGradientVolume(empty, &gradient));
    EXPECT_TRUE(gradient.texels.empty());

    std::vector<char> shortBuffer(10);
    DCMDataType truncated;
    truncated.dim[0] = truncated.dim[1] = truncated.dim[2] = 4;  // 64 voxels, 10 bytes
    truncated.dtype = DATRAW_UCHAR;
    truncated.rawData = shortBuffer.data();
    truncated.buffer_length = static_cast<UINT32>(shortBuffer.size());
    EXPECT_FALSE(buildGradientVolume(truncated, &gradient));
    truncated.rawData = nullptr;
}

// ---- Empty-space grid ----------------------------------------------------------

// A volume 10 blocks long in x, 17 x 9 voxels across (partial blocks in y
// and z), dark but for the voxels a case lights.
struct GridScene {
    DCMDataType data;
    std::vector<char> voxels;
    std::vector<UINT8> marks;
    GradientVolume gradient;
    static const UINT32 X = 10 * BLOCK_VOXELS, Y = 17, Z = 9;

    GridScene()
    {
        data.dim[0] = X;
        data.dim[1] = Y;
        data.dim[2] = Z;
        data.space[0] = data.space[1] = data.space[2] = 1;
        data.dtype = DATRAW_UCHAR;
        voxels.assign(X * Y * Z, 0);
        marks.assign(voxels.size() * 4, 0);
        data.rawData = voxels.data();
        data.buffer_length = static_cast<UINT32>(voxels.size());
    }
    ~GridScene() { data.rawData = nullptr; }
    size_t index(UINT32 x, UINT32 y, UINT32 z) const { return x + X * (y + size_t(Y) * z); }
    void light(UINT32 x, UINT32 y, UINT32 z) { voxels[index(x, y, z)] = char(255); }
    // Sets `channel` of every voxel in the box [x0, x1] x [y0, y1] x all z.
    void mark(UINT32 x0, UINT32 x1, UINT32 y0, UINT32 y1, int channel, UINT8 value)
    {
        for (UINT32 z = 0; z < Z; ++z)
            for (UINT32 y = y0; y <= std::min(y1, Y - 1); ++y)
                for (UINT32 x = x0; x <= std::min(x1, X - 1); ++x)
                    marks[4 * index(x, y, z) + channel] = value;
    }
    EmptySpaceGrid build(float depth = 0.f)
    {
        EXPECT_TRUE(buildGradientVolume(data, &gradient));
        EmptySpaceGrid grid;
        buildEmptySpaceGrid(gradient, marks.data(), depth, &grid);
        return grid;
    }
    static uint8_t block(const EmptySpaceGrid& g, UINT32 bx, UINT32 by, UINT32 bz)
    {
        return g.maxima[bx + g.blocks[0] * (by + size_t(g.blocks[1]) * bz)];
    }
};

// How far (voxels) a bright voxel reaches: 2 by the smoothing of a 1 mm
// series, 1 by the interpolation of a sample next to it, 1 by the block's
// outer layer.
const UINT32 REACH = 4;
// The bright voxel of the cases below.
const UINT32 BRIGHT_X = 5 * BLOCK_VOXELS, BRIGHT_Y = 12, BRIGHT_Z = 3;

TEST(EmptySpaceGrid, CoversThePartialBlocksAtTheFarFaces)
{
    GridScene s;
    const EmptySpaceGrid grid = s.build();
    EXPECT_EQ(grid.blocks[0], 10u);
    EXPECT_EQ(grid.blocks[1], (17 + BLOCK_VOXELS - 1) / BLOCK_VOXELS);
    EXPECT_EQ(grid.blocks[2], (9 + BLOCK_VOXELS - 1) / BLOCK_VOXELS);
    for (uint8_t m : grid.maxima)
        EXPECT_EQ(m, 0);
}

// Along x, exactly the blocks that overlap [BRIGHT_X - REACH, BRIGHT_X + REACH].
TEST(EmptySpaceGrid, LightsTheBlocksABrightVoxelReaches)
{
    GridScene s;
    s.light(BRIGHT_X, BRIGHT_Y, BRIGHT_Z);
    const EmptySpaceGrid grid = s.build();
    const UINT32 by = BRIGHT_Y / BLOCK_VOXELS, bz = BRIGHT_Z / BLOCK_VOXELS;
    const UINT32 first = (BRIGHT_X - REACH) / BLOCK_VOXELS, last = (BRIGHT_X + REACH) / BLOCK_VOXELS;
    for (UINT32 bx = 0; bx < grid.blocks[0]; ++bx) {
        if (bx >= first && bx <= last)
            EXPECT_GT(GridScene::block(grid, bx, by, bz), 0) << "block " << bx;
        else
            EXPECT_EQ(GridScene::block(grid, bx, by, bz), 0) << "block " << bx;
    }
}

// Erased voxels and voxels removed by the cut show nothing, so their blocks
// are empty; a mark in the dark shows, so its block is full.
TEST(EmptySpaceGrid, DropsErasedAndCutVoxelsAndKeepsMarks)
{
    const UINT32 by = BRIGHT_Y / BLOCK_VOXELS, bz = BRIGHT_Z / BLOCK_VOXELS, bx = BRIGHT_X / BLOCK_VOXELS;
    // The voxel and all its smoothing reaches.
    const UINT32 x0 = BRIGHT_X - 2 * REACH, x1 = BRIGHT_X + 2 * REACH, y0 = BRIGHT_Y - 2 * REACH, y1 = BRIGHT_Y + 2 * REACH;

    GridScene erased;
    erased.light(BRIGHT_X, BRIGHT_Y, BRIGHT_Z);
    erased.mark(x0, x1, y0, y1, MARKUP, TAG001);
    const EmptySpaceGrid e = erased.build();
    for (uint8_t m : e.maxima)
        EXPECT_EQ(m, 0);

    GridScene cut;
    cut.light(BRIGHT_X, BRIGHT_Y, BRIGHT_Z);
    cut.mark(x0, x1, y0, y1, DEPTH, 10);  // depth code 10 of 255
    EXPECT_GT(GridScene::block(cut.build(0.f), bx, by, bz), 0);  // not cut yet
    EXPECT_EQ(GridScene::block(cut.build(20.f / 255.f), bx, by, bz), 0);

    GridScene marked;
    marked.marks[4 * marked.index(1, 1, 1) + MARKUP] = TAG003;  // a point of reference in the dark
    EXPECT_EQ(GridScene::block(marked.build(), 0, 0, 0), 255);
}

// ---- Skip distances -------------------------------------------------------------

// One full block in a row of empty ones: each empty block holds its
// Chebyshev distance to it, in blocks, whatever the direction.
TEST(EmptySpaceDistances, AreChebyshevDistancesToTheNearestVisibleBlock)
{
    EmptySpaceGrid grid;
    grid.blocks[0] = 7;
    grid.blocks[1] = 5;
    grid.blocks[2] = 3;
    grid.maxima.assign(7 * 5 * 3, 10);     // below the level: empty
    grid.maxima[2 + 7 * (1 + 5 * 1)] = 200;  // block (2, 1, 1)
    const std::vector<uint8_t> d = emptySpaceDistances(grid, 100);
    for (UINT32 z = 0; z < 3; ++z)
        for (UINT32 y = 0; y < 5; ++y)
            for (UINT32 x = 0; x < 7; ++x) {
                const int expected = std::max({std::abs(int(x) - 2), std::abs(int(y) - 1), std::abs(int(z) - 1)});
                EXPECT_EQ(d[x + 7 * (y + 5 * z)], expected) << x << " " << y << " " << z;
            }
}

TEST(EmptySpaceDistances, AreFarEverywhereWithNothingVisible)
{
    EmptySpaceGrid grid;
    grid.blocks[0] = grid.blocks[1] = grid.blocks[2] = 2;
    grid.maxima.assign(8, 0);
    for (uint8_t v : emptySpaceDistances(grid, visibleLevel(0.5f)))
        EXPECT_EQ(v, 255);
}

// The level a block needs to show anything: the bottom of the cut's soft edge,
// never 0 (a block of zeros shows nothing even with no cut).
TEST(VisibleLevel, IsTheBottomOfTheSoftEdge)
{
    EXPECT_EQ(visibleLevel(0.0f), 1);
    EXPECT_EQ(visibleLevel(0.5f), static_cast<uint8_t>(std::floor(0.5f * 255.0f - 0.5f * NOISE_EDGE_LEVELS)));
    EXPECT_EQ(visibleLevel(0.01f), 1);
    EXPECT_EQ(visibleLevel(1.0f), static_cast<uint8_t>(255 - NOISE_EDGE_LEVELS / 2));
}

}  // namespace
