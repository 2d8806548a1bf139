// The noise threshold's range and the background estimate a new volume starts
// with: Otsu's split on histograms with a known answer, on synthetic volumes of
// every storage width whose background and tissue levels are known, and on the
// real T1.
#include <climits>
#include <cmath>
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

// ---- Valley above the peak ---------------------------------------------------

struct ValleyCase {
    const char* name;
    std::vector<uint64_t> histogram;
    size_t smoothing;
    size_t lowest, highest;  // the valley must lie in [lowest, highest]
};

class ValleyAbovePeak : public ::testing::TestWithParam<ValleyCase> {};

TEST_P(ValleyAbovePeak, LiesWhereTheNoisePeakHasDiedOut)
{
    const ValleyCase& c = GetParam();
    const size_t valley = valleyAbovePeak(c.histogram, c.smoothing);
    EXPECT_GE(valley, c.lowest);
    EXPECT_LE(valley, c.highest);
}

const ValleyCase valleyCases[] = {
    {"Empty", {}, 3, 0, 0},
    // A tall noise peak falling into a long low plateau of tissue: the valley
    // is where the fall ends, far below Otsu's split.
    {"NoisePeakAndTissueTail", {50, 900, 600, 200, 60, 20, 12, 15, 18, 20, 20, 19, 18, 15, 12, 8, 4, 2}, 1, 6, 6},
    // A flat empty bottom: its middle.
    {"GapBetweenClasses", {0, 80, 60, 0, 0, 0, 0, 30, 40, 20}, 1, 4, 5},
    // Single bins that dip inside the falling side are no valley once smoothed.
    // Small counts wobble in the tail: the lowest point before the next class.
    {"WobblyTail", {500, 300, 100, 40, 10, 12, 3, 5, 0, 1, 0, 0, 2, 30, 60, 30}, 1, 8, 11},
    // Nothing to separate.
    {"OneBin", {0, 700, 0}, 1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Histograms, ValleyAbovePeak, ::testing::ValuesIn(valleyCases),
                         [](const ::testing::TestParamInfo<ValleyCase>& i) { return i.param.name; });

// ---- Estimate on volumes ----------------------------------------------------

// A 32^3 volume: a noise floor (the magnitude of Gaussian noise, like an MR
// background) around `background` outside a ball of radius 10 voxels filled
// with noise around `tissue` (fractions of full scale).
struct VolumeCase {
    const char* name;
    DataType dtype;
    UINT16 bitsStored;
    double background, tissue;
    bool enhance;  // equalise between the search and the threshold, as an import does
};

class EstimateOnVolume : public ::testing::TestWithParam<VolumeCase> {};

const double NOISE = 0.03;  // fraction of full scale
const size_t VOXELS = 32 * 32 * 32;

template <typename T>
void fillBall(std::vector<char>& raw, const VolumeCase& c, double top)
{
    const unsigned n = 32;
    raw.assign(size_t(n) * n * n * sizeof(T), 0);
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, NOISE);
    size_t i = 0;
    for (unsigned z = 0; z < n; ++z)
        for (unsigned y = 0; y < n; ++y)
            for (unsigned x = 0; x < n; ++x, ++i) {
                const double dx = x - 15.5, dy = y - 15.5, dz = z - 15.5;
                const bool inside = dx * dx + dy * dy + dz * dz < 100.0;
                const double level = inside ? c.tissue + noise(random) : std::abs(c.background + noise(random));
                const T v = static_cast<T>(std::clamp(level, 0.0, 1.0) * top);
                std::memcpy(&raw[i * sizeof(T)], &v, sizeof(T));
            }
}

TEST_P(EstimateOnVolume, SplitsBackgroundFromTissue)
{
    const VolumeCase& c = GetParam();
    const double top = std::ldexp(1.0, c.bitsStored) - 1.0;  // stored full scale
    std::vector<char> raw;
    switch (c.dtype) {
    case DATRAW_UCHAR: fillBall<uint8_t>(raw, c, top); break;
    case DATRAW_USHORT: fillBall<uint16_t>(raw, c, top); break;
    default: fillBall<uint32_t>(raw, c, top); break;
    }
    DCMDataType data;
    data.dim[0] = data.dim[1] = data.dim[2] = 32;
    data.space[0] = data.space[1] = data.space[2] = 1;
    data.dtype = c.dtype;
    data.bits_allocated = c.dtype == DATRAW_UCHAR ? 8 : (c.dtype == DATRAW_USHORT ? 16 : 32);
    data.bits_stored = c.bitsStored;
    data.highbit = static_cast<UINT16>(c.bitsStored - 1);
    data.slope = 1;
    data.rawData = raw.data();
    data.buffer_length = static_cast<UINT32>(raw.size());

    const BackgroundSplit split = findBackgroundSplit(data);
    ASSERT_NE(split.below, NO_VOXEL);
    ASSERT_NE(split.above, NO_VOXEL);
    if (c.enhance)
        Enhance enhance(&data);
    const int threshold = noiseThresholdAtSplit(data, split);

    // Every background voxel lies below the threshold and all but the
    // darkest tissue voxels above it (fractions of full scale of the word).
    const double full = c.dtype == DATRAW_UCHAR ? 255.0 : (c.dtype == DATRAW_USHORT ? 65535.0 : 4294967295.0);
    const double cut = double(threshold) / largestNoiseThreshold(c.bitsStored) * full;
    size_t backgroundAbove = 0, tissueBelow = 0, tissue = 0;
    for (size_t i = 0; i < VOXELS; ++i) {
        const size_t x = i % 32, y = (i / 32) % 32, z = i / 1024;
        const double dx = x - 15.5, dy = y - 15.5, dz = z - 15.5;
        const bool inside = dx * dx + dy * dy + dz * dz < 100.0;
        double v;
        if (full == 255.0) v = static_cast<uint8_t>(raw[i]);
        else if (full == 65535.0) { uint16_t w; std::memcpy(&w, &raw[2 * i], 2); v = w; }
        else { uint32_t w; std::memcpy(&w, &raw[4 * i], 4); v = w; }
        if (inside) {
            ++tissue;
            tissueBelow += v < cut ? 1 : 0;
        } else {
            backgroundAbove += v >= cut ? 1 : 0;
        }
    }
    // Stray voxels of the noise's far tail may lie in the gap, and 8-bit
    // equalisation puts the top of the noise and the bottom of the tissue on
    // neighbouring output levels.
    EXPECT_LE(backgroundAbove, (VOXELS - tissue) / 100) << threshold;
    EXPECT_LE(tissueBelow, tissue / 100) << threshold;
    data.rawData = nullptr;
}

