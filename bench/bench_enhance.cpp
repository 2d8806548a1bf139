// Enhancement of a head-sized 16-bit volume (256 x 256 x 176 voxels, 12 of 16
// bits stored). Target: at most 20 ms for the whole enhancement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "benchSupport.h"
#include "orvoEnhance.h"

namespace {

const unsigned DIM_X = HEAD_DIM[0], DIM_Y = HEAD_DIM[1], DIM_Z = HEAD_DIM[2];

// Every 16-bit word equally likely: the widest histogram the tables can meet.
std::vector<char> uniformWords()
{
    std::vector<char> bytes(size_t(DIM_X) * DIM_Y * DIM_Z * 2);
    std::mt19937 random(11);
    // Each 32-bit draw fills two voxels. The buffer's 23,068,672 bytes divide evenly by four, so
    // the last copy ends exactly at its end.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t r = random();
        std::memcpy(&bytes[i], &r, 4);
    }
    return bytes;
}

// Times Enhance on a private copy of `source`, described by a record that borrows the copy's
// memory; `work` must therefore outlive the record's use.
void runEnhance(benchmark::State& state, const std::vector<char>& source, UINT16 stored, float slope,
                float intercept)
{
    std::vector<char> work(source.size());
    DCMDataType record;
    record.dim[0] = DIM_X;
    record.dim[1] = DIM_Y;
    record.dim[2] = DIM_Z;
    record.dtype = DATRAW_USHORT;
    record.bits_allocated = 16;
    record.bits_stored = stored;
    // Bits count from zero, so 12 stored bits put the highest at 11.
    record.highbit = static_cast<UINT16>(stored - 1);
    record.slope = slope;
    record.intercept = intercept;
    record.buffer_length = static_cast<UINT32>(work.size());
    record.rawData = work.data();
    for (auto _ : state) {
        state.PauseTiming();
        // Restoring the voxels gives each iteration the same input, whatever the previous one left
        // in the buffer. The pause keeps this copy out of the measured time.
        std::memcpy(work.data(), source.data(), source.size());
        state.ResumeTiming();
        // The constructor does the enhancement, so building the object is the whole timed step.
        Enhance enhance(&record);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * DIM_X * DIM_Y * DIM_Z);
    reportPeakMemory(state);
}

void BM_EnhanceHead16(benchmark::State& state)
{
    // Static because the library may call this function several times while choosing an iteration
    // count; the phantom is then built only once.
    static const std::vector<char> source = headPhantomWords();
    runEnhance(state, source, 12, 1.0f, 0.0f);
}
BENCHMARK(BM_EnhanceHead16)->Unit(benchmark::kMillisecond);

void BM_EnhanceHead16Rescaled(benchmark::State& state)
{
    static const std::vector<char> source = headPhantomWords();
    // Same voxels as the row above, so a difference in time comes from the slope and intercept.
    runEnhance(state, source, 12, 1.37f, -25.5f);
}
BENCHMARK(BM_EnhanceHead16Rescaled)->Unit(benchmark::kMillisecond);

void BM_EnhanceUniform16(benchmark::State& state)
{
    static const std::vector<char> source = uniformWords();
    // All 16 bits count as stored here, since the random words use the full range.
    runEnhance(state, source, 16, 1.0f, 0.0f);
}
BENCHMARK(BM_EnhanceUniform16)->Unit(benchmark::kMillisecond);

// One plain pass over the same buffer, for scale: the floor any pass pays.
void BM_CopyPass16(benchmark::State& state)
{
    static const std::vector<char> source = headPhantomWords();
    std::vector<char> work(source.size());
    for (auto _ : state) {
        // Here the copy itself is timed, unlike in runEnhance.
        std::memcpy(work.data(), source.data(), source.size());
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPass16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
