#pragma once
// Global memory blocks for palettes, packed DIBs and the shared text block, with the
// out-of-memory message where the callers expect one.

#include <cstddef>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Unlocks and frees the block; nothing for null. Returns what GlobalFree returns (null).
HGLOBAL FreeGlobalHandle(HGLOBAL block);
// A zeroed, locked block with room for a 256-entry logical palette (1032 bytes), known by its
// address. Null when memory is short (after string 483) or the lock fails (silently).
LOGPALETTE* AllocLogPalette();
// Unlocks and frees the block whose locked address is `address`: the pair of AllocLogPalette.
void FreeLockedGlobal(void* address);
// Copies the first min(source count, 256) entries; the destination gets that count and
// version 0x300. Returns 0x300.
int CopyLogPalette(LOGPALETTE* destination, const LOGPALETTE* source);
// A locked fixed block of (bytes modulo 65536) bytes, its handle stored through `handle`;
// null when it cannot be allocated or locked.
void* AllocLockedGlobal(HGLOBAL* handle, unsigned bytes);

// The module's shared text block: allocated empty, grown, freed. 1 on success; string 483
// when memory is short (a failed lock returns 0 silently).
int AllocSharedTextBuffer(DWORD bytes);
int GrowSharedTextBuffer(DWORD bytes);
void FreeSharedTextBuffer();
// The shared text block's locked address; null while there is none.
char* SharedTextBuffer();
