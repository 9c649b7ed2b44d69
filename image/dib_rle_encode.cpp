/*
 * Packs pixel rows into BMP run-length codes, appending to one byte vector. Each row is encoded on
 * its own, so no run crosses a row end. Within a row, repeats become runs, and the single pixels
 * between them are gathered into a literal group or, when too few, written as runs of one.
 */
#include "image/dib_rle_encode.h"

#include <algorithm>

namespace {

// A run or literal group covers at most 255 pixels; literals need at least 3 (fewer would
// read as an escape).
constexpr int kMaxCount = 255;
constexpr int kMinLiteral = 3;

int pixel_at(const BYTE* row, int x, int bitCount)
{
    return bitCount == 8 ? row[x] : (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
}

int run_length(const BYTE* row, int x, int width, int bitCount)
{
    const int value = pixel_at(row, x, bitCount);
    int n = 1;
    // The cap keeps the count within its byte: 300 equal pixels become runs of 255 and 45.
    while (x + n < width && n < kMaxCount && pixel_at(row, x + n, bitCount) == value)
        ++n;
    return n;
}

void put_run(std::vector<BYTE>& out, int count, int value, int bitCount)
{
    out.push_back(BYTE(count));
    // A 4-bit run alternates between the two halves of its value byte, so both hold the index: 0xA
    // is written as 0xAA.
    out.push_back(BYTE(bitCount == 8 ? value : value << 4 | value));
}

void put_literal(std::vector<BYTE>& out, const BYTE* row, int x, int count, int bitCount)
{
    out.push_back(0);
    // The count is in pixels, not bytes: five 4-bit pixels take three data bytes, the last half
    // filled with 0, and one byte of padding.
    out.push_back(BYTE(count));
    const std::size_t start = out.size();
    if (bitCount == 8) {
        out.insert(out.end(), row + x, row + x + count);
    } else {
        for (int i = 0; i < count; i += 2) {
            const int high = pixel_at(row, x + i, 4);
            const int low = i + 1 < count ? pixel_at(row, x + i + 1, 4) : 0;
            out.push_back(BYTE(high << 4 | low));
        }
    }
    if ((out.size() - start) % 2)
        out.push_back(0); // literal groups end on a word boundary
}

void encode_row(std::vector<BYTE>& out, const BYTE* row, int width, int bitCount)
{
    // Example at 8 bits: 7 7 7 1 2 3 3 gives (3, 7), (1, 1), (1, 2), (2, 3), as two single pixels
    // are too few for a literal group.
    int x = 0;
    while (x < width) {
        const int run = run_length(row, x, width, bitCount);
        if (run >= 2) {
            put_run(out, run, pixel_at(row, x, bitCount), bitCount);
            x += run;
            continue;
        }
        // Gather single pixels up to the next run of two or more.
        int literal = 1;
        while (x + literal < width && literal < kMaxCount &&
               run_length(row, x + literal, width, bitCount) < 2)
            ++literal;
        if (literal >= kMinLiteral) {
            put_literal(out, row, x, literal, bitCount);
        } else {
            for (int i = 0; i < literal; ++i)
                put_run(out, 1, pixel_at(row, x + i, bitCount), bitCount);
        }
        x += literal;
    }
}

} // namespace

std::vector<BYTE> dib_rle_encode(const BYTE* rows, int width, int height, int stride, int bitCount)
{
    std::vector<BYTE> out;
    if (!rows || width <= 0 || height <= 0 || (bitCount != 8 && bitCount != 4))
        return out;
    for (int y = 0; y < height; ++y) {
        encode_row(out, rows + std::size_t(y) * stride, width, bitCount);
        out.push_back(0);
        out.push_back(y + 1 < height ? 0 : 1); // end of line, or of the bitmap
    }
    return out;
}
