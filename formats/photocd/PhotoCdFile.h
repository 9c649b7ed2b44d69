#pragma once
// Photo CD image packs (".pcd"), read only. Of the seven sizes a picture is offered in, this
// reader reads the three that a pack stores uncompressed (128 x 192, 256 x 384 and
// 512 x 768); the larger ones are stored as coded differences, and those and the smallest
// fail.

#include <cstddef>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Resolution indices, smallest first, as the resolution dialog lists them.
inline constexpr int kPhotoCdResolutionBase64 = 0; // 64 x 96
inline constexpr int kPhotoCdResolutionBase16 = 1; // 128 x 192
inline constexpr int kPhotoCdResolutionBase4 = 2;  // 256 x 384
inline constexpr int kPhotoCdResolutionBase = 3;   // 512 x 768, the dialog's first choice
inline constexpr int kPhotoCdResolution64Base = 6; // 4096 x 6144

// Whether the reader can read the resolution index.
bool IsPhotoCdResolutionReadable(int resolution);

// A new 24-bit packed DIB (moveable, unlocked) of the pack at `path` at the resolution index
// 0-6 (any other index reads 3), turned upright as the pack says; null when the index is not
// one this reader reads, or when the file cannot be read or is not a sound pack.
HGLOBAL ReadPhotoCdImage(const char* path, int resolution);
// The same for a pack held in memory.
HGLOBAL DecodePhotoCdMemory(const BYTE* data, std::size_t size, int resolution);

// Asks the user for the resolution index to open; -1 when the user cancels. The window
// side installs the dialog; without one the reader takes kPhotoCdResolutionBase.
using PhotoCdResolutionChooser = int (*)();
// Installs a chooser (null: none) and returns the one installed before.
PhotoCdResolutionChooser SetPhotoCdResolutionChooser(PhotoCdResolutionChooser chooser);

// Registers the reader for file type 204.
void RegisterPhotoCdFormat();
