#pragma once
// The separable kernel's passes in 512-bit vectors with fused multiply-adds, for processors
// with ProcessorHasAvx512BwDq(). Their roundings are fewer than those the kernel's bound
// counts, so the bound holds for them as it does for the plain passes.

#include "image/ops/separable_kernel.h"

// As sum_row_across for the `count` bytes of a row.
void sum_row_across_wide(const SeparableKernel& k, const BYTE* row, const BYTE* next, int count,
                         int channels, float* own, float* sums, BYTE* copy);

// As sum_rows_down.
int sum_rows_down_wide(const SeparableKernel& k, const float* const* sums, const float* own,
                       int count, BYTE* out, int* unsure);
