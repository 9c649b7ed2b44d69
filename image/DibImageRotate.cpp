// Flips, quarter turns and rotation by any angle of an image, each pixel moving with its
// alpha value.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image/DibImageCopy.h"
#include "image/dib_bits_scope.h"
#include "platform/large_blocks.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

RECT clip_to_image(const CDibImage& image, const RECT* rect)
{
    return rect ? IntersectRects(*rect, image.GetRect()) : image.GetRect();
}

// Exchanges two pixels of an image (and their alpha values).
void swap_pixels(CDibImage& image, BYTE* bits, int x1, int y1, int x2, int y2)
{
    if (image.GetBitCount() >= 8) {
        const int bpp = image.GetBytesPerPixel();
        BYTE* a = image.GetPixelPtr(x1, y1, bits);
        BYTE* b = image.GetPixelPtr(x2, y2, bits);
        std::swap_ranges(a, a + bpp, b);
    } else {
        DWORD a = 0, b = 0;
        image.GetPixel(x1, y1, &a, bits);
        image.GetPixel(x2, y2, &b, bits);
        image.SetPixel(x1, y1, b, bits);
        image.SetPixel(x2, y2, a, bits);
    }
    if (image.HasAlpha())
        std::swap(*image.GetAlphaPtr(x1, y1), *image.GetAlphaPtr(x2, y2));
}

enum class QuarterTurn { Clockwise, Half, CounterClockwise };

// Side of the square blocks a turn walks, so the rows it writes across stay in the cache.
constexpr int kTurnBlock = 64;

// A plane of pixels addressed from its top row: each further row is `step` bytes on (negative
// for the bottom-up rows of a DIB).
struct PlaneRows {
    BYTE* top;
    std::ptrdiff_t step;
    BYTE* row(int y) const { return top + step * y; }
};

// Where the turn puts source pixel (x, y) of a w x h plane.
inline void turned_position(QuarterTurn turn, int w, int h, int x, int y, int* tx, int* ty)
{
    switch (turn) {
    case QuarterTurn::Clockwise:
        *tx = h - 1 - y;
        *ty = x;
        break;
    case QuarterTurn::Half:
        *tx = w - 1 - x;
        *ty = h - 1 - y;
        break;
    default:
        *tx = y;
        *ty = w - 1 - x;
        break;
    }
}

// Moves every pixel of `Bpp` bytes to its turned place, block by block. Along a source row
// the destination moves by a fixed number of bytes, so the inner loop only adds.
template <int Bpp>
void turn_plane(const PlaneRows& src, const PlaneRows& dst, int w, int h, QuarterTurn turn)
{
    int tx0, ty0, tx1, ty1;
    turned_position(turn, w, h, 0, 0, &tx0, &ty0);
    turned_position(turn, w, h, 1, 0, &tx1, &ty1);
    const std::ptrdiff_t along = (tx1 - tx0) * Bpp + (ty1 - ty0) * dst.step;
    for (int by = 0; by < h; by += kTurnBlock) {
        const int yEnd = std::min(h, by + kTurnBlock);
        for (int bx = 0; bx < w; bx += kTurnBlock) {
            const int xEnd = std::min(w, bx + kTurnBlock);
            for (int y = by; y < yEnd; ++y) {
                int tx, ty;
                turned_position(turn, w, h, bx, y, &tx, &ty);
                const BYTE* from = src.row(y) + std::ptrdiff_t(bx) * Bpp;
                BYTE* to = dst.row(ty) + std::ptrdiff_t(tx) * Bpp;
                for (int x = bx; x < xEnd; ++x, from += Bpp, to += along)
                    std::memcpy(to, from, Bpp);
            }
        }
    }
}