const VolumeCase volumeCases[] = {
    {"Bytes", DATRAW_UCHAR, 8, 0.05, 0.7, false},
    {"BytesEnhanced", DATRAW_UCHAR, 8, 0.05, 0.7, true},
    {"TwelveBitWordsEnhanced", DATRAW_USHORT, 12, 0.02, 0.5, true},
    {"SixteenBitWords", DATRAW_USHORT, 16, 0.05, 0.5, false},
    {"ThirtyTwoBitWords", DATRAW_UINT, 32, 0.05, 0.6, false},
};

INSTANTIATE_TEST_SUITE_P(StorageWidths, EstimateOnVolume, ::testing::ValuesIn(volumeCases),
                         [](const ::testing::TestParamInfo<VolumeCase>& i) { return i.param.name; });

TEST(EstimateOnVolume, FindsNothingWithoutVoxelsOrForUnshownTypes)
{
    DCMDataType empty;
    empty.bits_stored = 12;
    EXPECT_EQ(findBackgroundSplit(empty).above, NO_VOXEL);
    EXPECT_EQ(noiseThresholdAtSplit(empty, BackgroundSplit()), 0);

    std::vector<char> raw(8 * sizeof(float), 1);
    DCMDataType floats;
    floats.dim[0] = 8;
    floats.dim[1] = floats.dim[2] = 1;
    floats.dtype = DATRAW_FLOAT;
    floats.bits_stored = 32;
    floats.rawData = raw.data();
    floats.buffer_length = static_cast<UINT32>(raw.size());
    EXPECT_EQ(findBackgroundSplit(floats).below, NO_VOXEL);
    floats.rawData = nullptr;
}

// A record whose buffer is shorter than its dimensions say is read only as far
// as the buffer goes, and a split that names voxels beyond it gives 0.
TEST(EstimateOnVolume, ReadsNoFurtherThanTheBuffer)
{
    std::vector<char> raw = {0, 0, 0, 0, char(200), char(200)};
    DCMDataType data;
    data.dim[0] = data.dim[1] = data.dim[2] = 64;  // far more than the buffer holds
    data.dtype = DATRAW_UCHAR;
    data.bits_stored = 8;
    data.rawData = raw.data();
    data.buffer_length = static_cast<UINT32>(raw.size());
    const BackgroundSplit split = findBackgroundSplit(data);
    EXPECT_LT(split.below, raw.size());
    EXPECT_LT(split.above, raw.size());
    EXPECT_EQ(noiseThresholdAtSplit(data, split), 100);
    BackgroundSplit outside;
    outside.below = 0;
    outside.above = raw.size();
    EXPECT_EQ(noiseThresholdAtSplit(data, outside), 0);
    data.rawData = nullptr;
}

// The real T1, found before and applied after the enhancement as an import
// does: most corners of the volume (air) lie below the threshold, and the
// threshold lies well above the halfway point of the grey range, up to which
// equalisation has spread the noise.
TEST(EstimateOnRealT1, SeparatesAirFromHead)
{
    ORVO_REQUIRE_SHARED_DATA();
    Import import(sharedDataPath("sagittal-t1-mprage"));
    DCMDataType* data = import.getDataStruct();
    ASSERT_EQ(data->dtype, DATRAW_USHORT);
    ASSERT_GT(data->dim[0] * data->dim[1] * data->dim[2], 0u);
    const BackgroundSplit split = findBackgroundSplit(*data);
    Enhance enhance(data);

    const double threshold = static_cast<double>(noiseThresholdAtSplit(*data, split)) / largestNoiseThreshold(data->bits_stored);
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
    EXPECT_GT(threshold, 0.55);
    EXPECT_LT(threshold, 0.72);
}

}  // namespace
