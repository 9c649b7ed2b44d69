// Point operations: each output pixel depends only on the same input pixel.

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "image/DibImage.h"
#include "image/ops/grey_planes.h"
#include "image/ops/grey_rows.h"
#include "image/ops/op_frame.h"
#include "pixel/color.h"
#include "platform/vector_clones.h"

BOOL CDibImage::Desaturate(CProgressCtrl* progress)
{
    const int channels = op_channels(*this);
    if (channels == 0)
        return FALSE;
    // An 8-bit image already holds grey levels; it only reports its rows.
    const int width = channels == 3 ? m_nWidth : 0;
    // With a width of 0 the pixel loop below does nothing, so an 8-bit image keeps its bytes while
    // progress still runs.
    return for_each_row(*this, progress, [&](BYTE* row, int) {
        // Truncated on purpose: (1, 1, 1) becomes 0, as users of Black and White expect.
        for (BYTE* p = row; p < row + 3 * width; p += 3)
            p[0] = p[1] = p[2] = desaturated_grey(p[2], p[1], p[0]);
    });
}

CDibImage* CDibImage::CreateGrayCopy(CProgressCtrl* progress) const
{
    const int channels = op_channels(*this);
    if (channels == 0)
        return nullptr;
    auto grey = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!grey || !grey->CreateGrayDIB(m_nWidth, m_nHeight))
        return nullptr;
    LockedBits src(*this);
    LockedBits dst(*grey);
    if (!src || !dst)
        return nullptr;
    RowProgress rows(progress, m_nHeight);
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* s = src.Row(y);
        BYTE* d = dst.Row(y);
        // An 8-bit source is copied byte for byte: its index is taken as the grey level.
        if (channels == 1) {
            std::copy(s, s + m_nWidth, d);
        } else {
            weighted_grey_row(s, d, m_nWidth);
        }
        rows.RowsDone(y + 1);
    }
    // Ownership passes to the caller. The locks are released after this expression, which works
    // because release() gives up the pointer without destroying the image.
    return grey.release();
}

namespace {

// 255 - v for every byte: every bit flipped, whole vectors at a time.
VELMORA_VECTOR_CLONES void flip_bits(BYTE* bytes, int count)
{
    // The byte is widened to int before the flip, and the cast keeps the low eight bits: 10
    // becomes -11 and is stored as 245.
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(~bytes[i]);
}

} // namespace

BOOL CDibImage::Invert(CProgressCtrl* progress, BOOL greyOnly)
{
    const int channels = op_channels(*this);
    if (channels == 0)
        return FALSE;
    // A single byte per pixel has no colour to spare, so 8-bit images are flipped whole even with
    // `greyOnly`.
    if (!greyOnly || channels == 1) {
        const int rowBytes = m_nWidth * channels;
        return for_each_row(*this, progress, [&](BYTE* row, int) { flip_bits(row, rowBytes); });
    }
    return for_each_row(*this, progress, [&](BYTE* row, int) {
        for (BYTE* p = row; p < row + 3 * m_nWidth; p += 3) {
            if (p[0] == p[1] && p[1] == p[2])
                p[0] = p[1] = p[2] = static_cast<BYTE>(255 - p[0]);
        }
    });
}

BOOL CDibImage::Solarize(double percent, CProgressCtrl* progress)
{
    if (op_channels(*this) == 0 || std::isnan(percent))
        return FALSE;
    // Limited before the conversion so that any percent gives a defined threshold.
    const int threshold = static_cast<int>(std::clamp(percent * 256 / 100, -1.0, 255.0));
    // At 50 percent the threshold is 128: level 128 stays and 129 becomes 126. At 100 percent the
    // threshold is 255 and nothing changes; the lower limit of -1 inverts every level, 0 included.
    ByteMap map;
    for (int v = 0; v < 256; ++v)
        map[v] = static_cast<BYTE>(v > threshold ? 255 - v : v);
    return map_every_byte(*this, map, progress);
}

namespace {

// One pass of the bevel: `count` pixels from `x` on, each channel blended toward `target`
// with weight `keep` / 255 for the pixel's own value. The pass never leaves its row.
struct BevelPass {
    // The two weights must add up to 255; that keeps the blend within a byte.
    int keep;
    int toward;
};
// A smaller weight means a stronger effect. Toward 255, a level of 100 becomes 139 with the edge
// weight and 172 with the face weight.
constexpr int kEdgeKeep = 190;
constexpr int kFaceKeep = 135;

// Returns the column where the next pass starts, so passes can be chained along a row. A negative
// `count` is taken as 0 and the end is cut at `width`; BevelFrame relies on both when its corner
// arithmetic leaves the row. `x` itself must not be negative.
int bevel_pass(BYTE* row, int width, int channels, int x, int count, BevelPass blend, BYTE target)
{
    const int end = std::min(width, x + std::max(count, 0));
    for (BYTE* p = row + x * channels; p < row + end * channels; ++p)
        *p = static_cast<BYTE>((blend.keep * *p + blend.toward * target) / 255);
    return std::max(x, end);
}

} // namespace

