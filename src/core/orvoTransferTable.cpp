#include "orvoTransferTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>

// Table coordinates are clamped to this magnitude before truncation, so that
// a point absurdly far outside the plot cannot overflow the integer.
static const float MAX_TABLE_COORDINATE = 1.0e9f;

// A curve point in table coordinates: x the table index, y the curve value.
typedef struct _TablePoint {
    int64_t x;
    float y;
} TablePoint;

// trunc(v) as a byte, with values outside 0 .. 255 (and NaN) clamped.
static unsigned char toByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(static_cast<int>(v));
}

// Canvas pixels -> table coordinates for a plot that has an area.
static TablePoint toTable(const TransferPixel& p, const TransferPlot& plot, float offsetX, float offsetY,
                          int tfSize)
{
    TablePoint t;
    float fx = static_cast<float>(static_cast<int64_t>(p.first) - plot.pY2[0]) * offsetX;
    fx = std::max(-MAX_TABLE_COORDINATE, std::min(fx, MAX_TABLE_COORDINATE));
    t.x = static_cast<int64_t>(fx);
    // tfSize / width in single precision can leave the right edge one entry
    // short (width 41 with 256 entries gives 255), and that entry would keep
    // stale contents; the right edge is scalar value tfSize by definition.
    if (p.first == plot.pYY2[0])
        t.x = tfSize;
    t.y = static_cast<float>(static_cast<int64_t>(plot.pY2[1]) - p.second) * offsetY;
    return t;
}

int TransferTable_size(unsigned bitsStored)
{
    if (bitsStored >= 12)  // 2^12 is already past the cap
        return MAX_TF_SIZE;
    return std::min(1 << bitsStored, MAX_TF_SIZE);
}

float TransferTable_slope(double x1, double y1, double x2, double y2)
{
    const float dx = static_cast<float>(x2 - x1);
    if (dx == 0.0f) {
        std::cout << "Div by zero" << std::endl;
        return 0.0f;
    }
    return static_cast<float>((y2 - y1) / dx);
}

bool TransferTable_fill(ColorComponent channel, const std::vector<TransferPixel>& points,
                        const TransferPlot& plot, unsigned char* rgba, int tfSize)
{
    if (channel != OPACITY_C && channel != GRAYSCALE_C)
        return false;
    const float height = static_cast<float>(plot.pY2[1] - plot.pY1[1]);
    const float width = static_cast<float>(plot.pYY2[0] - plot.pY2[0]);
    if (!(height > 0.0f) || !(width > 0.0f) || tfSize <= 0 || rgba == nullptr)
        return false;

    const float offsetY = 1.0f / height;
    const float offsetX = static_cast<float>(tfSize) / width;

    std::vector<TablePoint> table;
    table.reserve(points.size());
    for (const TransferPixel& p : points)
        table.push_back(toTable(p, plot, offsetX, offsetY, tfSize));

    for (size_t i = 0; i + 1 < table.size(); ++i) {
        const TablePoint a = table[i], b = table[i + 1];
        const float slope = TransferTable_slope(static_cast<double>(a.x), a.y, static_cast<double>(b.x), b.y);
        const int64_t kBegin = std::max<int64_t>(a.x, 0);
        const int64_t kEnd = std::min<int64_t>(b.x, tfSize);
        for (int64_t k = kBegin; k < kEnd; ++k) {
            const float value = static_cast<float>(k - a.x) * slope + a.y;
            const unsigned char byte = toByte(value * 255.0f);
            unsigned char* entry = rgba + 4 * k;
            if (channel == OPACITY_C) {
                entry[3] = byte;
            } else {
                entry[0] = byte;
                entry[1] = byte;
                entry[2] = byte;
            }
        }
    }
    return true;
}

bool TransferTable_compute(ColorComponent component, const std::vector<TransferPixel>& opacity,
                           const std::vector<TransferPixel>& gray, const TransferPlot& plot,
                           unsigned char* rgba, int tfSize)
{
    if (component != OPACITY_C && component != GRAYSCALE_C)
        return false;
    const bool opacityDone = TransferTable_fill(OPACITY_C, opacity, plot, rgba, tfSize);
    const bool grayDone = TransferTable_fill(GRAYSCALE_C, gray, plot, rgba, tfSize);
    return opacityDone && grayDone;
}
