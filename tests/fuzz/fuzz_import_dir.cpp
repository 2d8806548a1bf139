// Imports a directory of two or three files cut from the fuzzer's input: the
// first byte chooses the count, and each file ends at the next "FILE" marker
// (or shares the rest evenly when there is no marker).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "orvoImport.h"

namespace {

std::vector<std::string> splitInput(const uint8_t* data, size_t size, size_t count)
{
    std::vector<std::string> parts;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        size_t cut = input.find("FILE", start);
        if (cut == std::string::npos) {
            cut = start + (size - start) / (count - i);
            parts.push_back(input.substr(start, cut - start));
            start = cut;
        } else {
            parts.push_back(input.substr(start, cut - start));
            start = cut + 4;
        }
    }
    parts.push_back(input.substr(std::min(start, size)));
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("orvo-fuzz-dir-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const size_t count = 2 + data[0] % 2;
    const std::vector<std::string> parts = splitInput(data + 1, size - 1, count);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string path = (dir / ("part" + std::to_string(i) + ".dcm")).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr)
            return 0;
        std::fwrite(parts[i].data(), 1, parts[i].size(), f);
        std::fclose(f);
    }
    Import import(dir.string());
    const DCMDataType* d = import.getDataStruct();
    if (d->rawData != nullptr && d->buffer_length > 0) {
        volatile char last = d->rawData[d->buffer_length - 1];
        (void)last;
    }
    return 0;
}
