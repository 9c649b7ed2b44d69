#pragma once
// The gammas of exposure blending (effects/exposure_blending.cpp).

#include <vector>

// The exposures' gammas in hundredths: lower, then lower + step, lower + 2 x step ... while
// below higher, the step (higher - lower) / number but at least 1. Empty for a number below 1.
std::vector<int> ExposureGammas(int lower, int higher, int number);
