#pragma once
// Packed DIBs of a chosen form made from bitmaps (cairo image surfaces, RGB24 or ARGB32,
// taken as their colours are stored): a 12-byte core header, a chosen depth and
// compression, pixel indices into a given palette; and bitmaps as plain rows or as 24-bit
// surfaces; and a window's picture as a DIB.
//
// Depths of 8 bits or fewer take their colour table from the palette (its first 2^bits
// entries); without one, 1 bit gives black and white, 4 bits the 16 system colours and 8
// bits the default palette. Each pixel becomes the index of the nearest table colour.

#include <cairo.h>

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

// A packed DIB with a 12-byte core header and 3-byte table entries, at `bitCount` 1, 4, 8
// or 24 (0, or more than 8: 24, the surface's own colour depth). Null for a null or
// unsupported surface or when memory is short.
HGLOBAL dib_from_bitmap_core(cairo_surface_t* bitmap, int bitCount, HPALETTE palette);
// A zeroed moveable block for `header` (its width and height replaced by the bitmap's): the
// header, its colour table and the pixels at the header's depth; compressed data get room
// for half as much again. Null for a depth and compression that do not go together (1 plain;
// 4 plain or run-length 4; 8 plain or run-length 8; above 8 plain; 0 with either run-length
// code, meaning 4 or 8 bits).
HGLOBAL dib_alloc_for_bitmap(BITMAPINFOHEADER header, cairo_surface_t* bitmap);
// A packed DIB with a 40-byte header at that depth and compression (pairs as above),
// colours used 0; run-length data hold exactly their encoded bytes. Null on failure.
HGLOBAL dib_from_bitmap_rgb(cairo_surface_t* bitmap, int bitCount, DWORD compression,
                            HPALETTE palette);
// As dib_from_bitmap_rgb for depths of 8 bits or fewer, the palette's entries forming the
// colour table and the pixels indexing them; null without a palette.
HGLOBAL dib_from_bitmap_indexed(cairo_surface_t* bitmap, int bitCount, HPALETTE palette,
                                DWORD compression);
// An uncompressed 8-bit DIB indexing the palette; null without a bitmap or palette.
HGLOBAL dib_from_bitmap8(cairo_surface_t* bitmap, HPALETTE palette);

// Copies the bitmap into `buffer` as `height` rows of width x 3 bytes (blue, green, red),
// top row first, nothing between rows; what the bitmap does not cover is black.
void bitmap_to_rgb_rows(int width, int height, cairo_surface_t* bitmap, BYTE* buffer);
// A new RGB24 surface of that size with the bitmap copied in at its top-left corner; null
// when it cannot be made.
cairo_surface_t* bitmap_to_dib_section24(int width, int height, cairo_surface_t* bitmap);

// What the window shows in `rect` (the whole window when null) as a new 24-bit DIB, through
// the installed window capture; null without one or when the window cannot be captured.
HGLOBAL dib_capture_window(HWND window, const RECT* rect);
