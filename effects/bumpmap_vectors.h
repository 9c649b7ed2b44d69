#pragma once
// The bump map's shading eight pixels at a time with AVX2, where each pixel's map neighbours
// lie beside it in the map's rows. A lane works out its pixel's shade in the same
// single-precision steps as the per-pixel form; each shaded byte is the product of shade and
// byte times the reciprocal of the light's scale instead of divided by the scale, for a light
// whose every product gives the same byte either way (bumpmap_vector_reciprocal).

#include "platform/win_types.h"

struct BumpMapLight;

// Shades the longest run of whole groups of eight pixels within `pixels` pixels of
// `colourBytes` bytes (1 or 3, no alpha) from `source` into `dest` (which may be `source`).
// The map column of the first pixel is `column`: the run reads map columns column - 1 to
// column + pixels, which must lie in the rows; `reciprocal` is the light's from
// bumpmap_vector_reciprocal. Returns the pixels done: 0 where this processor has no AVX2 or
// the run is shorter than a group.
int bumpmap_shade_run_in_vectors(const BYTE* source, BYTE* dest, int pixels, int colourBytes,
                                 const BYTE* previous, const BYTE* current, const BYTE* next,
                                 int column, const BumpMapLight& light, double reciprocal);
