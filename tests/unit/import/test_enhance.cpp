// Intensity enhancement: exact voxels for small volumes, refused and empty
// volumes, and every voxel of larger and real volumes against a plain
// voxel-by-voxel model of the two steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gdcmImage.h>
#include <gdcmImageReader.h>

#include "orvoEnhance.h"
#include "testData.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Native 16- and 32-bit words laid out as the voxel buffer holds them.
Bytes fromWords16(const std::vector<uint16_t>& words)
{
    Bytes b(words.size() * 2);
    std::memcpy(b.data(), words.data(), b.size());
    return b;
}

Bytes fromWords32(const std::vector<uint32_t>& words)
{
    Bytes b(words.size() * 4);
    std::memcpy(b.data(), words.data(), b.size());
    return b;
}

// A record over a copy of `bytes`; the record's buffer is owned by the test.
struct Volume {
    DCMDataType record;
    std::vector<char> buffer;

    Volume(DataType dtype, UINT16 allocated, UINT16 stored, UINT16 highbit, float slope, float intercept,
           const Bytes& bytes)
        : buffer(bytes.begin(), bytes.end())
    {
        record.dtype = dtype;
        record.bits_allocated = allocated;
        record.bits_stored = stored;
        record.highbit = highbit;
        record.slope = slope;
        record.intercept = intercept;
        record.buffer_length = static_cast<UINT32>(buffer.size());
        record.rawData = buffer.empty() ? nullptr : buffer.data();
    }

    Bytes bytes() const { return Bytes(buffer.begin(), buffer.end()); }
};

