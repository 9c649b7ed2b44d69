// Entry point of the benchmarks: the start-up of the program that they rely on, then Google
// Benchmark's own.

#include <benchmark/benchmark.h>

#include "formats/BuiltInImageFormats.h"

int main(int argc, char** argv)
{
    RegisterBuiltInImageFormats();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
