// The benchmarks' entry point: the engine's levels above the document register first, as at
// the program's start, so the documents the benchmarks make carry every command.

#include <benchmark/benchmark.h>

#include "effects/effect_level_registration.h"

int main(int argc, char** argv)
{
    RegisterEffectLevel();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
