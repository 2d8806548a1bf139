// Opens data sets built from arbitrary bytes. The input is cut into the three
// files: byte 0 says which files exist (bit 0 ".dat", bit 1 ".raw", bit 2
// ".ctr"), bytes 1-2 and 3-4 (little-endian) give the lengths of the header and
// the volume file, and the rest is the control-volume file. An open either
// fails naming one of the three files and leaving nothing behind, or succeeds
// with buffers exactly as long as the header's sizes require, holding the
// files' first bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "orvoDataSet.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const std::string& scratchDir()
{
    static std::string dir = [] {
        char pattern[] = "/tmp/orvo-fuzz-open-XXXXXX";
        const char* made = mkdtemp(pattern);
        require(made != nullptr);
        return std::string(made);
    }();
    return dir;
}

void placeFile(const std::string& path, bool exists, const uint8_t* bytes, size_t size)
{
    std::remove(path.c_str());
    if (!exists)
        return;
    FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr);
    require(size == 0 || std::fwrite(bytes, 1, size, file) == size);
    std::fclose(file);
}

size_t takeLength(const uint8_t* bytes, size_t limit)
{
    size_t length = size_t(bytes[0]) | (size_t(bytes[1]) << 8);
    return length < limit ? length : limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t present = bytes[0];
    const uint8_t* rest = bytes + 5;
    size_t left = size - 5;
    const size_t datSize = takeLength(bytes + 1, left);
    const uint8_t* dat = rest;
    rest += datSize;
    left -= datSize;
    const size_t rawSize = takeLength(bytes + 3, left);
    const uint8_t* raw = rest;
    const uint8_t* ctr = rest + rawSize;
    const size_t ctrSize = left - rawSize;

    const DataSetNames names = dataSetNamesForOpen(scratchDir() + "/set.dat");
    placeFile(names.dat, present & 1, dat, datSize);
    placeFile(names.raw, present & 2, raw, rawSize);
    placeFile(names.ctr, present & 4, ctr, ctrSize);

    LoadedDataSet loaded;
    DataSetError error;
    if (!loadDataSet(names, &loaded, &error)) {
        require(error.file == names.dat || error.file == names.raw || error.file == names.ctr);
        require(!error.reason.empty());
        require(!loaded.rawData && !loaded.controlVolume && loaded.controlVolumeBytes == 0);
        return 0;
    }

    const DataSetHeader& h = loaded.header;
    const uint64_t voxels = dataSetVoxelCount(h.dim);
    require(voxels > 0);
    require(voxels * dataSetBytesPerVoxel(h.dataType) == h.buffer_length);
    require(h.buffer_length <= rawSize);
    require(std::memcmp(loaded.rawData.get(), raw, h.buffer_length) == 0);
    require(loaded.controlVolumeBytes == voxels * 4);
    const uint64_t ctrFileBytes = controlVolumeFileBytes(h.buffer_length, h.dataType);
    if (ctrFileBytes > 0) {
        require(ctrFileBytes == loaded.controlVolumeBytes && ctrFileBytes <= ctrSize);
        require(std::memcmp(loaded.controlVolume.get(), ctr, ctrFileBytes) == 0);
    } else {
        for (uint64_t i = 0; i < loaded.controlVolumeBytes; ++i)
            require(loaded.controlVolume[i] == 0);
    }

    DCMDataType record;
    int noise = 0;
    loaded.installInto(&record, &noise);
    require(record.rawData != nullptr && record.controlVolume != nullptr);
    delete[] record.rawData;
    delete[] record.controlVolume;
    return 0;
}
