// Colour table of the transfer function: its size, the slope rule, and the
// entries written from control points given in canvas pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "orvoTransferTable.h"

namespace {

const int GUARD = 64;           // bytes after the table that must never change
const unsigned char FILL = 0xAB;

// A plot 256 pixels wide and high (canvas 280 x 280): with 256 entries one
// pixel is one entry and the curve values are exact in binary.
TransferPlot squarePlot()
{
    return TransferPlot{{12, 12}, {12, 268}, {268, 12}, {268, 268}};
}

// A plot for a canvas of `width` x `height` pixels, 12 pixels from each edge.
TransferPlot canvasPlot(int width, int height)
{
    return TransferPlot{{12, 12}, {12, height - 12}, {width - 12, 12}, {width - 12, height - 12}};
}

struct Table {
    int size;
    std::vector<unsigned char> bytes;  // size entries of R, G, B, A, then the guard

    explicit Table(int entries, unsigned char fill = FILL) : size(entries), bytes(4 * entries + GUARD, fill) {}
    unsigned char* data() { return bytes.data(); }
    int r(int k) const { return bytes[4 * k]; }
    int g(int k) const { return bytes[4 * k + 1]; }
    int b(int k) const { return bytes[4 * k + 2]; }
    int a(int k) const { return bytes[4 * k + 3]; }
    bool guardIntact(unsigned char fill = FILL) const
    {
        for (size_t i = 4 * size_t(size); i < bytes.size(); ++i)
            if (bytes[i] != fill)
                return false;
        return true;
    }
};

// Runs `fill` and returns what it printed.
template <typename F>
std::string printed(F fill)
{
    testing::internal::CaptureStdout();
    fill();
    return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// Size and slope
// ---------------------------------------------------------------------------

TEST(TransferTableTest, SizeIsTwoToBitsStoredCapped)
{
    const struct {
        unsigned bits;
        int size;
    } cases[] = {{0, 1}, {1, 2}, {8, 256}, {11, 2048}, {12, 3381}, {16, 3381}, {40, 3381}, {65535, 3381}};
    for (const auto& c : cases)
        EXPECT_EQ(TransferTable_size(c.bits), c.size) << c.bits << " bits stored";
}

TEST(TransferTableTest, SlopeAndDivisionByZero)
{
    float slope = -1;
    EXPECT_EQ(printed([&] { slope = TransferTable_slope(0, 0, 4, 1); }), "");
    EXPECT_FLOAT_EQ(slope, 0.25f);
    EXPECT_EQ(printed([&] { slope = TransferTable_slope(3, 0.2, 3, 0.9); }), "Div by zero\n");
    EXPECT_EQ(slope, 0.0f);
    // The width is taken in single precision: 1e-50 is zero there.
    EXPECT_EQ(printed([&] { slope = TransferTable_slope(0, 0, 1e-50, 1); }), "Div by zero\n");
    EXPECT_EQ(slope, 0.0f);
}

// ---------------------------------------------------------------------------
// Entries from control points
// ---------------------------------------------------------------------------

struct CurveCase {
    std::string name;
    std::vector<TransferPixel> points;
    std::vector<int> expected;  // 256 entries
    std::string printed;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> entries(int (*f)(int))
{
    std::vector<int> v(256);
    for (int k = 0; k < 256; ++k)
        v[k] = f(k);
    return v;
}

std::vector<CurveCase> curveCases()
{
    return {
        // The reset curve, bottom-left to top-right: 255 k / 256 truncated; the
        // value 1 of the last point is never stored.
        {"Ramp", {{12, 268}, {268, 12}}, entries([](int k) { return 255 * k / 256; }), ""},
        // Value 1 halfway across: 255 there, linear on both sides.
        {"MiddlePointAtOne",
         {{12, 268}, {140, 12}, {268, 268}},
         entries([](int k) { return k <= 128 ? 255 * k / 128 : 255 * (256 - k) / 128; }),
         ""},
        // A vertical step: its zero-width segment prints and writes nothing.
        {"VerticalStep",
         {{12, 268}, {140, 268}, {140, 12}, {268, 12}},
         entries([](int k) { return k < 128 ? 0 : 255; }),
         "Div by zero\n"},
        {"Flat", {{12, 140}, {268, 140}}, entries([](int) { return 127; }), ""},
        // A curve covering part of the plot leaves the other entries as they were.
        {"EndsHalfway", {{12, 268}, {140, 12}}, entries([](int k) { return k < 128 ? 255 * k / 128 : FILL; }), ""},
        {"StartsHalfway",
         {{140, 268}, {268, 12}},
         entries([](int k) { return k < 128 ? FILL : 255 * (k - 128) / 128; }),
         ""},
        // Points above and below the plot: values clamped to 0 .. 255, not wrapped.
        {"BeyondTopAndBottom",
         {{12, 268 + 128}, {268, 12 - 128}},
         // value -0.5 + k / 128, times 255
         entries([](int k) { return std::min(255, std::max(0, (255 * k - 16320) / 128)); }),
         ""},
        // Points left and right of the plot: only entries 0 .. 255 are written.
        {"BeyondLeftAndRight",
         {{12 - 256, 268}, {268 + 256, 12}},
         entries([](int k) { return (k + 256) * 255 / 768; }),
         ""},
    };
}

class TransferCurveTest : public testing::TestWithParam<CurveCase> {};

TEST_P(TransferCurveTest, OpacityChannel)
{
    const CurveCase& c = GetParam();
    Table t(256);
    bool done = false;
    EXPECT_EQ(printed([&] { done = TransferTable_fill(OPACITY_C, c.points, squarePlot(), t.data(), t.size); }),
              c.printed);
    ASSERT_TRUE(done);
    for (int k = 0; k < 256; ++k) {
        ASSERT_EQ(t.a(k), c.expected[k]) << "entry " << k;
        ASSERT_EQ(t.r(k), FILL) << "entry " << k;  // the grey bytes are not touched
        ASSERT_EQ(t.g(k), FILL) << "entry " << k;
        ASSERT_EQ(t.b(k), FILL) << "entry " << k;
    }
    EXPECT_TRUE(t.guardIntact());
}

TEST_P(TransferCurveTest, GrayChannel)
{
    const CurveCase& c = GetParam();
    Table t(256);
    bool done = false;
    printed([&] { done = TransferTable_fill(GRAYSCALE_C, c.points, squarePlot(), t.data(), t.size); });
    ASSERT_TRUE(done);
    for (int k = 0; k < 256; ++k) {
        ASSERT_EQ(t.r(k), c.expected[k]) << "entry " << k;
        ASSERT_EQ(t.g(k), c.expected[k]) << "entry " << k;
        ASSERT_EQ(t.b(k), c.expected[k]) << "entry " << k;
        ASSERT_EQ(t.a(k), FILL) << "entry " << k;
    }
    EXPECT_TRUE(t.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(SquarePlot, TransferCurveTest, testing::ValuesIn(curveCases()),
                         [](const testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

TEST(TransferTableTest, NeighbouringPixelsOnOneEntryMakeAZeroWidthSegment)
{
    // 128 entries over 256 pixels: pixels 100 and 101 from the left edge are both entry 50.
    Table t(128);
    const std::vector<TransferPixel> points = {{12, 268}, {112, 268}, {113, 12}, {268, 12}};
    EXPECT_EQ(printed([&] { TransferTable_fill(OPACITY_C, points, squarePlot(), t.data(), t.size); }),
              "Div by zero\n");
    for (int k = 0; k < 50; ++k)
        ASSERT_EQ(t.a(k), 0) << "entry " << k;
    for (int k = 50; k < 128; ++k)
        ASSERT_EQ(t.a(k), 255) << "entry " << k;
}

TEST(TransferTableTest, OtherChannelsLeaveTheTableAlone)
{
    const std::vector<TransferPixel> ramp = {{12, 268}, {268, 12}};
    for (ColorComponent channel : {RED_C, GREEN_C, BLUE_C}) {
        Table t(256);
        EXPECT_FALSE(TransferTable_fill(channel, ramp, squarePlot(), t.data(), t.size));
        EXPECT_FALSE(TransferTable_compute(channel, ramp, ramp, squarePlot(), t.data(), t.size));
        for (unsigned char byte : t.bytes)
            ASSERT_EQ(byte, FILL) << "channel " << channel;
    }
}

TEST(TransferTableTest, ComputeFillsBothCurvesForEitherEditedCurve)
{
    const std::vector<TransferPixel> opacity = {{12, 268}, {268, 12}};
    const std::vector<TransferPixel> gray = {{12, 140}, {268, 140}};
    for (ColorComponent edited : {OPACITY_C, GRAYSCALE_C}) {
        Table t(256);
        ASSERT_TRUE(TransferTable_compute(edited, opacity, gray, squarePlot(), t.data(), t.size));
        for (int k = 0; k < 256; ++k) {
            ASSERT_EQ(t.a(k), 255 * k / 256) << "entry " << k;
            ASSERT_EQ(t.r(k), 127) << "entry " << k;
        }
    }
}

TEST(TransferTableTest, PlotWithoutAreaOrTableWritesNothing)
{
    const std::vector<TransferPixel> ramp = {{12, 12}, {12, 12}};
    Table t(256);
    EXPECT_FALSE(TransferTable_fill(OPACITY_C, ramp, canvasPlot(24, 300), t.data(), t.size));
    EXPECT_FALSE(TransferTable_fill(OPACITY_C, ramp, canvasPlot(300, 24), t.data(), t.size));
    EXPECT_FALSE(TransferTable_fill(OPACITY_C, ramp, canvasPlot(10, 10), t.data(), t.size));
    EXPECT_FALSE(TransferTable_fill(OPACITY_C, ramp, canvasPlot(300, 300), nullptr, 256));
    EXPECT_FALSE(TransferTable_fill(OPACITY_C, ramp, canvasPlot(300, 300), t.data(), 0));
    for (unsigned char byte : t.bytes)
        ASSERT_EQ(byte, FILL);
}

// Whatever the canvas size, the reset ramp writes every entry (the right
// edge is entry tfSize even where tfSize / width rounds short) and stays
// within one step of 255 k / tfSize.
TEST(TransferTableTest, RampWritesEveryEntryForEveryCanvasWidth)
{
    for (int size : {256, 2048, 3381}) {
        for (int width = 25; width < 1600; ++width) {
            const int height = 25 + width / 3;
            const TransferPlot plot = canvasPlot(width, height);
            const std::vector<TransferPixel> ramp = {{plot.pY2[0], plot.pY2[1]}, {plot.pYY1[0], plot.pYY1[1]}};
            Table t(size, 0);
            std::string out = printed([&] { TransferTable_fill(OPACITY_C, ramp, plot, t.data(), t.size); });
            ASSERT_EQ(out, "") << "width " << width;
            for (int k = 1; k < size; ++k) {
                const double exact = 255.0 * k / size;
                ASSERT_LE(std::abs(t.a(k) - exact), 1.0) << size << " entries, width " << width << ", entry " << k;
            }
            ASSERT_TRUE(t.guardIntact(0)) << "width " << width;
        }
    }
}

}  // namespace
