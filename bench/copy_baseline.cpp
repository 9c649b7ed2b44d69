#include "bench/copy_baseline.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/parallel_for.h"

double CopyBaselineSeconds()
{
    static const double seconds = [] {
        const std::size_t bytes = std::size_t(6000) * 4000 * 3;
        std::vector<unsigned char> source(bytes, 0x5A), copy(bytes);
        std::memcpy(copy.data(), source.data(), bytes); // fault the pages in first
        // Copies for half a second: the first few after start-up run slower than the steady
        // state the operations are timed in, and a short sample caught them.
        std::vector<double> runs;
        const auto sampling = std::chrono::steady_clock::now();
        while (runs.size() < 11 ||
               std::chrono::steady_clock::now() - sampling < std::chrono::milliseconds(500)) {
            const auto start = std::chrono::steady_clock::now();
            std::memcpy(copy.data(), source.data(), bytes);
            benchmark::DoNotOptimize(copy.data());
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            runs.push_back(took.count());
        }
        const auto middle = runs.begin() + std::ptrdiff_t(runs.size() / 2);
        std::nth_element(runs.begin(), middle, runs.end());
        return *middle;
    }();
    return seconds;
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
    const std::size_t bytes = std::size_t(6000) * 4000 * 3;
    std::vector<unsigned char> source(bytes, 0x5A), copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
    }
    ReportCopyRatio(state);
}

BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
