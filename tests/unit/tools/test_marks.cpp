// Control-volume marks: the brush box, position mapping, clearing, renaming,
// and the distance between measurement points.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glslDefs.h"
#include "orvoMarks.h"

namespace {

// Every ordered comparison with NaN is false, so a guard such as "spacing <= 0" alone would let it
// through.
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// An inclusive voxel range along one axis; empty when first > last.
struct Range {
    long first, last;
    // For an empty range such as {1, 0} no value can meet both conditions, so nothing is inside.
    bool contains(long v) const { return v >= first && v <= last; }
    // Both ends count, so {6, 14} has 9 voxels. An empty range gives 0 rather than a negative
    // number, which makes the product of three sizes 0 as soon as one axis is empty.
    long size() const { return last >= first ? last - first + 1 : 0; }
};

}  // namespace

// ---------------------------------------------------------------------------
// Brush geometry
// ---------------------------------------------------------------------------

struct BrushCountCase {
    const char* name;
    UINT8 brushMm;
    float spacingMm;
    // A byte, so 255 is the most voxels a brush can span along one axis.
    UINT8 count;
};

class BrushCountTest : public testing::TestWithParam<BrushCountCase> {};

TEST_P(BrushCountTest, Voxels)
{
    EXPECT_EQ(brushVoxelCount(GetParam().brushMm, GetParam().spacingMm), GetParam().count);
}

// The count is the brush size divided by the spacing, rounded down, but at least 1 for a brush
// that is not zero: 9 / 0.9375 = 9.6 gives 9, and 1 / 4 = 0.25 gives 1. Unusable spacings give 0
// before that minimum applies, which matters for infinity, where the quotient is 0. At 0.03 mm the
// quotient is 300 and saturates at 255 instead of wrapping in the byte.
INSTANTIATE_TEST_SUITE_P(
    Spacings, BrushCountTest,
    testing::ValuesIn(std::vector<BrushCountCase>{
        {"NineMmInPlane", 9, 0.9375f, 9},
        {"NineMmAcrossSlices", 9, 1.5f, 6},
        {"ThreeMmInPlane", 3, 0.9375f, 3},
        {"ThreeMmAcrossSlices", 3, 1.5f, 2},
        {"OneMmAcrossThickerSlicesIsOneVoxel", 1, 1.5f, 1},
        {"OneMmAcrossFourMmSlicesIsOneVoxel", 1, 4.0f, 1},
        {"ThreeMmAcrossFourMmSlicesIsOneVoxel", 3, 4.0f, 1},
        {"ExactMultiple", 6, 1.5f, 4},
        {"ZeroBrush", 0, 1.0f, 0},
        {"ZeroSpacingIsNothing", 9, 0.0f, 0},
        {"NegativeSpacingIsNothing", 9, -1.0f, 0},
        {"NaNSpacingIsNothing", 9, NOT_A_NUMBER, 0},
        {"InfiniteSpacingIsNothing", 9, INFINITY, 0},
        {"LargestThatFits", 255, 1.0f, 255},
        {"TinySpacingSaturates", 9, 0.03f, 255},
    }),
    [](const testing::TestParamInfo<BrushCountCase>& info) { return info.param.name; });

struct OffsetCase {
    const char* name;
    UINT8 count;
    int first, last;
};

class BrushOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(BrushOffsetTest, Range)
{
    // 99 is no expected result, so an output that is left unwritten fails the check.
    int first = 99, last = 99;
    brushOffsets(GetParam().count, &first, &last);
    EXPECT_EQ(first, GetParam().first);
    EXPECT_EQ(last, GetParam().last);
}

