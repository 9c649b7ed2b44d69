/*
 * Copies blocks between buffers at varied offsets and checks that the bytes arrive intact and that
 * the guard bytes on both sides of the destination stay as they were.
 */
#include "platform/streaming_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

TEST(CopyAroundCache, CopiesExactlyTheBytesAskedForAtAnyAlignment)
{
    // The sizes cover nothing, one byte, both sides of a 64-byte step, and large blocks with an
    // odd remainder.
    const std::size_t sizes[] = {0, 1, 63, 64, 100, 64 * 1024 + 1, (1 << 20) + 37};
    const std::size_t margin = 128;
    for (std::size_t size : sizes) {
        // The margins exceed the largest shifts, 63 and 64, so even the furthest copy leaves guard
        // bytes behind it.
        std::vector<unsigned char> from(size + margin), to(size + 2 * margin);
        for (std::size_t i = 0; i < from.size(); ++i)
            from[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
        for (std::size_t fromShift : {0, 5, 63})
            for (std::size_t toShift : {0, 1, 17, 64}) {
                SCOPED_TRACE(std::to_string(size) + " bytes from +" + std::to_string(fromShift) +
                             " to +" + std::to_string(toShift));
                std::fill(to.begin(), to.end(), 0xEE);
                CopyAroundCache(to.data() + margin + toShift, from.data() + fromShift, size);
                const auto copied = to.begin() + std::ptrdiff_t(margin + toShift);
                EXPECT_TRUE(std::equal(copied, copied + std::ptrdiff_t(size),
                                       from.begin() + std::ptrdiff_t(fromShift)));
                // Nothing around the destination is touched.
                EXPECT_TRUE(std::all_of(to.begin(), copied, [](auto b) { return b == 0xEE; }));
                EXPECT_TRUE(std::all_of(copied + std::ptrdiff_t(size), to.end(),
                                        [](auto b) { return b == 0xEE; }));
            }
    }
}
