#pragma once
// The heal tool's solver: the difference between target and source pixels is relaxed towards
// a harmonic (Laplace) solution inside the brush mask, its border held, and added back to the
// source, so the source's texture takes the target's colour and shading.

#include <cstddef>

#include "platform/win_types.h"

struct PixelRegion;

inline constexpr int HEAL_MAX_ITERATIONS = 500;
inline constexpr double HEAL_MAX_ERROR = 0.001;

// Target = source + relaxed (target - source) inside the mask; the result goes into the
// target. The mask is read where it lies inside its source and as 0 outside. False (target
// untouched) when memory is short or the sizes differ.
bool heal_region(const PixelRegion* target, const PixelRegion* source, const PixelRegion* mask);

// out = target - source per byte of each packed pixel (colour bytes, then alpha).
void heal_subtract(const PixelRegion* target, const PixelRegion* source, double* out);
// Up to HEAL_MAX_ITERATIONS relaxation steps of `values` (width x height x depth) into
// `solution`, each copied back, until the squared change falls below HEAL_MAX_ERROR. Returns
// the steps taken. `mask` holds width x height bytes.
int heal_laplace_loop(double* values, int height, int depth, int width, double* solution,
                      const BYTE* mask);
// One red-black step with over-relaxation 1.8 over the four neighbours; pixels on the border
// or where the mask is 0 keep their value. Returns the sum of squared changes.
double heal_laplace_iteration(const double* values, int height, int depth, int width,
                              double* solution, const BYTE* mask);
// target = source + solution per byte, rounded half away from zero, held to 0..255.
void heal_add(const double* solution, const PixelRegion* source, const PixelRegion* target);
