#pragma once
// The 1000-dab stroke the paint tool benchmarks share: a 51-pixel generated brush drawn along
// a 2500-pixel line of a 6000 x 4000 photo layer.

#include <benchmark/benchmark.h>

#include "platform/win_types.h"

class CDibImage;

// The stroke's two points, x and y each.
inline constexpr double kBrushStrokeLine[] = {1000.3, 2000.3, 3500.3, 2000.3};

using BrushStroke = BYTE (*)(CDibImage* image);

// Times `stroke` on a copy of the photo with the brush current; reports the copy ratio and the
// number of dabs.
void RunBrushStroke(benchmark::State& state, BrushStroke stroke);
