/*
 * Moves pixels between an image, which keeps colour and alpha apart, and working lines where each
 * pixel's alpha directly follows its colour bytes. Reads go from the source through pack and
 * writes go to the target through unpack; both pick a loop by colour byte count, presence of alpha
 * and pixel step. Row calls step by one pixel, while column calls step by a whole line and so
 * transpose a block of columns into consecutive lines.
 */
#include "image/ops/image_lines.h"

#include <algorithm>
#include <cstring>

#include "platform/vector_clones.h"

int line_pixel_bytes(const CDibImage& image)
{
    // Three colour bytes with alpha make a 4-byte line pixel; without alpha the line pixel stays
    // at 3.
    return image.GetBytesPerPixel() + (image.HasAlpha() ? 1 : 0);
}

// The line pixel size comes from the source alone, yet the write calls step through lines by it
// too, so the target needs the same colour byte count and the same presence of alpha.
ImageLineAccess::ImageLineAccess(const CDibImage& source, const LockedBits& sourceBits,
                                 CDibImage& target, const LockedBits& targetBits)
    : m_source(source), m_sourceBits(sourceBits), m_target(target), m_targetBits(targetBits),
      m_pixelBytes(line_pixel_bytes(source))
{
}

namespace {

// pack and unpack for the common lines: colour bytes followed by alpha, one pixel after
// another, with the colour byte count fixed so that the loops run in vectors.
template <int ColourBytes>
VELMORA_VECTOR_CLONES_TEMPLATE void pack_with_alpha(const BYTE* __restrict colour,
                                                    const BYTE* __restrict alpha, int count,
                                                    BYTE* __restrict out)
{
    // __restrict promises that the three arrays do not overlap. With ColourBytes 3, pixel 2 reads
    // colour bytes 6 to 8 and fills output bytes 8 to 10, its alpha landing in byte 11.
    for (int i = 0; i < count; ++i) {
        for (int b = 0; b < ColourBytes; ++b)
            out[i * (ColourBytes + 1) + b] = colour[i * ColourBytes + b];
        out[i * (ColourBytes + 1) + ColourBytes] = alpha[i];
    }
}

template <int ColourBytes>
VELMORA_VECTOR_CLONES_TEMPLATE void unpack_with_alpha(const BYTE* __restrict in, int count,
                                                      BYTE* __restrict colour,
                                                      BYTE* __restrict alpha)
{
    for (int i = 0; i < count; ++i) {
        for (int b = 0; b < ColourBytes; ++b)
            colour[i * ColourBytes + b] = in[i * (ColourBytes + 1) + b];
        alpha[i] = in[i * (ColourBytes + 1) + ColourBytes];
    }
}

// The same with pixels `step` bytes apart (a column gathered into lanes), the layout fixed at
// compile time for the common ones so that the copies unroll; Colour 0 takes it from the
// arguments.
template <int Colour>
void pack_with_alpha_strided(const BYTE* colour, const BYTE* alpha, int colourBytes, int count,
                             BYTE* out, std::size_t step)
{
    // A non-zero Colour wins over colourBytes, so a caller naming a fixed layout must have checked
    // that the two agree.
    const int bytes = Colour ? Colour : colourBytes;
    for (int i = 0; i < count; ++i, colour += bytes, out += step) {
        for (int b = 0; b < bytes; ++b)
            out[b] = colour[b];
        // Only bytes + 1 bytes are written per step; the rest of the step belongs to other pixels
        // and stays untouched.
        out[bytes] = alpha[i];
    }
}

template <int Colour>
void unpack_with_alpha_strided(const BYTE* in, std::size_t step, int colourBytes, int count,
                               BYTE* colour, BYTE* alpha)
{
    const int bytes = Colour ? Colour : colourBytes;
    for (int i = 0; i < count; ++i, colour += bytes, in += step) {
        for (int b = 0; b < bytes; ++b)
            colour[b] = in[b];
        alpha[i] = in[bytes];
    }
}

// Packs `count` pixels of colour bytes and alpha bytes into a line with a pixel step of
// `step` bytes (so one column's pixel lands in each line of a block when step is a line).
void pack(const BYTE* colour, const BYTE* alpha, int colourBytes, int count, BYTE* out,
          std::size_t step)
{
    // Without alpha and with no gap between pixels, both layouts are identical and one copy does.
    if (!alpha && std::size_t(colourBytes) == step) {
        std::memcpy(out, colour, std::size_t(count) * colourBytes);
        return;
    }
    // The gapless layouts are tested before the strided ones, whose conditions they also meet;
    // swapping the order would give the same bytes but never reach the vector loops.
    if (alpha && colourBytes == 3 && step == 4)
        return pack_with_alpha<3>(colour, alpha, count, out);
    if (alpha && colourBytes == 1 && step == 2)
        return pack_with_alpha<1>(colour, alpha, count, out);
    if (alpha && colourBytes == 3)
        return pack_with_alpha_strided<3>(colour, alpha, colourBytes, count, out, step);
    if (alpha && colourBytes == 1)
        return pack_with_alpha_strided<1>(colour, alpha, colourBytes, count, out, step);
    if (alpha)
        return pack_with_alpha_strided<0>(colour, alpha, colourBytes, count, out, step);
    for (int i = 0; i < count; ++i, colour += colourBytes, out += step)
        for (int b = 0; b < colourBytes; ++b)
            out[b] = colour[b];
}

// The inverse of pack, with the same order of cases. A null alpha with a step wider than the
// colour reaches the last loop, which skips the extra bytes.
void unpack(const BYTE* in, std::size_t step, int colourBytes, int count, BYTE* colour, BYTE* alpha)
{
    if (!alpha && std::size_t(colourBytes) == step) {
        std::memcpy(colour, in, std::size_t(count) * colourBytes);
        return;
    }
    if (alpha && colourBytes == 3 && step == 4)
        return unpack_with_alpha<3>(in, count, colour, alpha);
    if (alpha && colourBytes == 1 && step == 2)
        return unpack_with_alpha<1>(in, count, colour, alpha);
    if (alpha && colourBytes == 3)
        return unpack_with_alpha_strided<3>(in, step, colourBytes, count, colour, alpha);
    if (alpha && colourBytes == 1)
        return unpack_with_alpha_strided<1>(in, step, colourBytes, count, colour, alpha);
    if (alpha)
        return unpack_with_alpha_strided<0>(in, step, colourBytes, count, colour, alpha);
    for (int i = 0; i < count; ++i, colour += colourBytes, in += step)
        for (int b = 0; b < colourBytes; ++b)
            colour[b] = in[b];
}

} // namespace

