// Operations that read a second image pixel by pixel: the divide and linear composites, the
// green-channel copy and the displacement map. The spherize and glass effects chain them.
//
// A composite pixel carries its opacity (255 - alpha; 0 without an alpha plane), and the
// blend functions take each colour premultiplied by the pixel's coverage (1 - opacity / 255).

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "image/ops/op_frame.h"
#include "image/pixel_colors.h"

namespace {

constexpr unsigned kChannelCombine = 0x100;

// Coverage of a pixel whose alpha byte is at `alpha` (null without a plane).
double coverage(const BYTE* alpha)
{
    return alpha ? *alpha / 255.0 : 1.0;
}

double safe_reciprocal(double g)
{
    return std::fabs(g) < 1e-6 ? std::copysign(1e6, g) : 1 / g;
}

// The source (Sca, Sa) divided into the destination (Dca, Da).
struct Divide {
    double operator()(double dca, double da, double sca, double sa) const
    {
        if (std::fabs(sca) < 1e-6 && std::fabs(dca) < 1e-6)
            return sca * (1 - da) + dca * (1 - sa);
        if (std::fabs(dca) < 1e-6)
            return sa * da + sca * (1 - da) + dca * (1 - sa);
        return sca * da * da / dca + sca * (1 - da) + dca * (1 - sa);
    }
};

// This image (Tca, Ta) as the first operand, the other (Oca, Oa) as the second.
struct Linear {
    const double* k;
    double operator()(double tca, double ta, double oca, double oa) const
    {
        return k[0] * tca * oca + k[1] * tca * oa + k[2] * oca * ta + k[3] * ta * oa +
               tca * (1 - oa) + oca * (1 - ta);
    }
};

// Both images have the same depth and the other one is at least as large.
bool pairs_with(const CDibImage& image, const CDibImage* other)
{
    return other && other->GetBitCount() == image.GetBitCount() &&
           other->GetWidth() >= image.GetWidth() && other->GetHeight() >= image.GetHeight();
}

// Blends every pixel of `other` into `image` with blend(this value, this coverage, other
// value, other coverage), each value a unit value.
template <class Blend>
BOOL composite_rows(CDibImage& image, CDibImage& other, unsigned channels, Blend blend)
{
    const int bytes = op_channels(image);
    if (bytes == 0 || !pairs_with(image, &other))
        return FALSE;
    LockedBits otherBits(other);
    if (!otherBits)
        return FALSE;
    const int width = image.GetWidth();
    const bool combine = channels & kChannelCombine;
    const bool selected[3] = {(channels & (kChannelBlue | kChannelGrey)) != 0,
                              (channels & kChannelGreen) != 0, (channels & kChannelRed) != 0};
    const bool alphaSelected = channels & kChannelAlpha;
    // Grey, palette and opaque colour pixels: each result byte depends on the two bytes alone,
    // so the blend is worked out once for every pair.
    if (bytes == 1 || (!combine && !image.HasAlpha() && !other.HasAlpha())) {
        std::vector<BYTE> table(256 * 256);
        for (int t = 0; t < 256; ++t)
            for (int o = 0; o < 256; ++o)
                table[t * 256 + o] = clamp_to_byte(float(255 * blend(t / 255.0, 1, o / 255.0, 1)));
        // Grey and palette images blend their one byte as opaque values.
        if (bytes == 1)
            return for_each_row(image, nullptr, [&](BYTE* row, int y) {
                const BYTE* o = otherBits.Row(y);
                for (int x = 0; x < width; ++x)
                    row[x] = table[row[x] * 256 + o[x]];
            });
        return for_each_row(image, nullptr, [&](BYTE* row, int y) {
            const BYTE* o = otherBits.Row(y);
            for (int x = 0; x < width; ++x, row += 3, o += 3)
                for (int c = 0; c < 3; ++c)
                    row[c] = selected[c] ? table[row[c] * 256 + o[c]] : 0;
        });
    }
    return for_each_row(image, nullptr, [&](BYTE* row, int y) {
        const BYTE* o = otherBits.Row(y);
        BYTE* alpha = image.GetAlphaPtr(0, y);
        const BYTE* otherAlpha = other.GetAlphaPtr(0, y);
        for (int x = 0; x < width; ++x, row += 3, o += 3) {
            const double ta = coverage(alpha ? alpha + x : nullptr);
            const double oa = coverage(otherAlpha ? otherAlpha + x : nullptr);
            // Channels left unselected come out 0 (and alpha opaque), as the result pixel
            // starts zeroed.
            double colour[3] = {};
            double opacity = 0;
            if (combine) {
                const double g = std::clamp(ta + oa - ta * oa, 0.0, 1.0);
                opacity = 255 * (1 - g);
                const double f = 255 / (std::fabs(g) < 1e-6 ? 1e-6 : g);
                for (int c = 0; c < 3; ++c)
                    colour[c] = f * blend(row[c] / 255.0 * ta, ta, o[c] / 255.0 * oa, oa);
            } else {
                if (alphaSelected)
                    opacity = 255 * (1 - blend(ta, 1, oa, 1));
                for (int c = 0; c < 3; ++c)
                    if (selected[c])
                        colour[c] = 255 * blend(row[c] / 255.0, 1, o[c] / 255.0, 1);
            }
            for (int c = 0; c < 3; ++c)
                row[c] = clamp_to_byte(float(colour[c]));
            if (alpha)
                alpha[x] = clamp_to_byte(float(255 - opacity));
        }
    });
}

// A sample's cell column or row; far outside (and NaN) as -2, whose cell is all fill.
int cell_index(double v, int size)
{
    return v >= -2 && v <= size ? int(v) : -2;
}

// A composite pixel: colours and coverage, read from the image or the fill outside it.
struct SamplePixel {
    double colour[3];
    double opacity;
};

} // namespace

