#pragma once
// The program's one random generator. It keeps the classic run-time formula
// (state = state * 214013 + 2531011, result = bits 16..30 of the state), so that dissolve
// patterns, noise and spread give the same sequences as stored expectations.

#include <cstddef>

constexpr int CRT_RAND_MAX = 0x7FFF;

// Restarts the shared sequence.
void crt_srand(unsigned int seed);
// The next value of the shared sequence, 0..CRT_RAND_MAX.
int crt_rand();
// The next `count` values of the shared sequence in order, as `count` calls of crt_rand
// would return them, leaving the sequence where those calls would.
void crt_rand_fill(int* values, std::size_t count);
