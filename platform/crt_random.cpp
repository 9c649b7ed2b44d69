#include "platform/crt_random.h"

#include <cstdint>

#include "platform/vector_clones.h"

namespace {

std::uint32_t g_state = 1;

// The states of sixteen consecutive draws move on by sixteen draws at a time, one jump of
// sixteen draws each, so the sixteen lanes are independent and the loop runs in vector
// registers.
constexpr int kLanes = 16;

// `lanes` hold the states of the first block's draws and end with those of the last block's.
VELMORA_VECTOR_CLONES void fill_in_lanes(int* values, std::size_t blocks, std::uint32_t* lanes)
{
    constexpr CrtRandJump jump = crt_rand_jump(kLanes);
    for (std::size_t block = 0; block < blocks; ++block, values += kLanes) {
        if (block > 0)
            for (int i = 0; i < kLanes; ++i)
                lanes[i] = jump.Of(lanes[i]);
        for (int i = 0; i < kLanes; ++i)
            values[i] = crt_rand_value(lanes[i]);
    }
}

} // namespace

void crt_srand(unsigned int seed)
{
    g_state = seed;
}

int crt_rand()
{
    g_state = kCrtRandStep.Of(g_state);
    return crt_rand_value(g_state);
}

std::uint32_t crt_rand_state()
{
    return g_state;
}

void crt_rand_fill(int* values, std::size_t count)
{
    const std::size_t blocks = count / kLanes;
    if (blocks > 0) {
        std::uint32_t lanes[kLanes];
        for (std::uint32_t& lane : lanes)
            lane = g_state = kCrtRandStep.Of(g_state);
        fill_in_lanes(values, blocks, lanes);
        g_state = lanes[kLanes - 1];
    }
    for (std::size_t i = blocks * kLanes; i < count; ++i)
        values[i] = crt_rand();
}
