/*
 * Gives the benchmarks a memory reading, scratch folders and a repeatable test volume. The memory
 * figure comes from the Linux proc file system. Folders are grouped under one parent per process
 * id, so programs running side by side stay apart.
 */
#include "benchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kib = 0;
            fields >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

void reportPeakMemory(benchmark::State& state)
{
    state.counters["peak_rss_MiB"] = benchmark::Counter(peakResidentMiB());
}

std::string benchScratchDir(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("orvo-bench-" + std::to_string(::getpid())) / name;
    std::error_code ec;
    // A leftover folder of the same name is emptied first. Errors here are ignored, whereas
    // create_directories throws if the folder cannot be made.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}

std::vector<char> headPhantomWords()
{
    std::vector<char> bytes(size_t(HEAD_DIM[0]) * HEAD_DIM[1] * HEAD_DIM[2] * 2);
    // The fixed seed repeats the same noise on each run, so timings compare like with like.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 40.0f);
    size_t i = 0;
    for (unsigned z = 0; z < HEAD_DIM[2]; ++z)
        for (unsigned y = 0; y < HEAD_DIM[1]; ++y)
            for (unsigned x = 0; x < HEAD_DIM[0]; ++x, ++i) {
                const float dx = (x - 128.0f) / 100.0f, dy = (y - 128.0f) / 115.0f, dz = (z - 88.0f) / 80.0f;
                const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
                float v = 0.0f;
                if (r < 1.0f)
                    v = 1200.0f + 900.0f * std::sin(6.0f * r) * std::cos(0.05f * x) + noise(random);
                else
                    v = std::fabs(noise(random)) * 0.3f;
                // Clamping comes before the cast because converting a negative float to an
                // unsigned type is undefined: -12.5 becomes 0, 5000 becomes 4095.
                const uint16_t word = static_cast<uint16_t>(std::min(4095.0f, std::max(0.0f, v)));
                std::memcpy(&bytes[2 * i], &word, 2);
            }
    return bytes;
}
