// The bounds cache of a channel: the box of its non-zero mask values and the empty flag.

#include <algorithm>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

// Mask rows are mostly zero: blocks of this many bytes are ORed whole, in a loop the compiler
// vectorises, before the set byte in a block is looked for one byte at a time.
constexpr std::ptrdiff_t kZeroBlock = 64;

bool BlockIsZero(const BYTE* block)
{
    BYTE any = 0;
    for (std::ptrdiff_t i = 0; i < kZeroBlock; ++i)
        any |= block[i];
    return any == 0;
}

// The first non-zero byte of [from, end), or end.
const BYTE* FirstSetByte(const BYTE* from, const BYTE* end)
{
    while (end - from >= kZeroBlock && BlockIsZero(from))
        from += kZeroBlock;
    return std::find_if(from, end, [](BYTE v) { return v != 0; });
}

// The last non-zero byte of [from, end), which holds one.
const BYTE* LastSetByte(const BYTE* from, const BYTE* end)
{
    while (end - from >= kZeroBlock && BlockIsZero(end - kZeroBlock))
        end -= kZeroBlock;
    const BYTE* last = end - 1;
    while (!*last)
        --last;
    return last;
}

} // namespace

void CChannel::SetEmptyBounds()
{
    m_bEmpty = TRUE;
    m_bBoundsValid = TRUE;
    m_nBoundsX1 = 0;
    m_nBoundsY1 = 0;
    m_nBoundsX2 = GetWidth();
    m_nBoundsY2 = GetHeight();
}

CChannel* CChannel::InvalidateBounds()
{
    m_bBoundsValid = FALSE;
    return this;
}

void CChannel::ComputeBounds()
{
    const int width = GetWidth(), height = GetHeight();
    LockedBits bits(*m_pImage);
    if (!bits || width <= 0 || height <= 0) {
        SetEmptyBounds();
        return;
    }
    // A full selection has both corners set: no scan needed.
    if (bits.Row(0)[0] && bits.Row(height - 1)[width - 1]) {
        m_bEmpty = FALSE;
        m_bBoundsValid = TRUE;
        m_nBoundsX1 = m_nBoundsY1 = 0;
        m_nBoundsX2 = width;
        m_nBoundsY2 = height;
        return;
    }
    int x1 = width, y1 = -1, x2 = 0, y2 = 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bits.Row(y);
        const BYTE* end = row + width;
        const BYTE* first = FirstSetByte(row, end);
        if (first == end)
            continue;
        const BYTE* last = LastSetByte(first, end);
        x1 = std::min(x1, static_cast<int>(first - row));
        x2 = std::max(x2, static_cast<int>(last - row) + 1);
        if (y1 < 0)
            y1 = y;
        y2 = y + 1;
    }
    if (y1 < 0) {
        SetEmptyBounds();
        return;
    }
    m_bEmpty = FALSE;
    m_bBoundsValid = TRUE;
    m_nBoundsX1 = x1;
    m_nBoundsY1 = y1;
    m_nBoundsX2 = std::min(x2, width);
    m_nBoundsY2 = std::min(y2, height);
}

BOOL CChannel::GetBounds(int* x1, int* y1, int* x2, int* y2)
{
    if (!m_bBoundsValid)
        ComputeBounds();
    *x1 = m_nBoundsX1;
    *y1 = m_nBoundsY1;
    *x2 = m_nBoundsX2;
    *y2 = m_nBoundsY2;
    return !m_bEmpty;
}

RECT* CChannel::GetBoundsRect(RECT* out)
{
    int x1, y1, x2, y2;
    GetBounds(&x1, &y1, &x2, &y2);
    *out = {x1, y1, x2, y2};
    return out;
}

BOOL CChannel::IsEmpty()
{
    if (m_bBoundsValid)
        return m_bEmpty;
    if (!m_pImage)
        return TRUE;
    LockedBits bits(*m_pImage);
    if (!bits)
        return TRUE;
    const int width = GetWidth();
    for (int y = 0; y < GetHeight(); ++y) {
        const BYTE* row = bits.Row(y);
        if (FirstSetByte(row, row + width) != row + width)
            return FALSE; // a non-empty answer is not cached: the bounds stay unknown
    }
    FreeSegments();
    m_bBoundaryValid = TRUE;
    SetEmptyBounds();
    return TRUE;
}

int CChannel::GetValueAt(int x, int y) const
{
    if (!m_pImage)
        return 0;
    if (m_bBoundsValid) {
        if (m_bEmpty || x < m_nBoundsX1 || x >= m_nBoundsX2 || y < m_nBoundsY1 || y >= m_nBoundsY2)
            return 0;
    } else if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) {
        return 0;
    }
    DWORD value = 0;
    return m_pImage->GetPixel(x, y, &value) ? static_cast<int>(value) : 0;
}

BOOL CChannel::HitBounds(int x, int y) const
{
    if (!m_bBoundsValid)
        return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
    return !m_bEmpty && x >= m_nBoundsX1 && x < m_nBoundsX2 && y >= m_nBoundsY1 && y < m_nBoundsY2;
}
