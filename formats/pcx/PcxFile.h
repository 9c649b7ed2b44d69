#pragma once
// PCX files: 1, 4 and 8 bits in one plane or in bit planes, and 24 bits as three planes.

#include <cstddef>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// A new packed DIB, or null for a missing, damaged or unsupported file. A `cancel` flag whose
// value turns 0 stops the reading between rows. The first argument is not used.
HGLOBAL ReadPcxFile(void* reserved, const char* path, const BOOL* cancel);
// The same from bytes in memory.
HGLOBAL ReadPcxBytes(const BYTE* data, std::size_t size, const BOOL* cancel);

// Writes a DIB of 1, 4, 8 or 24 bits through a temporary file. 1 when written, else 0.
int WritePcxFile(HGLOBAL dib, const char* path);

// Registers the reader for the PCX file type and the writer for save format 5.
void RegisterPcxFormat();
