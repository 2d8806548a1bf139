// The noise threshold's range and the background estimate a new volume starts
// with: Otsu's split on histograms with a known answer, on synthetic volumes of
// every storage width whose background and tissue levels are known, and on the
// real T1.
#include <climits>
#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvoEnhance.h"
#include "orvoImport.h"
#include "orvoNoiseThreshold.h"
#include "testData.h"

namespace {

// ---- Range ---------------------------------------------------------------

struct RangeCase {
    const char* name;
    UINT16 bitsStored;
    int largest;
};

class NoiseRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NoiseRange, IsTheLargestStoredValueCutToAnInt)
{
    EXPECT_EQ(largestNoiseThreshold(GetParam().bitsStored), GetParam().largest);
}

const RangeCase rangeCases[] = {
    {"NoBits", 0, 0},
    {"EightBits", 8, 255},
    {"TwelveBits", 12, 4095},
    {"ThirtyBits", 30, (1 << 30) - 1},
    {"ThirtyOneBits", 31, INT_MAX},
    {"ThirtyTwoBits", 32, INT_MAX},     // 2^32 - 1 does not fit an int
    {"NonsenseBits", 200, INT_MAX},
};

INSTANTIATE_TEST_SUITE_P(Bits, NoiseRange, ::testing::ValuesIn(rangeCases),
                         [](const ::testing::TestParamInfo<RangeCase>& i) { return i.param.name; });

// ---- Otsu's split ----------------------------------------------------------

struct SplitCase {
    const char* name;
    std::vector<uint64_t> histogram;
    size_t lowest, highest;  // the split must lie in [lowest, highest]
};

class OtsuSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(OtsuSplit, SeparatesTheTwoClasses)
{
    const SplitCase& c = GetParam();
    const size_t split = otsuSplit(c.histogram);
    EXPECT_GE(split, c.lowest);
    EXPECT_LE(split, c.highest);
}

const SplitCase splitCases[] = {
    {"Empty", {}, 0, 0},
    {"AllInOneBin", {0, 0, 500, 0}, 0, 0},
    {"TwoBins", {10, 0, 0, 0, 0, 0, 0, 10}, 1, 7},
    // Any split between the peaks separates them fully; the first one that
    // does is bin 3 (the split lies below bin k).
    {"TwoNarrowPeaks", {0, 50, 80, 0, 0, 0, 0, 0, 60, 40, 0}, 3, 8},
    // A large dark class beside a smaller bright one: the split stays between
    // them, not in the middle of the big class.
    {"LargeDarkClass", {900, 800, 300, 40, 5, 0, 0, 20, 60, 90, 60, 20}, 4, 7},
};

INSTANTIATE_TEST_SUITE_P(Histograms, OtsuSplit, ::testing::ValuesIn(splitCases),
                         [](const ::testing::TestParamInfo<SplitCase>& i) { return i.param.name; });

// ---- Estimate on volumes ----------------------------------------------------

// A 32^3 volume: noise around `background` (fraction of full scale) outside a
// ball of radius 10 voxels filled with noise around `tissue`.
struct VolumeCase {
    const char* name;
    DataType dtype;
    UINT16 bitsStored;
    double background, tissue;
};

class EstimateOnVolume : public ::testing::TestWithParam<VolumeCase> {};

template <typename T>
void fillBall(std::vector<char>& raw, const VolumeCase& c)
{
    const unsigned n = 32;
    raw.assign(size_t(n) * n * n * sizeof(T), 0);
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.03);
    const double full = static_cast<double>(std::numeric_limits<T>::max());
    size_t i = 0;
    for (unsigned z = 0; z < n; ++z)
        for (unsigned y = 0; y < n; ++y)
            for (unsigned x = 0; x < n; ++x, ++i) {
                const double dx = x - 15.5, dy = y - 15.5, dz = z - 15.5;
                const double level = (dx * dx + dy * dy + dz * dz < 100.0 ? c.tissue : c.background) + noise(random);
                const T v = static_cast<T>(std::clamp(level, 0.0, 1.0) * full);
                std::memcpy(&raw[i * sizeof(T)], &v, sizeof(T));
            }
}

TEST_P(EstimateOnVolume, LiesBetweenBackgroundAndTissue)
{
    const VolumeCase& c = GetParam();
    std::vector<char> raw;
    switch (c.dtype) {
    case DATRAW_UCHAR: fillBall<uint8_t>(raw, c); break;
    case DATRAW_USHORT: fillBall<uint16_t>(raw, c); break;
    default: fillBall<uint32_t>(raw, c); break;
    }
    DCMDataType data;
    data.dim[0] = data.dim[1] = data.dim[2] = 32;
    data.dtype = c.dtype;
    data.bits_stored = c.bitsStored;
    data.rawData = raw.data();
    data.buffer_length = static_cast<UINT32>(raw.size());

    const int top = largestNoiseThreshold(c.bitsStored);
    const double estimate = static_cast<double>(estimateNoiseThreshold(data)) / top;
    // Three noise deviations clear of either class.
    EXPECT_GT(estimate, c.background + 0.09) << estimateNoiseThreshold(data) << " of " << top;
    EXPECT_LT(estimate, c.tissue - 0.09) << estimateNoiseThreshold(data) << " of " << top;
    data.rawData = nullptr;
}

