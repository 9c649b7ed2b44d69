#pragma once
// The program's one random generator. It keeps the classic run-time formula
// (state = state * 214013 + 2531011, result = bits 16..30 of the state), so that dissolve
// patterns, noise and spread give the same sequences as stored expectations.

#include <cstddef>
#include <cstdint>

constexpr int CRT_RAND_MAX = 0x7FFF;
constexpr std::uint32_t CRT_RAND_MULTIPLIER = 214013u;
constexpr std::uint32_t CRT_RAND_INCREMENT = 2531011u;

// Restarts the shared sequence; a state from crt_rand_state puts it back there.
void crt_srand(unsigned int seed);
// The next value of the shared sequence, 0..CRT_RAND_MAX.
int crt_rand();
// The next `count` values of the shared sequence in order, as `count` calls of crt_rand
// would return them, leaving the sequence where those calls would.
void crt_rand_fill(int* values, std::size_t count);
// Where the shared sequence stands: the state of the last draw.
std::uint32_t crt_rand_state();

// The value a draw whose state is `state` gives.
constexpr int crt_rand_value(std::uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7FFF);
}

// `draws` steps of the sequence in one: state * multiplier + increment.
struct CrtRandJump {
    std::uint32_t multiplier = 1;
    std::uint32_t increment = 0;

    constexpr std::uint32_t Of(std::uint32_t state) const { return state * multiplier + increment; }
    // This jump, then `next`.
    constexpr CrtRandJump Then(const CrtRandJump& next) const
    {
        return {multiplier * next.multiplier, increment * next.multiplier + next.increment};
    }
};

// One draw's step.
constexpr CrtRandJump kCrtRandStep{CRT_RAND_MULTIPLIER, CRT_RAND_INCREMENT};

constexpr CrtRandJump crt_rand_jump(std::size_t draws)
{
    CrtRandJump jump;
    // The step applied to itself by squaring, taken into the jump at each set bit.
    CrtRandJump step = kCrtRandStep;
    for (; draws > 0; draws >>= 1) {
        if (draws & 1)
            jump = jump.Then(step);
        step = step.Then(step);
    }
    return jump;
}