void turn_plane(int bpp, const PlaneRows& src, const PlaneRows& dst, int w, int h,
                QuarterTurn turn)
{
    switch (bpp) {
    case 1:
        return turn_plane<1>(src, dst, w, h, turn);
    case 2:
        return turn_plane<2>(src, dst, w, h, turn);
    case 3:
        return turn_plane<3>(src, dst, w, h, turn);
    default:
        return turn_plane<4>(src, dst, w, h, turn);
    }
}

// The colour rows of a DIB from the top.
PlaneRows dib_rows(const CDibImage& image, BYTE* bits)
{
    return {image.GetPixelPtr(0, 0, bits), -std::ptrdiff_t(image.GetStride())};
}

PlaneRows alpha_rows(const CDibImage& image)
{
    return {image.GetAlphaPtr(0, 0), std::ptrdiff_t(image.GetWidth())};
}

// A half turn of a plane in place: rows y and h - 1 - y exchange, each read backwards.
template <int Bpp> void turn_half_in_place(const PlaneRows& rows, int w, int h)
{
    for (int y = 0; y < (h + 1) / 2; ++y) {
        BYTE* a = rows.row(y);
        BYTE* b = rows.row(h - 1 - y) + std::ptrdiff_t(w - 1) * Bpp;
        // The middle row of an odd height meets itself halfway along.
        const int count = a == rows.row(h - 1 - y) ? w / 2 : w;
        for (int x = 0; x < count; ++x, a += Bpp, b -= Bpp)
            std::swap_ranges(a, a + Bpp, b);
    }
}

void turn_half_in_place(int bpp, const PlaneRows& rows, int w, int h)
{
    switch (bpp) {
    case 1:
        return turn_half_in_place<1>(rows, w, h);
    case 2:
        return turn_half_in_place<2>(rows, w, h);
    case 3:
        return turn_half_in_place<3>(rows, w, h);
    default:
        return turn_half_in_place<4>(rows, w, h);
    }
}

// Turns the image into a new one of its own depth and colours, then takes over its pixels;
// a half turn of whole-byte pixels needs no new image.
BOOL turn_quarter(CDibImage& image, QuarterTurn turn)
{
    if (!image.GetHandle())
        return FALSE;
    if (turn == QuarterTurn::Half && image.GetBitCount() >= 8) {
        DibBitsScope bits(image);
        if (!bits.get())
            return FALSE;
        turn_half_in_place(image.GetBytesPerPixel(), dib_rows(image, bits.get()), image.GetWidth(),
                           image.GetHeight());
        if (image.HasAlpha())
            turn_half_in_place(1, alpha_rows(image), image.GetWidth(), image.GetHeight());
        return TRUE;
    }
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool half = turn == QuarterTurn::Half;
    const int newW = half ? w : h, newH = half ? h : w;
    CDibImage turned;
    if (!create_image_like(image, turned, newW, newH))
        return FALSE;
    if (image.HasAlpha() && !turned.CreateAlpha(0))
        return FALSE;
    {
        DibBitsScope srcBits(image);
        DibBitsScope dstBits(turned);
        if (!srcBits.get() || !dstBits.get())
            return FALSE;
        if (image.GetBitCount() >= 8) {
            turn_plane(image.GetBytesPerPixel(), dib_rows(image, srcBits.get()),
                       dib_rows(turned, dstBits.get()), w, h, turn);
        } else {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int tx, ty;
                    turned_position(turn, w, h, x, y, &tx, &ty);
                    DWORD value = 0;
                    image.GetPixel(x, y, &value, srcBits.get());
                    turned.SetPixel(tx, ty, value, dstBits.get());
                }
        }
        if (image.HasAlpha())
            turn_plane(1, alpha_rows(image), alpha_rows(turned), w, h, turn);
    }
    image.TakeFrom(&turned);
    return TRUE;
}

// A top-down working copy for the shears: one value per pixel of `bpp` bytes and an alpha
// plane; black and transparent when made.
struct ShearPlane {
    int width = 0;
    int height = 0;
    int bpp = 0;
    // Zeroed by calloc, which leaves fresh pages to the system's zero pages until written.
    struct Free {
        void operator()(BYTE* p) const { std::free(p); }
    };
    std::unique_ptr<BYTE[], Free> pixels;
    std::unique_ptr<BYTE[], Free> alpha;

