#include "image/dib_shear.h"

#include <algorithm>
#include <cstring>

#include "image/DibImage.h"
#include "image/DibImageCopy.h"
#include "image/dib_bits_scope.h"
#include "platform/large_blocks.h"
#include "platform/parallel_for.h"
#include "platform/vector_clones.h"

namespace {

// Lines handed to a thread at a time.
constexpr int kLineGrain = 16;

// Where a shear by `offset` puts a line: target = start + source position, and the fraction
// mixed in (mixes is false for a plain copy).
struct ShearShift {
    int start = 0;
    double f = 0;
    double g = 1; // 1 - f
    bool mixes = false;
};

ShearShift shear_shift(double offset, bool smooth)
{
    ShearShift shift{static_cast<int>(offset), 0, 1, false};
    shift.f = offset - shift.start;
    shift.mixes = smooth && shift.f != 0;
    if (shift.mixes && shift.f < 0) {
        shift.start -= 1;
        shift.f += 1;
    }
    shift.g = 1 - shift.f;
    return shift;
}

// A value of the pixel at k mixed with the one before it: a (1 - f) + b f, rounded, capped.
inline BYTE mix(const ShearShift& s, int a, int b)
{
    const double v = a * s.g + b * s.f + 0.5;
    return static_cast<BYTE>(std::min(v, 255.0));
}

// `count` bytes each mixed with the byte `back` before it, which must exist.
VELMORA_VECTOR_CLONES void mix_with_previous(const BYTE* from, std::ptrdiff_t back, BYTE* to, std::size_t count,
                       const ShearShift& s)
{
    const double g = s.g, f = s.f;
    for (std::size_t m = 0; m < count; ++m) {
        const double v = from[m] * g + from[std::ptrdiff_t(m) - back] * f + 0.5;
        to[m] = static_cast<BYTE>(std::min(v, 255.0));
    }
}

// One line: pixels `pixelStep` bytes apart, alpha values `alphaStep` apart.
struct Line {
    BYTE* pixel;
    BYTE* alpha;
    std::ptrdiff_t pixelStep;
    std::ptrdiff_t alphaStep;
    int length;
};

// Target pixel of source position k (0 .. length) of a mixing shear, with its own pixel and
// the previous one where they exist.
template <int Bpp>
inline void mix_at(const Line& src, int k, const ShearShift& s, BYTE* pixel, BYTE* alpha)
{
    const bool own = k < src.length;
    const bool previous = k > 0 && src.alpha[(k - 1) * src.alphaStep] != 0;
    const BYTE* p = src.pixel + k * src.pixelStep;
    const BYTE* q = p - src.pixelStep;
    for (int i = 0; i < Bpp; ++i)
        pixel[i] = mix(s, own ? p[i] : 0, previous ? q[i] : 0);
    *alpha = mix(s, own ? src.alpha[k * src.alphaStep] : 0,
                 previous ? src.alpha[(k - 1) * src.alphaStep] : 0);
}

// A row into a row (both packed): a copy of the part that lands, or the mix; positions no
// source pixel reaches stay as they were.
template <int Bpp> void shear_row(const Line& src, const Line& dst, double offset, bool smooth)
{
    const ShearShift s = shear_shift(offset, smooth);
    const int len = src.length;
    if (!s.mixes) {
        const int t0 = std::max(s.start, 0), t1 = std::min(s.start + len, dst.length);
        if (t1 > t0) {
            std::memcpy(dst.pixel + std::size_t(t0) * Bpp,
                        src.pixel + std::size_t(t0 - s.start) * Bpp, std::size_t(t1 - t0) * Bpp);
            std::memcpy(dst.alpha + t0, src.alpha + (t0 - s.start), std::size_t(t1 - t0));
        }
        return;
    }
    const int k0 = std::max(0, -s.start), k1 = std::min(len, dst.length - 1 - s.start);
    if (k1 < k0)
        return;
    // The ends, where one of the two pixels is missing.
    mix_at<Bpp>(src, k0, s, dst.pixel + std::size_t(k0 + s.start) * Bpp, dst.alpha + k0 + s.start);
    if (k1 > k0 && k1 == len)
        mix_at<Bpp>(src, k1, s, dst.pixel + std::size_t(k1 + s.start) * Bpp,
                    dst.alpha + k1 + s.start);
    // Between them both pixels exist; a transparent previous one counts as black, and its
    // alpha is 0 either way.
    const int end = k1 == len ? k1 : k1 + 1;
    const BYTE* a = src.alpha;
    if (end <= k0 + 1)
        return;
    const std::size_t count = std::size_t(end - k0 - 1);
    mix_with_previous(a + k0 + 1, 1, dst.alpha + k0 + 1 + s.start, count, s);
    mix_with_previous(src.pixel + std::size_t(k0 + 1) * Bpp, Bpp,
                      dst.pixel + std::size_t(k0 + 1 + s.start) * Bpp, count * Bpp, s);
    // Then the pixels after a transparent one again, mixed with black.
    const BYTE* last = a + end - 1;
    for (const BYTE* z = a + k0; (z = static_cast<const BYTE*>(std::memchr(z, 0, last - z)));
         ++z) {
        const int k = int(z - a) + 1;
        const BYTE* p = src.pixel + std::size_t(k) * Bpp;
        BYTE* o = dst.pixel + std::size_t(k + s.start) * Bpp;
        for (int i = 0; i < Bpp; ++i)
            o[i] = mix(s, p[i], 0);
    }
}

template <int Bpp>
void shear_columns_rows(const ShearPlane& src, const ShearPlane& dst,
                        const std::vector<ShearShift>& shifts, int begin, int end)
{
    const int len = src.height;
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(src.width) * Bpp;
    for (int t = begin; t < end; ++t) {
        BYTE* pixel = dst.pixel(0, t);
        BYTE* alpha = dst.alphaAt(0, t);
        for (int j = 0; j < src.width; ++j, pixel += Bpp, ++alpha) {
            const ShearShift& s = shifts[j];
            const int k = t - s.start;
            if (k < 0 || k > len || (k == len && !s.mixes))
                continue;
            const BYTE* p = src.pixels.get() + k * rowBytes + std::ptrdiff_t(j) * Bpp;
            const BYTE* pa = src.alpha.get() + std::ptrdiff_t(k) * src.width + j;
            if (!s.mixes) {
                std::memcpy(pixel, p, Bpp);
                *alpha = *pa;
            } else if (k > 0 && k < len) {
                const int keep = pa[-src.width] != 0 ? 0xFF : 0;
                for (int i = 0; i < Bpp; ++i)
                    pixel[i] = mix(s, p[i], p[i - rowBytes] & keep);
                *alpha = mix(s, *pa, pa[-src.width]);
            } else {
                const Line column{src.pixel(j, 0), src.alphaAt(j, 0), rowBytes, src.width, len};
                mix_at<Bpp>(column, k, s, pixel, alpha);
            }
        }
    }
}

template <class Body> void for_each_depth(int bpp, Body&& body)
{
    switch (bpp) {
    case 1:
        return body.template operator()<1>();
    case 2:
        return body.template operator()<2>();
    case 3:
        return body.template operator()<3>();
    default:
        return body.template operator()<4>();
    }
}

Line row_of(const ShearPlane& plane, int y)
{
    return {plane.pixel(0, y), plane.alphaAt(0, y), plane.bpp, 1, plane.width};
}

} // namespace

