#pragma once
// Lookup tables: one 256-entry byte table per channel, built from a callback on 0..1 and
// applied to the pixels of a region. With 3 or 4 tables, table 0 maps red, 1 green, 2 blue
// (the third, second and first stored byte) and 3 the alpha plane; with 1 table the single
// byte; with 2 tables the grey byte and the alpha plane.

#include <array>
#include <vector>

#include "platform/win_types.h"

struct PixelRegion;

struct Lut {
    std::vector<std::array<BYTE, 256>> tables;
};

// Maps a value in 0..1 of table `index` of `count` tables to 0..1 (clamped when stored).
using LutCallback = double (*)(void* userData, int count, int index, float value);

// A new empty table set; freed with lut_free.
Lut* lut_new();
void lut_free(Lut* lut);
// Rebuilds `lut` with `count` tables: entry j = callback(j / 255) x 255 + 0.5, truncated
// into 0..255. Returns lut.
Lut* lut_build(Lut* lut, LutCallback callback, void* userData, int count);
// The same as lut_build, under the name the dodge and burn tool and the invert, levels and
// posterize builders use.
Lut* lut_build2(Lut* lut, LutCallback callback, void* userData, int count);
// Fills `lut` with `count` tables mapping j to 255 - j, except the last of a 2- or 4-table
// set (alpha), which keeps j. Returns lut.
Lut* lut_setup_invert(Lut* lut, int count);
// lut_setup_invert on a new table set, freed with lut_free.
Lut* lut_new_invert(int count);

// Maps every pixel of src through the tables into dst (same window size). Alpha is mapped
// only with 2 or 4 tables and when both sources have alpha planes; a count of 0 or above 4
// maps nothing.
void lut_apply_region(const Lut* lut, const PixelRegion* src, const PixelRegion* dst);
void lut_apply_region_in_place(const Lut* lut, const PixelRegion* region);
// lut_apply_region as a region-pair callback (an image map's), the Lut as user data.
void lut_apply_region_callback(const PixelRegion* src, const PixelRegion* dst, void* lut);
