#pragma once
// One JPEG Huffman table as a canonical code for decoding: codes up to kLookupBits long are
// found in one look, the longer ones by their length.

#include <array>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

struct JpegHuffmanDecoder {
    static constexpr int kLookupBits = 9;
    static constexpr int kLongestCode = 16;

    std::array<std::uint16_t, 1 << kLookupBits> lookup{}; // length << 8 | symbol; 0: longer
    std::array<int, kLongestCode + 1> maxCode{};          // -1: no code of that length
    std::array<int, kLongestCode + 1> valueOffset{};
    std::array<UINT8, 256> values{};

    // False for counts that overfill the code space.
    bool Build(const JHUFF_TBL& table);

    // The symbol whose code starts the left-aligned `bits`, and the code's length; -1 when no
    // code does.
    int Decode(std::uint64_t bits, int* length) const
    {
        const std::uint16_t entry = lookup[bits >> (64 - kLookupBits)];
        if (entry != 0) {
            *length = entry >> 8;
            return entry & 0xFF;
        }
        for (int l = kLookupBits + 1; l <= kLongestCode; ++l) {
            const int code = int(bits >> (64 - l));
            if (code <= maxCode[l]) {
                *length = l;
                return values[std::size_t(code + valueOffset[l])];
            }
        }
        return -1;
    }
};
