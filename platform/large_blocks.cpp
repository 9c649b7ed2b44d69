#include "platform/large_blocks.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kAdviseFrom = 2 * kHugePage;

// Only the whole 2 MB pages inside the block are advised; the advice is a hint, so a kernel
// without huge pages simply keeps small ones.
void* AdviseHugePages(void* block, std::size_t bytes)
{
    if (!block || bytes < kAdviseFrom)
        return block;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    return block;
}

} // namespace

void* AllocateLarge(std::size_t bytes)
{
    return AdviseHugePages(std::malloc(bytes ? bytes : 1), bytes);
}

void* AllocateLargeZeroed(std::size_t bytes)
{
    return AdviseHugePages(std::calloc(bytes ? bytes : 1, 1), bytes);
}

void* ReallocateLarge(void* block, std::size_t bytes)
{
    return AdviseHugePages(std::realloc(block, bytes ? bytes : 1), bytes);
}