void ShearPlane::Release::operator()(BYTE* p) const
{
    ReleaseLarge(p);
}

bool ShearPlane::make(int w, int h, int bytes)
{
    width = w;
    height = h;
    bpp = bytes;
    const std::size_t count = std::size_t(w) * h;
    pixels.reset(static_cast<BYTE*>(AllocateLargeZeroed(count * bytes)));
    alpha.reset(static_cast<BYTE*>(AllocateLargeZeroed(count)));
    return pixels && alpha;
}

void ShearPlane::turn_half()
{
    const std::size_t count = std::size_t(width) * height;
    for (std::size_t i = 0, j = count ? count - 1 : 0; i < j; ++i, --j) {
        std::swap_ranges(pixels.get() + i * bpp, pixels.get() + (i + 1) * bpp,
                         pixels.get() + j * bpp);
        std::swap(alpha[i], alpha[j]);
    }
}

bool load_plane(const CDibImage& image, BYTE* bits, ShearPlane& plane)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const int bpp = std::max(1, image.GetBytesPerPixel());
    if (!plane.make(w, h, bpp))
        return false;
    ParallelFor(h, kLineGrain, [&](int begin, int end, int) {
        for (int y = begin; y < end; ++y) {
            if (image.GetBitCount() >= 8) {
                std::memcpy(plane.pixel(0, y), image.GetPixelPtr(0, y, bits), std::size_t(w) * bpp);
            } else {
                for (int x = 0; x < w; ++x) {
                    DWORD value = 0;
                    image.GetPixel(x, y, &value, bits);
                    *plane.pixel(x, y) = static_cast<BYTE>(value);
                }
            }
            if (image.HasAlpha())
                std::memcpy(plane.alphaAt(0, y), image.GetAlphaPtr(0, y), std::size_t(w));
            else
                std::memset(plane.alphaAt(0, y), 255, std::size_t(w));
        }
    });
    return true;
}

