// The alpha plane of CDibImage: one byte per pixel, rows top-down, no padding.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/DibImage.h"
#include "platform/large_blocks.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

// A rectangle copy of `width` x `height` from (sx, sy) to (dx, dy), cut so that both ends
// lie inside their planes. FALSE when nothing is left.
bool clip_copy(int srcW, int srcH, int dstW, int dstH, RECT& src, POINT& dst)
{
    RECT s = IntersectRects(src, RECT{0, 0, srcW, srcH});
    // Cutting the left or top of the source moves the target by the same amount, so pixels keep
    // their pairing. Source columns -2 to 8 copied to x = -5 become 0 to 8 at x = -3; the target
    // cut then leaves 0 to 5, and the source ends as 3 to 8.
    dst.x += s.left - src.left;
    dst.y += s.top - src.top;
    RECT d = IntersectRects(RECT{dst.x, dst.y, dst.x + RectWidth(s), dst.y + RectHeight(s)},
                            RECT{0, 0, dstW, dstH});
    if (IsRectEmpty(s) || IsRectEmpty(d))
        return false;
    // Needs the unclipped dst, so dst is overwritten last.
    src = RECT{s.left + (d.left - dst.x), s.top + (d.top - dst.y), 0, 0};
    src.right = src.left + RectWidth(d);
    src.bottom = src.top + RectHeight(d);
    dst = POINT{d.left, d.top};
    return true;
}

} // namespace

BYTE CDibImage::GetAlpha(int x, int y) const
{
    const BYTE* p = GetAlphaPtr(x, y);
    // Without a plane, or outside it, a pixel reads as opaque.
    return p ? *p : 255;
}

void CDibImage::SetAlpha(int x, int y, BYTE value)
{
    if (BYTE* p = GetAlphaPtr(x, y))
        *p = value;
}

BYTE* CDibImage::GetAlphaPtr(int x, int y) const
{
    // The index is also checked against the allocated size, in 64 bits so that the product cannot
    // wrap.
    if (!m_pAlpha || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight ||
        std::uint64_t(y) * m_nWidth + x >= m_nAlphaSize)
        return nullptr;
    return m_pAlpha + std::size_t(y) * m_nWidth + x;
}

BYTE* CDibImage::CreateAlpha(BYTE value)
{
    if (!CreateAlphaUnset())
        return nullptr;
    std::memset(m_pAlpha, value, m_nAlphaSize);
    return m_pAlpha;
}

// Drops the old plane first, so it is lost even when allocation fails. The caller must fill the
// new one.
BYTE* CDibImage::CreateAlphaUnset()
{
    FreeAlpha();
    std::uint64_t size = std::uint64_t(std::max(m_nWidth, 0)) * std::max(m_nHeight, 0);
    // m_nAlphaSize is 32 bits wide, so a larger plane is refused like a failed allocation.
    m_pAlpha = size <= UINT32_MAX ? static_cast<BYTE*>(AllocateLarge(size)) : nullptr;
    if (!m_pAlpha) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return nullptr;
    }
    m_nAlphaSize = static_cast<UINT>(size);
    return m_pAlpha;
}

// Copies the pointer, not the pixels. The other image still holds it, so ReleaseAlpha must follow
// there to leave one owner.
void CDibImage::TakeAlpha(CDibImage* other)
{
    if (other == this)
        return;
    FreeAlpha();
    m_pAlpha = other->m_pAlpha;
    m_nAlphaSize = other->m_nAlphaSize;
}

// Forgets the plane without freeing it.
void CDibImage::ReleaseAlpha()
{
    m_pAlpha = nullptr;
    m_nAlphaSize = 0;
}

void CDibImage::CopyAlphaRect(const CDibImage& source, const RECT& srcRect, POINT dst)
{
    RECT src = srcRect;
    if (!m_pAlpha || !source.m_pAlpha ||
        !clip_copy(source.m_nWidth, source.m_nHeight, m_nWidth, m_nHeight, src, dst))
        return;
    for (int y = src.top; y < src.bottom; ++y) {
        const BYTE* from = source.GetAlphaPtr(src.left, y);
        BYTE* to = GetAlphaPtr(dst.x, dst.y + (y - src.top));
        if (from && to)
            std::memcpy(to, from, RectWidth(src));
    }
}

void CDibImage::SetAlphaRect(int left, int top, int right, int bottom, BYTE value)
{
    // A new plane starts opaque, so pixels outside the rectangle stay at 255.
    if (!m_pAlpha && !CreateAlpha(255))
        return;
    RECT area = IntersectRects(RECT{left, top, right, bottom}, GetRect());
    for (int y = area.top; y < area.bottom; ++y)
        std::memset(GetAlphaPtr(area.left, y), value, RectWidth(area));
}

void CDibImage::CopyAlphaFrom(const CDibImage& source)
{
    // A source without a plane leaves this image unchanged.
    if (!source.m_pAlpha || (!m_pAlpha && !CreateAlpha(255)))
        return;
    CopyAlphaRect(source, source.GetRect(), POINT{0, 0});
}

void CDibImage::CopyAlphaInto(CDibImage& target) const
{
    CopyAlphaInto(target, GetRect(), POINT{0, 0});
}

void CDibImage::CopyAlphaInto(CDibImage& target, const RECT& srcRect, POINT dst) const
{
    if (!target.m_pAlpha && !target.CreateAlpha(255))
        return;
    RECT src = srcRect;
    if (!clip_copy(m_nWidth, m_nHeight, target.m_nWidth, target.m_nHeight, src, dst))
        return;
    for (int y = src.top; y < src.bottom; ++y) {
        BYTE* to = target.GetAlphaPtr(dst.x, dst.y + (y - src.top));
        // Reading through GetAlpha writes 255 when this image has no plane, where CopyAlphaRect
        // would copy nothing.
        for (int x = src.left; x < src.right; ++x)
            *to++ = GetAlpha(x, y);
    }
}

void CDibImage::ClearAlphaBelow(BYTE threshold)
{
    // Values equal to the threshold stay, so a threshold of 0 changes nothing.
    for (UINT i = 0; m_pAlpha && i < m_nAlphaSize; ++i)
        if (m_pAlpha[i] < threshold)
            m_pAlpha[i] = 0;
}

void CDibImage::ScaleAlpha(float factor)
{
    // A factor that is not a number scales nothing.
    if (std::isnan(factor))
        return;
    for (UINT i = 0; m_pAlpha && i < m_nAlphaSize; ++i) {
        // Zero times an infinite factor is not a number and would pass both limits below.
        if (m_pAlpha[i] == 0)
            continue;
        float scaled = m_pAlpha[i] * factor;
        // Limits come before the cast, which is undefined out of range. Fractions are dropped: 101
        // * 0.5 gives 50, while 200 * 1.5 stops at 255.
        m_pAlpha[i] = scaled >= 255.0f ? 255 : (scaled <= 0.0f ? 0 : BYTE(scaled));
    }
}
