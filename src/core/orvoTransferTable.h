// The transfer-function colour table computed from the two control-point
// curves of the transfer-function canvas; no window or GL needed.
//
// Spaces: control points and plot corners are canvas pixels (origin top left,
// y down). Table coordinates: x is the table index (scalar value), 0 at the
// plot's left edge and tfSize at its right edge; y is the curve value, 0 at
// the bottom edge and 1 at the top.
#ifndef ORVO_TRANSFER_TABLE_H
#define ORVO_TRANSFER_TABLE_H

#include <cstddef>
#include <utility>
#include <vector>

#include "orvoDefs.h"

// Largest number of entries of the colour table.
const int MAX_TF_SIZE = 3381;

// Corners of the plot area of the transfer-function canvas, canvas pixels.
typedef struct _TransferPlot {
    int pY1[2];   // top-left (x, y): curve value 1
    int pY2[2];   // bottom-left: scalar 0, curve value 0
    int pYY1[2];  // top-right
    int pYY2[2];  // bottom-right: scalar tfSize
} TransferPlot;

// One control point of a curve, (x, y) in canvas pixels.
typedef std::pair<int, int> TransferPixel;

// Entries of the colour table for a volume with `bitsStored` stored bits:
// 2^bitsStored, at most MAX_TF_SIZE.
int TransferTable_size(unsigned bitsStored);

// Slope between two points given in table coordinates. A zero width (taken in
// single precision) prints "Div by zero" on standard output and gives 0.
float TransferTable_slope(double x1, double y1, double x2, double y2);

// Fills one channel of `rgba` (tfSize entries of 4 bytes, R, G, B, A) from
// the curve `points` (left to right, canvas pixels): OPACITY_C writes A,
// GRAYSCALE_C writes R = G = B. Each point is converted to table coordinates;
// between consecutive points, every entry k with x_i <= k < x_i+1 gets
// trunc(255 * value), the value linear in k. The value at the last point is
// never stored; a segment of zero width writes nothing. Only entries
// 0 .. tfSize - 1 are written, and values outside 0 .. 1 (points above or below
// the plot) are clamped to 0 .. 255. A point on the right edge maps to tfSize
// exactly, so a curve spanning the plot writes every entry. Returns false,
// writing nothing, for any other channel, a plot without area, a non-positive
// tfSize or a null table.
bool TransferTable_fill(ColorComponent channel, const std::vector<TransferPixel>& points,
                        const TransferPlot& plot, unsigned char* rgba, int tfSize);

// The whole table from both curves, opacity first, for the curve being edited:
// nothing happens (false, table unchanged) unless `component` is OPACITY_C or
// GRAYSCALE_C; otherwise both channels are filled as TransferTable_fill says.
bool TransferTable_compute(ColorComponent component, const std::vector<TransferPixel>& opacity,
                           const std::vector<TransferPixel>& gray, const TransferPlot& plot,
                           unsigned char* rgba, int tfSize);

#endif
