#pragma once
// Compositing of pixel regions: every layer of a projection, every brush dab and every channel
// overlay goes through pixel_region_combine. Pixels have 1 colour byte (grey, mask, channel)
// or 3 (stored blue, green, red); alpha, where a source has it, is its separate plane.
// Opacity is 0-255. `affect` holds one 0/1 write flag per colour byte in stored order and one
// for alpha; a colour byte whose flag is 0 keeps the backdrop's value.
//
// Windows are clipped together to their sources first; a call whose regions do not fit its
// combine type (byte counts, missing alpha planes), or that cannot get memory, writes nothing.

#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"

// Write flags that let every colour byte and the alpha change.
inline constexpr int kAffectAll[5] = {1, 1, 1, 1, 1};

// The pixel kinds of a combine call. Indexed pixels are one palette index; the indexed types
// take src2's pixel whole where its effective opacity reaches half, and nothing selects them.
enum CombineType : int {
    COMBINE_INDEXED = 1,            // indexed onto indexed, neither has alpha
    COMBINE_INDEXED_SRC2_ALPHA = 2, // only src2 has alpha
    COMBINE_INDEXED_ALPHA = 3,      // both have alpha
    COMBINE_INDEXED_NONE = 4,       // writes nothing
    COMBINE_INDEXED_ON_COLOUR = 5,  // indexed with alpha onto colour with alpha, by colour map
    COMBINE_CHANNEL_MASKED = 6,     // colour backdrop, 1-byte channel shown where it is empty
    COMBINE_CHANNEL_SELECTION = 7,  // colour backdrop, 1-byte channel shown where it is set
    COMBINE_OPAQUE_OPAQUE = 8,      // neither src1 nor src2 has alpha
    COMBINE_OPAQUE_ALPHA = 9,       // only src2 has alpha
    COMBINE_ALPHA_OPAQUE = 10,      // only src1 has alpha
    COMBINE_ALPHA_ALPHA = 11,       // both have alpha
};

// The kinds of the bottom layer of a composite. Indexed sources go through the colour map.
enum InitialType : int {
    INITIAL_CHANNEL_MASKED = 0,
    INITIAL_CHANNEL_SELECTION = 1,
    INITIAL_INDEXED = 2,
    INITIAL_INDEXED_ALPHA = 3,
    INITIAL_COLOR = 4,
    INITIAL_COLOR_ALPHA = 5,
};

// Composites src2 (layer or brush) with `mode` onto src1 (backdrop) into dst. All three are
// windows of the same size; dst is often src1's window itself. mask is a 1-byte region or
// null (255 everywhere). colour: the channel's 3-byte display colour in stored order for the
// channel types, the 768-byte colour map (3 bytes per index, stored order) for type 5, else
// unread. affect is unread by the channel types.
void pixel_region_combine(const PixelRegion* src1, const PixelRegion* src2, const PixelRegion* dst,
                          const PixelRegion* mask, const BYTE* colour, int opacity, int mode,
                          const int* affect, int type);

// Writes the bottom of a composite: src onto an empty dst by an InitialType. Of the modes only
// dissolve matters. colour: the 768-byte colour map of the indexed types.
void pixel_region_composite_initial(const PixelRegion* src, const PixelRegion* dst,
                                    const PixelRegion* mask, const BYTE* colour, int opacity,
                                    int mode, const int* affect, int type);

// Replaces src1 by src2 under the mask into dst, weighting colour by alpha. src1 and src2 need
// the same colour bytes and both alpha planes, and the mask is required; otherwise nothing is
// written.
void pixel_region_replace(const PixelRegion* src1, const PixelRegion* src2, const PixelRegion* dst,
                          const PixelRegion* mask, int opacity, const int* affect);
