#pragma once
// PCX files: 1, 2, 4 and 8 bits in one plane or in bit planes, 24 bits as three planes, or
// four with alpha in the fourth.

#include <cstddef>
#include <vector>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// A new packed DIB, or null for a missing, damaged or unsupported file; the header's
// resolution in dots per inch becomes the DIB's pixels per metre. A `cancel` flag whose
// value turns 0 stops the reading between rows. The first argument is not used. `alpha`, when
// given, gets the fourth plane of a file of four 8-bit planes (width bytes a row, top row
// first), and stays empty for other files and for a fourth plane of zeros.
HGLOBAL ReadPcxFile(void* reserved, const char* path, const BOOL* cancel,
                    std::vector<BYTE>* alpha = nullptr);
// The same from bytes in memory.
HGLOBAL ReadPcxBytes(const BYTE* data, std::size_t size, const BOOL* cancel,
                     std::vector<BYTE>* alpha = nullptr);

// Writes a DIB of 1, 4, 8 or 24 bits through a temporary file, with the resolution in dots
// per inch in the header. A 1-bit DIB whose table is not black on entry 0 and white on entry 1
// (a table of one colour included) is written with 4 bits (1-bit files read as black and
// white). 1 when written, else 0 (also for a width the format cannot hold).
int WritePcxFile(HGLOBAL dib, const char* path, int dpiX = 0, int dpiY = 0);

// Whether a DIB of `bits` bits and this width fits the format: the header holds the width
// less one and the bytes of a line plane in 16 bits.
bool PcxWidthFits(int width, int bits);

// Registers the reader for the PCX file type and the writer for save format 5.
void RegisterPcxFormat();
