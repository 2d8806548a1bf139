// Small helpers shared by the benchmark programs.
#ifndef ORVO_BENCH_SUPPORT_H
#define ORVO_BENCH_SUPPORT_H

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Peak resident memory of this process so far (VmHWM), in MiB; 0 if unknown.
double peakResidentMiB();

// Adds the process's peak resident memory to the benchmark's counters as
// "peak_rss_MiB".
void reportPeakMemory(benchmark::State& state);

// An empty scratch directory for benchmark inputs, under the system temp folder.
std::string benchScratchDir(const std::string& name);

// The head phantom of the benchmarks, HEAD_DIM voxels (x fastest) of 16 bits
// holding 12-bit values: a dark, slightly noisy field around an ellipsoid of
// tissue whose brightness varies smoothly, with noise.
const unsigned HEAD_DIM[3] = {256, 256, 176};
std::vector<char> headPhantomWords();

#endif
