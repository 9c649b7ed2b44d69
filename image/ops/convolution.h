#pragma once
// Real-valued convolution kernels for CDibImage::Convolve and the operations built on it
// (Sharpen, EmbossEdges, DetectEdges, WeightedBlur, GaussianKernelBlur).
//
// A kernel is n x n doubles, n odd, stored row by row: the weight of neighbour (x + dx,
// y + dy) is element (dy + n/2) x n + (dx + n/2), dy counted downward. This is the transpose
// of the storage of the integer kernel classes (image/ops/kernel_filters.h).

#include <vector>

#include "platform/win_types.h"

// A convolution result to a byte: 0 below 0, 255 above 255, else the value + 0.5 truncated.
// NaN (from an overflowing kernel) counts as below 0. Written as selections the compiler can
// turn into vector code: below 0, v + 0.5 stays below 0.5.
inline BYTE round_to_byte(double v)
{
    double rounded = v + 0.5;
    rounded = rounded >= 0.5 ? rounded : 0.0;
    rounded = rounded > 255.0 ? 255.0 : rounded;
    return static_cast<BYTE>(static_cast<int>(rounded));
}

// Side of the kernel for a radius: radius + 2, one more when that is even (1 -> 3, 2 -> 5,
// 3 -> 5, 4 -> 7). 0 for a negative radius.
int convolution_kernel_size(int radius);

// Side of GaussianKernelBlur's kernel: from the radius when it is positive, else the
// smallest side at which the tail weight falls below 1/255 of the sum. 0 when sigma is not
// positive or the side would exceed `limit`.
int gaussian_kernel_size(double radius, double sigma, int limit);

// The kernels of the operations, for side n; empty when memory is short.
std::vector<double> sharpen_kernel(int n);
std::vector<double> weighted_blur_kernel(int n);
std::vector<double> detect_edges_kernel(int n);
std::vector<double> emboss_edges_kernel(int n);
// Normalised to a sum of 1.
std::vector<double> gaussian_kernel(int n, double sigma);

// Modes of CDibImage::CombineWithImage.
// 17: red and green move away from the other image by k / 256 of the difference, blue starts
// from the other image ("%ld" k, default 150).
constexpr int kCombineShiftFromOther = 17;
// 21: unsharp masking, this + amount x (this - other) where the difference reaches the
// threshold ("%lfx%lf" amount and threshold 0..1, defaults 0.5 and 0.05).
constexpr int kCombineUnsharp = 21;
