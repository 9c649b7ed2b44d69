#pragma once
// Square roots of a run of doubles, as they are and truncated to bytes (the last step of the
// gradient magnitude edge operators). IEEE square roots are exact to the last bit, so the
// 256-bit vector path and the plain one give the same values. The compiler keeps a plain
// loop of roots scalar for the error it may report for a negative value.

#include "platform/win_types.h"

// out[j] = min(trunc(sqrt(squares[j])), 255) for j < count; 255 for a NaN.
void truncated_roots(const double* squares, int count, BYTE* out);
// The same without vector instructions, which tests compare with the fast path.
void truncated_roots_plain(const double* squares, int count, BYTE* out);

// roots[j] = sqrt(squares[j]) for j < count.
void square_roots(const double* squares, int count, double* roots);
void square_roots_plain(const double* squares, int count, double* roots);
