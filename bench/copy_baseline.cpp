#include "bench/copy_baseline.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/parallel_for.h"

namespace {

constexpr std::size_t kCopyBytes = std::size_t(6000) * 4000 * 3;

// Source and destination of the baseline copy, kept for the whole run so that each sample
// times the copy alone, not the first touch of fresh memory.
struct CopyBuffers {
    std::vector<unsigned char> source, copy;
    CopyBuffers() : source(kCopyBytes, 0x5A), copy(kCopyBytes)
    {
        std::memcpy(copy.data(), source.data(), kCopyBytes);
    }
};

} // namespace

double CopyBaselineSeconds()
{
    static CopyBuffers buffers;
    std::vector<double> runs;
    const auto sampling = std::chrono::steady_clock::now();
    while (runs.size() < 11 ||
           std::chrono::steady_clock::now() - sampling < std::chrono::milliseconds(200)) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(buffers.copy.data(), buffers.source.data(), kCopyBytes);
        benchmark::DoNotOptimize(buffers.copy.data());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        runs.push_back(took.count());
    }
    const auto middle = runs.begin() + std::ptrdiff_t(runs.size() / 2);
    std::nth_element(runs.begin(), middle, runs.end());
    return *middle;
}

void ReportCopyRatio(benchmark::State& state)
{
    // (baseline x iterations / time), inverted: time per iteration over the baseline.
    state.counters["x_copy"] = benchmark::Counter(
        CopyBaselineSeconds(),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

namespace {

// VELMORA_BENCH_THREADS=1 times the operations that share lines out over the cores on one
// core, for comparison with single-threaded libraries.
const bool kThreadsCapped = [] {
    if (const char* threads = std::getenv("VELMORA_BENCH_THREADS"))
        SetParallelWorkerCount(std::atoi(threads));
    return true;
}();

void BM_CopyBaseline(benchmark::State& state)
{
    std::vector<unsigned char> source(kCopyBytes, 0x5A), copy(kCopyBytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), kCopyBytes);
        benchmark::DoNotOptimize(copy.data());
    }
    ReportCopyRatio(state);
}

BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