    bool make(int w, int h, int bytes)
    {
        width = w;
        height = h;
        bpp = bytes;
        const std::size_t count = std::size_t(w) * h;
        pixels.reset(static_cast<BYTE*>(AllocateLargeZeroed(count * bytes)));
        alpha.reset(static_cast<BYTE*>(AllocateLargeZeroed(count)));
        return pixels && alpha;
    }
    BYTE* pixel(int x, int y) const { return pixels.get() + (std::size_t(y) * width + x) * bpp; }
    // Turns the plane by 180 degrees: the pixel order reversed.
    void turn_half()
    {
        const std::size_t count = std::size_t(width) * height;
        for (std::size_t i = 0, j = count ? count - 1 : 0; i < j; ++i, --j) {
            std::swap_ranges(pixels.get() + i * bpp, pixels.get() + (i + 1) * bpp,
                             pixels.get() + j * bpp);
            std::swap(alpha[i], alpha[j]);
        }
    }
    BYTE* alphaAt(int x, int y) const { return alpha.get() + std::size_t(y) * width + x; }
};

// One line of pixels (a row or a column) of a shear plane: its start and steps.
struct Line {
    BYTE* pixel;
    BYTE* alpha;
    std::ptrdiff_t pixelStep;
    std::ptrdiff_t alphaStep;
    int length;
};

Line row_of(const ShearPlane& plane, int y)
{
    return {plane.pixel(0, y), plane.alphaAt(0, y), plane.bpp, 1, plane.width};
}

Line column_of(const ShearPlane& plane, int x)
{
    return {plane.pixel(x, 0), plane.alphaAt(x, 0), std::ptrdiff_t(plane.width) * plane.bpp,
            plane.width, plane.height};
}

// Target pixel of source position k (0 .. length) in a smooth shear: pixel k mixed with
// pixel k - 1 by the fraction f; a missing or transparent neighbour counts as black.
void mix_into(const Line& src, int k, double f, BYTE* pixel, BYTE* alpha, int bpp)
{
    const bool own = k < src.length;
    const bool previous = k > 0 && src.alpha[(k - 1) * src.alphaStep] != 0;
    const BYTE* p = own ? src.pixel + k * src.pixelStep : nullptr;
    const BYTE* q = previous ? src.pixel + (k - 1) * src.pixelStep : nullptr;
    auto mix = [&](int a, int b) {
        const double v = a * (1 - f) + b * f + 0.5;
        return static_cast<BYTE>(std::min(v, 255.0));
    };
    for (int i = 0; i < bpp; ++i)
        pixel[i] = mix(p ? p[i] : 0, q ? q[i] : 0);
    *alpha = mix(own ? src.alpha[k * src.alphaStep] : 0,
                 previous ? src.alpha[(k - 1) * src.alphaStep] : 0);
}

// Where a shear by `offset` puts a line: target = start + source position, and the fraction
// mixed in (mixes is false for a plain copy).
struct ShearShift {
    int start = 0;
    double f = 0;
    bool mixes = false;
};

ShearShift shear_shift(double offset, bool smooth)
{
    ShearShift shift{static_cast<int>(offset), 0, false};
    shift.f = offset - shift.start;
    shift.mixes = smooth && shift.f != 0;
    if (shift.mixes && shift.f < 0) {
        shift.start -= 1;
        shift.f += 1;
    }
    return shift;
}

