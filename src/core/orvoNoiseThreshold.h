// The eraser's noise threshold: its range for a volume and the estimate of the
// background level that a freshly imported volume starts with.
//
// Units: the threshold is counted in stored levels, 0 .. 2^bits_stored - 1
// (the slider's positions); the shaders compare it, as a fraction of that
// range, with texture values, which are fractions of the storage type's full
// scale (255, 65535 or 4294967295).
#ifndef ORVO_NOISE_THRESHOLD_H
#define ORVO_NOISE_THRESHOLD_H

#include <cstdint>
#include <vector>

#include "orvoData.h"

// The largest threshold of a volume of `bitsStored` bits: 2^bitsStored - 1,
// cut to the largest int (a slider position is an int), 0 for 0 bits.
int largestNoiseThreshold(UINT16 bitsStored);

// Otsu's threshold of a histogram of equal-width bins: the number of bins
// below the split that best separates the two classes (largest between-class
// variance), 1 .. bins - 1. 0 when the histogram has fewer than two non-empty
// bins (nothing to separate).
size_t otsuSplit(const std::vector<uint64_t>& histogram);

// The background level of an enhanced volume, as a noise threshold (stored
// levels, 0 .. largestNoiseThreshold(bits_stored)): Otsu's split of the
// histogram of its voxels' fractions of full scale. An MR head is a dark,
// noisy background around bright tissue; the split lies between the two.
// 0 for a volume without voxels, of a type the views do not show (float,
// double, unknown), or without two classes to separate.
int estimateNoiseThreshold(const DCMDataType& data);

#endif
