#pragma once
// The copy baseline: one copy of a 6000 x 4000 24-bit image, timed once per run. Each
// benchmark reports its time per iteration over that copy as the counter "x_copy", so
// figures taken on machines of different speed or load stay comparable.

#include <benchmark/benchmark.h>

// Seconds one copy takes (the median of a few), measured on first use.
double CopyBaselineSeconds();

// Adds the "x_copy" counter to a benchmark; call after its timing loop.
void ReportCopyRatio(benchmark::State& state);
