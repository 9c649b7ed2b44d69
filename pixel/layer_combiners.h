#pragma once
// The second stage of a composite row: laying the mode result (src2 after its layer mode) over
// the backdrop (src1) into the destination, by opacity, mask, write flags and the alpha planes
// the three rows have. Used by pixel_region_combine, which picks one combiner per call.

#include "pixel/color.h"
#include "platform/win_types.h"

// One row of every input; a null alpha row means the row has no alpha, a null mask reads 255.
struct CombineRow {
    const BYTE* src1;
    const BYTE* src1_alpha;
    const BYTE* src2; // the mode result; for the channel combiners the channel bytes
    const BYTE* src2_alpha;
    BYTE* dst;
    BYTE* dst_alpha;
    const BYTE* mask;
    int w;
};

struct CombineSettings {
    int bytes;         // colour bytes of src1, dst and (except channels) src2
    int opacity;       // 0-255
    const int* affect; // bytes + 1 write flags, the alpha flag last
    bool mode_affects_alpha;
    const BYTE* colour; // channel display colour in stored byte order
};

using CombinerFn = void (*)(const CombineRow& row, const CombineSettings& settings);

enum Combiner : int {
    COMBINER_NONE = 0,
    COMBINER_INDEXED = 1,            // indexed, neither has alpha
    COMBINER_INDEXED_SRC2_ALPHA = 2, // indexed, only src2 has alpha
    COMBINER_INDEXED_BOTH_ALPHA = 3, // indexed, both have alpha
    COMBINER_INDEXED_COLOUR_MAP = 5, // indexed src2 through the colour map onto colour

    COMBINER_CHANNEL_MASKED = 6,
    COMBINER_CHANNEL_SELECTION = 7,
    COMBINER_OPAQUE = 8, // neither src1 nor src2 has alpha
    COMBINER_SRC2_ALPHA = 9,
    COMBINER_SRC1_ALPHA = 10,
    COMBINER_BOTH_ALPHA = 11,
    COMBINER_BEHIND = 12,
    COMBINER_INDEXED_BEHIND = 13,
    COMBINER_REPLACE = 14,
    COMBINER_INDEXED_REPLACE = 15,
    COMBINER_ERASE = 16,
    COMBINER_INDEXED_ERASE = 17,
    COMBINER_ANTI_ERASE = 18,
    COMBINER_COLOR_ERASE = 20,
};

// The row function of a combiner; null for COMBINER_NONE and unknown numbers.
CombinerFn layer_combiner(int combiner);
// The same for the indexed combiners (layer_combiners_indexed.cpp); `colour` of the settings
// is the colour map there, 768 bytes.
CombinerFn indexed_combiner(int combiner);

// Removes `colour` (with its alpha as strength) from src, all components 0..1, turning what is
// removed into transparency.
void color_erase_rgba(ColorRGBA* src, const ColorRGBA* colour);
