// The trim search: the rectangle left when borders of one colour, or transparent borders,
// are cut from chosen sides of an image.

#include <algorithm>
#include <cstdint>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/ops/trim_frame.h"

namespace {

struct Bounds {
    int left, top, width, height;
};

// A pixel matches a colour exactly, or within the tolerance as a distance in colour space.
class ColourMatch {
public:
    explicit ColourMatch(int tolerance) : m_tolerance(tolerance) {}
    bool operator()(const BYTE* p, const BgrTriple& c) const
    {
        if (m_tolerance == 0)
            return p[0] == c.b && p[1] == c.g && p[2] == c.r;
        const double db = double(p[0]) - c.b;
        const double dg = double(p[1]) - c.g;
        const double dr = double(p[2]) - c.r;
        return db * db + dg * dg + dr * dr <= double(m_tolerance) * m_tolerance;
    }

private:
    int m_tolerance;
};

BgrTriple pixel_clamped(const CDibImage& image, int x, int y, BYTE* bits)
{
    BYTE bgr[3] = {};
    image.GetPixelClamped(x, y, bgr, bits);
    return {bgr[0], bgr[1], bgr[2]};
}

// The bounds found by a search, right and bottom as inclusive column and row numbers, grown
// by the margins (not past the top and left edges), with the sides whose bits are clear
// taken back to the image's edge. False when the box reaches past the image.
bool found_bounds(int left, int top, int right, int bottom, int W, int H, int sides,
                  std::int64_t marginX, std::int64_t marginY, Bounds* b)
{
    // Content of the single pixel (0, 0) counts as nothing found.
    std::int64_t width = 0, height = 0;
    if (right != 0 || bottom != 0) {
        width = std::int64_t(right) - left + 1 + 2 * marginX;
        height = std::int64_t(bottom) - top + 1 + 2 * marginY;
    }
    const std::int64_t x = std::max<std::int64_t>(left - marginX, 0);
    const std::int64_t y = std::max<std::int64_t>(top - marginY, 0);
    if (x + width > W || y + height > H)
        return false;
    *b = {int(x), int(y), int(width), int(height)};
    if (!(sides & kTrimTop)) {
        b->height += b->top;
        b->top = 0;
    }
    if (!(sides & kTrimLeft)) {
        b->width += b->left;
        b->left = 0;
    }
    if (!(sides & kTrimBottom) && H - (b->top + b->height) > 0)
        b->height += H - (b->top + b->height);
    if (!(sides & kTrimRight) && W - (b->left + b->width) > 0)
        b->width += W - (b->left + b->width);
    return true;
}

// The explicit rectangle clipped to the image in 64 bits, so that no far corner wraps round;
// false when it lies wholly outside.
bool clipped_bounds(const TrimRect& rect, int W, int H, Bounds* b)
{
    const std::int64_t right = std::int64_t(rect.x) + rect.width;
    const std::int64_t bottom = std::int64_t(rect.y) + rect.height;
    if (right < 0 || bottom < 0 || rect.x >= W || rect.y >= H)
        return false;
    b->left = std::max(rect.x, 0);
    b->top = std::max(rect.y, 0);
    b->width = int(std::min<std::int64_t>(right, W) - b->left);
    b->height = int(std::min<std::int64_t>(bottom, H) - b->top);
    return true;
}

// What is left to trim to: something, and not the whole image.
bool trims_something(const Bounds& b, int W, int H, RECT* result)
{
    if (b.width == 0 || b.height == 0 || (b.left == 0 && b.top == 0 && b.width == W && b.height == H))
        return false;
    *result = {b.left, b.top, b.left + b.width, b.top + b.height};
    return true;
}

} // namespace

BOOL CDibImage::FindTrimRect(const TrimRect* rect, int basis, int sides, int tolerance,
                             RECT* result) const
{
    if (!rect || !result || op_channels(*this) != 3)
        return FALSE;
    const int W = m_nWidth;
    const int H = m_nHeight;
    Bounds b{};
    if (rect->width != 0 || rect->height != 0) {
        if (!clipped_bounds(*rect, W, H, &b))
            return FALSE;
    } else {
        LockedBits bits(*this);
        if (!bits)
            return FALSE;
        // Right and bottom as found are inclusive column and row numbers.
        int left = W, top = H, right = 0, bottom = 0;
        auto content = [&](int x, int y, bool lowers, bool raisesRight, bool raisesBottom) {
            if (lowers) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
            if (raisesRight)
                right = std::max(right, x);
            if (raisesBottom)
                bottom = std::max(bottom, y);
        };
        if (basis == kTrimTransparent) {
            for (int y = 0; y < H; ++y) {
                const BYTE* alpha = GetAlphaPtr(0, y);
                if (!alpha)
                    continue;
                for (int x = 0; x < W; ++x) {
                    const bool background = tolerance == 0 ? alpha[x] == 0 : alpha[x] <= tolerance;
                    if (!background)
                        content(x, y, true, true, true);
                }
            }
        } else {
            const BgrTriple a = basis == kTrimBottomRightColour
                                    ? pixel_clamped(*this, W - 1, H - 1, bits.get())
                                    : pixel_clamped(*this, 0, 0, bits.get());
            const BgrTriple topRight = pixel_clamped(*this, W - 1, 0, bits.get());
            const BgrTriple bottomLeft = pixel_clamped(*this, 0, H - 1, bits.get());
            const ColourMatch matches(tolerance);
            for (int y = 0; y < H; ++y) {
                const BYTE* p = bits.Row(y);
                for (int x = 0; x < W; ++x, p += 3)
                    content(x, y, !matches(p, a), !matches(p, topRight), !matches(p, bottomLeft));
            }
        }
        if (!found_bounds(left, top, right, bottom, W, H, sides, 0, 0, &b))
            return FALSE;
    }
    return trims_something(b, W, H, result);
}

BOOL CDibImage::CropToContent(const TrimRect* rect, int corner, int sides, int tolerance,
                              RECT* result)
{
    if (!rect || !result || op_channels(*this) != 3)
        return FALSE;
    const int W = m_nWidth;
    const int H = m_nHeight;
    Bounds b{};
    if (rect->width != 0 || rect->height != 0) {
        if (!clipped_bounds(*rect, W, H, &b))
            return FALSE;
    } else {
        LockedBits bits(*this);
        if (!bits)
            return FALSE;
        // One reference colour, the corner's; transparent pixels never count as content.
        const int cx = corner == kCropBottomRight || corner == kCropTopRight ? W - 1 : 0;
        const int cy = corner == kCropBottomRight || corner == kCropBottomLeft ? H - 1 : 0;
        const BgrTriple reference = pixel_clamped(*this, cx, cy, bits.get());
        const ColourMatch matches(tolerance);
        int left = W, top = H, right = 0, bottom = 0;
        for (int y = 0; y < H; ++y) {
            const BYTE* p = bits.Row(y);
            const BYTE* alpha = GetAlphaPtr(0, y);
            for (int x = 0; x < W; ++x, p += 3) {
                if ((alpha && alpha[x] == 0) || matches(p, reference))
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        // The x and y of the rectangle are margins kept round the content.
        if (!found_bounds(left, top, right, bottom, W, H, sides, rect->x, rect->y, &b))
            return FALSE;
    }
    if (!trims_something(b, W, H, result))
        return FALSE;
    CDibImage cropped;
    if (!CopyRect(&cropped, result))
        return FALSE;
    TakeFrom(&cropped);
    return TRUE;
}
