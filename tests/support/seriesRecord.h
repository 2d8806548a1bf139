// The record an import leaves for a 16-bit MR series, for tests and
// benchmarks of the data-set files that need a plausible header.
#ifndef ORVO_TEST_SERIES_RECORD_H
#define ORVO_TEST_SERIES_RECORD_H

#include "orvoData.h"

// Patient Doe^John, series T1_MPRAGE (1.2.840.1), 16 bits allocated, 12
// stored (high bit 11), no rescale (slope 1, intercept 0): nx x ny x nz voxels
// of `space` mm, of type `type`. No buffers: buffer_length stays 0.
inline DCMDataType seriesRecord(UINT32 nx, UINT32 ny, UINT32 nz, const float (&space)[3], DataType type)
{
    DCMDataType data;
    data.patient = "Doe^John";
    data.series_description = "T1_MPRAGE";
    data.series_UID = "1.2.840.1";
    data.dim[0] = nx;
    data.dim[1] = ny;
    data.dim[2] = nz;
    for (int a = 0; a < 3; ++a)
        data.space[a] = space[a];
    data.slope = 1;
    data.bits_allocated = 16;
    data.bits_stored = 12;
    data.highbit = 11;
    data.dtype = type;
    return data;
}

#endif
