// Helpers shared by the fuzz targets.
#ifndef ORVO_FUZZ_SUPPORT_H
#define ORVO_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Writes the fuzzer's input to `path`; false when the file cannot be made.
inline bool writeInputFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

#endif