BOOL CDibImage::CompositeDivide(CDibImage* source, unsigned channels)
{
    if (!source)
        return FALSE;
    const Divide divide;
    return composite_rows(
        *this, *source, channels,
        [&](double dca, double da, double sca, double sa) { return divide(dca, da, sca, sa); });
}

BOOL CDibImage::CompositeLinear(CDibImage* other, unsigned channels, const double k[4])
{
    if (!other || !k)
        return FALSE;
    return composite_rows(*this, *other, channels, Linear{k});
}

BOOL CDibImage::CopyGreenFrom(CDibImage* source)
{
    if (op_channels(*this) != 3 || !pairs_with(*this, source))
        return FALSE;
    LockedBits sourceBits(*source);
    if (!sourceBits)
        return FALSE;
    const int width = m_nWidth;
    return for_each_row(*this, nullptr, [&](BYTE* row, int y) {
        const BYTE* s = sourceBits.Row(y);
        for (int x = 0; x < width; ++x)
            row[3 * x + 1] = s[3 * x + 1];
    });
}

CDibImage* CDibImage::Displace(CImageDoc*, CProgressCtrl*, CDibImage* map, double xScale,
                               double yScale, double xOffset, double yOffset, BOOL relative)
{
    if (op_channels(*this) != 3 || !pairs_with(*this, map))
        return nullptr;
    auto result = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage(*this));
    if (!result || !result->GetHandle())
        return nullptr;
    LockedBits bits(*this);
    LockedBits mapBits(*map);
    LockedBits resultBits(*result);
    if (!bits || !mapBits || !resultBits)
        return nullptr;

    const float cx = relative ? float(xOffset) : float(xOffset + (map->GetWidth() - 1) / 2.0);
    const float cy = relative ? float(yOffset) : float(yOffset + (map->GetHeight() - 1) / 2.0);
    BYTE fill[3];
    GetBackgroundPixel(this, fill);
    const bool hasAlpha = HasAlpha();

    // Outside the image: the background colour, fully covering.
    auto pixel_at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
            return SamplePixel{{double(fill[0]), double(fill[1]), double(fill[2])}, 0};
        const BYTE* s = bits.Row(y) + 3 * x;
        const double opacity = hasAlpha ? 255.0 - *GetAlphaPtr(x, y) : 0.0;
        return SamplePixel{{double(s[0]), double(s[1]), double(s[2])}, opacity};
    };

    for (int i = 0; i < map->GetHeight() && i < result->GetHeight(); ++i) {
        if (yOffset + i < 0 || yOffset + i >= m_nHeight)
            continue;
        const BYTE* m = mapBits.Row(i);
        const BYTE* mapAlpha = map->GetAlphaPtr(0, i);
        BYTE* out = resultBits.Row(i);
        BYTE* outAlpha = result->GetAlphaPtr(0, i);
        for (int j = 0; j < map->GetWidth(); ++j, m += 3) {
            if (xOffset + j < 0 || xOffset + j >= m_nWidth)
                continue;
            const double sx = (m[2] - 128) * xScale / 128 + cx + (relative ? j : 0);
            const double sy = (m[1] - 128) * yScale / 128 + cy + (relative ? i : 0);
            const double x0 = std::floor(sx);
            const double y0 = std::floor(sy);
            const double fx = sx - x0;
            const double fy = sy - y0;
            const int ix = cell_index(x0, m_nWidth);
            const int iy = cell_index(y0, m_nHeight);
            const SamplePixel p[4] = {pixel_at(ix, iy), pixel_at(ix + 1, iy), pixel_at(ix, iy + 1),
                                      pixel_at(ix + 1, iy + 1)};
            auto mix = [&](double v00, double v10, double v01, double v11) {
                return ((1 - fx) * v00 + fx * v10) * (1 - fy) + ((1 - fx) * v01 + fx * v11) * fy;
            };
            double a[4] = {1, 1, 1, 1};
            if (hasAlpha)
                for (int k = 0; k < 4; ++k)
                    a[k] = (255 - p[k].opacity) / 255;
            const double r = safe_reciprocal(mix(a[0], a[1], a[2], a[3]));
            for (int c = 0; c < 3; ++c)
                out[c] =
                    clamp_to_byte(float(r * mix(p[0].colour[c] * a[0], p[1].colour[c] * a[1],
                                                p[2].colour[c] * a[2], p[3].colour[c] * a[3])));
            double opacity = mix(p[0].opacity, p[1].opacity, p[2].opacity, p[3].opacity);
            if (mapAlpha)
                opacity = 255 * (1 - (1 - opacity / 255) * (1 - (255 - mapAlpha[j]) / 255.0));
            if (outAlpha)
                *outAlpha++ = BYTE(255 - clamp_to_byte(float(opacity)));
            out += 3;
        }
    }
    return result.release();
}
