#pragma once
// Tables shared by the compositing routines, built once at start-up.

#include <cstddef>

#include "platform/win_types.h"

inline constexpr int kDissolveSeedCount = 4096;

// Builds the shared tables: the scratch buffer and the dissolve seeds (which reseed and draw
// from the shared run-time random generator). Call once at start-up, before any composite.
void pixel_funcs_init();

// The dissolve seeds: 4096 values 0..32767, drawn from the generator seeded with 314159265
// and shuffled. Built on first use when pixel_funcs_init has not run yet.
const int* pixel_dissolve_seeds();

// The shared scratch buffer, first grown to `size` bytes when it is smaller. Contents are not
// kept. Null when memory is short (the old buffer stays). Valid until the next call.
BYTE* pixel_scratch_buffer(std::size_t size);
