#pragma once
// JPEG files through libjpeg: pixels to and from 24-bit packed DIBs, and the markers a file
// carries besides its pixels (comment, application markers, ICC and IPTC profiles, sound,
// JFIF resolution) to and from a document's metadata blocks.

#include <cstddef>

#include "platform/global_memory.h"
#include "platform/win_types.h"

class CImageDoc;

// A new 24-bit packed DIB of the file, or null when it cannot be read or is damaged.
// Grey files come out with three equal channels; CMYK and other four-channel files are
// converted to RGB; files of any other channel count take their first channel as grey.
// `progressive` (may be null) receives 1 for a progressive file, else 0. A file on which
// libjpeg only warns opens; `damaged` (may be null) tells whether a warning meant pixels
// decoded from damaged data (or a file whose end is missing after its last row).
HGLOBAL ReadJpegFile(const char* path, int* progressive, bool* damaged = nullptr);
// The same for a JPEG held in memory.
HGLOBAL DecodeJpegMemory(const BYTE* data, std::size_t size, int* progressive = nullptr,
                         bool* damaged = nullptr);

// Writes a 24-bit DIB as a JPEG file (temporary file renamed over `path`): quality 0-100,
// the comment (null or empty for none) and a JFIF density in dots per inch when both
// resolutions are non-zero. 1 on success; 0 for another DIB depth or a failed write.
int WriteJpegFile(HGLOBAL dib, const char* path, int quality, BOOL progressive,
                  const char* comment, int xDpi, int yDpi);

// Reads the markers of a JPEG file into metadata blocks of `doc` and takes its JFIF
// resolution. 1 when the header was read, 0 when the file cannot be read or its header is
// damaged (blocks made before the damage stay).
int ReadJpegMarkers(const char* path, CImageDoc* doc);
// Writes a DIB of 24 bits, or 8 bits or fewer with a colour table, with the document's
// resolution and its marker blocks: the first comment, the ICC profile, the IPTC profile,
// then the first block of each of APP1 to APP15 (APP2 only when `keepApp2` is set).
int WriteJpegWithMarkers(const char* path, HGLOBAL dib, int quality, BOOL progressive,
                         CImageDoc* doc, BOOL keepApp2);

// Registers the reader for file type 203 and the writer for save format 4.
void RegisterJpegFormat();
