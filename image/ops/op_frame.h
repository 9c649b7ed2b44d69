#pragma once
// What every image operation shares: rounding to a byte, the two luminance weightings,
// row-scheme progress, the one lock an operation holds on a DIB, the work copy it reads
// neighbours from, and checked scratch buffers.
//
// Plain operations (the members of CDibImage defined in image/ops/) work on the whole image,
// record no undo and announce no change: the command handler runs them on the image, or on
// a copy of the selection's bounding rectangle, and takes care of both. They handle 24-bit
// images (three bytes B, G, R per pixel) and 8-bit images (one index or grey byte); other
// depths fail. None of them shows a message except 165 when a DIB cannot be locked.

#include <array>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "image/DibImage.h"
#include "platform/win_types.h"

// Blue, green, red as stored in a 24-bit pixel; an 8-bit image keeps its index in `b`.
struct BgrTriple {
    BYTE b = 0;
    BYTE g = 0;
    BYTE r = 0;
};

// A 0x00BBGGRR colour as the triple the samplers fill with.
constexpr BgrTriple bgr_from_colorref(COLORREF color)
{
    return {GetBValue(color), GetGValue(color), GetRValue(color)};
}

// A value to a byte: 0 at or below 0 (and for NaN), 255 at or above 255, else rounded to
// nearest. Callers holding a double pass it rounded to single precision. Inline: the pixel
// loops call it for every channel.
inline BYTE clamp_to_byte(float x)
{
    if (!(x > 0.0f))
        return 0;
    if (x >= 255.0f)
        return 255;
    return static_cast<BYTE>(x + 0.5f);
}

// 0.30 R + 0.59 G + 0.11 B in double precision, not rounded: the grey of Black and White.
constexpr double grey_weighted(int r, int g, int b)
{
    return 0.30 * r + 0.59 * g + 0.11 * b;
}

// 0.299 R + 0.587 G + 0.114001 B, not rounded. The blue weight keeps white at 255 when the
// value is truncated.
constexpr double luminance_weighted(int r, int g, int b)
{
    return 0.299 * r + 0.587 * g + 0.114001 * b;
}

// The largest radius or size, in pixels, that a filter takes: a kernel of this reach already
// spans a side of the largest square image the program opens (16384 x 16384), and its sums
// stay within the 32-bit accumulators of the run-length blur. Larger values, and values that
// are not finite numbers, are refused with nothing changed.
inline constexpr double kLargestFilterRadius = 1 << 14;

// True for a finite value no further than `limit` from 0.
inline bool parameter_within(double value, double limit)
{
    return value >= -limit && value <= limit;
}

// Bytes per pixel an operation works on: 3 for 24-bit images, 1 for 8-bit ones, 0 for
// every other depth and for an image without pixels.
int op_channels(const CDibImage& image);

// The row scheme: range 0..rows before the first row, position = rows finished after each.
// A null control reports nothing.
class RowProgress {
public:
    RowProgress(CProgressCtrl* control, int rows);
    void RowsDone(int rows);

private:
    CProgressCtrl* m_control;
};

// Holds the one lock an operation takes on an image's DIB, released on every return.
// Empty (false) when the image has no DIB or the lock fails; the latter shows message 165.
class LockedBits {
public:
    explicit LockedBits(const PixelImage& image);
    ~LockedBits();
    LockedBits(const LockedBits&) = delete;
    LockedBits& operator=(const LockedBits&) = delete;

    BYTE* get() const { return m_bits; }
    explicit operator bool() const { return m_bits != nullptr; }
    // Address of row y (0 = top) of the locked image.
    BYTE* Row(int y) const;

private:
    const PixelImage& m_image;
    BYTE* m_bits;
};

// A copy of the whole image, pixels and alpha included, that the operation reads every
// neighbour from so that each output depends on unchanged input only. Null when memory is
// short.
std::unique_ptr<CDibImage> make_work_copy(const CDibImage& image);

// Resizes a scratch buffer; false instead of throwing when memory is short.
template <class T> bool try_resize(std::vector<T>& buffer, std::size_t count)
{
    try {
        buffer.resize(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// Locks the image and calls rowFn(row address, y) for every row from the top, reporting the
// row scheme. The caller has checked op_channels.
template <class RowFn> BOOL for_each_row(CDibImage& image, CProgressCtrl* progress, RowFn&& rowFn)
{
    LockedBits bits(image);
    if (!bits)
        return FALSE;
    const int height = image.GetHeight();
    RowProgress rows(progress, height);
    for (int y = 0; y < height; ++y) {
        rowFn(bits.Row(y), y);
        rows.RowsDone(y + 1);
    }
    return TRUE;
}

using ByteMap = std::array<BYTE, 256>;

// Every colour byte (or index) of the image through `map`, rows reported by the row scheme;
// the alpha plane stays. 0 for depths the operations do not handle.
BOOL map_every_byte(CDibImage& image, const ByteMap& map, CProgressCtrl* progress);
