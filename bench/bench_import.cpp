// Import of a directory of 176 single-frame 256 x 256 16-bit slices (a typical
// head MR series), generated once into a scratch directory: the import alone,
// and the import followed by the enhancement, as the import command runs them.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "benchSupport.h"
#include "orvoEnhance.h"
#include "orvoImport.h"
#include "syntheticDicom.h"

namespace {

// The generated series' directory, written on first use and removed at exit.
const std::string& seriesDir()
{
    struct Series {
        std::string dir;
        Series()
        {
            dir = benchScratchDir("import-256x256x176");
            synthetic::SeriesOptions o;
            o.columns = 256;
            o.rows = 256;
            o.slices = 176;
            o.pixelSpacing[0] = o.pixelSpacing[1] = 1.0;
            o.sliceThickness = 1.0;
            o.value = [](unsigned x, unsigned y, unsigned z) {
                return int64_t((x * 7 + y * 13 + z * 29) & 0xfff);
            };
            if (synthetic::writeSliceSeries(dir, o).size() != o.slices)
                throw std::runtime_error("could not write the benchmark series");
        }
        ~Series()
        {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(dir).parent_path(), ec);
        }
    };
    static Series series;
    return series.dir;
}

void BM_ImportDirectory256x256x176(benchmark::State& state)
{
    const std::string& dir = seriesDir();
    for (auto _ : state) {
        Import import(dir);
        const DCMDataType* d = import.getDataStruct();
        if (d->dim[2] != 176 || d->rawData == nullptr)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(d->rawData);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(256) * 256 * 176 * 2);
    reportPeakMemory(state);
}
BENCHMARK(BM_ImportDirectory256x256x176)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportEnhance256x256x176(benchmark::State& state)
{
    const std::string& dir = seriesDir();
    for (auto _ : state) {
        Import import(dir);
        DCMDataType* d = import.getDataStruct();
        if (d->dim[2] != 176 || d->rawData == nullptr)
            state.SkipWithError("import failed");
        Enhance enhance(d);
        benchmark::DoNotOptimize(d->rawData);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(256) * 256 * 176 * 2);
    reportPeakMemory(state);
}
BENCHMARK(BM_ImportEnhance256x256x176)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
