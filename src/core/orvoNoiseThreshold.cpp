#include "orvoNoiseThreshold.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Bins of the histogram the estimate splits: fine enough that the split lands
// within 1/1024 of full scale, coarse enough that each bin holds many voxels.
const size_t ESTIMATE_BINS = 1024;

// Histogram of the voxels of `raw` (words of type T, `count` of them) over
// ESTIMATE_BINS equal bins of 0 .. full scale of T.
template <typename T>
std::vector<uint64_t> histogramOf(const char* raw, size_t count)
{
    std::vector<uint64_t> bins(ESTIMATE_BINS, 0);
    const double perBin = (static_cast<double>(std::numeric_limits<T>::max()) + 1.0) / ESTIMATE_BINS;
    for (size_t i = 0; i < count; ++i) {
        T v;
        std::memcpy(&v, raw + i * sizeof(T), sizeof(T));
        const size_t bin = static_cast<size_t>(static_cast<double>(v) / perBin);
        ++bins[std::min(bin, ESTIMATE_BINS - 1)];
    }
    return bins;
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

int estimateNoiseThreshold(const DCMDataType& data)
{
    const size_t voxels = static_cast<size_t>(data.dim[0]) * data.dim[1] * data.dim[2];
    if (voxels == 0 || data.rawData == nullptr)
        return 0;
    std::vector<uint64_t> histogram;
    switch (data.dtype) {
    case DATRAW_UCHAR:
        histogram = histogramOf<uint8_t>(data.rawData, std::min<size_t>(voxels, data.buffer_length));
        break;
    case DATRAW_USHORT:
        histogram = histogramOf<uint16_t>(data.rawData, std::min<size_t>(voxels, data.buffer_length / 2));
        break;
    case DATRAW_UINT:
        histogram = histogramOf<uint32_t>(data.rawData, std::min<size_t>(voxels, data.buffer_length / 4));
        break;
    default:
        return 0;
    }
    const double fraction = static_cast<double>(otsuSplit(histogram)) / static_cast<double>(ESTIMATE_BINS);
    const int top = largestNoiseThreshold(data.bits_stored);
    return static_cast<int>(std::clamp(std::lround(fraction * top), 0L, static_cast<long>(top)));
}
