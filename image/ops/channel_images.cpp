// Grey conversion with its mean, channel means, channel extraction, copying into an alpha
// plane and the weighted blend of two images.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/blend_row.h"
#include "image/ops/channel_ops.h"
#include "image/ops/grey_rows.h"
#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"

namespace {

// The grey GrayscaleMean gives a pixel: its bytes weighted in single precision, red, green
// and blue summed in that order.
class GreyOfPixel {
public:
    // Tabulates the weighted value of every byte once, so a pixel costs three lookups and two
    // additions. The weights add up to 1, so a pixel with three equal bytes keeps about its value.
    GreyOfPixel()
    {
        for (int v = 0; v < 256; ++v) {
            m_red[v] = 0.212656f * v;
            m_green[v] = 0.715158f * v;
            m_blue[v] = 0.072186f * v;
        }
    }
    BYTE operator()(const BYTE* bgr) const
    {
        // Stored pixels run blue, green, red, hence index 2 for red. The order of the additions
        // matters, as single-precision sums round differently in another order.
        return clamp_to_byte(m_red[bgr[2]] + m_green[bgr[1]] + m_blue[bgr[0]]);
    }

private:
    std::array<float, 256> m_red, m_green, m_blue;
};

// The size is multiplied in double, since width times height could overflow an int.
double mean_of(std::uint64_t sum, const CDibImage& image)
{
    return double(sum) / (double(image.GetWidth()) * image.GetHeight());
}

} // namespace

// Overwrites the pixels with their grey but keeps three bytes per pixel. The mean is optional
// here: null skips it.
BOOL CDibImage::GrayscaleMean(double* mean)
{
    if (op_channels(*this) != 3)
        return FALSE;
    const GreyOfPixel greyOf;
    // 64 bits hold the sum of any image's grey values.
    std::uint64_t sum = 0;
    const int width = m_nWidth;
    // The rows add to one plain shared sum, so this walk relies on rows being handled one at a
    // time.
    if (!for_each_row(*this, nullptr, [&](BYTE* row, int) {
            for (BYTE* p = row; p < row + 3 * width; p += 3) {
                // The grey is computed from all three bytes before any of them is overwritten.
                const BYTE grey = greyOf(p);
                p[0] = p[1] = p[2] = grey;
                sum += grey;
            }
        }))
        return FALSE;
    if (mean)
        *mean = mean_of(sum, *this);
    return TRUE;
}

// Unlike GrayscaleMean, this writes the mean unconditionally, so the pointer must not be null; on
// false it is left untouched.
bool grayscale_mean_of(const CDibImage& image, double* mean)
{
    if (op_channels(image) != 3)
        return false;
    LockedBits bits(image);
    if (!bits)
        return false;
    std::uint64_t sum = 0;
    const int width = image.GetWidth();
    // One scratch row takes the greys, which leaves the image's own pixels unchanged.
    std::vector<BYTE> greys(width);
    for (int y = 0; y < image.GetHeight(); ++y) {
        intensity_row(bits.Row(y), greys.data(), width);
        for (BYTE grey : greys)
            sum += grey;
    }
    *mean = mean_of(sum, image);
    return true;
}

// All three pointers must be valid. They are written only after the whole walk succeeds, so a
// FALSE return leaves them as they were.
BOOL CDibImage::GetChannelMeans(double* red, double* green, double* blue)
{
    if (op_channels(*this) != 3)
        return FALSE;
    // Indexed by stored byte: 0 is blue, 1 green, 2 red.
    std::uint64_t sums[3] = {};
    const int width = m_nWidth;
    if (!for_each_row(*this, nullptr, [&](BYTE* row, int) {
            for (BYTE* p = row; p < row + 3 * width; p += 3) {
                sums[0] += p[0];
                sums[1] += p[1];
                sums[2] += p[2];
            }
        }))
        return FALSE;
    const double pixels = double(m_nWidth) * m_nHeight;
    *blue = double(sums[0]) / pixels;
    *green = double(sums[1]) / pixels;
    *red = double(sums[2]) / pixels;
    return TRUE;
}

// Returns a new grey image that the caller owns, or null on failure. The channel must be exactly
// one of the red, green or blue flags (1, 2, 4); combinations are not split up.
CDibImage* CDibImage::ExtractChannel(int channel) const
{
    if (op_channels(*this) != 3)
        return nullptr;
    auto extracted = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!extracted || !extracted->CreateGrayDIB(m_nWidth, m_nHeight))
        return nullptr;
    // Byte 2 of a stored pixel is red, byte 1 green, byte 0 blue.
    const int offset = channel == 1 ? 2 : channel == 2 ? 1 : channel == 4 ? 0 : -1;
    // Any other channel value still yields an image of the right size, with no pixels copied into
    // it.
    if (offset < 0)
        return extracted.release();
    LockedBits src(*this);
    // Declared after the new image, so on the failing return this lock is released before the
    // image is deleted.
    LockedBits dst(*extracted);
    if (!src || !dst)
        return nullptr;
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* s = src.Row(y) + offset;
        BYTE* d = dst.Row(y);
        for (int x = 0; x < m_nWidth; ++x, s += 3)
            d[x] = *s;
    }
    return extracted.release();
}

