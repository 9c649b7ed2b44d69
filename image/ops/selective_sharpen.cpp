// Selective sharpening: a 3 x 3 kernel whose every product comes from two tables built from
// the sharpness, so each output byte costs one lookup and eight subtractions.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "image/image_document_sink.h"
#include "image/ops/op_frame.h"
#include "platform/progress.h"
#include "res/image_strings.h"

namespace {

struct SharpenTables {
    std::array<int, 256> pos;
    std::array<int, 256> neg;
};

SharpenTables sharpen_tables(int sharpness)
{
    // From 800 x 255 + 1 on every entry of pos is 0, so a larger factor changes nothing.
    const int fact = int(std::clamp<std::int64_t>(100 - std::int64_t(sharpness), 1, 800 * 255 + 1));
    SharpenTables t;
    for (int i = 0; i < 256; ++i) {
        t.pos[i] = 800 * i / fact;
        t.neg[i] = (t.pos[i] + 4 - 8 * i) >> 3; // arithmetic shift: rounds toward minus infinity
    }
    return t;
}

// Output bytes of one row between its first and last pixel, from the row's source bytes and
// the neg[] coefficients of the rows above, at and below it. The first and last pixel keep
// their values.
template <int Bytes>
void sharpen_row(int width, const BYTE* src, BYTE* dst, const int* above, const int* here,
                 const int* below, const int* pos)
{
    const int last = (width - 1) * Bytes;
    std::copy(src, src + Bytes, dst);
    std::copy(src + last, src + last + Bytes, dst + last);
    for (int i = Bytes; i < last; ++i) {
        const int value = pos[src[i]] - above[i - Bytes] - above[i] - above[i + Bytes] -
                          here[i - Bytes] - here[i + Bytes] - below[i - Bytes] - below[i] -
                          below[i + Bytes];
        dst[i] = static_cast<BYTE>(std::clamp((value + 4) >> 3, 0, 255));
    }
}

void SharpenRowGray(int width, const BYTE* src, BYTE* dst, const int* above, const int* here,
                    const int* below, const int* pos)
{
    sharpen_row<1>(width, src, dst, above, here, below, pos);
}

void SharpenRowRgb(int width, const BYTE* src, BYTE* dst, const int* above, const int* here,
                   const int* below, const int* pos)
{
    sharpen_row<3>(width, src, dst, above, here, below, pos);
}

// Sharpens rows top + 1 .. bottom - 2 of the bounds from `source` into `target`; the first
// and last row and column of the bounds stay. Alpha is not touched.
void sharpen_bounds(const CDibImage& source, const LockedBits& sourceBits,
                    const LockedBits& targetBits, const RECT& bounds, const SharpenTables& t,
                    CProgressCtrl* progress, std::vector<int>& coefficients)
{
    // The target is a work copy of the source: rows lie at the same offsets in both.
    const int bytes = source.GetBytesPerPixel();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const std::size_t rowBytes = std::size_t(width) * bytes;
    auto rowAt = [&](const LockedBits& bits, int y) {
        return source.GetPixelPtr(bounds.left, y, bits.get());
    };
    // Three coefficient rows in turn: the row above, at and below the one being sharpened.
    int* ring[3] = {coefficients.data(), coefficients.data() + rowBytes,
                    coefficients.data() + 2 * rowBytes};
    auto fill = [&](int* row, int y) {
        const BYTE* src = rowAt(sourceBits, y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = t.neg[src[i]];
    };
    fill(ring[0], bounds.top);
    fill(ring[1], bounds.top + 1);
    const auto rowFilter = bytes == 3 ? &SharpenRowRgb : &SharpenRowGray;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        if (y > bounds.top && y < bounds.bottom - 1) {
            fill(ring[2], y + 1);
            rowFilter(width, rowAt(sourceBits, y), rowAt(targetBits, y), ring[0], ring[1], ring[2],
                      t.pos.data());
            std::rotate(ring, ring + 1, ring + 3);
        }
        if (progress && y % 16 == 0)
            progress->SetPos((y - bounds.top) * 100 / height);
    }
}

} // namespace

BOOL CDibImage::SelectiveSharpen(CProgressCtrl* progress, CImageDoc* doc, int sharpness,
                                 BOOL recordUndo)
{
    const int bytes = op_channels(*this);
    if (bytes == 0)
        return FALSE;
    int left, top, right, bottom;
    GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const RECT bounds{left, top, right, bottom};
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (progress)
        progress->SetRange(0, 100);
    auto copy = make_work_copy(*this);
    std::vector<int> coefficients;
    if (!copy || !try_resize(coefficients, 3 * std::size_t(std::max(width, 0)) * bytes))
        return FALSE;
    // Bounds narrower or lower than 3 pixels have no pixel with all eight neighbours inside.
    if (width >= 3 && height >= 3) {
        LockedBits sourceBits(*this);
        LockedBits targetBits(*copy);
        if (!sourceBits || !targetBits)
            return FALSE;
        sharpen_bounds(*this, sourceBits, targetBits, bounds, sharpen_tables(sharpness), progress,
                       coefficients);
    }
    if (progress)
        progress->SetPos(0);
    if (recordUndo && m_pDoc && !SaveUndo(IDS_SELECTIVE_SHARPENING, TRUE, RECT{}))
        return FALSE;
    TakeFrom(copy.get());
    if (doc && !image_document_sink().is_preview_copy(doc))
        InvalidateRect(bounds.left, bounds.top, width, height);
    return TRUE;
}
