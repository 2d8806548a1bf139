#ifndef ORVO_TEST_SENTINEL_HEADER_H
#define ORVO_TEST_SENTINEL_HEADER_H

#include "orvoDataSet.h"

// A data-set header whose every field holds a value no test case writes, so
// that a parse shows which fields a text changed and which it left alone.
inline DataSetHeader sentinelHeader()
{
    DataSetHeader h;
    h.patient = "old";
    h.series_description = "oldDescription";
    h.series_UID = "9.9.9";
    h.dim[0] = 7;
    h.dim[1] = 8;
    h.dim[2] = 9;
    h.space[0] = 2;
    h.space[1] = 3;
    h.space[2] = 4;
    h.intercept = 5;
    h.slope = 6;
    h.bits_allocated = 17;
    h.bits_stored = 18;
    h.highbit = 19;
    h.buffer_length = 99;
    h.dataType = 78;  // no known type either
    h.noiseThreshold = 77;
    h.keysRead = 0;
    return h;
}

#endif
