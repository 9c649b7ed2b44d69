#pragma once
// The separable kernel's passes in 512-bit vectors with fused multiply-adds, for processors
// with ProcessorHasAvx512BwDq(). Their roundings are fewer than those the kernel's bound
// counts, so the bound holds for them as it does for the plain passes.

#include "image/ops/separable_kernel.h"

// values[j] = bytes[j] for j < count.
void widen_wide(const BYTE* bytes, int count, float* values);

// sums[j] from left[j], mid[j] and right[j] by k.across, for j < count.
void sum_across_wide(const SeparableKernel& k, const float* left, const float* mid,
                     const float* right, int count, float* sums);

// As sum_rows_down.
int sum_rows_down_wide(const SeparableKernel& k, const float* const* sums, const float* centre,
                       int count, BYTE* out, int* unsure);