BOOL CDibImage::BevelFrame(int bevelWidth, int bevelHeight, BOOL raised, CProgressCtrl* progress)
{
    const int channels = op_channels(*this);
    // Negative sizes would address rows outside the image.
    if (channels == 0 || bevelWidth < 0 || bevelHeight < 0 || bevelWidth >= m_nWidth / 2.0 ||
        bevelHeight >= m_nHeight / 2.0)
        return FALSE;
    const BYTE light = raised ? 255 : 0;
    const BYTE dark = raised ? 0 : 255;
    const BevelPass edge{kEdgeKeep, 255 - kEdgeKeep};
    const BevelPass face{kFaceKeep, 255 - kFaceKeep};
    const int width = m_nWidth;
    const int a = bevelWidth;
    const int b = bevelHeight;
    return for_each_row(*this, progress, [&](BYTE* row, int y) {
        int x = 0;
        // The side strips grow by one pixel per row, which gives slanted corners. Row 3 of a 20
        // pixel wide image gets 3 light edge pixels, 14 light face pixels and 3 dark edge pixels.
        if (y < b) {
            const int i = y;
            x = bevel_pass(row, width, channels, x, i, edge, light);
            x = bevel_pass(row, width, channels, x, width - 2 * i, face, light);
            bevel_pass(row, width, channels, x, i, edge, dark);
        } else if (y < m_nHeight - b) {
            bevel_pass(row, width, channels, 0, a, edge, light);
            bevel_pass(row, width, channels, width - a, a, edge, dark);
        } else {
            // The corners shrink again toward the bottom. With a = b = 5 and height 20, row 15 has
            // a corner of 5 and row 19 one of 1. If b is larger than a, the value reaches 0 or
            // below, and the face pass then covers the whole row.
            const int corner = a - (y - (m_nHeight - b));
            x = bevel_pass(row, width, channels, x, corner, edge, light);
            x = bevel_pass(row, width, channels, x, width - 2 * corner, face, dark);
            bevel_pass(row, width, channels, x, corner, edge, dark);
        }
    });
}

BOOL CDibImage::ThresholdLuminance(double threshold, CProgressCtrl* progress)
{
    if (op_channels(*this) != 3)
        return FALSE;
    return for_each_row(*this, progress, [&](BYTE* row, int) {
        for (BYTE* p = row; p < row + 3 * m_nWidth; p += 3) {
            // The luminance is compared unrounded and equality counts as white. A threshold that
            // is not a number makes every comparison false, so the image turns black.
            const BYTE level = luminance_weighted(p[2], p[1], p[0]) >= threshold ? 255 : 0;
            p[0] = p[1] = p[2] = level;
        }
    });
}

namespace {

ColorHSLA hsl_of(BYTE r, BYTE g, BYTE b)
{
    ColorRGBA rgb{r / 255.0, g / 255.0, b / 255.0, 1.0};
    ColorHSLA hsl{};
    color_rgb_to_hsl(&rgb, &hsl);
    return hsl;
}

// Hue distance round the colour circle; a grey (hue -1) is near only another grey.
double hue_distance(double a, double b)
{
    // Two hues on the circle are at most 0.5 apart, so the 1.0 between a grey and a colour fails
    // every hue tolerance below 1.
    if (a < 0 || b < 0)
        return a < 0 && b < 0 ? 0.0 : 1.0;
    // Takes the shorter way round: hues 0.95 and 0.05 differ by 0.9 directly but only by 0.1
    // across the end of the circle.
    const double d = std::fabs(a - b);
    return std::min(d, 1.0 - d);
}

} // namespace

BOOL CDibImage::DesaturateOutsideColorRange(CProgressCtrl* progress, COLORREF reference,
                                            double lightnessTolerance, double saturationTolerance,
                                            double hueTolerance)
{
    if (op_channels(*this) != 3)
        return FALSE;
    // Converted once, with the same function as the pixels, so that both sides of the comparison
    // are on the same scale.
    const ColorHSLA ref = hsl_of(GetRValue(reference), GetGValue(reference), GetBValue(reference));
    return for_each_row(*this, progress, [&](BYTE* row, int) {
        for (BYTE* p = row; p < row + 3 * m_nWidth; p += 3) {
            const ColorHSLA hsl = hsl_of(p[2], p[1], p[0]);
            // A pixel keeps its colour only if all three differences are within tolerance, limits
            // included. A negative tolerance therefore turns the whole image grey.
            if (std::fabs(hsl.l - ref.l) <= lightnessTolerance &&
                std::fabs(hsl.s - ref.s) <= saturationTolerance &&
                hue_distance(hsl.h, ref.h) <= hueTolerance)
                continue;
            // Truncated, not rounded: R 100, G 50, B 20 weighs 61.7 and becomes 61.
            const int grey = std::min(255, static_cast<int>(grey_weighted(p[2], p[1], p[0])));
            p[0] = p[1] = p[2] = static_cast<BYTE>(grey);
        }
    });
}