void shear_rows(const ShearPlane& src, const ShearPlane& dst, const std::vector<double>& offsets,
                bool smooth)
{
    for_each_depth(src.bpp, [&]<int Bpp>() {
        ParallelFor(src.height, kLineGrain, [&](int begin, int end, int) {
            for (int i = begin; i < end; ++i)
                shear_row<Bpp>(row_of(src, i), row_of(dst, i), offsets[i], smooth);
        });
    });
}

// Row by row of the target: a column at a time would stride through memory a row apart.
void shear_columns(const ShearPlane& src, const ShearPlane& dst,
                   const std::vector<double>& offsets, bool smooth)
{
    std::vector<ShearShift> shifts(src.width);
    for (int j = 0; j < src.width; ++j)
        shifts[j] = shear_shift(offsets[j], smooth);
    for_each_depth(src.bpp, [&]<int Bpp>() {
        ParallelFor(dst.height, kLineGrain, [&](int begin, int end, int) {
            shear_columns_rows<Bpp>(src, dst, shifts, begin, end);
        });
    });
}

// Depths of whole bytes take the rows directly; smaller ones go through a plane.
bool shear_rows_into_image(CDibImage& like, const ShearPlane& src, int width,
                           const std::vector<double>& offsets, bool smooth)
{
    CDibImage result;
    if (!create_image_like(like, result, width, src.height) || !result.CreateAlpha(0))
        return false;
    {
        DibBitsScope bits(result);
        if (!bits.get())
            return false;
        if (result.GetBitCount() >= 8) {
            for_each_depth(src.bpp, [&]<int Bpp>() {
                ParallelFor(src.height, kLineGrain, [&](int begin, int end, int) {
                    for (int i = begin; i < end; ++i) {
                        const Line row{result.GetPixelPtr(0, i, bits.get()),
                                       result.GetAlphaPlane() + std::size_t(i) * width, Bpp, 1,
                                       width};
                        shear_row<Bpp>(row_of(src, i), row, offsets[i], smooth);
                    }
                });
            });
        } else {
            ShearPlane plane;
            if (!plane.make(width, src.height, src.bpp))
                return false;
            shear_rows(src, plane, offsets, smooth);
            for (int y = 0; y < plane.height; ++y)
                for (int x = 0; x < plane.width; ++x)
                    result.SetPixel(x, y, *plane.pixel(x, y), bits.get());
            std::memcpy(result.GetAlphaPlane(), plane.alpha.get(), result.GetAlphaSize());
        }
    }
    like.TakeFrom(&result);
    return true;
}
