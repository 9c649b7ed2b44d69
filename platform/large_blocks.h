#pragma once
// Memory for whole images. Blocks of several megabytes ask the kernel for 2 MB pages, so a
// fresh 24-megapixel image is mapped in a few dozen page faults instead of tens of thousands;
// on this kind of machine the faults, not the pixel work, used to dominate every operation
// that makes a new image. Blocks are released with std::free.

#include <cstddef>

// Like std::malloc, std::calloc and std::realloc (one byte for a zero size).
void* AllocateLarge(std::size_t bytes);
void* AllocateLargeZeroed(std::size_t bytes);
void* ReallocateLarge(void* block, std::size_t bytes);