// Runs the enhancement and returns what it printed on standard output.
std::string enhance(Volume& v)
{
    testing::internal::CaptureStdout();
    Enhance e(&v.record);
    return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// Small volumes with voxels worked out by hand
// ---------------------------------------------------------------------------

struct ExactCase {
    std::string name;
    DataType dtype;
    UINT16 allocated, stored, highbit;
    float slope, intercept;
    Bytes input;
    Bytes expected;
    std::string printed;
};

std::vector<ExactCase> exactCases()
{
    const std::string refused = "No matchable data size\n";
    return {
        {"ConstantBytesBecomeZero", DATRAW_UCHAR, 8, 8, 7, 1, 0, {9, 9, 9, 9}, {0, 0, 0, 0}, ""},
        // Two equal halves: the lower goes to 0, the upper to the top.
        {"TwoByteLevels", DATRAW_UCHAR, 8, 8, 7, 1, 0, {0, 0, 100, 100}, {0, 0, 255, 255}, ""},
        // Levels 10 (1 voxel), 20 (2), 30 (1): 20 gets 2/3 of 255.
        {"ByteShares", DATRAW_UCHAR, 8, 8, 7, 1, 0, {10, 20, 20, 30}, {0, 170, 170, 255}, ""},
        // 200 and 250 are counted as unsigned values, not as negative chars.
        {"BytesAbove127", DATRAW_UCHAR, 8, 8, 7, 1, 0, {100, 200, 250, 250}, {0, 85, 255, 255}, ""},
        // 6 of 8 bits stored: the top two bits of each byte are dropped.
        {"UnstoredByteBitsMasked", DATRAW_UCHAR, 8, 6, 5, 1, 0, {0x45, 5, 10, 0xCA}, {0, 0, 255, 255}, ""},
        // 0..3 -> 1, 3, 5, 7: the rescaled range starts at 1.
        {"ByteSlopeAndIntercept", DATRAW_UCHAR, 8, 8, 7, 2, 1, {0, 1, 2, 3}, {0, 85, 170, 255}, ""},
        // 0 - 1 wraps to 255 and becomes the brightest voxel.
        {"NegativeByteWraps", DATRAW_UCHAR, 8, 8, 7, 1, -1, {0, 1, 2, 2}, {255, 0, 170, 170}, ""},
        // The product is rounded to single precision before the intercept is
        // added: 10 * 0.7 and 20 * 0.7 lie just below 7 and 14 but round to
        // them, giving 1, 1, 1, 8 (in double they would give 0, 1, 1, 7).
        {"ByteRescaleInSinglePrecision", DATRAW_UCHAR, 8, 8, 7, 0.7f, -6, {10, 11, 11, 20}, {0, 0, 0, 255}, ""},
        {"ConstantWordsBecomeZero", DATRAW_USHORT, 16, 12, 11, 1, 0, fromWords16({1000, 1000, 1000}),
         fromWords16({0, 0, 0}), ""},
        // Bytes (low, high): only the low four bits of the second byte count,
        // so (0x34, 0xF1) is 0x134 and (0x00, 0xA0) is 0; the output spans 0..65535.
        {"TwelveStoredHighBitEleven", DATRAW_USHORT, 16, 12, 11, 1, 0,
         {0x34, 0xF1, 0x00, 0x00, 0x00, 0xA0, 0xFF, 0x0F}, fromWords16({32767, 0, 0, 65535}), ""},
        // High Bit 7: the first byte of each voxel is the high one, masked:
        // (0xF1, 0x34) is 0x134 = 308, (0x34, 0xF1) is 0x4F1 = 1265.
        {"HighBitSevenBigEndian", DATRAW_USHORT, 16, 12, 7, 1, 0,
         {0xF1, 0x34, 0x34, 0xF1, 0x00, 0x00, 0x00, 0x00}, fromWords16({32767, 65535, 0, 0}), ""},
        // 8 of 16 bits stored, High Bit 7: the first byte is the high one and
        // none of its bits count.
        {"EightStoredHighByteDropped", DATRAW_USHORT, 16, 8, 7, 1, 0,
         {0xFF, 0x05, 0x01, 0x05, 0x80, 0x09, 0x00, 0x09}, fromWords16({0, 0, 65535, 65535}), ""},
        {"WordRescaleInSinglePrecision", DATRAW_USHORT, 16, 16, 15, 0.7f, -6, fromWords16({10, 11, 11, 20}),
         fromWords16({0, 0, 0, 65535}), ""},
        // 0 - 1 wraps to 65535, the brightest level.
        {"NegativeWordWrapsTo65535", DATRAW_USHORT, 16, 16, 15, 1, -1, fromWords16({0, 1, 1, 2}),
         fromWords16({65535, 0, 0, 32767}), ""},
        // 3 * 0.5 + 0.25 = 1.75 and 5 * 0.5 + 0.25 = 2.75 truncate to 1 and 2.
        {"FractionalRescaleTruncates", DATRAW_USHORT, 16, 16, 15, 0.5f, 0.25f, fromWords16({3, 3, 0, 5}),
         fromWords16({43690, 43690, 0, 65535}), ""},
        // An odd last byte belongs to no voxel: it is neither read nor written.
        {"OddTrailingByteKept", DATRAW_USHORT, 16, 16, 15, 1, 0, {0, 0, 0, 1, 0x77},
         {0x00, 0x00, 0xFF, 0xFF, 0x77}, ""},
        // 12 bits allocated: one byte a voxel written as the word at half its
        // offset, in place; the last word would end past the buffer and is skipped.
        {"TwelveAllocatedStaysInBuffer", DATRAW_USHORT, 12, 12, 11, 1, 0, {1, 2, 3, 4, 5},
         {0, 0, 0, 0, 5}, ""},
        // Not rescaled; the range is the voxels' own, and the top level is the
        // largest 32-bit value (2^32 in single precision, kept in range).
        {"ThirtyTwoBitOwnRange", DATRAW_UINT, 32, 32, 31, 3, 7, fromWords32({5, 5, 1000000, 4000000000u}),
         fromWords32({0, 0, 2147483648u, 4294967295u}), ""},
        {"ThirtyTwoBitConstant", DATRAW_UINT, 32, 32, 31, 1, 0, fromWords32({42, 42}), fromWords32({0, 0}), ""},
        {"FloatVolumeUntouched", DATRAW_FLOAT, 32, 32, 31, 2, 5, {1, 2, 3, 4, 5, 6, 7, 8},
         {1, 2, 3, 4, 5, 6, 7, 8}, ""},
        {"DoubleVolumeUntouched", DATRAW_DOUBLE, 64, 64, 63, 2, 5, {1, 2, 3, 4, 5, 6, 7, 8},
         {1, 2, 3, 4, 5, 6, 7, 8}, ""},
        {"UnknownVolumeUntouched", DATRAW_UNKNOWN, 8, 8, 7, 2, 5, {1, 2, 3}, {1, 2, 3}, ""},
        // Sizes the 16-bit branch does not know: reported, and nothing is changed.
        {"EightAllocatedWordsRefused", DATRAW_USHORT, 8, 8, 7, 2, 5, {1, 2, 3, 4}, {1, 2, 3, 4}, refused},
        {"ThirtyTwoAllocatedWordsRefused", DATRAW_USHORT, 32, 12, 11, 2, 5, {1, 2, 3, 4}, {1, 2, 3, 4},
         refused},
        {"EmptyByteVolume", DATRAW_UCHAR, 8, 8, 7, 1, 0, {}, {}, ""},
        {"EmptyWordVolume", DATRAW_USHORT, 16, 12, 11, 1, 0, {}, {}, ""},
        {"EmptyThirtyTwoBitVolume", DATRAW_UINT, 32, 32, 31, 1, 0, {}, {}, ""},
        // Fewer bytes than one voxel: no voxels, buffer left alone.
        {"OneByteWordVolume", DATRAW_USHORT, 16, 16, 15, 1, 0, {0x42}, {0x42}, ""},
        {"ThreeByteThirtyTwoBitVolume", DATRAW_UINT, 32, 32, 31, 1, 0, {1, 2, 3}, {1, 2, 3}, ""},
    };
}

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

class EnhanceExactTest : public testing::TestWithParam<ExactCase> {};

TEST_P(EnhanceExactTest, Voxels)
{
    const ExactCase& c = GetParam();
    Volume v(c.dtype, c.allocated, c.stored, c.highbit, c.slope, c.intercept, c.input);
    const std::string printed = enhance(v);
    EXPECT_EQ(v.bytes(), c.expected);
    EXPECT_EQ(printed, c.printed);
}

INSTANTIATE_TEST_SUITE_P(SmallVolumes, EnhanceExactTest, testing::ValuesIn(exactCases()),
                         [](const testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

TEST(EnhanceTest, NullRecordOrBufferIsIgnored)
{
    Enhance none(nullptr);
    DCMDataType record;  // buffer_length 4 but no buffer: an inconsistent record
    record.dtype = DATRAW_USHORT;
    record.bits_allocated = 16;
    record.buffer_length = 4;
    Enhance e(&record);
    EXPECT_EQ(record.rawData, nullptr);
}

TEST(EnhanceTest, FullByteRangeSpreadsOverAllLevels)
{
    Bytes input(256);
    for (int i = 0; i < 256; ++i)
        input[i] = static_cast<uint8_t>(255 - i);  // every value once, in reverse
    Volume v(DATRAW_UCHAR, 8, 8, 7, 1, 0, input);
    enhance(v);
    const Bytes out = v.bytes();
    // One voxel per level: level k maps to k / 255 of 255, within one step of rounding.
    for (int i = 0; i < 256; ++i) {
        const int value = 255 - i;
        EXPECT_NEAR(out[i], value, 1) << "value " << value;
    }
    EXPECT_EQ(out[0], 255);    // the brightest voxel
    EXPECT_EQ(out[255], 0);    // the darkest
}

TEST(EnhanceTest, SixteenAllocatedReachesTopWhateverBitsStored)
{
    for (UINT16 stored : {8, 10, 12, 14, 16}) {
        const uint16_t top = static_cast<uint16_t>((1u << stored) - 1);
        // High Bit 15 keeps the little-endian order for every case.
        Volume v(DATRAW_USHORT, 16, stored, 15, 1, 0,
                 fromWords16({0, 3, top, 3, 0}));
        enhance(v);
        uint16_t brightest;
        std::memcpy(&brightest, v.buffer.data() + 4, 2);
        EXPECT_EQ(brightest, 65535) << stored << " bits stored";
    }
}

// ---------------------------------------------------------------------------
// Every voxel against a plain model of the two steps
// ---------------------------------------------------------------------------

// The two steps computed one voxel at a time, in order, with full-size level
// tables, in the same single-precision arithmetic.
template <typename T>
T wrapModel(float value)
{
    return static_cast<T>(static_cast<int64_t>(std::trunc(value)));
}

void modelEnhance(DCMDataType* d)
{
    const bool bytes = d->dtype == DATRAW_UCHAR;
    const int shift = std::max(0, d->bits_allocated - d->bits_stored);
    const uint8_t mask = static_cast<uint8_t>(0xFF >> std::min(shift, 8));
    double vmin = std::pow(2.0, d->bits_stored) - 1, vmax = 0;
    uint8_t* raw = reinterpret_cast<uint8_t*>(d->rawData);
    size_t n = bytes ? d->buffer_length : d->buffer_length / 2;

    for (size_t i = 0; i < n; ++i) {
        double written;
        if (bytes) {
            float value = (raw[i] & mask) * d->slope + d->intercept;
            raw[i] = wrapModel<uint8_t>(value);
            written = raw[i];
        } else {
            uint8_t first = raw[2 * i], second = raw[2 * i + 1];
            uint8_t high = d->highbit >= 8 ? second : first, low = d->highbit >= 8 ? first : second;
            float sum = static_cast<float>(high & mask) * 256.0f + static_cast<float>(low);
            float value = d->slope * sum + d->intercept;
            uint16_t w = wrapModel<uint16_t>(value);
            std::memcpy(raw + 2 * i, &w, 2);
            written = w;
        }
        if (written > vmax)
            vmax = written;
        if (written < vmin)
            vmin = written;
    }

    const size_t levels = static_cast<size_t>(vmax - vmin + 1);
    const unsigned lo = static_cast<unsigned>(vmin);
    const float maxValue = bytes ? 255.0f : static_cast<float>(std::pow(2.0, d->bits_allocated) - 1);
    auto read = [&](size_t i) -> unsigned {
        if (bytes)
            return raw[i];
        uint16_t w;
        std::memcpy(&w, raw + 2 * i, 2);
        return w;
    };
    std::vector<uint32_t> histogram(levels, 0);
    for (size_t i = 0; i < n; ++i) {
        unsigned v = read(i);
        if (v > vmin)
            histogram[v - lo]++;
        else
            histogram[0]++;
    }
    std::vector<float> cdf(levels);
    cdf[0] = histogram[0];
    for (size_t k = 1; k < levels; ++k)
        cdf[k] = cdf[k - 1] + histogram[k];
    float den = n - cdf[0];
    for (size_t k = 1; k < levels; ++k)
        cdf[k] = (cdf[k] - cdf[0]) / den * maxValue;
    cdf[0] = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned v = read(i);
        unsigned out = v > vmin ? static_cast<unsigned>(std::trunc(cdf[v - lo])) : 0;
        if (bytes) {
            raw[i] = static_cast<uint8_t>(out);
        } else {
            uint16_t w = static_cast<uint16_t>(out);
            std::memcpy(raw + 2 * i, &w, 2);
        }
    }
}

struct ModelCase {
    std::string name;
    DataType dtype;
    UINT16 allocated, stored, highbit;
    float slope, intercept;
    unsigned spread;  // voxels are drawn from 0 .. spread - 1 (raw words before masking)
    size_t voxels;
};

std::vector<ModelCase> modelCases()
{
    return {
        {"BytesIdentity", DATRAW_UCHAR, 8, 8, 7, 1, 0, 256, 20000},
        {"BytesFewLevels", DATRAW_UCHAR, 8, 8, 7, 1, 0, 12, 20000},
        {"BytesScaled", DATRAW_UCHAR, 8, 8, 7, 0.7f, 3.3f, 256, 20000},
        {"BytesSixStoredNegativeSlope", DATRAW_UCHAR, 8, 6, 5, -1.5f, 40, 256, 20000},
        {"WordsTwelveStored", DATRAW_USHORT, 16, 12, 11, 1, 0, 65536, 100000},
        {"WordsTwelveStoredNarrow", DATRAW_USHORT, 16, 12, 11, 1, 0, 900, 100000},
        {"WordsTwelveStoredRescaled", DATRAW_USHORT, 16, 12, 11, 1.25f, -1024, 65536, 100000},
        {"WordsSixteenStoredFraction", DATRAW_USHORT, 16, 16, 15, 0.3f, 0.6f, 65536, 100000},
        {"WordsBigEndian", DATRAW_USHORT, 16, 12, 7, 2, 10, 65536, 100000},
        {"WordsWrapAboveTop", DATRAW_USHORT, 16, 16, 15, 3, 5000, 65536, 100000},
        // Large enough to be mapped by two threads taking blocks in turn; the
        // count ends in a part block and a tail shorter than one gather.
        {"WordsTwoThreads", DATRAW_USHORT, 16, 12, 11, 1, 0, 4096, 9000013},
    };
}

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class EnhanceModelTest : public testing::TestWithParam<ModelCase> {};

TEST_P(EnhanceModelTest, EveryVoxelMatches)
{
    const ModelCase& c = GetParam();
    const size_t width = c.dtype == DATRAW_UCHAR ? 1 : 2;
    // A skewed distribution, like a head in a dark field: many low values,
    // a long tail of bright ones.
    std::mt19937 random(12345);
    std::exponential_distribution<double> tail(6.0);
    Bytes input(c.voxels * width);
    for (size_t i = 0; i < c.voxels; ++i) {
        const unsigned v = std::min<unsigned>(c.spread - 1, static_cast<unsigned>(tail(random) * c.spread));
        if (width == 1) {
            input[i] = static_cast<uint8_t>(v);
        } else {
            const uint16_t w = static_cast<uint16_t>(v);
            std::memcpy(&input[2 * i], &w, 2);
        }
    }
    Volume actual(c.dtype, c.allocated, c.stored, c.highbit, c.slope, c.intercept, input);
    Volume expected(c.dtype, c.allocated, c.stored, c.highbit, c.slope, c.intercept, input);
    enhance(actual);
    modelEnhance(&expected.record);
    ASSERT_EQ(actual.buffer.size(), expected.buffer.size());
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < actual.buffer.size(); ++i)
        if (actual.buffer[i] != expected.buffer[i] && mismatches++ == 0)
            first = i;
    EXPECT_EQ(mismatches, 0u) << "first differing byte at " << first;
}

INSTANTIATE_TEST_SUITE_P(RandomVolumes, EnhanceModelTest, testing::ValuesIn(modelCases()),
                         [](const testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

// A real multi-frame MR series (12 of 16 bits stored) through both steps.
TEST(EnhanceRealDataTest, EnhancedSeriesMatchesModel)
{
    ORVO_REQUIRE_SHARED_DATA();
    gdcm::ImageReader reader;
    const std::string path = sharedDataPath("sagittal-epi-enhanced.dcm");
    reader.SetFileName(path.c_str());
    ASSERT_TRUE(reader.Read()) << path;
    const gdcm::Image& image = reader.GetImage();
    Bytes pixels(image.GetBufferLength());
    ASSERT_TRUE(image.GetBuffer(reinterpret_cast<char*>(pixels.data())));
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    ASSERT_EQ(format.GetBitsAllocated(), 16);

    for (float slope : {1.0f, 1.7f}) {
        Volume actual(DATRAW_USHORT, format.GetBitsAllocated(), format.GetBitsStored(), format.GetHighBit(),
                      slope, 0, pixels);
        Volume expected(DATRAW_USHORT, format.GetBitsAllocated(), format.GetBitsStored(), format.GetHighBit(),
                        slope, 0, pixels);
        enhance(actual);
        modelEnhance(&expected.record);
        EXPECT_TRUE(actual.buffer == expected.buffer) << "slope " << slope;
    }
}

}  // namespace
