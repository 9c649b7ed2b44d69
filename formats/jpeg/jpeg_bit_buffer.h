#pragma once
// Entropy-coded data with its stuffing removed, read through a left-aligned 64-bit buffer.
// Past the end of the data the bits read as ones, like the padding of the last byte.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

struct JpegBitBuffer {
    std::size_t next = 0;   // the first byte of the data not yet in `bits`
    std::uint64_t bits = 0; // the bits at hand, the next one highest
    int count = 0;          // how many bits are at hand

    // Tops the buffer up to more than 56 bits from the data.
    void Refill(const std::vector<JOCTET>& data)
    {
        if (count > 56)
            return;
        if (next + sizeof bits <= data.size()) {
            // Eight bytes in one load; the bits past the whole bytes taken are those that
            // follow.
            std::uint64_t ahead;
            std::memcpy(&ahead, data.data() + next, sizeof ahead);
            bits |= __builtin_bswap64(ahead) >> count;
            const int bytes = (63 - count) >> 3;
            next += std::size_t(bytes);
            count += 8 * bytes;
            return;
        }
        while (count <= 56) {
            const JOCTET value = next < data.size() ? data[next] : 0xFF;
            ++next;
            bits |= std::uint64_t(value) << (56 - count);
            count += 8;
        }
    }

    void Skip(int taken)
    {
        bits <<= taken;
        count -= taken;
    }

    // The next `taken` bits (at most 32), taken.
    std::uint32_t Take(int taken)
    {
        const std::uint32_t value = taken ? std::uint32_t(bits >> (64 - taken)) : 0;
        Skip(taken);
        return value;
    }

    // The bits of the data not yet taken; negative once the padding past it is taken.
    std::ptrdiff_t Unread(const std::vector<JOCTET>& data) const
    {
        return std::ptrdiff_t(data.size()) * 8 - (std::ptrdiff_t(next) * 8 - count);
    }
};
