#pragma once
// Brush masks for painting: a brush's mask scaled to the pen pressure and made hard, shifted
// to a dab's sub-pixel position, or raised and lowered by pressure. A stroke asks for a mask
// at every dab, so the results are cached program-wide; each result stays valid until the
// next call that replaces the same cache entry, and belongs to the cache.

#include "pixel/temp_buffer.h"

// The mask size at `scale`: each side times the square root of the scale, rounded, at least
// 1 (a negative scale counts as 0).
void brush_scale_size(const TempBuffer* mask, double scale, int* width, int* height);
// Null for a scale of 0 or less, the mask itself for 1, else the mask scaled by area
// averaging to brush_scale_size.
TempBuffer* brush_mask_scale_cached(TempBuffer* mask, double scale);
// The mask with each value spread over its neighbours by the sub-pixel position of (x, y),
// one pixel larger on every side. Position (.4 .. .6) keeps the mask unshifted.
TempBuffer* brush_mask_subsample(TempBuffer* mask, double x, double y);
// The subsampled mask with its values times pressure / 0.5 (capped at 255); pressure 0.5
// returns the subsampled mask itself.
TempBuffer* brush_mask_pressurize(TempBuffer* mask, double x, double y, double pressure);
// 255 where the mask is non-zero, 0 elsewhere, one pixel larger on every side.
TempBuffer* brush_mask_solidify(TempBuffer* mask);
// Marks the caches stale when the subsample cache belongs to this brush mask, which is
// compared, never read: its brush may be gone. The paint core calls it at every stroke begin.
void brush_mask_invalidate_mask(const TempBuffer* mask);
// Empties the subsample cache (start-up).
void brush_masks_init();
// Frees every cached mask and clears the stale flag (exit).
void brush_masks_exit();
