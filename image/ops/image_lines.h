#pragma once
// Rows and columns of a rectangle of an image as lines of packed pixels, the way the
// separable filters consume them: the colour bytes followed by the alpha byte when the image
// has an alpha plane (as pixel regions exchange them).
//
// Columns are gathered a block at a time from whole row segments, so a vertical pass walks
// memory row by row instead of striding down one column per line.

#include <algorithm>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"

// Colour bytes per pixel, plus one with an alpha plane.
int line_pixel_bytes(const CDibImage& image);

// Reads lines from one image and writes them to another of the same size (or the same one).
// The caller keeps both locks alive for as long as it uses the access.
class ImageLineAccess {
public:
    ImageLineAccess(const CDibImage& source, const LockedBits& sourceBits, CDibImage& target,
                    const LockedBits& targetBits);

    int PixelBytes() const { return m_pixelBytes; }
    // `count` pixels of row y from column x.
    void ReadRow(int x, int y, int count, BYTE* line) const;
    void WriteRow(int x, int y, int count, const BYTE* line) const;
    // Columns x .. x + columns - 1, `count` pixels each from row y; column k's line starts at
    // lines + k * count * PixelBytes().
    void ReadColumns(int x, int y, int columns, int count, BYTE* lines) const;
    void WriteColumns(int x, int y, int columns, int count, const BYTE* lines) const;

private:
    const CDibImage& m_source;
    const LockedBits& m_sourceBits;
    CDibImage& m_target;
    const LockedBits& m_targetBits;
    int m_pixelBytes;
};

// Line buffers for passes over a rectangle, allocated once so that a pass never fails after
// it has begun writing.
class LinePasses {
public:
    // Columns gathered per block in a vertical pass.
    static constexpr int kColumnBlock = 32;

    // False when memory is short.
    bool Allocate(int pixelBytes, int longestLine);

    // Calls filter(in, out, index) for every row of the rectangle from the top; `out` is then
    // written to the same row of the target. `in` is the filter's to scribble on.
    template <class Filter>
    void Rows(const ImageLineAccess& access, const RECT& rect, Filter&& filter)
    {
        const int width = rect.right - rect.left;
        for (int j = 0; rect.top + j < rect.bottom; ++j) {
            access.ReadRow(rect.left, rect.top + j, width, m_in.data());
            filter(m_in.data(), m_out.data(), j);
            access.WriteRow(rect.left, rect.top + j, width, m_out.data());
        }
    }

    // Calls filter(in, out, index) for every column of the rectangle from the left.
    template <class Filter>
    void Columns(const ImageLineAccess& access, const RECT& rect, Filter&& filter)
    {
        const int height = rect.bottom - rect.top;
        const std::size_t lineBytes = std::size_t(height) * m_pixelBytes;
        for (int c0 = rect.left; c0 < rect.right; c0 += kColumnBlock) {
            const int columns = std::min(kColumnBlock, int(rect.right - c0));
            access.ReadColumns(c0, rect.top, columns, height, m_block.data());
            for (int k = 0; k < columns; ++k) {
                BYTE* line = m_block.data() + k * lineBytes;
                filter(line, m_out.data(), c0 - rect.left + k);
                std::copy(m_out.data(), m_out.data() + lineBytes, line);
            }
            access.WriteColumns(c0, rect.top, columns, height, m_block.data());
        }
    }

private:
    int m_pixelBytes = 0;
    std::vector<BYTE> m_in;
    std::vector<BYTE> m_out;
    std::vector<BYTE> m_block;
};
