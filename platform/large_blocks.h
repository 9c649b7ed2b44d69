#pragma once
// Memory for whole images. Blocks of several megabytes are mapped in 2 MB pages, so a fresh
// 24-megapixel image costs a few dozen page faults instead of tens of thousands, and a block
// given back is kept for the next request of about its size: an image made while another
// goes (a turn, a resize, an undo step) then writes to memory that is already mapped instead
// of waiting for the system to clear fresh pages. Every block is given back with
// ReleaseLarge, never std::free.

#include <cstddef>

// Like std::malloc, std::calloc and std::realloc (one byte for a zero size); null when memory
// is short.
void* AllocateLarge(std::size_t bytes);
void* AllocateLargeZeroed(std::size_t bytes);
void* ReallocateLarge(void* block, std::size_t bytes);
// Gives a block back (null is ignored).
void ReleaseLarge(void* block);

// Frees the kept blocks; for tests and for a program short of memory.
void ReleaseKeptLargeBlocks();
// Gives the kept blocks and the allocator's free memory back to the system: a closed image
// must not keep the program's memory at its size.
void ReturnFreeMemoryToSystem();
// Bytes of blocks kept for reuse.
std::size_t KeptLargeBytes();

// For tests: while one lives, every request above `bytes` fails as when memory is short, in
// every allocation of images and global blocks.
class LargeAllocationLimit {
public:
    explicit LargeAllocationLimit(std::size_t bytes);
    ~LargeAllocationLimit();
    LargeAllocationLimit(const LargeAllocationLimit&) = delete;
    LargeAllocationLimit& operator=(const LargeAllocationLimit&) = delete;

private:
    std::size_t m_previous;
};
