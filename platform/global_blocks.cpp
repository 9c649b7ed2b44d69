/*
 * Allocates, copies and frees palette blocks and looks after one shared text block, all through
 * the Global* functions. Blocks are handed out already locked, so freeing one first takes its
 * locks off. The shared text is a file-level handle plus its locked address, so there is one such
 * block at a time and allocating again drops the previous one.
 */
#include "platform/global_blocks.h"

#include <algorithm>
#include <cstring>

#include "platform/message_box.h"
#include "res/file_strings.h"

namespace {

constexpr WORD kPaletteVersion = 0x300;
constexpr int kPaletteEntries = 256;

HGLOBAL s_sharedText = nullptr;
char* s_sharedTextAddress = nullptr;

} // namespace

HGLOBAL FreeGlobalHandle(HGLOBAL block)
{
    if (!block)
        return nullptr;
    // GlobalUnlock returns TRUE while locks remain, so a block locked three times answers TRUE,
    // TRUE, FALSE before it is freed.
    while (GlobalUnlock(block)) {
    }
    return GlobalFree(block);
}

LOGPALETTE* AllocLogPalette()
{
    HGLOBAL block = GlobalAlloc(GHND, kPaletteBlockSize);
    if (!block) {
        AfxMessageBox(IDS_LOW_MEMORY, MB_OK);
        return nullptr;
    }
    auto* palette = static_cast<LOGPALETTE*>(GlobalLock(block));
    if (!palette)
        GlobalFree(block);
    return palette;
}

void FreeLockedGlobal(void* address)
{
    // The lookup knows only the start address of a block; any other address gives a null handle,
    // which FreeGlobalHandle ignores.
    FreeGlobalHandle(GlobalHandle(address));
}

int CopyLogPalette(LOGPALETTE* destination, const LOGPALETTE* source)
{
    // A source of 300 entries is cut to 256; the destination must have room for the count copied.
    int count = std::min<int>(source->palNumEntries, kPaletteEntries);
    std::memcpy(destination->palPalEntry, source->palPalEntry, count * sizeof(PALETTEENTRY));
    destination->palNumEntries = static_cast<WORD>(count);
    destination->palVersion = kPaletteVersion;
    return kPaletteVersion;
}

// A request for 70000 bytes gives a block of 4464. If the lock fails, the caller's handle is
// cleared too, so it never refers to the freed block.
void* AllocLockedGlobal(HGLOBAL* handle, unsigned bytes)
{
    // The size is taken as a 16-bit count.
    *handle = GlobalAlloc(GMEM_FIXED, bytes % 65536);
    if (!*handle)
        return nullptr;
    void* address = GlobalLock(*handle);
    if (!address) {
        GlobalFree(*handle);
        *handle = nullptr;
    }
    return address;
}

int AllocSharedTextBuffer(DWORD bytes)
{
    FreeSharedTextBuffer();
    // At least one byte, because the terminator is written into the block below.
    s_sharedText = GlobalAlloc(GMEM_MOVEABLE, std::max<DWORD>(bytes, 1));
    if (!s_sharedText) {
        AfxMessageBox(IDS_LOW_MEMORY, MB_OK);
        return 0;
    }
    s_sharedTextAddress = static_cast<char*>(GlobalLock(s_sharedText));
    if (!s_sharedTextAddress)
        return 0;
    s_sharedTextAddress[0] = '\0';
    return 1;
}

int GrowSharedTextBuffer(DWORD bytes)
{
    // A locked block cannot move: unlock around the resize.
    if (s_sharedText)
        GlobalUnlock(s_sharedText);
    HGLOBAL grown = s_sharedText ? GlobalReAlloc(s_sharedText, bytes, GMEM_MOVEABLE) : nullptr;
    // Locks again whether or not the resize worked, since a failed one leaves the old block valid.
    // The address may have changed, so callers must fetch SharedTextBuffer again.
    if (s_sharedText)
        s_sharedTextAddress = static_cast<char*>(GlobalLock(s_sharedText));
    if (!grown) {
        AfxMessageBox(IDS_LOW_MEMORY, MB_OK);
        return 0;
    }
    return 1;
}

void FreeSharedTextBuffer()
{
    if (s_sharedText)
        FreeGlobalHandle(s_sharedText);
    s_sharedText = nullptr;
    s_sharedTextAddress = nullptr;
}

char* SharedTextBuffer()
{
    return s_sharedTextAddress;
}
