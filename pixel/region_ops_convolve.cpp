// Integer convolution of regions, for the filters that run a small kernel over a region.

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"

namespace {

// One plane of the window: colour bytes or an alpha plane, row r at first + r * step.
struct Plane {
    BYTE* first;
    std::ptrdiff_t step;
    int bytes;

    BYTE* row(int r) const { return first + r * step; }
};

// The quotient offset or folded by the mode, held to a byte.
BYTE finish_quotient(long s, int mode)
{
    if (mode == kConvolveOffset128)
        s += 128;
    else if (mode == kConvolveAbsolute && s < 0)
        s = -s;
    return static_cast<BYTE>(s < 0 ? 0 : s > 255 ? 255 : s);
}

BYTE finish(long sum, int divisor, int mode)
{
    return finish_quotient(sum / divisor, mode);
}

// The exponent of a positive power-of-two divisor, else -1.
int power_of_two_shift(int divisor)
{
    if (divisor <= 0 || (divisor & (divisor - 1)) != 0)
        return -1;
    int shift = 0;
    while ((1 << shift) != divisor)
        ++shift;
    return shift;
}

// The interior of one row for a 3 x 3 kernel, as the general loop computes it: the nine
// products of every byte summed in kernel order, then the quotient `divide` gives. `Sum` is
// int where no sum can overflow it, which lets the compiler use wide registers.
template <typename Sum, typename Divide>
void convolve_row_3x3(const BYTE* r0, const BYTE* r1, const BYTE* r2, BYTE* out, int width,
                      int bytes, const int* k, int mode, Divide divide)
{
    const std::size_t first = std::size_t(bytes);
    const std::size_t last = std::size_t(width - 1) * bytes;
    for (std::size_t i = first; i < last; ++i) {
        const Sum sum = Sum(r0[i - bytes]) * k[0] + Sum(r0[i]) * k[1] +
                        Sum(r0[i + bytes]) * k[2] + Sum(r1[i - bytes]) * k[3] +
                        Sum(r1[i]) * k[4] + Sum(r1[i + bytes]) * k[5] +
                        Sum(r2[i - bytes]) * k[6] + Sum(r2[i]) * k[7] +
                        Sum(r2[i + bytes]) * k[8];
        out[i] = finish_quotient(divide(sum), mode);
    }
}

template <typename Sum>
void convolve_row_3x3(const BYTE* r0, const BYTE* r1, const BYTE* r2, BYTE* out, int width,
                      int bytes, const int* k, int divisor, int mode)
{
    const int shift = power_of_two_shift(divisor);
    if (shift < 0) {
        convolve_row_3x3<Sum>(r0, r1, r2, out, width, bytes, k, mode,
                              [divisor](Sum sum) { return long(sum / divisor); });
        return;
    }
    // Truncating toward zero like `/`: negative sums are raised by divisor - 1 first.
    const Sum bias = Sum(divisor - 1);
    convolve_row_3x3<Sum>(r0, r1, r2, out, width, bytes, k, mode, [shift, bias](Sum sum) {
        return long((sum + (sum < 0 ? bias : 0)) >> shift);
    });
}

// Whether every sum of the kernel over bytes fits an int.
bool sums_fit_int(const int* kernel, int count)
{
    long long weight = 0;
    for (int i = 0; i < count; ++i)
        weight += kernel[i] < 0 ? -static_cast<long long>(kernel[i]) : kernel[i];
    return weight * 255 <= std::numeric_limits<int>::max();
}

// Convolves `height` rows of `width` pixels from src into dst; the margin rows and columns are
// copied.
void convolve_plane(const Plane& src, const Plane& dst, int width, int height, const int* kernel,
                    int size, int divisor, int mode)
{
    const int margin = size / 2;
    const int bytes = src.bytes;
    const std::size_t rowBytes = std::size_t(width) * bytes;
    std::vector<const BYTE*> window(size);
    const bool narrow = size == 3 && sums_fit_int(kernel, 9);
    for (int y = 0; y < height; ++y) {
        BYTE* out = dst.row(y);
        const BYTE* in = src.row(y);
        if (y < margin || y >= height - margin) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        std::memcpy(out, in, std::size_t(margin) * bytes);
        const std::size_t tail = std::size_t(width - margin) * bytes;
        std::memcpy(out + tail, in + tail, std::size_t(margin) * bytes);
        if (size == 3) {
            if (narrow)
                convolve_row_3x3<int>(src.row(y - 1), in, src.row(y + 1), out, width, bytes,
                                      kernel, divisor, mode);
            else
                convolve_row_3x3<long>(src.row(y - 1), in, src.row(y + 1), out, width, bytes,
                                       kernel, divisor, mode);
            continue;
        }
        for (int k = 0; k < size; ++k)
            window[k] = src.row(y - margin + k);
        for (int x = margin; x < width - margin; ++x) {
            for (int b = 0; b < bytes; ++b) {
                long sum = 0;
                for (int k = 0; k < size; ++k) {
                    const BYTE* p = window[k] + std::size_t(x - margin) * bytes + b;
                    const int* weights = kernel + k * size;
                    for (int j = 0; j < size; ++j, p += bytes)
                        sum += long(*p) * weights[j];
                }
                out[std::size_t(x) * bytes + b] = finish(sum, divisor, mode);
            }
        }
    }
}

} // namespace

void pixel_region_convolve(const PixelRegion* src, const PixelRegion* dst, const int* kernel,
                           int size, int divisor, int mode)
{
    if (size < 1 || size % 2 == 0 || divisor == 0 || src->bytes != dst->bytes)
        return;
    PixelRegion s = *src;
    PixelRegion d = *dst;
    PixelRegion* both[] = {&s, &d};
    if (!pixel_regions_clip_together(both, 2) || s.w < size - 1 || s.h < size - 1)
        return;
    PixelRegionAccess srcAccess(&s);
    PixelRegionAccess dstAccess(&d);
    if (!srcAccess.ok() || !dstAccess.ok())
        return;
    const PixelRegionRows srcRows = srcAccess.rows();
    const PixelRegionRows dstRows = dstAccess.rows();
    convolve_plane({srcRows.colour, srcRows.colour_step, s.bytes},
                   {dstRows.colour, dstRows.colour_step, d.bytes}, s.w, s.h, kernel, size, divisor,
                   mode);
    if (srcRows.alpha && dstRows.alpha)
        convolve_plane({srcRows.alpha, srcRows.alpha_step, 1},
                       {dstRows.alpha, dstRows.alpha_step, 1}, s.w, s.h, kernel, size, divisor,
                       mode);
}
