// Pixel access of CDibImage: addresses, reads and writes by coordinate and within rows.

#include <cstdint>

#include "image/DibImage.h"
#include "image/dib.h"
#include "image/dib_bits_scope.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

// Other depths, such as 16 and 32 bits, are turned away by the accessors that ask here.
bool is_pixel_depth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

} // namespace

// Gives the start of the whole block, header included; GetBits goes on to the pixels.
BYTE* CDibImage::LockBits() const
{
    return static_cast<BYTE*>(GlobalLock(m_hDIB));
}

// A non-null result leaves the DIB locked, and the caller must call GlobalUnlock; on null no lock
// remains.
BYTE* CDibImage::GetBits() const
{
    if (!m_hDIB)
        return nullptr;
    BYTE* dib = LockBits();
    if (!dib) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return nullptr;
    }
    // Every accessor addresses rows by this image's stride and height: a block that does not
    // hold them (run-length data, or a block swapped in with other geometry) is refused.
    std::size_t blockSize = GlobalSize(m_hDIB);
    // The block must hold at least the smallest header before dib_bits looks into it.
    BYTE* bits = blockSize >= sizeof(BITMAPCOREHEADER) ? dib_bits(dib) : nullptr;
    // The sum is taken in 64 bits so that a large stride times height cannot wrap and pass. With
    // pixels starting at byte 40, a stride of 32 and 10 rows, the block needs 360 bytes.
    if (!bits || IsRunLengthEncoded() || m_nStride < 0 || m_nHeight < 0 ||
        std::uint64_t(bits - dib) + std::uint64_t(m_nStride) * m_nHeight > blockSize) {
        GlobalUnlock(m_hDIB);
        return nullptr;
    }
    return bits;
}

// With null `bits` this locks the DIB through GetBits and leaves it locked for the caller to
// release. For pixels under 8 bits the address is that of the shared byte: at 4 bits, x = 5 gives
// byte 2, which also holds pixel 4.
BYTE* CDibImage::GetPixelPtr(int x, int y, BYTE* bits) const
{
    if (y < 0 || y >= m_nHeight || x < 0 || x >= m_nWidth || !is_pixel_depth(m_nBitCount))
        return nullptr;
    if (!bits)
        bits = GetBits();
    if (!bits)
        return nullptr;
    // Rows are stored bottom up: with 100 rows and a stride of 32, y = 0 lies 3168 bytes in and y
    // = 99 at the start.
    BYTE* row = bits + std::int64_t(m_nHeight - 1 - y) * m_nStride;
    return row + std::int64_t(x) * m_nBitCount / 8;
}

BYTE* CDibImage::GetPixelInRow(int x, BYTE* row) const
{
    if (x < 0 || x >= m_nWidth || !is_pixel_depth(m_nBitCount))
        return nullptr;
    return row + std::int64_t(x) * m_nBitCount / 8;
}

BOOL CDibImage::GetPixelFromRow(int x, DWORD* value, const BYTE* row) const
{
    *value = 0;
    if (x < 0 || x >= m_nWidth)
        return FALSE;
    return dib_row_get_pixel(x, value, row, m_nBitCount);
}

// Bounds are always checked: `noBoundsCheck` is accepted for callers that have clipped
// already, whose coordinates pass the check anyway.
BOOL CDibImage::GetPixel(int x, int y, DWORD* value, BYTE* bits, BOOL /*noBoundsCheck*/) const
{
    *value = 0;
    // The value is already zeroed here, so callers that ignore the result, such as CountColors,
    // read 0 for a refused pixel.
    if (!m_hDIB || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight ||
        !is_pixel_depth(m_nBitCount))
        return FALSE;
    DibBitsScope scope(*this, bits);
    if (!scope.get())
        return FALSE;
    const BYTE* row = scope.get() + std::int64_t(m_nHeight - 1 - y) * m_nStride;
    return dib_row_get_pixel(x, value, row, m_nBitCount);
}

