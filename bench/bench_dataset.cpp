// Saving and opening a data set of a head-sized 16-bit volume (256 x 256 x 176
// voxels: an 11 MiB ".raw" and a 44 MiB ".ctr" beside the header) in a scratch
// folder on the local disk. The save writes every file to a temporary name,
// flushes it to disk and renames it, so its time includes the disk's sync.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "benchSupport.h"
#include "orvoDataSet.h"
#include "orvoMarks.h"
#include "seriesRecord.h"

namespace {

const unsigned DIM_X = 256, DIM_Y = 256, DIM_Z = 176;
const int SAVED_NOISE = 120;  // slider position stored in the header

// A record with distinct voxel values and a control volume holding some marks.
struct Volume {
    DCMDataType record;
    std::vector<char> voxels;
    std::vector<UINT8> marks;

    Volume()
    {
        const size_t n = size_t(DIM_X) * DIM_Y * DIM_Z;
        voxels.resize(n * 2);
        for (size_t i = 0; i < n; ++i) {
            const uint16_t word = static_cast<uint16_t>((i * 2654435761u) >> 20);
            std::memcpy(&voxels[2 * i], &word, 2);
        }
        marks.assign(n * CONTROL_VOLUME_CHANNELS, 0);
        for (size_t i = 0; i < n; i += 7)
            marks[CONTROL_VOLUME_CHANNELS * i] = 1;
        record = seriesRecord(DIM_X, DIM_Y, DIM_Z, {0.9375f, 0.9375f, 1.2f}, DATRAW_USHORT);
        record.buffer_length = static_cast<UINT32>(voxels.size());
        record.rawData = voxels.data();
        record.controlVolume = marks.data();
    }
};

// Removes a folder benchScratchDir() made, with the per-process folder above it.
void removeScratch(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path(), ec);
}

void BM_SaveDataSet256x256x176(benchmark::State& state)
{
    static const Volume volume;
    const DataSetNames names = dataSetNamesForSave(benchScratchDir("dataset-save") + "/head");
    for (auto _ : state) {
        DataSetError error;
        if (!saveDataSet(names, volume.record, SAVED_NOISE, &error))
            state.SkipWithError((error.file + ": " + error.reason).c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (volume.voxels.size() + volume.marks.size()));
    reportPeakMemory(state);
    removeScratch(std::filesystem::path(names.dat).parent_path().string());
}
BENCHMARK(BM_SaveDataSet256x256x176)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenDataSet256x256x176(benchmark::State& state)
{
    const std::string dir = benchScratchDir("dataset-open");
    {
        const Volume volume;
        DataSetError error;
        if (!saveDataSet(dataSetNamesForSave(dir + "/head"), volume.record, SAVED_NOISE, &error)) {
            state.SkipWithError((error.file + ": " + error.reason).c_str());
            return;
        }
    }
    // The open command's path: the chosen ".dat" file.
    const DataSetNames names = dataSetNamesForOpen(dir + "/head.dat");
    for (auto _ : state) {
        LoadedDataSet loaded;
        DataSetError error;
        if (!loadDataSet(names, &loaded, &error))
            state.SkipWithError((error.file + ": " + error.reason).c_str());
        benchmark::DoNotOptimize(loaded.rawData.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DIM_X) * DIM_Y * DIM_Z * (2 + CONTROL_VOLUME_CHANNELS));
    reportPeakMemory(state);
    removeScratch(dir);
}
BENCHMARK(BM_OpenDataSet256x256x176)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
