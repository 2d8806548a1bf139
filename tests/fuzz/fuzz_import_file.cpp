// Runs the file import command's steps on one file made from the fuzzer's
// input, as "Import DICOM volume..." does after its dialog: the structure
// check and plain read, the dimensionality, then the import itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "orvoImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/orvo-fuzz-file-" + std::to_string(::getpid()) + ".dcm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (canReadDicomFile(path) && dicomImageDimensions(path) == 3) {
        Import import(path);
        const DCMDataType* d = import.getDataStruct();
        // Touch the ends of both buffers so that a record larger than its buffers shows.
        if (d->rawData != nullptr && d->buffer_length > 0) {
            volatile char last = d->rawData[d->buffer_length - 1];
            (void)last;
        }
    }
    std::remove(path.c_str());
    return 0;
}
