#include "platform/crt_random.h"

#include <cstdint>

#include "platform/vector_clones.h"

namespace {

std::uint32_t g_state = 1;

constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

int value_of(std::uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7FFF);
}

// The states of sixteen consecutive draws move on by sixteen draws at a time: applied
// sixteen times, state * a + c is state * A + C with the constants below, so the sixteen
// lanes are independent and the loop runs in vector registers.
constexpr int kLanes = 16;

struct Jump {
    std::uint32_t multiplier = 1;
    std::uint32_t increment = 0;
};

constexpr Jump jump_of_lanes()
{
    Jump jump;
    for (int i = 0; i < kLanes; ++i) {
        jump.multiplier *= kMultiplier;
        jump.increment = jump.increment * kMultiplier + kIncrement;
    }
    return jump;
}

// `lanes` hold the states of the first block's draws and end with those of the last block's.
VELMORA_VECTOR_CLONES void fill_in_lanes(int* values, std::size_t blocks, std::uint32_t* lanes)
{
    constexpr Jump jump = jump_of_lanes();
    for (std::size_t block = 0; block < blocks; ++block, values += kLanes) {
        if (block > 0)
            for (int i = 0; i < kLanes; ++i)
                lanes[i] = lanes[i] * jump.multiplier + jump.increment;
        for (int i = 0; i < kLanes; ++i)
            values[i] = value_of(lanes[i]);
    }
}

} // namespace

void crt_srand(unsigned int seed)
{
    g_state = seed;
}

int crt_rand()
{
    g_state = g_state * kMultiplier + kIncrement;
    return value_of(g_state);
}

void crt_rand_fill(int* values, std::size_t count)
{
    const std::size_t blocks = count / kLanes;
    if (blocks > 0) {
        std::uint32_t lanes[kLanes];
        for (std::uint32_t& lane : lanes)
            lane = g_state = g_state * kMultiplier + kIncrement;
        fill_in_lanes(values, blocks, lanes);
        g_state = lanes[kLanes - 1];
    }
    for (std::size_t i = blocks * kLanes; i < count; ++i)
        values[i] = crt_rand();
}