// Writes target position t of a line shifted by `shift` from `src`, when a source pixel
// lands there.
inline void shear_into(const Line& src, const ShearShift& shift, int t, BYTE* pixel, BYTE* alpha,
                       int bpp)
{
    const int k = t - shift.start;
    if (!shift.mixes) {
        if (k < 0 || k >= src.length)
            return;
        std::memcpy(pixel, src.pixel + k * src.pixelStep, bpp);
        *alpha = src.alpha[k * src.alphaStep];
    } else if (k >= 0 && k <= src.length) {
        mix_into(src, k, shift.f, pixel, alpha, bpp);
    }
}

// Copies `src` into `dst` moved by `offset`: from its integer part (truncated towards zero);
// with `smooth` the fraction mixes each pixel with the one before it (a transparent one is not
// mixed in), the ends fading against black.
void shear_line(const Line& src, const Line& dst, double offset, bool smooth, int bpp)
{
    const ShearShift shift = shear_shift(offset, smooth);
    for (int t = 0; t < dst.length; ++t)
        shear_into(src, shift, t, dst.pixel + t * dst.pixelStep, dst.alpha + t * dst.alphaStep,
                   bpp);
}

// shear_line down every column of `src` into `dst`, column j by offsetOf(j), but row by row:
// a column at a time would stride through memory a row apart.
template <class OffsetOf>
void shear_columns(const ShearPlane& src, const ShearPlane& dst, OffsetOf offsetOf, bool smooth)
{
    std::vector<ShearShift> shifts(src.width);
    std::vector<Line> columns(src.width);
    for (int j = 0; j < src.width; ++j) {
        shifts[j] = shear_shift(offsetOf(j), smooth);
        columns[j] = column_of(src, j);
    }
    for (int t = 0; t < dst.height; ++t) {
        BYTE* pixel = dst.pixel(0, t);
        BYTE* alpha = dst.alphaAt(0, t);
        for (int j = 0; j < src.width; ++j, pixel += dst.bpp, ++alpha)
            shear_into(columns[j], shifts[j], t, pixel, alpha, dst.bpp);
    }
}

bool load_plane(const CDibImage& image, BYTE* bits, ShearPlane& plane)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const int bpp = std::max(1, image.GetBytesPerPixel());
    if (!plane.make(w, h, bpp))
        return false;
    for (int y = 0; y < h; ++y) {
        if (image.GetBitCount() >= 8) {
            std::memcpy(plane.pixel(0, y), image.GetPixelPtr(0, y, bits), std::size_t(w) * bpp);
        } else {
            for (int x = 0; x < w; ++x) {
                DWORD value = 0;
                image.GetPixel(x, y, &value, bits);
                *plane.pixel(x, y) = static_cast<BYTE>(value);
            }
        }
        for (int x = 0; x < w; ++x)
            *plane.alphaAt(x, y) = image.GetAlpha(x, y);
    }
    return true;
}

// The last shear, row i of `src` moved by offsetOf(i), into a new image like `like` of
// `width` columns whose pixels `like` then takes. Depths of whole bytes take the rows
// directly; smaller ones go through a plane.
template <class OffsetOf>
bool shear_rows_into_image(CDibImage& like, const ShearPlane& src, int width, OffsetOf offsetOf,
                           bool smooth)
{
    CDibImage result;
    if (!create_image_like(like, result, width, src.height) || !result.CreateAlpha(0))
        return false;
    {
        DibBitsScope bits(result);
        if (!bits.get())
            return false;
        if (result.GetBitCount() >= 8) {
            for (int i = 0; i < src.height; ++i) {
                const Line row{result.GetPixelPtr(0, i, bits.get()),
                               result.GetAlphaPlane() + std::size_t(i) * width, src.bpp, 1, width};
                shear_line(row_of(src, i), row, offsetOf(i), smooth, src.bpp);
            }
        } else {
            ShearPlane plane;
            if (!plane.make(width, src.height, src.bpp))
                return false;
            for (int i = 0; i < src.height; ++i)
                shear_line(row_of(src, i), row_of(plane, i), offsetOf(i), smooth, src.bpp);
            for (int y = 0; y < plane.height; ++y)
                for (int x = 0; x < plane.width; ++x)
                    result.SetPixel(x, y, *plane.pixel(x, y), bits.get());
            std::memcpy(result.GetAlphaPlane(), plane.alpha.get(), result.GetAlphaSize());
        }
    }
    like.TakeFrom(&result);
    return true;
}

} // namespace

