// The benchmarks' entry point: the start-up of the program that they rely on first (the
// formats register with the image, the engine's levels above the document with the ones
// below, so the documents the benchmarks make open, save and carry every command), then
// Google Benchmark's own.
//
// VELMORA_BENCH_LEVELS=avx2,best runs the chosen benchmarks once at each vector level named,
// one after the other in the same process, each against the copy baseline timed beside it:
// "best" is whatever this processor offers, the other names are those VELMORA_VECTOR_LEVEL
// takes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "effects/effect_level_registration.h"
#include "formats/BuiltInImageFormats.h"
#include "platform/processor_features.h"

namespace {

void RunAtLevel(const std::string& name)
{
    const VectorLevel level = name == "best" ? MachineVectorLevel() : VectorLevelNamed(name.c_str());
    const ScopedVectorLevel cap(level);
    std::printf("\nVector level %s (%s)\n", name.c_str(), VectorLevelName(VectorLevelInUse()));
    std::fflush(stdout);
    // The library's own reporter does not survive a second run: each run gets its own.
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace

int main(int argc, char** argv)
{
    RegisterBuiltInImageFormats();
    RegisterEffectLevel();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (const char* levels = std::getenv("VELMORA_BENCH_LEVELS")) {
        std::istringstream names(levels);
        for (std::string name; std::getline(names, name, ',');)
            RunAtLevel(name);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
