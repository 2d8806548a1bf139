// Imports one NIfTI file made from the fuzzer's input, as "Import NIfTI
// volume..." does after its dialog.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include "orvoImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps fuzzers running side by side from overwriting each other's input, and
    // static builds the name once per process.
    static const std::string path = "/tmp/orvo-fuzz-nifti-" + std::to_string(::getpid()) + ".nii";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string reason;
    std::unique_ptr<Import> import(Import::ImportNIfTI(path, &reason));
    if (import) {
        const DCMDataType* d = import->getDataStruct();
        const uint64_t voxels = uint64_t(d->dim[0]) * d->dim[1] * d->dim[2];
        if (voxels > 0) {
            // Volatile keeps these reads in the build, so a sanitizer can catch a buffer shorter
            // than the record claims. The control volume takes four bytes per voxel: 2 x 2 x 2
            // voxels end at index 31.
            volatile char last = d->rawData[d->buffer_length - 1];
            volatile UINT8 mark = d->controlVolume[voxels * 4 - 1];
            (void)last;
            (void)mark;
        }
    }
    std::remove(path.c_str());
    return 0;
}