BOOL CDibImage::FlipVertical(const RECT* rect)
{
    const RECT r = clip_to_image(*this, rect);
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    const int height = RectHeight(r);
    for (int k = 0; k < height / 2; ++k)
        for (int x = r.left; x < r.right; ++x)
            swap_pixels(*this, bits.get(), x, r.top + k, x, r.bottom - 1 - k);
    return TRUE;
}

BOOL CDibImage::FlipHorizontal(const RECT* rect)
{
    const RECT r = clip_to_image(*this, rect);
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    const int width = RectWidth(r);
    for (int y = r.top; y < r.bottom; ++y)
        for (int k = 0; k < width / 2; ++k)
            swap_pixels(*this, bits.get(), r.left + k, y, r.right - 1 - k, y);
    return TRUE;
}

BOOL CDibImage::Rotate90()
{
    return turn_quarter(*this, QuarterTurn::Clockwise);
}

BOOL CDibImage::Rotate270()
{
    return turn_quarter(*this, QuarterTurn::CounterClockwise);
}

BOOL CDibImage::Rotate180()
{
    return turn_quarter(*this, QuarterTurn::Half);
}

BOOL CDibImage::RotateByAngle(double angle, BOOL smooth)
{
    if (!m_hDIB || !std::isfinite(angle))
        return FALSE;
    // The shears need |angle| <= 90 degrees (tan(angle / 2) grows without bound towards a
    // half turn): larger angles start with a half turn.
    angle = std::remainder(angle, 2 * M_PI);
    const bool halfTurn = std::fabs(angle) > M_PI / 2;
    if (halfTurn)
        angle -= std::copysign(M_PI, angle);
    const double theta = -angle;
    const double t = std::tan(theta / 2), s = std::sin(theta), c = std::cos(theta);
    const int w = m_nWidth, h = m_nHeight;
    const int w1 = static_cast<int>(std::fabs(t) * h + w + 1);
    const int h2 = static_cast<int>(std::fabs(c) * h + std::fabs(s) * w + 1);
    const int w3 = static_cast<int>(std::fabs(c) * w + std::fabs(s) * h + 1);
    const double a = -(h - 1) * t;
    const double b = (w - 1) * s;
    const bool negative = theta < 0;
    // Mixing neighbours is meaningful for colours only, not for palette indices.
    const bool mix = smooth && Is24Bit();

    ShearPlane source, first, second;
    bool ok;
    {
        DibBitsScope bits(*this);
        ok = bits.get() && load_plane(*this, bits.get(), source);
    }
    if (ok && halfTurn)
        source.turn_half();
    const int bpp = source.bpp;
    ok = ok && first.make(w1, h, bpp) && second.make(w1, h2, bpp);
    if (!ok) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return FALSE;
    }
    for (int i = 0; i < h; ++i)
        shear_line(row_of(source, i), row_of(first, i), negative ? i * t - (h - 1) * t : i * t, mix,
                   bpp);
    source = ShearPlane{};
    shear_columns(
        first, second, [&](int j) { return negative ? -s * (j - a) : b - j * s; }, mix);
    first = ShearPlane{};
    // For a clockwise turn the last shear starts each row at t x i + (h - 1)(t - s), which
    // puts the picture's left corner at column 0; t x (i - h2) - b x t would push the picture
    // up to two columns past the right edge and lose them.
    const auto lastOffset = [&](int i) {
        return negative ? t * i + (h - 1) * (t - s) : (i - b) * t;
    };
    if (!shear_rows_into_image(*this, second, w3, lastOffset, mix)) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return FALSE;
    }
    return TRUE;
}
