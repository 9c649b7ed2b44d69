// The indexed-colour combiners: pixels are one palette index, alpha (where a source has it)
// its plane. They do not blend: a pixel is taken whole from src2 where its effective opacity
// reaches half (128), else kept.

#include "pixel/layer_combiners.h"
#include "pixel/pixel_products.h"

namespace {

constexpr int kHalf = 128;

// The effective opacity of src2's pixel x: opacity under the mask and src2's alpha.
inline int effective(const CombineRow& row, const CombineSettings& s, int x)
{
    if (row.src2_alpha)
        return row.mask ? mul255x3(s.opacity, row.src2_alpha[x], row.mask[x])
                        : mul255(s.opacity, row.src2_alpha[x]);
    return row.mask ? mul255(row.mask[x], s.opacity) : s.opacity;
}

// Keeps src1's pixel x, alpha included when the destination has alpha.
inline void keep_src1(const CombineRow& row, int bytes, int x)
{
    for (int i = 0; i < bytes; ++i)
        row.dst[x * bytes + i] = row.src1[x * bytes + i];
    if (row.dst_alpha)
        row.dst_alpha[x] = row.src1_alpha ? row.src1_alpha[x] : 255;
}

// Combiners 1, 2 and 3: src2's index where its effective opacity reaches half; with both
// alphas the pixel then becomes opaque.
void combine_indexed(const CombineRow& row, const CombineSettings& s)
{
    for (int x = 0; x < row.w; ++x) {
        keep_src1(row, 1, x);
        if (effective(row, s, x) < kHalf)
            continue;
        if (s.affect[0])
            row.dst[x] = row.src2[x];
        if (row.dst_alpha && row.src1_alpha && row.src2_alpha && s.affect[1])
            row.dst_alpha[x] = 255;
    }
}

// Combiner 5: an indexed layer onto colour with alpha, its indices looked up in the colour
// map (three bytes per index in stored order).
void combine_indexed_colour_map(const CombineRow& row, const CombineSettings& s)
{
    const int bytes = s.bytes;
    for (int x = 0; x < row.w; ++x) {
        keep_src1(row, bytes, x);
        if (effective(row, s, x) < kHalf)
            continue;
        const BYTE* entry = s.colour + 3 * row.src2[x];
        for (int i = 0; i < bytes; ++i)
            if (s.affect[i])
                row.dst[x * bytes + i] = entry[i];
        if (row.dst_alpha && s.affect[bytes])
            row.dst_alpha[x] = 255;
    }
}

// Combiner 13 (behind): src2 replaces src1 where both src1's alpha and src2's effective
// opacity reach half.
void combine_indexed_behind(const CombineRow& row, const CombineSettings& s)
{
    for (int x = 0; x < row.w; ++x) {
        keep_src1(row, 1, x);
        if (row.src1_alpha[x] < kHalf || effective(row, s, x) < kHalf)
            continue;
        if (s.affect[0])
            row.dst[x] = row.src2[x];
    }
}

// Combiner 15 (replace): src2 wherever opacity under the mask is not 0.
void combine_indexed_replace(const CombineRow& row, const CombineSettings& s)
{
    for (int x = 0; x < row.w; ++x) {
        keep_src1(row, 1, x);
        if ((row.mask ? mul255(s.opacity, row.mask[x]) : s.opacity) == 0)
            continue;
        if (s.affect[0])
            row.dst[x] = row.src2[x];
        if (row.dst_alpha && s.affect[1])
            row.dst_alpha[x] = row.src2_alpha ? row.src2_alpha[x] : 255;
    }
}

// Combiner 17 (erase): transparent where src2's effective opacity reaches half.
void combine_indexed_erase(const CombineRow& row, const CombineSettings& s)
{
    for (int x = 0; x < row.w; ++x) {
        keep_src1(row, 1, x);
        if (row.dst_alpha && effective(row, s, x) >= kHalf)
            row.dst_alpha[x] = 0;
    }
}

} // namespace

CombinerFn indexed_combiner(int combiner)
{
    switch (combiner) {
    case COMBINER_INDEXED:
    case COMBINER_INDEXED_SRC2_ALPHA:
    case COMBINER_INDEXED_BOTH_ALPHA:
        return &combine_indexed;
    case COMBINER_INDEXED_COLOUR_MAP:
        return &combine_indexed_colour_map;
    case COMBINER_INDEXED_BEHIND:
        return &combine_indexed_behind;
    case COMBINER_INDEXED_REPLACE:
        return &combine_indexed_replace;
    case COMBINER_INDEXED_ERASE:
        return &combine_indexed_erase;
    default:
        return nullptr;
    }
}
