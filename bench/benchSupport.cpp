#include "benchSupport.h"

#include <filesystem>
#include <fstream>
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
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}