// This image is the 8-bit grey source and the target receives it as alpha. Where the target is
// larger, its alpha outside the shared part is not written.
BOOL CDibImage::CopyToAlpha(CDibImage* target) const
{
    if (op_channels(*this) != 1 || !target || target->GetBitCount() <= 8)
        return FALSE;
    if (!target->HasAlpha() && !target->CreateAlpha(255))
        return FALSE;
    LockedBits src(*this);
    if (!src)
        return FALSE;
    // Only the part both images cover: a larger grey image must not write past the plane.
    const int width = std::min(m_nWidth, target->GetWidth());
    const int height = std::min(m_nHeight, target->GetHeight());
    for (int y = 0; y < height; ++y) {
        const BYTE* s = src.Row(y);
        std::copy(s, s + width, target->GetAlphaPtr(0, y));
    }
    return TRUE;
}

namespace {

// Opacity of a composite pixel: 255 - alpha, 0 without an alpha plane.
float opacity_at(const BYTE* alpha)
{
    // Alpha 255 and a missing plane both give 0; alpha 0 gives 255.
    return alpha ? 255.0f - *alpha : 0.0f;
}

} // namespace

// The percentage is the share of the other image, and the result replaces this one.
BOOL CDibImage::BlendWith(CDibImage* other, int percent)
{
    if (op_channels(*this) != 3 || !other || op_channels(*other) != 3 ||
        other->GetWidth() != m_nWidth || other->GetHeight() != m_nHeight)
        return FALSE;
    const float x = percent / 100.0f;
    // A pixel's blend depends on its two alpha values (255 where a row has none) only through
    // four numbers, made once for every pair.
    std::vector<BlendTerms> terms;
    if (!try_resize(terms, std::size_t(256 * 256)))
        return FALSE;
    for (int sourceAlpha = 0; sourceAlpha < 256; ++sourceAlpha)
        for (int targetAlpha = 0; targetAlpha < 256; ++targetAlpha) {
            const BYTE sa = BYTE(sourceAlpha), da = BYTE(targetAlpha);
            // This reduces to 255 - alpha * x, so a below is the source alpha times its share. At
            // 30 percent with both alphas 255, a is 0.3, b is 0.7 and g is 1; with source alpha 0,
            // a is 0, g is 0.7 and the factor is about 1.43.
            const float oS = 255 - (255 - opacity_at(&sa)) * x;
            const float oD = 255 - (255 - opacity_at(&da)) * (1 - x);
            const float a = 1 - oS / 255;
            const float b = 1 - oD / 255;
            const float g = std::clamp(a + b, 0.0f, 1.0f);
            const float resultOpacity = 255 * (1 - g);
            // Where both weights vanish, a large finite factor stands in for the division by zero.
            const float factor = std::fabs(g) >= 1e-6f ? 1 / g : std::copysign(1e6f, g);
            // The source alpha picks a block of 256 entries: source 2 with target 3 lands at 515.
            terms[256 * sourceAlpha + targetAlpha] = {a, b, factor, 255 - resultOpacity};
        }
    LockedBits otherBits(*other);
    LockedBits bits(*this);
    if (!otherBits || !bits)
        return FALSE;
    const int width = m_nWidth;
    // Rows can run in parallel because each call gets its own target row and the table is no
    // longer changed. The alpha plane is read here, so it can be freed only afterwards.
    ParallelFor(m_nHeight, 16, [&](int begin, int end, int) {
        for (int y = begin; y < end; ++y)
            BlendRow(otherBits.Row(y), other->GetAlphaPtr(0, y), bits.Row(y), GetAlphaPtr(0, y),
                     width, terms.data());
    });
    // The blend is composited over black: the image keeps no alpha.
    FreeAlpha();
    return TRUE;
}

// Each byte becomes the product of both images' bytes over 255, scaled by both alphas. Bytes 128
// and 200 give about 100 when both alphas are 255, and about 20 when one of them is 51.
BOOL CDibImage::MultiplyWith(CDibImage* other)
{
    if (op_channels(*this) != 3 || !other || op_channels(*other) != 3 ||
        other->GetWidth() != m_nWidth || other->GetHeight() != m_nHeight)
        return FALSE;
    LockedBits otherBits(*other);
    if (!otherBits)
        return FALSE;
    const int width = m_nWidth;
    if (!for_each_row(*this, nullptr, [&](BYTE* row, int y) {
            const BYTE* s = otherBits.Row(y);
            const BYTE* sAlpha = other->GetAlphaPtr(0, y);
            const BYTE* dAlpha = GetAlphaPtr(0, y);
            for (BYTE* d = row; d < row + 3 * width; d += 3, s += 3) {
                const float a = 1 - opacity_at(sAlpha) / 255;
                const float b = 1 - opacity_at(dAlpha) / 255;
                const float resultOpacity = (1 - a * b) * 255;
                for (int c = 0; c < 3; ++c) {
                    const float colour = s[c] / 255.0f * d[c];
                    d[c] = clamp_to_byte(colour * (255 - resultOpacity) / 255);
                }
                // A null pointer has to stay null: once advanced it would pass the test in
                // opacity_at and be read.
                if (sAlpha)
                    ++sAlpha;
                if (dAlpha)
                    ++dAlpha;
            }
        }))
        return FALSE;
    // The alpha is already multiplied into the colours, so keeping the plane would let it count
    // twice. A failed walk returns before this and keeps it.
    FreeAlpha();
    return TRUE;
}
