#pragma once
// The pairs of 3x3 kernels whose gradient magnitude the Sobel, gradient, Roberts and
// differential edge operators take. Weights follow a neighbourhood's order: d[3 i + j] is
// pixel (x + i - 1, y + j - 1).

using EdgeKernel = int[9];

inline constexpr EdgeKernel kSobelV = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
inline constexpr EdgeKernel kSobelH = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
inline constexpr EdgeKernel kGradientV = {0, 0, 0, 0, 4, -4, 0, 0, 0};
inline constexpr EdgeKernel kGradientH = {0, 0, 0, 0, -4, 0, 0, 4, 0};
inline constexpr EdgeKernel kRobertsV = {0, 0, 0, 0, 4, 0, 0, 0, -4};
inline constexpr EdgeKernel kRobertsH = {0, 0, 0, 0, 0, 4, 0, -4, 0};
inline constexpr EdgeKernel kDifferentialV = {0, 0, 0, 0, 2, -2, 0, 2, -2};
inline constexpr EdgeKernel kDifferentialH = {0, 0, 0, 0, -2, -2, 0, 2, 2};
