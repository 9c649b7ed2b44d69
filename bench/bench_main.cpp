// The benchmarks' entry point: the start-up of the program that they rely on first (the
// formats register with the image, the engine's levels above the document with the ones
// below, so the documents the benchmarks make open, save and carry every command), then
// Google Benchmark's own.

#include <benchmark/benchmark.h>

#include "effects/effect_level_registration.h"
#include "formats/BuiltInImageFormats.h"

int main(int argc, char** argv)
{
    RegisterBuiltInImageFormats();
    RegisterEffectLevel();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
