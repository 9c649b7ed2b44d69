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
#include "image/dib_quarter_turn.h"
#include "image/dib_shear.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

RECT clip_to_image(const CDibImage& image, const RECT* rect)
{
    return rect ? IntersectRects(*rect, image.GetRect()) : image.GetRect();
}

// Exchanges two pixels of an image of fewer than 8 bits (and their alpha values).
void swap_pixels(CDibImage& image, BYTE* bits, int x1, int y1, int x2, int y2)
{
    DWORD a = 0, b = 0;
    image.GetPixel(x1, y1, &a, bits);
    image.GetPixel(x2, y2, &b, bits);
    image.SetPixel(x1, y1, b, bits);
    image.SetPixel(x2, y2, a, bits);
    if (image.HasAlpha())
        std::swap(*image.GetAlphaPtr(x1, y1), *image.GetAlphaPtr(x2, y2));
}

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

// The colour rows of a DIB from the top.
PlaneRows dib_rows(const CDibImage& image, BYTE* bits)
{
    return {image.GetPixelPtr(0, 0, bits), -std::ptrdiff_t(image.GetStride())};
}

PlaneRows alpha_rows(const CDibImage& image)
{
    return {image.GetAlphaPtr(0, 0), std::ptrdiff_t(image.GetWidth())};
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
    // Whole-byte pixels are all written by the turn.
    const bool wholeBytes = image.GetBitCount() >= 8;
    if (!create_image_like(image, turned, newW, newH,
                           wholeBytes ? CDibImage::NewPixels::Unset : CDibImage::NewPixels::Zeroed))
        return FALSE;
    if (image.HasAlpha() && !turned.CreateAlphaUnset())
        return FALSE;
    {
        DibBitsScope srcBits(image);
        DibBitsScope dstBits(turned);
        if (!srcBits.get() || !dstBits.get())
            return FALSE;
        if (wholeBytes) {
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

} // namespace

BOOL CDibImage::FlipVertical(const RECT* rect)
{
    const RECT r = clip_to_image(*this, rect);
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    const int width = RectWidth(r), height = RectHeight(r);
    if (GetBitCount() >= 8) {
        const std::size_t bytes = std::size_t(width) * GetBytesPerPixel();
        for (int k = 0; width > 0 && k < height / 2; ++k) {
            BYTE* a = GetPixelPtr(r.left, r.top + k, bits.get());
            std::swap_ranges(a, a + bytes, GetPixelPtr(r.left, r.bottom - 1 - k, bits.get()));
            if (HasAlpha()) {
                BYTE* alpha = GetAlphaPtr(r.left, r.top + k);
                std::swap_ranges(alpha, alpha + width, GetAlphaPtr(r.left, r.bottom - 1 - k));
            }
        }
        return TRUE;
    }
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
    const int width = RectWidth(r), height = RectHeight(r);
    if (GetBitCount() >= 8) {
        if (width > 0 && height > 0) {
            mirror_plane_in_place(
                GetBytesPerPixel(),
                {GetPixelPtr(r.left, r.top, bits.get()), -std::ptrdiff_t(m_nStride)}, width,
                height);
            if (HasAlpha())
                mirror_plane_in_place(1, {GetAlphaPtr(r.left, r.top), m_nWidth}, width, height);
        }
        return TRUE;
    }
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
    ShearOffsets offsets;
    offsets.width1 = static_cast<int>(std::fabs(t) * h + w + 1);
    offsets.height2 = static_cast<int>(std::fabs(c) * h + std::fabs(s) * w + 1);
    offsets.width3 = static_cast<int>(std::fabs(c) * w + std::fabs(s) * h + 1);
    const double a = -(h - 1) * t;
    const double b = (w - 1) * s;
    const bool negative = theta < 0;
    offsets.rows.resize(h);
    for (int i = 0; i < h; ++i)
        offsets.rows[i] = negative ? i * t - (h - 1) * t : i * t;
    offsets.columns.resize(offsets.width1);
    for (int j = 0; j < offsets.width1; ++j)
        offsets.columns[j] = negative ? -s * (j - a) : b - j * s;
    // For a clockwise turn the last shear starts each row at t x i + (h - 1)(t - s), which
    // puts the picture's left corner at column 0; t x (i - h2) - b x t would push the picture
    // up to two columns past the right edge and lose them.
    offsets.lastRows.resize(offsets.height2);
    for (int i = 0; i < offsets.height2; ++i)
        offsets.lastRows[i] = negative ? t * i + (h - 1) * (t - s) : (i - b) * t;
    if (!shear_three_times(*this, offsets, halfTurn, smooth)) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return FALSE;
    }
    return TRUE;
}
