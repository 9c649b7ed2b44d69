#pragma once
// GIF files with our own LZW codec: the first image of a file into a palette DIB, whether a
// file is animated, and palette DIBs written as single-image files.

#include "platform/global_memory.h"
#include "platform/win_types.h"

// A new packed DIB of the first image (1, 4 or 8 bits by the colour table's size), or null
// for a missing, damaged or cancelled file. Out values (each may be null): the transparent
// index or -1; whether a graphic control extension set transparency; whether the image is
// interlaced; the first sub-block of the first comment as a NUL-terminated text (the buffer
// holds kGifCommentBufferSize bytes); the transparent entry's colour. A `cancel` flag whose
// value turns 0 stops the reading between rows.
inline constexpr int kGifCommentBufferSize = 256;
HGLOBAL ReadGifFile(const char* path, int* transparentIndex, BOOL* hasTransparency,
                    const BOOL* cancel, BOOL* interlaced, char* comment,
                    COLORREF* transparentColour);

// TRUE when an application extension (the one carrying the animation settings) comes
// before the first image.
BOOL IsAnimatedGif(const char* path);

// Writes a DIB of 1, 4 or 8 bits through a temporary file. With `keepAlpha`, the first
// colour-table entry equal to `transparentColour` is written as transparent. A comment
// shorter than 240 characters goes into a comment extension. 1 when written, else 0.
int WriteGifFile(const char* path, HGLOBAL dib, BOOL interlaced, BOOL keepAlpha,
                 COLORREF transparentColour, const char* comment);

// Copies the palette's first entries into the DIB's colour table, as many as the DIB has
// colours; nothing when that is more than 256.
void SetDibColorTable(HGLOBAL dib, const LOGPALETTE* palette);

// Registers the reader for file type 202 and the writer for save format 3.
void RegisterGifFormat();
