#pragma once
// The copy baseline: one copy of a 6000 x 4000 24-bit image. Each benchmark reports its time
// per iteration over that copy as the counter "x_copy", so figures taken on machines of
// different speed or load stay comparable. The copy is timed again after every repetition,
// because a shared machine's speed drifts for seconds at a time within one run.

#include <benchmark/benchmark.h>

// Seconds one copy takes now: the median of the copies made in a fifth of a second.
double CopyBaselineSeconds();

// Adds the "x_copy" counter to a benchmark; call after its timing loop.
void ReportCopyRatio(benchmark::State& state);
