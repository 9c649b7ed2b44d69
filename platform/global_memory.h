#pragma once
// Global memory blocks: a handle to a resizable heap block that must be locked to be read.
// Packed DIBs live in one block each and travel between images, readers, writers and the
// clipboard by handle.

#include <cstddef>

#include "platform/win_types.h"

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Blocks larger than this are refused, as an allocation that the machine cannot serve.
constexpr std::size_t kGlobalAllocLimit = std::size_t(4) << 30;

// A new block of `bytes` bytes (zeroed with GMEM_ZEROINIT); null when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// Resizes a block; keeps its content up to the smaller size. Null on failure, when the old
// block stays valid. A locked block cannot be resized.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags);
// The block's address, counting one more lock; null for a null handle.
void* GlobalLock(HGLOBAL block);
// Counts one lock less; TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes, 0 for a null handle.
std::size_t GlobalSize(HGLOBAL block);
// Frees the block; returns null on success.
HGLOBAL GlobalFree(HGLOBAL block);
// The block whose address (as GlobalLock returns it) is `address`; null for any other
// address.
HGLOBAL GlobalHandle(const void* address);

// Locks a block for the lifetime of the holder.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : m_block(block), m_ptr(GlobalLock(block)) {}
    ~GlobalLockGuard()
    {
        if (m_ptr)
            GlobalUnlock(m_block);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    BYTE* get() const { return static_cast<BYTE*>(m_ptr); }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    HGLOBAL m_block;
    void* m_ptr;
};
