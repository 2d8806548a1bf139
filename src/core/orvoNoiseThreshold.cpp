#include "orvoNoiseThreshold.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The histogram the background search reads has at most one bin a value,
// and no more bins than leave VOXELS_PER_BIN voxels to each on average (but
// at least MIN_BINS).
const size_t VOXELS_PER_BIN = 64;
const size_t MIN_BINS = 64;
// The valley search smooths the histogram over this share of its used range
// (at least 3 bins), so that single bins' counts do not make false valleys.
const size_t SMOOTHING_SHARE = 200;

// Stored value of voxel i (T: the storage word).
template <typename T>
T wordAt(const char* raw, size_t i)
{
    T v;
    std::memcpy(&v, raw + i * sizeof(T), sizeof(T));
    return v;
}

// The value of voxel i as a double, for the types the views show.
double valueAt(const DCMDataType& data, size_t i)
{
    switch (data.dtype) {
    case DATRAW_UCHAR: return wordAt<uint8_t>(data.rawData, i);
    case DATRAW_USHORT: return wordAt<uint16_t>(data.rawData, i);
    default: return wordAt<uint32_t>(data.rawData, i);
    }
}

// Full scale of the storage word, 0 for types the views do not show.
double fullScaleOf(DataType dtype)
{
    switch (dtype) {
    case DATRAW_UCHAR: return 255.0;
    case DATRAW_USHORT: return 65535.0;
    case DATRAW_UINT: return 4294967295.0;
    default: return 0.0;
    }
}

// Voxels the record really holds: dim product, bounded by its buffer.
size_t voxelCount(const DCMDataType& data)
{
    const size_t voxels = static_cast<size_t>(data.dim[0]) * data.dim[1] * data.dim[2];
    const size_t bytes = data.dtype == DATRAW_UCHAR ? 1 : (data.dtype == DATRAW_USHORT ? 2 : 4);
    return data.rawData ? std::min(voxels, static_cast<size_t>(data.buffer_length) / bytes) : 0;
}

}  // namespace

int largestNoiseThreshold(UINT16 bitsStored)
{
    return static_cast<int>(std::min(std::ldexp(1.0, bitsStored) - 1.0, static_cast<double>(INT_MAX)));
}

size_t otsuSplit(const std::vector<uint64_t>& histogram)
{
    double total = 0, weightedTotal = 0;
    size_t nonEmpty = 0;
    for (size_t k = 0; k < histogram.size(); ++k) {
        total += static_cast<double>(histogram[k]);
        weightedTotal += static_cast<double>(k) * static_cast<double>(histogram[k]);
        nonEmpty += histogram[k] > 0 ? 1 : 0;
    }
    if (nonEmpty < 2)
        return 0;
    // Between-class variance of the split below bin k, up to the constant
    // factor 1 / total^2: (mean_total * w0 - m0)^2 / (w0 * w1).
    // Splits inside a gap of empty bins are all equally good; the middle of
    // the first best run is taken, so the split sits halfway between classes.
    double below = 0, weightedBelow = 0, best = -1;
    size_t runStart = 0, runEnd = 0;
    for (size_t k = 1; k < histogram.size(); ++k) {
        below += static_cast<double>(histogram[k - 1]);
        weightedBelow += static_cast<double>(k - 1) * static_cast<double>(histogram[k - 1]);
        const double above = total - below;
        if (below <= 0 || above <= 0)
            continue;
        const double d = weightedTotal / total * below - weightedBelow;
        const double variance = d * d / (below * above);
        if (variance > best * (1.0 + 1e-12)) {
            best = variance;
            runStart = runEnd = k;
        } else if (runEnd == k - 1 && variance >= best * (1.0 - 1e-12)) {
            runEnd = k;
        }
    }
    return (runStart + runEnd) / 2;
}

size_t valleyAbovePeak(const std::vector<uint64_t>& histogram, size_t smoothing)
{
    const size_t n = histogram.size();
    if (n == 0)
        return 0;
    const size_t half = smoothing / 2;
    std::vector<double> smooth(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const size_t from = i >= half ? i - half : 0, to = std::min(n - 1, i + half);
        double sum = 0;
        for (size_t j = from; j <= to; ++j)
            sum += static_cast<double>(histogram[j]);
        smooth[i] = sum / static_cast<double>(to - from + 1);
    }
    // Otsu's split tells the two classes apart; their tallest bins are the
    // noise peak below it and the tissue's above it, and the valley is the
    // lowest point between the two (small counts wobble: a first local
    // minimum may lie on the peak's own slope).
    const size_t split = otsuSplit(histogram);
    if (split == 0)
        return 0;
    size_t peak = 0;
    for (size_t i = 1; i < split; ++i)
        if (smooth[i] > smooth[peak])
            peak = i;
    size_t tissue = split;
    for (size_t i = split; i < n; ++i)
        if (smooth[i] > smooth[tissue])
            tissue = i;
    size_t lowest = peak;
    for (size_t i = peak; i <= tissue; ++i)
        if (smooth[i] < smooth[lowest])
            lowest = i;
    size_t flatEnd = lowest;
    while (flatEnd + 1 <= tissue && smooth[flatEnd + 1] == smooth[lowest])
        ++flatEnd;
    return (lowest + flatEnd + 1) / 2;
}

BackgroundSplit findBackgroundSplit(const DCMDataType& data)
{
    BackgroundSplit split;
    const size_t voxels = voxelCount(data);
    if (voxels == 0 || fullScaleOf(data.dtype) == 0.0)
        return split;

    // Histogram of the stored values over their own range: one bin a value
    // where there are enough voxels for that, else wider bins, so that each
    // bin of a class still holds a countable number of voxels.
    double lowest = valueAt(data, 0), highest = lowest;
    for (size_t i = 0; i < voxels; ++i) {
        const double v = valueAt(data, i);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    const double levels = highest - lowest + 1.0;
    const size_t bins = static_cast<size_t>(std::min(levels, static_cast<double>(std::max(MIN_BINS, voxels / VOXELS_PER_BIN))));
    const double binWidth = levels / static_cast<double>(bins);
    std::vector<uint64_t> histogram(bins, 0);
    for (size_t i = 0; i < voxels; ++i)
        ++histogram[std::min(static_cast<size_t>((valueAt(data, i) - lowest) / binWidth), bins - 1)];
    const size_t valley = valleyAbovePeak(histogram, std::max<size_t>(3, bins / SMOOTHING_SHARE) | 1);
    const double level = lowest + static_cast<double>(valley) * binWidth;

    double below = -1, above = -1;
    for (size_t i = 0; i < voxels; ++i) {
        const double v = valueAt(data, i);
        if (v < level && (split.below == NO_VOXEL || v > below)) {
            split.below = i;
            below = v;
        } else if (v >= level && (split.above == NO_VOXEL || v < above)) {
            split.above = i;
            above = v;
        }
    }
    return split;
}

int noiseThresholdAtSplit(const DCMDataType& data, const BackgroundSplit& split)
{
    const size_t voxels = voxelCount(data);
    const double full = fullScaleOf(data.dtype);
    if (split.below >= voxels || split.above >= voxels || full == 0.0)
        return 0;
    const double fraction = 0.5 * (valueAt(data, split.below) + valueAt(data, split.above)) / full;
    const int top = largestNoiseThreshold(data.bits_stored);
    return static_cast<int>(std::clamp(std::lround(fraction * top), 0L, static_cast<long>(top)));
}
