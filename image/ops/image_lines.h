#pragma once
// Rows and columns of a rectangle of an image as lines of packed pixels, the way the
// separable filters consume them: the colour bytes followed by the alpha byte when the image
// has an alpha plane (as pixel regions exchange them).
//
// Columns are gathered a block at a time from whole row segments, so a vertical pass walks
// memory row by row instead of striding down one column per line.

#include <algorithm>
#include <functional>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"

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
    // Asks the processor to fetch the bytes ReadRow(x, y, count) will read, or the ones
    // WriteRow(x, y, count, ...) will write.
    void FetchRow(int x, int y, int count) const;
    void FetchTargetRow(int x, int y, int count) const;
    // Columns x .. x + columns - 1, `count` pixels each from row y; column k's line starts at
    // lines + k * count * PixelBytes().
    void ReadColumns(int x, int y, int columns, int count, BYTE* lines) const;
    void WriteColumns(int x, int y, int columns, int count, const BYTE* lines) const;
    // Row y from column x as the image itself holds it, where that already is a line (no
    // alpha plane to pack in), so a pass can read or write it without copying; else null.
    const BYTE* SourceLine(int x, int y) const;
    BYTE* TargetLine(int x, int y) const;

private:
    const CDibImage& m_source;
    const LockedBits& m_sourceBits;
    CDibImage& m_target;
    const LockedBits& m_targetBits;
    int m_pixelBytes;
};

// Line buffers for passes over a rectangle, one set per thread, allocated once so that a
// pass never fails after it has begun writing. Rows, or blocks of columns, are shared out
// over the cores: `filter(in, out, index, slot)` may write only `in`, `out` and scratch it
// keeps for `slot` (0 .. Slots() - 1). `linesDone(count)` runs on the calling thread with
// the number of lines finished so far.
class LinePasses {
public:
    // Columns gathered per block in a vertical pass.
    static constexpr int kColumnBlock = 32;

    // False when memory is short.
    bool Allocate(int pixelBytes, int longestLine);
    int Slots() const { return int(m_slots.size()); }

    // Calls filter for every row of the rectangle; `out` is then written to the same row of
    // the target.
    template <class Filter>
    void Rows(const ImageLineAccess& access, const RECT& rect, Filter&& filter,
              const std::function<void(int)>& linesDone = {})
    {
        const int width = rect.right - rect.left;
        ParallelFor(
            rect.bottom - rect.top, kRowGrain,
            [&](int begin, int end, int slot) {
                Buffers& b = m_slots[slot];
                for (int j = begin; j < end; ++j) {
                    access.ReadRow(rect.left, rect.top + j, width, b.in.data());
                    filter(b.in.data(), b.out.data(), j, slot);
                    access.WriteRow(rect.left, rect.top + j, width, b.out.data());
                }
            },
            linesDone);
    }

    // Calls filter for every column of the rectangle.
    template <class Filter>
    void Columns(const ImageLineAccess& access, const RECT& rect, Filter&& filter,
                 const std::function<void(int)>& linesDone = {})
    {
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const std::size_t lineBytes = std::size_t(height) * m_pixelBytes;
        const int blocks = (width + kColumnBlock - 1) / kColumnBlock;
        const std::function<void(int)> columnsDone = [&](int doneBlocks) {
            if (linesDone)
                linesDone(std::min(doneBlocks * kColumnBlock, width));
        };
        ParallelFor(
            blocks, 1,
            [&](int begin, int end, int slot) {
                Buffers& b = m_slots[slot];
                for (int block = begin; block < end; ++block) {
                    const int c0 = rect.left + block * kColumnBlock;
                    const int columns = std::min(kColumnBlock, int(rect.right - c0));
                    access.ReadColumns(c0, rect.top, columns, height, b.block.data());
                    for (int k = 0; k < columns; ++k) {
                        BYTE* line = b.block.data() + k * lineBytes;
                        filter(line, b.out.data(), c0 - rect.left + k, slot);
                        std::copy(b.out.data(), b.out.data() + lineBytes, line);
                    }
                    access.WriteColumns(c0, rect.top, columns, height, b.block.data());
                }
            },
            columnsDone);
    }

private:
    // Rows per piece: enough to keep the hand-out cheap, few enough to balance the cores.
    static constexpr int kRowGrain = 8;

    struct Buffers {
        std::vector<BYTE> in;
        std::vector<BYTE> out;
        std::vector<BYTE> block;
    };
    int m_pixelBytes = 0;
    std::vector<Buffers> m_slots;
};
