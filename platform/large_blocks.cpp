#include "platform/large_blocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Requests from this size on are mapped and kept; smaller ones go to malloc.
constexpr std::size_t kMapFrom = 2 * kHugePage;
// Mapped memory kept for reuse at most: what a rotation or resize of a large image goes
// through in one go, but never more than an eighth of the machine's memory.
std::size_t keep_at_most()
{
    static const std::size_t bytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        const std::size_t eighth =
            pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) / 8 : 0;
        return std::min(std::size_t{1} << 30, eighth);
    }();
    return bytes;
}

// Each block starts with this header; the caller's bytes keep malloc's alignment.
struct alignas(16) Header {
    std::size_t capacity; // bytes the caller may use
    std::size_t mapped;   // length of the mapping, 0 for a malloc block
};

// Address sanitizer cannot see inside our mappings, so sanitised builds use malloc alone;
// the header stays, so a block freed with std::free is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapping = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapping = false;
#else
constexpr bool kMapping = true;
#endif
#else
constexpr bool kMapping = true;
#endif

Header* header_of(void* block)
{
    return static_cast<Header*>(block) - 1;
}

// Mapped blocks given back, newest last.
class KeptBlocks {
public:
    // The smallest kept block that holds `bytes` without wasting more than half of itself,
    // the newest among equals: a larger block stays for the larger request that may follow
    // (an image with alpha after one without, a grown canvas after the old one).
    Header* Take(std::size_t bytes)
    {
        std::lock_guard lock(m_mutex);
        std::size_t best = m_blocks.size();
        for (std::size_t i = m_blocks.size(); i-- > 0;) {
            const std::size_t capacity = m_blocks[i]->capacity;
            if (capacity >= bytes && capacity / 2 <= bytes &&
                (best == m_blocks.size() || capacity < m_blocks[best]->capacity))
                best = i;
        }
        if (best == m_blocks.size())
            return nullptr;
        Header* h = m_blocks[best];
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(best));
        m_bytes -= h->mapped;
        return h;
    }

    void Keep(Header* h)
    {
        std::vector<Header*> unmap;
        {
            std::lock_guard lock(m_mutex);
            m_blocks.push_back(h);
            m_bytes += h->mapped;
            while (m_bytes > keep_at_most()) {
                unmap.push_back(m_blocks.front());
                m_bytes -= m_blocks.front()->mapped;
                m_blocks.erase(m_blocks.begin());
            }
        }
        for (Header* old : unmap)
            munmap(old, old->mapped);
    }

    void ReleaseAll()
    {
        std::vector<Header*> unmap;
        {
            std::lock_guard lock(m_mutex);
            unmap.swap(m_blocks);
            m_bytes = 0;
        }
        for (Header* old : unmap)
            munmap(old, old->mapped);
    }

    std::size_t Bytes()
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    std::mutex m_mutex;
    std::vector<Header*> m_blocks;
    std::size_t m_bytes = 0;
};

KeptBlocks& kept()
{
    static KeptBlocks blocks;
    return blocks;
}

// The largest request served; tests lower it to make allocations fail.
std::atomic<std::size_t> g_requestLimit{SIZE_MAX};

// A block of at least `bytes`; `fresh` tells whether its bytes are still the system's zeros.
void* allocate(std::size_t bytes, bool* fresh)
{
    bytes = std::max<std::size_t>(bytes, 1);
    *fresh = false;
    if (bytes > g_requestLimit.load(std::memory_order_relaxed))
        return nullptr;
    if (!kMapping || bytes < kMapFrom) {
        if (bytes > SIZE_MAX - sizeof(Header))
            return nullptr;
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
        if (!h)
            return nullptr;
        *h = {bytes, 0};
        return h + 1;
    }
    if (Header* h = kept().Take(bytes))
        return h + 1;
    if (bytes > SIZE_MAX - sizeof(Header) - kHugePage)
        return nullptr;
    const std::size_t length = (sizeof(Header) + bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return nullptr;
    // A hint: a kernel without huge pages simply keeps small ones.
    madvise(map, length, MADV_HUGEPAGE);
    auto* h = static_cast<Header*>(map);
    *h = {length - sizeof(Header), length};
    *fresh = true;
    return h + 1;
}

} // namespace

LargeAllocationLimit::LargeAllocationLimit(std::size_t bytes)
    : m_previous(g_requestLimit.exchange(bytes))
{
}

LargeAllocationLimit::~LargeAllocationLimit()
{
    g_requestLimit.store(m_previous);
}

void* AllocateLarge(std::size_t bytes)
{
    bool fresh;
    return allocate(bytes, &fresh);
}

void* AllocateLargeZeroed(std::size_t bytes)
{
    bool fresh;
    void* block = allocate(bytes, &fresh);
    if (block && !fresh)
        std::memset(block, 0, std::max<std::size_t>(bytes, 1));
    return block;
}

void* ReallocateLarge(void* block, std::size_t bytes)
{
    if (!block)
        return AllocateLarge(bytes);
    const std::size_t capacity = header_of(block)->capacity;
    if (bytes <= capacity && (header_of(block)->mapped == 0 || capacity / 2 <= bytes))
        return block;
    void* grown = AllocateLarge(bytes);
    if (!grown)
        return nullptr;
    std::memcpy(grown, block, std::min(capacity, std::max<std::size_t>(bytes, 1)));
    ReleaseLarge(block);
    return grown;
}

void ReleaseLarge(void* block)
{
    if (!block)
        return;
    Header* h = header_of(block);
    if (h->mapped == 0)
        std::free(h);
    else
        kept().Keep(h);
}

void ReleaseKeptLargeBlocks()
{
    kept().ReleaseAll();
}

void ReturnFreeMemoryToSystem()
{
    ReleaseKeptLargeBlocks();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::size_t KeptLargeBytes()
{
    return kept().Bytes();
}
