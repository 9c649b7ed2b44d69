#pragma once
// GaussianKernelBlur's convolution in two passes. Its n x n kernel is a product of one curve
// down and one across, so each result is summed down the n rows, then across the n sums, in
// single precision: 2n products instead of n x n. A bound on how far that lies from the
// kernel formula (every product summed in double, in kernel order) tells which bytes are
// sure; the others are summed by the formula, so every byte is Convolve's.

#include <vector>

#include "image/DibImage.h"

// Convolves the image (24 or 8 bits) with `kernel`, gaussian_kernel(n, sigma), wrapping at
// the borders as Convolve does; n is odd and no larger than either side. Rows are shared over
// the cores. False, with the image unchanged, when memory is short or the lock fails.
BOOL convolve_gaussian_in_passes(CDibImage& image, const std::vector<double>& kernel, int n,
                                 double sigma, CProgressCtrl* progress);