const VolumeCase volumeCases[] = {
    {"Bytes", DATRAW_UCHAR, 8, 0.1, 0.7},
    {"TwelveBitWords", DATRAW_USHORT, 12, 0.25, 0.8},
    {"SixteenBitWords", DATRAW_USHORT, 16, 0.05, 0.5},
    {"ThirtyTwoBitWords", DATRAW_UINT, 32, 0.2, 0.6},
};

INSTANTIATE_TEST_SUITE_P(StorageWidths, EstimateOnVolume, ::testing::ValuesIn(volumeCases),
                         [](const ::testing::TestParamInfo<VolumeCase>& i) { return i.param.name; });

TEST(EstimateOnVolume, IsZeroWithoutVoxelsOrForUnshownTypes)
{
    DCMDataType empty;
    empty.bits_stored = 12;
    EXPECT_EQ(estimateNoiseThreshold(empty), 0);

    std::vector<char> raw(8 * sizeof(float), 1);
    DCMDataType floats;
    floats.dim[0] = 8;
    floats.dim[1] = floats.dim[2] = 1;
    floats.dtype = DATRAW_FLOAT;
    floats.bits_stored = 32;
    floats.rawData = raw.data();
    floats.buffer_length = static_cast<UINT32>(raw.size());
    EXPECT_EQ(estimateNoiseThreshold(floats), 0);
    floats.rawData = nullptr;
}

// A record whose buffer is shorter than its dimensions say is read only as far
// as the buffer goes.
TEST(EstimateOnVolume, ReadsNoFurtherThanTheBuffer)
{
    std::vector<char> raw = {0, 0, 0, 0, char(200), char(200)};
    DCMDataType data;
    data.dim[0] = data.dim[1] = data.dim[2] = 64;  // far more than the buffer holds
    data.dtype = DATRAW_UCHAR;
    data.bits_stored = 8;
    data.rawData = raw.data();
    data.buffer_length = static_cast<UINT32>(raw.size());
    const int estimate = estimateNoiseThreshold(data);
    EXPECT_GT(estimate, 0);
    EXPECT_LE(estimate, 200);
    data.rawData = nullptr;
}

// The real T1 after import and enhancement: the estimate leaves most corners
// of the volume (air) below it and the middle of the head above it.
TEST(EstimateOnRealT1, SeparatesAirFromHead)
{
    ORVO_REQUIRE_SHARED_DATA();
    Import import(sharedDataPath("sagittal-t1-mprage"));
    DCMDataType* data = import.getDataStruct();
    ASSERT_EQ(data->dtype, DATRAW_USHORT);
    ASSERT_GT(data->dim[0] * data->dim[1] * data->dim[2], 0u);
    Enhance enhance(data);

    const double threshold = static_cast<double>(estimateNoiseThreshold(*data)) / largestNoiseThreshold(data->bits_stored);
    const uint16_t* words = reinterpret_cast<const uint16_t*>(data->rawData);
    auto fractionAt = [&](unsigned x, unsigned y, unsigned z, unsigned r) {
        // Mean of a (2r+1)^3 block, as a fraction of full scale.
        double sum = 0;
        unsigned n = 0;
        for (unsigned k = z - r; k <= z + r; ++k)
            for (unsigned j = y - r; j <= y + r; ++j)
                for (unsigned i = x - r; i <= x + r; ++i, ++n)
                    sum += words[i + data->dim[0] * (j + size_t(data->dim[1]) * k)] / 65535.0;
        return sum / n;
    };
    const unsigned X = data->dim[0], Y = data->dim[1], Z = data->dim[2];
    const unsigned r = 3;
    // Most corners of the field of view are air; the neck or the face may
    // reach one or two of them.
    int airCorners = 0;
    for (int c = 0; c < 8; ++c) {
        const double f = fractionAt(c & 1 ? X - 1 - r : r, c & 2 ? Y - 1 - r : r, c & 4 ? Z - 1 - r : r, r);
        airCorners += f < threshold ? 1 : 0;
    }
    EXPECT_GE(airCorners, 6);
    EXPECT_GT(fractionAt(X / 2, Y / 2, Z / 2, r), threshold);
    // Not a degenerate split: the background of a head scan is a large share
    // of the volume, but not nearly all of it.
    EXPECT_GT(threshold, 0.1);
    EXPECT_LT(threshold, 0.8);
}

}  // namespace