void ImageLineAccess::ReadRow(int x, int y, int count, BYTE* line) const
{
    const BYTE* alpha = m_source.GetAlphaPtr(x, y);
    pack(m_source.GetPixelPtr(x, y, m_sourceBits.get()), alpha, m_source.GetBytesPerPixel(), count,
         line, m_pixelBytes);
}

namespace {

// Asks for the pixel bytes and alpha bytes of `count` pixels from a row's address.
template <int Intent>
void fetch_pixels(const CDibImage& image, const LockedBits& bits, int x, int y, int count)
{
    // Intent is a template parameter because the builtin needs a compile-time constant: 0 for a
    // read, 1 for a write.
    const auto fetch = [](const BYTE* first, std::size_t bytes) {
        for (std::size_t at = 0; at < bytes; at += 64)
            __builtin_prefetch(first + at, Intent);
        // The start need not sit on a 64-byte boundary, so the last byte can fall in a line the
        // loop missed: 48 bytes from offset 40 end at offset 87, but the loop asks only for the
        // first line.
        __builtin_prefetch(first + bytes - 1, Intent);
    };
    fetch(image.GetPixelPtr(x, y, bits.get()), std::size_t(count) * image.GetBytesPerPixel());
    if (const BYTE* alpha = image.GetAlphaPtr(x, y))
        fetch(alpha, std::size_t(count));
}

} // namespace

void ImageLineAccess::FetchRow(int x, int y, int count) const
{
    fetch_pixels<0>(m_source, m_sourceBits, x, y, count);
}

void ImageLineAccess::FetchTargetRow(int x, int y, int count) const
{
    fetch_pixels<1>(m_target, m_targetBits, x, y, count);
}

void ImageLineAccess::WriteRow(int x, int y, int count, const BYTE* line) const
{
    unpack(line, m_pixelBytes, m_target.GetBytesPerPixel(), count,
           m_target.GetPixelPtr(x, y, m_targetBits.get()), m_target.GetAlphaPtr(x, y));
}

void ImageLineAccess::ReadColumns(int x, int y, int columns, int count, BYTE* lines) const
{
    // `lines` must hold columns * count pixels. With count 100 and 4-byte pixels a line is 400
    // bytes, so column 2 of row 5 lands at 2 * 400 + 5 * 4 = 820. The image itself is still walked
    // row by row.
    const std::size_t lineBytes = std::size_t(count) * m_pixelBytes;
    for (int j = 0; j < count; ++j)
        pack(m_source.GetPixelPtr(x, y + j, m_sourceBits.get()), m_source.GetAlphaPtr(x, y + j),
             m_source.GetBytesPerPixel(), columns, lines + std::size_t(j) * m_pixelBytes,
             lineBytes);
}

void ImageLineAccess::WriteColumns(int x, int y, int columns, int count, const BYTE* lines) const
{
    // The line length is derived from count, so it must be the count the block was laid out with,
    // or the columns are picked from wrong offsets.
    const std::size_t lineBytes = std::size_t(count) * m_pixelBytes;
    for (int j = 0; j < count; ++j)
        unpack(lines + std::size_t(j) * m_pixelBytes, lineBytes, m_target.GetBytesPerPixel(),
               columns, m_target.GetPixelPtr(x, y + j, m_targetBits.get()),
               m_target.GetAlphaPtr(x, y + j));
}

const BYTE* ImageLineAccess::SourceLine(int x, int y) const
{
    // Pixels can be used in place only when no separate alpha has to be interleaved; on null the
    // caller has to go through ReadRow instead.
    return m_source.GetAlphaPtr(x, y) ? nullptr : m_source.GetPixelPtr(x, y, m_sourceBits.get());
}

BYTE* ImageLineAccess::TargetLine(int x, int y) const
{
    return m_target.GetAlphaPtr(x, y) ? nullptr : m_target.GetPixelPtr(x, y, m_targetBits.get());
}

bool LinePasses::Allocate(int pixelBytes, int longestLine)
{
    m_pixelBytes = pixelBytes;
    // At least one pixel is reserved, so an empty rectangle still gets buffers of non-zero size.
    const std::size_t lineBytes = std::size_t(std::max(longestLine, 1)) * pixelBytes;
    if (!try_resize(m_slots, std::size_t(ParallelWorkerCount())))
        return false;
    // `block` has room for kColumnBlock columns of the longest line, which bounds the columns a
    // thread may gather at once. A failure part way leaves the earlier slots sized, so the passes
    // must not run after false.
    for (Buffers& b : m_slots)
        if (!try_resize(b.in, lineBytes) || !try_resize(b.out, lineBytes) ||
            !try_resize(b.block, lineBytes * kColumnBlock))
            return false;
    return true;
}
