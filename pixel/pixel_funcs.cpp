/*
 * Keeps two things for the life of the program: a table of shuffled random numbers and one work
 * buffer that only grows. Each is made on first request, so pixel_funcs_init merely moves that
 * work to start-up.
 */
#include "pixel/pixel_funcs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/crt_random.h"
#include "platform/large_blocks.h"

namespace {

constexpr std::size_t kInitialScratchSize = 1021;
constexpr unsigned int kDissolveSeed = 314159265;

std::array<int, kDissolveSeedCount> make_dissolve_seeds()
{
    std::array<int, kDissolveSeedCount> seeds;
    crt_srand(kDissolveSeed);
    for (int& seed : seeds)
        seed = crt_rand();
    for (int i = 0; i < kDissolveSeedCount; ++i) {
        // Picks from the part not yet settled: at i = 4000, j lies in 4000 .. 4095; at the last i
        // the modulus is 1 and j equals i.
        int j = i + crt_rand() % (kDissolveSeedCount - i);
        std::swap(seeds[i], seeds[j]);
    }
    return seeds;
}

struct ScratchBuffer {
    struct Release {
        void operator()(BYTE* p) const { ReleaseLarge(p); }
    };
    std::unique_ptr<BYTE, Release> block;
    std::size_t size = 0;
};

ScratchBuffer& scratch()
{
    static ScratchBuffer buffer;
    return buffer;
}

} // namespace

void pixel_funcs_init()
{
    pixel_scratch_buffer(kInitialScratchSize);
    pixel_dissolve_seeds();
}

const int* pixel_dissolve_seeds()
{
    static const std::array<int, kDissolveSeedCount> seeds = make_dissolve_seeds();
    return seeds.data();
}

BYTE* pixel_scratch_buffer(std::size_t size)
{
    ScratchBuffer& buffer = scratch();
    if (!buffer.block || size > buffer.size) {
        std::size_t newSize = std::max(size, buffer.size);
        void* grown = ReallocateLarge(buffer.block.get(), newSize);
        if (!grown)
            return nullptr;
        // The reallocation has already dealt with the old block, so it is let go first; otherwise
        // reset would free it again.
        buffer.block.release();
        buffer.block.reset(static_cast<BYTE*>(grown));
        buffer.size = newSize;
    }
    return buffer.block.get();
}