// The first offset is minus half the count, rounded down, and the last is first + count - 1. A
// count of 4 gives -2 to 1, so an even brush reaches one voxel further on the negative side. A
// count of 0 gives 0 to -1, an empty range that a loop from first to last never enters.
INSTANTIATE_TEST_SUITE_P(
    Counts, BrushOffsetTest,
    testing::ValuesIn(std::vector<OffsetCase>{
        {"None", 0, 0, -1},
        {"One", 1, 0, 0},
        {"TwoExtraOnNegativeSide", 2, -1, 0},
        {"Three", 3, -1, 1},
        {"FourExtraOnNegativeSide", 4, -2, 1},
        {"Six", 6, -3, 2},
        {"Nine", 9, -4, 4},
        {"Largest", 255, -127, 127},
    }),
    [](const testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Brush stamps
// ---------------------------------------------------------------------------

// A 20 x 18 x 16 volume with the spacing of the worked example, every byte
// pre-filled so that stray writes show.
const UINT32 STAMP_DIM[3] = {20, 18, 16};
// With this spacing a 9 mm brush covers 9 x 9 x 6 voxels and a 3 mm brush 3 x 3 x 2, so a mix-up
// of the z axis with the others shows in the box.
const float STAMP_SPACE[3] = {0.9375f, 0.9375f, 1.5f};
// Differs from both the tag and 0, so a byte wrongly cleared is noticed as well as one wrongly
// tagged.
const UINT8 FILL = 0xEE;
const UINT8 TAG = 3;

struct StampCase {
    const char* name;
    UINT8 brushMm;
    // The centre is unsigned, as position mapping delivers it; a centre below the volume is
    // therefore given as a wrapped number.
    UINT32 x, y, z;
    UINT32 channel;
    Range rx, ry, rz;  // expected box, clipped
};

class BrushStampTest : public testing::TestWithParam<StampCase> {};

TEST_P(BrushStampTest, WritesExactlyTheClippedBox)
{
    const StampCase& c = GetParam();
    // The first factor is widened so that the whole product is computed as size_t.
    const size_t voxels = size_t(STAMP_DIM[0]) * STAMP_DIM[1] * STAMP_DIM[2];
    std::vector<UINT8> cv(voxels * 4, FILL);

    size_t written = stampBrush(cv.data(), voxels, STAMP_DIM, STAMP_SPACE, c.brushMm, c.x, c.y, c.z,
                                c.channel, TAG);

    // The return value counts voxels, not bytes: the unclipped 9 mm box gives 9 * 9 * 6 = 486.
    EXPECT_EQ(written, size_t(c.rx.size() * c.ry.size() * c.rz.size()));
    size_t mismatches = 0;
    for (long z = 0; z < long(STAMP_DIM[2]); ++z)
        for (long y = 0; y < long(STAMP_DIM[1]); ++y)
            for (long x = 0; x < long(STAMP_DIM[0]); ++x)
                for (UINT32 ch = 0; ch < 4; ++ch) {
                    // A byte may change only when the voxel lies in the box and the channel is the
                    // chosen one, so the other three channels of a stamped voxel must keep the
                    // fill.
                    bool inBox = ch == c.channel && c.rx.contains(x) && c.ry.contains(y) && c.rz.contains(z);
                    // Four interleaved channel bytes per voxel, with x running fastest, then y,
                    // then z.
                    UINT8 byte = cv[4 * (x + (y + z * STAMP_DIM[1]) * STAMP_DIM[0]) + ch];
                    // The counter rises only for a wrong byte, and the limit on messages comes
                    // after it. At most five failures are printed, while the total checked below
                    // stays complete.
                    if (byte != (inBox ? TAG : FILL) && ++mismatches <= 5)
                        ADD_FAILURE() << "voxel (" << x << "," << y << "," << z << ") channel " << ch
                                      << " holds " << int(byte);
                }
    EXPECT_EQ(mismatches, 0u);
}

// The bit pattern of -1 in 32 bits, which is what a centre one voxel below the volume becomes.
const UINT32 MINUS_ONE = 0xFFFFFFFFu;

// The expected boxes are centre plus offsets, cut to the volume. Around z = 8 the six slices are 5
// to 10; around x = 20 the range 16 to 24 keeps 16 to 19. A wrapped centre has to be taken as
// signed: -1 covers -5 to 3 and keeps 0 to 3, while 0xFFFFFF00 is -256 and reaches nothing. One
// empty axis is enough for nothing to be stamped.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BrushStampTest,
    testing::ValuesIn(std::vector<StampCase>{
        {"NineMmIsNineByNineBySix", 9, 10, 9, 8, MARKUP, {6, 14}, {5, 13}, {5, 10}},
        {"ThreeMmIsThreeByThreeByTwo", 3, 10, 9, 8, MARKUP, {9, 11}, {8, 10}, {7, 8}},
        {"OneMmAcrossThickerSlicesStampsTheCentreVoxel", 1, 10, 9, 8, MARKUP, {10, 10}, {9, 9}, {8, 8}},
        {"IntoDepthChannel", 3, 10, 9, 8, DEPTH, {9, 11}, {8, 10}, {7, 8}},
        {"IntoLastChannel", 3, 10, 9, 8, 3, {9, 11}, {8, 10}, {7, 8}},
        {"ClippedAtLowX", 9, 0, 9, 8, MARKUP, {0, 4}, {5, 13}, {5, 10}},
        {"ClippedAtHighX", 9, 19, 9, 8, MARKUP, {15, 19}, {5, 13}, {5, 10}},
        {"ClippedAtLowY", 9, 10, 1, 8, MARKUP, {6, 14}, {0, 5}, {5, 10}},
        {"ClippedAtHighY", 9, 10, 17, 8, MARKUP, {6, 14}, {13, 17}, {5, 10}},
        {"ClippedAtLowZ", 9, 10, 9, 0, MARKUP, {6, 14}, {5, 13}, {0, 2}},
        {"ClippedAtHighZ", 9, 10, 9, 15, MARKUP, {6, 14}, {5, 13}, {12, 15}},
        {"ClippedAtEveryLowFace", 9, 0, 0, 0, MARKUP, {0, 4}, {0, 4}, {0, 2}},
        {"ClippedAtEveryHighFace", 9, 19, 17, 15, MARKUP, {15, 19}, {13, 17}, {12, 15}},
        {"CentreOneBeyondHighXOnlyNegativeOffsetsLand", 9, 20, 9, 8, MARKUP, {16, 19}, {5, 13}, {5, 10}},
        {"CentreAtMinusOneReachesIn", 9, MINUS_ONE, 9, 8, MARKUP, {0, 3}, {5, 13}, {5, 10}},
        {"CentreFarBelowStampsNothing", 9, 0xFFFFFF00u, 9, 8, MARKUP, {1, 0}, {5, 13}, {5, 10}},
        {"CentreFarBeyondStampsNothing", 9, 10, 9, 0x80000000u, MARKUP, {6, 14}, {5, 13}, {1, 0}},
        {"ChannelBeyondThreeStampsNothing", 9, 10, 9, 8, 4, {1, 0}, {1, 0}, {1, 0}},
    }),
    [](const testing::TestParamInfo<StampCase>& info) { return info.param.name; });

// Joins the two steps of a brush stroke: the position is mapped to a voxel, and that voxel becomes
// the centre of the stamp.
TEST(BrushStamp, PositionAtOneIsTheLastVoxelAndTheBoxIsClipped)
{
    const size_t voxels = size_t(STAMP_DIM[0]) * STAMP_DIM[1] * STAMP_DIM[2];
    std::vector<UINT8> cv(voxels * 4, 0);
    UINT32 voxel[3];
    mapPositionToVoxel(point3DAt(1.0f, 0.5f, 0.5f), STAMP_DIM, voxel);
    // Stops the test on failure, because the mapped voxel is used to index the buffer below.
    ASSERT_EQ(voxel[0], STAMP_DIM[0] - 1);
    stampBrush(cv.data(), voxels, STAMP_DIM, STAMP_SPACE, 9, voxel[0], voxel[1], voxel[2], MARKUP, TAG);
    for (UINT32 x = 0; x < STAMP_DIM[0]; ++x) {
        size_t index = 4 * (x + (voxel[1] + voxel[2] * STAMP_DIM[1]) * STAMP_DIM[0]);
        // The box covers x from 15 to 23, cut to 15 to 19. The 4 is added to x rather than
        // subtracted from the limit, so no unsigned value goes below zero. The zeros at the low
        // end of the row also show that the part beyond x = 19 did not spill over from the row
        // before.
        EXPECT_EQ(cv[index], x + 4 >= STAMP_DIM[0] - 1 ? TAG : 0) << "x " << x;
    }
}

// The buffer's own length bounds every write, whatever the dims claim.
TEST(BrushStamp, BufferSmallerThanDimsIsLeftAlone)
{
    const UINT32 dim[3] = {8, 8, 8};
    const float space[3] = {1, 1, 1};
    // One slice short: the dimensions claim 512 voxels, the buffer holds 448.
    const size_t heldVoxels = 8 * 8 * 7;
    std::unique_ptr<UINT8[]> cv(new UINT8[heldVoxels * 4]());
    // The clipped box spans z = 3 to 7, and slices 3 to 6 would fit in the buffer. Still nothing
    // is written: a buffer that does not match the dimensions is refused as a whole, not filled as
    // far as it goes.
    EXPECT_EQ(stampBrush(cv.get(), heldVoxels, dim, space, 9, 4, 4, 7, MARKUP, TAG), 0u);
    for (size_t i = 0; i < heldVoxels * 4; ++i)
        ASSERT_EQ(cv[i], 0) << "byte " << i;
}

TEST(BrushStamp, NothingToStampInto)
{
    const UINT32 dim[3] = {8, 8, 8};
    const UINT32 zeroDim[3] = {0, 8, 8};
    const float space[3] = {1, 1, 1};
    std::vector<UINT8> cv(8 * 8 * 8 * 4, 0);
    EXPECT_EQ(stampBrush(nullptr, 512, dim, space, 9, 4, 4, 4, MARKUP, TAG), 0u);
    EXPECT_EQ(stampBrush(cv.data(), 512, zeroDim, space, 9, 0, 4, 4, MARKUP, TAG), 0u);
    // The vector does have room here, but the voxel count passed in decides, and it says 0.
    EXPECT_EQ(stampBrush(cv.data(), 0, dim, space, 9, 4, 4, 4, MARKUP, TAG), 0u);
    for (UINT8 byte : cv)
        ASSERT_EQ(byte, 0);
}

// ---------------------------------------------------------------------------
// Positions to voxels
// ---------------------------------------------------------------------------

struct MapCase {
    const char* name;
    float position;
    UINT32 voxels;
    UINT32 index;
};

class MapPositionTest : public testing::TestWithParam<MapCase> {};

TEST_P(MapPositionTest, IndexAlongEachAxis)
{
    const MapCase& c = GetParam();
    const UINT32 dim[3] = {c.voxels, c.voxels, c.voxels};
    // Three different starting values, none of them an expected index, so an axis that is not
    // written shows.
    UINT32 voxel[3] = {1, 2, 3};
    mapPositionToVoxel(point3DAt(c.position, c.position, c.position), dim, voxel);
    EXPECT_EQ(voxel[0], c.index);
    EXPECT_EQ(voxel[1], c.index);
    EXPECT_EQ(voxel[2], c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MapPositionTest,
    testing::ValuesIn(std::vector<MapCase>{
        {"Origin", 0.0f, 256, 0},
        {"Middle", 0.5f, 256, 128},
        {"TruncatesDown", 0.999f, 256, 255},
        {"FarFaceIsTheLastVoxel", 1.0f, 256, 255},
        {"JustBeyondTheFarFaceIsOutside", 1.001f, 256, 256},
        {"SmallNegativeIsOneVoxelBelow", -0.001f, 256, 0xFFFFFFFFu},
        {"NegativeRoundsDownAndWraps", -0.01f, 256, 0xFFFFFFFDu},
        {"NaNIsOutside", NOT_A_NUMBER, 256, 0x80000000u},
        {"BeyondInt32IsOutside", 1e10f, 256, 0x80000000u},
        {"FarNegativeIsOutside", -1e10f, 256, 0x80000000u},
        {"NoVoxels", 0.5f, 0, 0},
    }),
    [](const testing::TestParamInfo<MapCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Clearing and renaming marks
// ---------------------------------------------------------------------------

// Eight voxels: MARKUP holds each mark 0..6 and 2 again; DEPTH holds codes;
// channels 2 and 3 hold values that must never change.
const std::vector<UINT8> MARKED = {
    0, 10, 7, 8,   1, 11, 7, 8,   2, 2, 7, 8,   3, 13, 7, 8,
    4, 1,  7, 8,   5, 0,  7, 8,   6, 6, 7, 8,   2, 17, 7, 8,
};

// Lets one table drive both channel functions, since they share the input buffer and the
// whole-buffer comparison.
enum class Operation { CLEAR, REPLACE };

struct ChannelCase {
    const char* name;
    Operation operation;
    UINT32 channel;
    UINT8 a, b;  // tag to clear; or src and dst
    std::vector<UINT8> expected;
};

class ChannelEditTest : public testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelEditTest, Bytes)
{
    const ChannelCase& c = GetParam();
    // Works on a copy, because the marked volume is shared by all the cases.
    std::vector<UINT8> cv = MARKED;
    if (c.operation == Operation::CLEAR)
        clearControlVolumeChannel(cv.data(), cv.size() / 4, c.channel, c.a);
    else
        replaceControlVolumeTag(cv.data(), cv.size() / 4, c.channel, c.a, c.b);
    // Comparing the whole buffer also proves that the other channels kept their bytes.
    EXPECT_EQ(cv, c.expected);
}

// Tag 0 clears the whole channel; any other tag zeroes only the bytes equal to it. The data
// repeats numbers across channels on purpose: voxel 6 holds 6 in both MARKUP and DEPTH, so
// replacing 6 in one must leave the other at 6. A channel above 3 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Marks, ChannelEditTest,
    testing::ValuesIn(std::vector<ChannelCase>{
        {"ClearTagZeroClearsWholeMarkupOnly", Operation::CLEAR, MARKUP, 0, 0,
         {0, 10, 7, 8, 0, 11, 7, 8, 0, 2, 7, 8, 0, 13, 7, 8,
          0, 1, 7, 8, 0, 0, 7, 8, 0, 6, 7, 8, 0, 17, 7, 8}},
        {"ClearErasedKeepsOtherMarks", Operation::CLEAR, MARKUP, TAG001, 0,
         {0, 10, 7, 8, 0, 11, 7, 8, 2, 2, 7, 8, 3, 13, 7, 8,
          4, 1, 7, 8, 5, 0, 7, 8, 6, 6, 7, 8, 2, 17, 7, 8}},
        {"ClearSurfaceMarksEverywhere", Operation::CLEAR, MARKUP, TAG002, 0,
         {0, 10, 7, 8, 1, 11, 7, 8, 0, 2, 7, 8, 3, 13, 7, 8,
          4, 1, 7, 8, 5, 0, 7, 8, 6, 6, 7, 8, 0, 17, 7, 8}},
        {"ClearWholeDepthChannel", Operation::CLEAR, DEPTH, 0, 0,
         {0, 0, 7, 8, 1, 0, 7, 8, 2, 0, 7, 8, 3, 0, 7, 8,
          4, 0, 7, 8, 5, 0, 7, 8, 6, 0, 7, 8, 2, 0, 7, 8}},
        {"ClearChannelBeyondThreeChangesNothing", Operation::CLEAR, 4, 0, 0, MARKED},
        {"FinishedEraserStrokeBecomesErased", Operation::REPLACE, MARKUP, TAG006, TAG001,
         {0, 10, 7, 8, 1, 11, 7, 8, 2, 2, 7, 8, 3, 13, 7, 8,
          4, 1, 7, 8, 5, 0, 7, 8, 1, 6, 7, 8, 2, 17, 7, 8}},
        {"ReplaceLooksOnlyAtItsChannel", Operation::REPLACE, DEPTH, 6, 9,
         {0, 10, 7, 8, 1, 11, 7, 8, 2, 2, 7, 8, 3, 13, 7, 8,
          4, 1, 7, 8, 5, 0, 7, 8, 6, 9, 7, 8, 2, 17, 7, 8}},
        {"ReplaceAbsentTagChangesNothing", Operation::REPLACE, MARKUP, 9, 1, MARKED},
        {"ReplaceChannelBeyondThreeChangesNothing", Operation::REPLACE, 7, 6, 1, MARKED},
    }),
    [](const testing::TestParamInfo<ChannelCase>& info) { return info.param.name; });

TEST(ChannelEdit, NullBufferIsIgnored)
{
    // The count of 100 is not zero, so the null pointer itself must stop the pass; returning at
    // all is the result under test.
    clearControlVolumeChannel(nullptr, 100, MARKUP, 0);
    replaceControlVolumeTag(nullptr, 100, MARKUP, 6, 1);
    SUCCEED();
}

// The voxel count bounds the pass: the bytes after it are not the control volume's.
TEST(ChannelEdit, VisitsOnlyTheGivenVoxels)
{
    std::vector<UINT8> cv = MARKED;
    clearControlVolumeChannel(cv.data(), 2, MARKUP, 0);
    replaceControlVolumeTag(cv.data(), 2, DEPTH, 11, 99);
    std::vector<UINT8> expected = MARKED;
    // Two voxels are bytes 0 to 7. Byte 4 is the second voxel's mark and byte 5 its depth code, 11
    // before the replacement; the marks from the third voxel on must survive the clearing.
    expected[4] = 0;
    expected[5] = 99;
    EXPECT_EQ(cv, expected);
}

// ---------------------------------------------------------------------------
// Distance
// ---------------------------------------------------------------------------

const float DISTANCE_TOLERANCE_MM = 1e-4f;

struct DistanceCase {
    const char* name;
    Point3D p1, p2;
    UINT32 dim[3];
    float space[3];
    // -1 is the answer when a point has not been placed, which no real distance can equal.
    float mm;
};

class DistanceTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceTest, Millimetres)
{
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(measureDistanceMm(c.p1, c.p2, c.dim, c.space), c.mm, DISTANCE_TOLERANCE_MM);
    // Swapping the points must not change the result, including the -1 for an unplaced one.
    EXPECT_NEAR(measureDistanceMm(c.p2, c.p1, c.dim, c.space), c.mm, DISTANCE_TOLERANCE_MM);
}

// Each axis contributes position difference times voxel count times spacing: 1 * 256 * 0.9375 =
// 240 mm, and 0.5 * 180 * 1.5 = 135 mm. A point counts as unplaced only when all three coordinates
// are -1; with just two of them at -1 it is measured as usual, here 1 * 10 * 1 = 10 mm.
INSTANTIATE_TEST_SUITE_P(
    Points, DistanceTest,
    testing::ValuesIn(std::vector<DistanceCase>{
        {"AcrossTheVolumeAlongX", point3DAt(0, 0, 0), point3DAt(1, 0, 0), {256, 256, 180},
         {0.9375f, 0.9375f, 1.5f}, 240.0f},
        {"AlongSlices", point3DAt(0.5f, 0.5f, 0), point3DAt(0.5f, 0.5f, 0.5f), {256, 256, 180},
         {0.9375f, 0.9375f, 1.5f}, 135.0f},
        {"ThreeFourFive", point3DAt(0, 0, 0), point3DAt(0.3f, 0.4f, 0), {10, 10, 10}, {1, 1, 1}, 5.0f},
        {"SamePoint", point3DAt(0.2f, 0.3f, 0.4f), point3DAt(0.2f, 0.3f, 0.4f), {64, 64, 64},
         {1, 1, 1}, 0.0f},
        {"FirstUnplaced", point3DAt(-1, -1, -1), point3DAt(1, 0, 0), {256, 256, 180},
         {0.9375f, 0.9375f, 1.5f}, -1.0f},
        {"BothUnplaced", point3DAt(-1, -1, -1), point3DAt(-1, -1, -1), {256, 256, 180},
         {0.9375f, 0.9375f, 1.5f}, -1.0f},
        {"PartlyMinusOneIsPlaced", point3DAt(-1, -1, 0), point3DAt(0, -1, 0), {10, 10, 10},
         {1, 1, 1}, 10.0f},
    }),
    [](const testing::TestParamInfo<DistanceCase>& info) { return info.param.name; });

// A line's length adds its segments, each with its own axes' spacing.
TEST(Distance, PolylineAddsItsSegments)
{
    const UINT32 dim[3] = {256, 16, 8};
    const float space[3] = {0.9375f, 0.9375f, 1.5f};
    // Fewer than two points form no segment, so the length is 0, not the -1 of an unplaced point.
    EXPECT_EQ(polylineLengthMm({}, dim, space), 0.0f);
    EXPECT_EQ(polylineLengthMm({point3DAt(0.5f, 0.5f, 0.5f)}, dim, space), 0.0f);
    // 120 mm along x, then 15 mm along y (16 rows), then 12 mm along z (8 slices).
    const std::vector<Point3D> line = {point3DAt(0, 0, 0), point3DAt(0.5f, 0, 0), point3DAt(0.5f, 1, 0),
                                       point3DAt(0.5f, 1, 1)};
    // The straight line between the two ends would be only about 121.5 mm, so the sum cannot be
    // confused with an end-to-end distance.
    EXPECT_NEAR(polylineLengthMm(line, dim, space), 147.0f, DISTANCE_TOLERANCE_MM);
}

TEST(Distance, ExactlyTwoHundredForty)
{
    const UINT32 dim[3] = {256, 256, 180};
    const float space[3] = {0.9375f, 0.9375f, 1.5f};
    // Checked without a tolerance: 0.9375 is 15/16, so 256 * 0.9375 and its square are exact in a
    // float and no rounding is excusable.
    EXPECT_EQ(measureDistanceMm(point3DAt(0, 0, 0), point3DAt(1, 0, 0), dim, space), 240.0f);
}

// The slider of an opened data set spans the deepest code of its DEPTH channel.
TEST(ChannelValues, LargestOfOneChannelOnly)
{
    std::vector<UINT8> cv(4 * 10, 0);
    cv[4 * 3 + DEPTH] = 17;
    cv[4 * 7 + DEPTH] = 42;
    // Larger than both depth codes, so a scan that mixed the channels would return 200 for DEPTH.
    cv[4 * 5 + MARKUP] = 200;
    EXPECT_EQ(largestChannelValue(cv.data(), 10, DEPTH), 42);
    // Seven voxels are indices 0 to 6, which leaves out the 42 at index 7.
    EXPECT_EQ(largestChannelValue(cv.data(), 7, DEPTH), 17) << "only the voxels given";
    EXPECT_EQ(largestChannelValue(cv.data(), 10, MARKUP), 200);
    EXPECT_EQ(largestChannelValue(nullptr, 10, DEPTH), 0);
    // An offset of 4 would land on the next voxel's first channel, so such a channel gives 0, the
    // same answer as a null buffer.
    EXPECT_EQ(largestChannelValue(cv.data(), 10, 4), 0);
}
