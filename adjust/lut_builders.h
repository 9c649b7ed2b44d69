#pragma once
// Lookup tables of the colour adjustments. Every builder fills a Lut of `count` tables with
// lut_build: count 1 maps the byte of an 8-bit image, 2 grey and alpha, 3 red, green and blue,
// 4 those and alpha. Invert, threshold, posterize and brightness-contrast leave the alpha table
// (the last of 2 or 4) the identity. Each lut_setup_ fills and returns the given Lut; each
// lut_new_ makes one with lut_new, freed with lut_free.

#include "pixel/lut.h"

// Two levels: 0 below `threshold` (0..1), 255 from it on.
Lut* lut_setup_threshold(Lut* lut, double threshold, int count);
Lut* lut_new_threshold(double threshold, int count);

// `levels` evenly spaced output levels; fewer than 2 count as 2.
Lut* lut_setup_posterize(Lut* lut, int levels, int count);
Lut* lut_new_posterize(int levels, int count);

// Brightness and contrast, each -1..1; both 0 give the identity, contrast -1 gives 128
// everywhere.
Lut* lut_setup_brightness_contrast(Lut* lut, double brightness, double contrast, int count);
Lut* lut_new_brightness_contrast(double brightness, double contrast, int count);

// Levels with five settings per array: index 0 the value channel, 1 red, 2 green, 3 blue,
// 4 alpha. Each colour table passes through its own settings, then through the value
// settings; a one-table Lut uses the value settings alone, and the value settings never touch
// alpha. Inputs and outputs are 0..255 (beyond, the nearest end); a low output above the high
// output inverts; gamma 0 means none.
Lut* lut_setup_levels(Lut* lut, const double* gamma, const int* lowInput, const int* highInput,
                      const int* lowOutput, const int* highOutput, int count);