// Returns -1 for a position outside the image or an unsupported depth, but 0 without a DIB or
// readable pixels, which looks the same as a pixel of value 0.
LONG CDibImage::GetPixelValue(int x, int y, BYTE* bits, BOOL noBoundsCheck) const
{
    if (!m_hDIB)
        return 0;
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || !is_pixel_depth(m_nBitCount))
        return -1;
    DWORD value;
    return GetPixel(x, y, &value, bits, noBoundsCheck) ? LONG(value) : 0;
}

// Below 24 bits the raw index or level goes into the blue byte, without a palette lookup: level
// 200 comes back as 0x00C80000, the form SetPixelRGB takes for 8-bit images.
BOOL CDibImage::GetPixelRGB(int x, int y, COLORREF* value, BYTE* bits) const
{
    DWORD pixel;
    if (!GetPixel(x, y, &pixel, bits)) {
        *value = 0;
        return FALSE;
    }
    *value = m_nBitCount == 24 ? pixel : (pixel & 0xFF) << 16;
    return TRUE;
}

// Positions outside the image read the nearest edge pixel: at width 100, x = 120 reads column 99.
// An empty image is refused first, as it has no edge to clamp to.
BOOL CDibImage::GetPixelClamped(int x, int y, BYTE bgr[3], BYTE* bits) const
{
    if (!m_hDIB || m_nWidth <= 0 || m_nHeight <= 0)
        return FALSE;
    x = x < 0 ? 0 : (x >= m_nWidth ? m_nWidth - 1 : x);
    y = y < 0 ? 0 : (y >= m_nHeight ? m_nHeight - 1 : y);
    DWORD value;
    if (!GetPixel(x, y, &value, bits))
        return FALSE;
    if (m_nBitCount == 24) {
        bgr[0] = BYTE(value >> 16);
        bgr[1] = BYTE(value >> 8);
        bgr[2] = BYTE(value);
    } else {
        // Not a colour: the first byte carries the index or level, and the other two are filled
        // with 255.
        bgr[0] = BYTE(value);
        bgr[1] = bgr[2] = 255;
    }
    return TRUE;
}

// Takes the value in the form GetPixel returns it. For an 8-bit image that is the plain level, so
// 200 stores 200, whereas SetPixelRGB would take the blue byte of 200 and store 0.
BOOL CDibImage::SetPixel(int x, int y, DWORD value, BYTE* bits)
{
    if (!m_hDIB || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight ||
        !is_pixel_depth(m_nBitCount))
        return FALSE;
    DibBitsScope scope(*this, bits);
    if (!scope.get())
        return FALSE;
    BYTE* row = scope.get() + std::int64_t(m_nHeight - 1 - y) * m_nStride;
    return dib_row_set_pixel(x, value, row, m_nBitCount);
}

// Goes through SetPixelInRowOfDepth, so an 8-bit level must come in the blue byte, unlike in
// SetPixel.
BOOL CDibImage::SetPixelInRow(int x, DWORD value, BYTE* row)
{
    if (x < 0 || x >= m_nWidth)
        return FALSE;
    return SetPixelInRowOfDepth(x, value, row, m_nBitCount);
}

// Does not check x; the caller must have done so.
BOOL SetPixelInRowOfDepth(int x, DWORD value, BYTE* row, int bitCount)
{
    // Grey masks carry their level in the blue byte of a 0x00BBGGRR colour.
    return dib_row_set_pixel(x, bitCount == 8 ? value >> 16 : value, row, bitCount);
}

BOOL CDibImage::SetPixelRGB(int x, int y, COLORREF value, BYTE* bits)
{
    if (!m_hDIB || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return FALSE;
    // TRUE here means the position was inside the image, not that a pixel was written.
    if (m_nBitCount != 8 && m_nBitCount != 24)
        return TRUE; // palette images below 8 bits take no colours
    DibBitsScope scope(*this, bits);
    if (!scope.get())
        return FALSE;
    BYTE* row = scope.get() + std::int64_t(m_nHeight - 1 - y) * m_nStride;
    return SetPixelInRowOfDepth(x, value, row, m_nBitCount);
}
