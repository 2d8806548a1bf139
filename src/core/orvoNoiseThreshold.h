// The eraser's noise threshold: its range for a volume and the estimate of the
// background level that a freshly imported volume starts with.
//
// Units: the threshold is counted in stored levels, 0 .. largestNoiseThreshold
// (the slider's positions); the shaders compare it, as a fraction of that
// range, with texture values, which are fractions of the storage type's full
// scale (255, 65535 or 4294967295).
//
// The estimate is made on the stored values, before the enhancement: there
// the background of an MR head is a tall noise peak at the dark end of the
// histogram, and the level where it has died out (the first valley above it)
// separates air from skin. Histogram equalisation spreads that peak over half
// the grey range and flattens the valley, so the level is found first, then
// carried through the enhancement by the voxels on either side of it (the
// enhancement keeps the order of values).
#ifndef ORVO_NOISE_THRESHOLD_H
#define ORVO_NOISE_THRESHOLD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orvoData.h"

// The largest threshold of a volume of `bitsStored` bits: 2^bitsStored - 1,
// cut to the largest int (a slider position is an int), 0 for 0 bits.
int largestNoiseThreshold(UINT16 bitsStored);

// Otsu's threshold of a histogram of equal-width bins: the number of bins
// below the split that best separates the two classes (largest between-class
// variance), 1 .. bins - 1; within a run of equally good splits (a gap of
// empty bins), its middle. 0 when the histogram has fewer than two non-empty
// bins (nothing to separate).
size_t otsuSplit(const std::vector<uint64_t>& histogram);

// The bin at the valley above the histogram's noise peak, once smoothed over
// `smoothing` bins: Otsu's split tells the classes apart, and the valley is
// the lowest point between the tallest bin below the split and the tallest
// above it (the middle of a flat bottom, and the split lies below that bin).
// 0 when the histogram has nothing to separate.
size_t valleyAbovePeak(const std::vector<uint64_t>& histogram, size_t smoothing);

const size_t NO_VOXEL = SIZE_MAX;

// The background split of a volume, as two voxels: `below` holds the largest
// stored value under the split, `above` the smallest at or over it (either
// NO_VOXEL when none). Both NO_VOXEL for volumes without voxels or of a type
// the views do not show.
struct BackgroundSplit {
    size_t below = NO_VOXEL, above = NO_VOXEL;
};

// Finds the split in the stored (not yet enhanced) values of `data`.
BackgroundSplit findBackgroundSplit(const DCMDataType& data);

// The noise threshold (0 .. largestNoiseThreshold) halfway between the values
// the two voxels of `split` hold now, in `data` as enhanced; 0 when either
// voxel is missing.
int noiseThresholdAtSplit(const DCMDataType& data, const BackgroundSplit& split);

#endif
