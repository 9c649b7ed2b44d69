#pragma once
// The Gaussian blur behind CDibImage::GaussianBlur, in two interchangeable implementations:
// a fourth-order recursive (IIR) approximation whose cost does not depend on the radius, and
// a run-length (RLE) convolution with an integer kernel that walks runs of equal values.
//
// A radius r (pixels) works with the length v = |r| + 1 and the deviation
// sigma = sqrt(-v^2 / (2 ln(1/255))), so that the curve falls to 1/255 of its peak at v.
// Lines hold packed pixels (colour bytes, then alpha with an alpha plane); every byte of a
// pixel is blurred as its own channel, colour premultiplied by alpha for the while.

#include <array>
#include <vector>

#include "platform/win_types.h"

class CDibImage;
class CProgressCtrl;

// The deviation for a working length v = |radius| + 1.
double blur_sigma(double length);

struct IirCoefficients {
    std::array<double, 5> n_causal{};
    std::array<double, 5> n_anticausal{};
    std::array<double, 5> d_causal{};
    std::array<double, 5> d_anticausal{};
    std::array<double, 5> b_causal{};
    std::array<double, 5> b_anticausal{};
};
IirCoefficients iir_coefficients(double sigma);

// Blurs `lanes` lines laid across (value l of step s at s * lanes + l), each lane a chain of
// its own: a line of n pixels of `bytes` bytes is n steps of `bytes` lanes. `samples`,
// `causal` and `anticausal` are scratch of steps * lanes doubles.
void iir_filter_lanes(const IirCoefficients& c, const BYTE* src, BYTE* dst, int steps, int lanes,
                      double* samples, double* causal, double* anticausal);

// The integer curve of the RLE blur, indexed -half..half, and its running sums: sums[j] is
// the sum of curve[-half .. j - 1]. The divisor leaves curve[half] out.
struct RleKernel {
    std::vector<int> curveStore;
    std::vector<int> sumsStore;
    int half = 0;
    int divisor = 1;

    int curve(int i) const { return curveStore[i + half]; }
    int sums(int j) const { return sumsStore[j + half]; }
};
// False when memory is short.
bool rle_make_kernel(double sigma, RleKernel* kernel);

// Run-length coding of one channel of a line, with `half` border positions at each end that
// repeat the end pixels: values and counts indexed -half .. n + half - 1 (the arrays hold
// n + 2 half entries). Counts hold the length of the run of equal values from each position
// to the right. Returns how many of the n pixels equal their right-hand neighbour.
int rle_encode_line(const BYTE* src, int n, int bytes, int half, int* values, int* counts);
// One channel of n output pixels (at a step of `bytes`), from an encoded line: by runs, or
// tap by tap with `sums` as scratch for n ints.
void rle_convolve_runs(const RleKernel& kernel, const int* values, const int* counts, int n,
                       BYTE* dst, int bytes);
void rle_convolve_full(const RleKernel& kernel, const int* values, int n, BYTE* dst, int bytes,
                       int* sums);

// Colour bytes of each pixel times its alpha (the last byte), and back; the way back leaves
// pixels of alpha 0 and 255 alone.
void blur_premultiply_alpha(BYTE* line, int n, int bytes);
void blur_unpremultiply_alpha(BYTE* line, int n, int bytes);

// Blur the rectangle of the image in place (vertical pass, then horizontal), with the radii
// as passed: a pass runs only for a positive radius. False when buffers cannot be had; the
// image is then untouched.
BOOL gaussian_blur_iir(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                       double verticalRadius, int x, int y, int width, int height);
BOOL gaussian_blur_rle(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                       double verticalRadius, int x, int y, int width, int height);

// The recursive blur in double precision whatever the image: gaussian_blur_iir takes single
// precision for an image without alpha where it suits. A grey plane blurred this way gets the
// bytes that the same bytes get as one lane of an image with alpha: each byte is a lane of its
// own, and an opaque image's colour lanes go through unchanged by alpha where a line of 255s
// comes out as 255s (gaussian_blur_iir_keeps_opaque).
BOOL gaussian_blur_iir_double(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                              double verticalRadius, const RECT& rect);
// Whether the double recursion at `radius` gives 255 all along a line of `length` 255s, as a
// blur of an image with alpha asks before it leaves an opaque block's alpha out of its sums.
bool gaussian_blur_iir_keeps_opaque(double radius, int length);
