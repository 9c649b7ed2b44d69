#pragma once
// Lines of a rectangle laid side by side, so that a filter steps along many of them at once
// and its per-step work runs across them in vector code. A block of `lines` lines of
// `steps` pixels is held as steps x (lines x pixel bytes) values: step s of byte k of line i
// at s * lanes + i * pixelBytes + k, every pixel's bytes still together.
//
// A vertical pass takes blocks of columns: its steps are the image's own row segments. A
// horizontal pass takes blocks of rows and lays them across.

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "image/ops/image_lines.h"
#include "platform/parallel_for.h"

class LanePasses {
public:
    // Lines per block.
    static constexpr int kLines = 16;

    // Buffers for lines of up to `longestLine` pixels, one set per thread; false when memory
    // is short.
    bool Allocate(int pixelBytes, int longestLine);
    int Slots() const { return int(m_slots.size()); }

    // filter(in, out, steps, lanes, slot) for every block of columns (then rows) of the
    // rectangle; `in` is the filter's to scribble on, `out` is written back.
    // `linesDone(count)` runs on the calling thread.
    template <class Filter>
    void Columns(const ImageLineAccess& access, const RECT& rect, Filter&& filter,
                 const std::function<void(int)>& linesDone = {})
    {
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        Blocks(width, linesDone, [&](int first, int lines, int slot) {
            Buffers& b = m_slots[slot];
            const int lanes = lines * m_pixelBytes;
            for (int s = 0; s < height; ++s) {
                // The rows lie far apart, where the processor does not fetch ahead by itself.
                if (s + kFetchAhead < height)
                    access.FetchRow(rect.left + first, rect.top + s + kFetchAhead, lines);
                access.ReadRow(rect.left + first, rect.top + s, lines, b.in.data() + s * lanes);
            }
            filter(b.in.data(), b.out.data(), height, lanes, slot);
            for (int s = 0; s < height; ++s) {
                if (s + kFetchAhead < height)
                    access.FetchTargetRow(rect.left + first, rect.top + s + kFetchAhead, lines);
                access.WriteRow(rect.left + first, rect.top + s, lines, b.out.data() + s * lanes);
            }
        });
    }

    template <class Filter>
    void Rows(const ImageLineAccess& access, const RECT& rect, Filter&& filter,
              const std::function<void(int)>& linesDone = {})
    {
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const int pb = m_pixelBytes;
        Blocks(height, linesDone, [&](int first, int lines, int slot) {
            Buffers& b = m_slots[slot];
            const std::size_t lanes = std::size_t(lines) * pb;
            for (int i = 0; i < lines; ++i) {
                access.ReadRow(rect.left, rect.top + first + i, width, b.line.data());
                CopyPixels(b.line.data(), pb, b.in.data() + i * pb, lanes, width);
            }
            filter(b.in.data(), b.out.data(), width, int(lanes), slot);
            for (int i = 0; i < lines; ++i) {
                CopyPixels(b.out.data() + i * pb, lanes, b.line.data(), pb, width);
                access.WriteRow(rect.left, rect.top + first + i, width, b.line.data());
            }
        });
    }

private:
    static constexpr int kFetchAhead = 8;

    // `count` pixels from a step of `fromStep` bytes to one of `toStep`.
    void CopyPixels(const BYTE* from, std::size_t fromStep, BYTE* to, std::size_t toStep,
                    int count) const
    {
        switch (m_pixelBytes) {
        case 4:
            return CopyPixelsOf<4>(from, fromStep, to, toStep, count);
        case 3:
            return CopyPixelsOf<3>(from, fromStep, to, toStep, count);
        case 2:
            return CopyPixelsOf<2>(from, fromStep, to, toStep, count);
        case 1:
            return CopyPixelsOf<1>(from, fromStep, to, toStep, count);
        }
        for (int s = 0; s < count; ++s)
            std::copy_n(from + s * fromStep, m_pixelBytes, to + s * toStep);
    }
    template <int Bytes>
    static void CopyPixelsOf(const BYTE* from, std::size_t fromStep, BYTE* to, std::size_t toStep,
                             int count)
    {
        for (int s = 0; s < count; ++s)
            std::memcpy(to + s * toStep, from + s * fromStep, Bytes);
    }

    template <class Block>
    void Blocks(int count, const std::function<void(int)>& linesDone, Block&& block)
    {
        const int blocks = (count + kLines - 1) / kLines;
        const std::function<void(int)> done = [&](int doneBlocks) {
            if (linesDone)
                linesDone(std::min(doneBlocks * kLines, count));
        };
        ParallelFor(
            blocks, 1,
            [&](int begin, int end, int slot) {
                for (int k = begin; k < end; ++k)
                    block(k * kLines, std::min(kLines, count - k * kLines), slot);
            },
            done);
    }

    struct Buffers {
        std::vector<BYTE> in;
        std::vector<BYTE> out;
        std::vector<BYTE> line;
    };
    int m_pixelBytes = 0;
    std::vector<Buffers> m_slots;
};
