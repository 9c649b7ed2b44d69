/*
 * Implements lockable memory handles on top of the large-block allocator. A handle points to a
 * small record holding the data address, its size and a lock count, while a process-wide index
 * maps data addresses back to handles. Allocating, resizing and freeing must each update that
 * index, or GlobalHandle would return stale results. The index has its own mutex, which does not
 * cover the records themselves.
 */
#include "platform/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/large_blocks.h"

struct GlobalBlock {
    void* data = nullptr;
    // The size asked for, which can be less than the allocator reserved.
    std::size_t size = 0;
    int locks = 0;
};

namespace {

// Which block each block address belongs to, for GlobalHandle.
struct BlockIndex {
    std::mutex mutex;
    std::unordered_map<const void*, HGLOBAL> blocks;

    void set(const void* data, HGLOBAL block)
    {
        std::lock_guard lock(mutex);
        // A null block means the address is to be forgotten.
        if (block)
            blocks[data] = block;
        else
            blocks.erase(data);
    }
    HGLOBAL find(const void* data)
    {
        std::lock_guard lock(mutex);
        auto it = blocks.find(data);
        return it == blocks.end() ? nullptr : it->second;
    }
};

BlockIndex& block_index()
{
    static BlockIndex index;
    return index;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    if (bytes > kGlobalAllocLimit)
        return nullptr;
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block)
        return nullptr;
    // Allocate at least one byte so that an empty block still has an address.
    block->data = (flags & GMEM_ZEROINIT) ? AllocateLargeZeroed(bytes) : AllocateLarge(bytes);
    if (!block->data) {
        delete block;
        return nullptr;
    }
    block->size = bytes;
    block_index().set(block->data, block);
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags)
{
    // One outstanding lock is enough to refuse, because resizing may move the data away from a
    // pointer in use.
    if (!block || block->locks > 0 || bytes > kGlobalAllocLimit)
        return nullptr;
    void* data = ReallocateLarge(block->data, bytes);
    if (!data)
        return nullptr;
    // Only the added bytes are cleared: growing from 100 to 150 zeroes bytes 100 to 149.
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
    // The old address serves only as a key here, as its memory may already be released. Erasing
    // before inserting keeps the entry when the address did not change.
    block_index().set(block->data, nullptr);
    block->data = data;
    block->size = bytes;
    block_index().set(data, block);
    return block;
}

void* GlobalLock(HGLOBAL block)
{
    if (!block)
        return nullptr;
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    if (!block || block->locks == 0)
        return FALSE;
    // Two locks become one and give TRUE; one becomes zero and gives FALSE.
    return --block->locks > 0;
}

std::size_t GlobalSize(HGLOBAL block)
{
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    if (block) {
        // The entry goes first: once released, the address may be given to another block, whose
        // entry would then be erased. The lock count is not checked.
        block_index().set(block->data, nullptr);
        ReleaseLarge(block->data);
        delete block;
    }
    return nullptr;
}

HGLOBAL GlobalHandle(const void* address)
{
    return address ? block_index().find(address) : nullptr;
}
