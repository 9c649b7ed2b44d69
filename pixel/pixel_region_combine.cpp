#include "pixel/pixel_region_combine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "pixel/layer_combiners.h"
#include "pixel/region_ops_walk.h"

namespace {

constexpr int kMaxBytes = 4;

// Where the mode result's alpha row comes from.
enum class ResultAlpha { None, Src2, Min, Dissolve };

// What the layer-mode stage does for every row of one call.
struct ModePlan {
    LayerModeRowFn colourRow; // null: the result colour is the src2 row itself
    ResultAlpha alpha;
    int combiner;
};

ModePlan plan_layer_mode(int mode, int bytes, bool src1Alpha, bool src2Alpha)
{
    const bool both = src1Alpha && src2Alpha;
    ModePlan plan{nullptr, src2Alpha ? ResultAlpha::Src2 : ResultAlpha::None,
                  COMBINER_OPAQUE + (src2Alpha ? 1 : 0) + (src1Alpha ? 2 : 0)};
    switch (mode) {
    case LAYER_MODE_NORMAL:
        break;
    case LAYER_MODE_DISSOLVE:
        plan.alpha = ResultAlpha::Dissolve;
        plan.combiner = src1Alpha ? COMBINER_BOTH_ALPHA : COMBINER_SRC2_ALPHA;
        break;
    case LAYER_MODE_BEHIND:
        plan.combiner = src1Alpha ? COMBINER_BEHIND : COMBINER_NONE;
        break;
    case LAYER_MODE_COLOR_ERASE:
        if (both)
            plan.combiner = COMBINER_COLOR_ERASE;
        break;
    case LAYER_MODE_ERASE:
        if (both)
            plan.combiner = COMBINER_ERASE;
        break;
    case LAYER_MODE_REPLACE:
        plan.combiner = COMBINER_REPLACE;
        break;
    case LAYER_MODE_ANTI_ERASE:
        if (both)
            plan.combiner = COMBINER_ANTI_ERASE;
        break;
    default:
        // Hue, saturation, colour and value act as normal on grey pixels.
        if (layer_mode_needs_colour(mode) && bytes < 3)
            break;
        plan.colourRow = layer_mode_row_function(mode);
        if (both)
            plan.alpha = ResultAlpha::Min;
        break;
    }
    return plan;
}

// The indexed mode stage: most modes take the pixel by alpha coverage; behind, erase and
// replace have their own rules.
ModePlan plan_indexed_mode(int mode, bool src1Alpha, bool src2Alpha)
{
    const bool both = src1Alpha && src2Alpha;
    int combiner = both        ? COMBINER_INDEXED_BOTH_ALPHA
                   : src2Alpha ? COMBINER_INDEXED_SRC2_ALPHA
                   : src1Alpha ? COMBINER_NONE
                               : COMBINER_INDEXED;
    if (mode == LAYER_MODE_BEHIND)
        combiner = src1Alpha ? COMBINER_INDEXED_BEHIND : COMBINER_NONE;
    else if (mode == LAYER_MODE_ERASE && both)
        combiner = COMBINER_INDEXED_ERASE;
    else if (mode == LAYER_MODE_REPLACE)
        combiner = COMBINER_INDEXED_REPLACE;
    return {nullptr, src2Alpha ? ResultAlpha::Src2 : ResultAlpha::None, combiner};
}

bool is_channel_type(int type)
{
    return type == COMBINE_CHANNEL_MASKED || type == COMBINE_CHANNEL_SELECTION;
}

bool is_indexed_type(int type)
{
    return type >= COMBINE_INDEXED && type <= COMBINE_INDEXED_ALPHA;
}

// Types whose src2 has one byte whatever src1 has.
bool has_one_byte_src2(int type)
{
    return is_channel_type(type) || type == COMBINE_INDEXED_ON_COLOUR;
}

// The byte counts and alpha planes a combine type needs.
bool regions_fit(const PixelRegion& src1, const PixelRegion& src2, const PixelRegion& dst,
                 const PixelRegion* mask, int type, bool src1Alpha, bool src2Alpha)
{
    if (src1.bytes < 1 || src1.bytes > kMaxBytes || dst.bytes != src1.bytes)
        return false;
    if (mask && mask->bytes != 1)
        return false;
    if (src2.bytes != (has_one_byte_src2(type) ? 1 : src1.bytes))
        return false;
    if (is_indexed_type(type) && src1.bytes != 1)
        return false;
    if (type == COMBINE_INDEXED_ON_COLOUR &&
        (src1.bytes != 3 || !pixel_region_has_alpha(&src1) || !pixel_region_has_alpha(&src2)))
        return false;
    return (!src1Alpha || pixel_region_has_alpha(&src1)) &&
           (!src2Alpha || pixel_region_has_alpha(&src2));
}

// The combiners that lay the result over the backdrop by a weight the mask scales: where the
// mask is 0 the weight is 0, and in place such a pixel keeps its colour and alpha.
bool keeps_clear_mask_pixels(int combiner)
{
    return combiner == COMBINER_OPAQUE || combiner == COMBINER_SRC2_ALPHA ||
           combiner == COMBINER_SRC1_ALPHA || combiner == COMBINER_BOTH_ALPHA;
}

bool all_zero(const BYTE* bytes, int count)
{
    std::uint64_t words[8], any = 0;
    for (int at = 0; at < count; at += 64) {
        std::memcpy(words, bytes + at, 64);
        for (std::uint64_t word : words)
            any |= word;
    }
    return any == 0;
}

// Calls `work(first, count)` for the stretches of a row of `w` pixels left when the blocks of
// 64 clear mask bytes (counted from the row's start) are taken out.
template <class Work> void for_each_masked_stretch(const BYTE* mask, int w, Work work)
{
    constexpr int kBlock = 64;
    int begin = 0;
    for (int x = 0; x + kBlock <= w; x += kBlock) {
        if (!all_zero(mask + x, kBlock))
            continue;
        if (x > begin)
            work(begin, x - begin);
        begin = x + kBlock;
    }
    if (w > begin)
        work(begin, w - begin);
}

// The `count` pixels of `row` from pixel `first` on.
CombineRow stretch_of(const CombineRow& row, int first, int count, int bytes)
{
    auto skip = [](auto* bytesPtr, std::ptrdiff_t by) {
        return bytesPtr ? bytesPtr + by : bytesPtr;
    };
    const std::ptrdiff_t at = std::ptrdiff_t(first) * bytes;
    return CombineRow{skip(row.src1, at),    skip(row.src1_alpha, first),
                      skip(row.src2, at),    skip(row.src2_alpha, first),
                      skip(row.dst, at),     skip(row.dst_alpha, first),
                      skip(row.mask, first), count};
}

BYTE* new_row(std::unique_ptr<BYTE[]>& holder, std::size_t size)
{
    holder.reset(new (std::nothrow) BYTE[size ? size : 1]);
    return holder.get();
}

} // namespace

void pixel_region_combine(const PixelRegion* src1, const PixelRegion* src2, const PixelRegion* dst,
                          const PixelRegion* mask, const BYTE* colour, int opacity, int mode,
                          const int* affect, int type)
{
    const bool channel = is_channel_type(type);
    const bool colourMap = type == COMBINE_INDEXED_ON_COLOUR;
    if (type < COMBINE_INDEXED || type > COMBINE_ALPHA_ALPHA || type == COMBINE_INDEXED_NONE)
        return;
    if (!channel && (mode < 0 || mode >= kLayerModeCount))
        return;
    if ((channel || colourMap) && !colour)
        return;
    // Which alpha planes take part; the indexed layer of type 5 brings its own as well.
    const bool src1Alpha = type == COMBINE_INDEXED_ALPHA || type == COMBINE_ALPHA_OPAQUE ||
                           type == COMBINE_ALPHA_ALPHA || colourMap;
    const bool src2Alpha = type == COMBINE_INDEXED_SRC2_ALPHA || type == COMBINE_INDEXED_ALPHA ||
                           type == COMBINE_OPAQUE_ALPHA || type == COMBINE_ALPHA_ALPHA || colourMap;

    if (!regions_fit(*src1, *src2, *dst, mask, type, src1Alpha, src2Alpha))
        return;

    const int bytes = src1->bytes;
    ModePlan plan = channel     ? ModePlan{nullptr, ResultAlpha::None, type}
                    : colourMap ? ModePlan{nullptr, ResultAlpha::Src2, COMBINER_INDEXED_COLOUR_MAP}
                    : is_indexed_type(type) ? plan_indexed_mode(mode, src1Alpha, src2Alpha)
                                            : plan_layer_mode(mode, bytes, src1Alpha, src2Alpha);
    CombinerFn combiner = layer_combiner(plan.combiner);
    if (!combiner)
        return;

    // Scratch rows for the mode result, as wide as the unclipped window.
    const std::size_t maxWidth = src1->w > 0 ? src1->w : 0;
    std::unique_ptr<BYTE[]> colourHolder, alphaHolder;
    BYTE* resultColour = nullptr;
    BYTE* resultAlpha = nullptr;
    if (plan.colourRow && !(resultColour = new_row(colourHolder, maxWidth * bytes)))
        return;
    bool alphaRow = plan.alpha == ResultAlpha::Min || plan.alpha == ResultAlpha::Dissolve;
    if (alphaRow && !(resultAlpha = new_row(alphaHolder, maxWidth)))
        return;

    const CombineSettings settings{bytes, opacity, affect ? affect : kAffectAll,
                                   layer_mode_affects_alpha(mode), colour};
    auto combineRow = [&](CombineRow row, int x, int y) {
        if (plan.colourRow) {
            plan.colourRow(row.src1, row.src2, resultColour, row.w, bytes);
            row.src2 = resultColour;
        }
        if (plan.alpha == ResultAlpha::Min) {
            for (int k = 0; k < row.w; ++k)
                resultAlpha[k] = std::min(row.src1_alpha[k], row.src2_alpha[k]);
            row.src2_alpha = resultAlpha;
        } else if (plan.alpha == ResultAlpha::Dissolve) {
            dissolve_alpha_row(row.src2_alpha, resultAlpha, x, y, opacity, row.w);
            row.src2_alpha = resultAlpha;
        }
        combiner(row, settings);
    };
    // In place through a mask, the blocks of clear mask bytes are left out: a layer masked
    // away over most of the canvas costs only its visible stretches.
    const bool skipsClearMask =
        keeps_clear_mask_pixels(plan.combiner) && plan.alpha != ResultAlpha::Dissolve;
    walk_regions<4>({src1, src2, dst, mask}, [&](const auto& rows, WalkRow where) {
        const int w = where.width;
        // The combine type, not the source, says which alpha planes take part.
        CombineRow row{rows[0].colour, channel || src1Alpha ? rows[0].alpha : nullptr,
                       rows[1].colour, src2Alpha ? rows[1].alpha : nullptr,
                       rows[2].colour, rows[2].alpha,
                       rows[3].colour, w};
        if (skipsClearMask && row.mask && rows[0].colour == rows[2].colour &&
            rows[0].alpha == rows[2].alpha) {
            for_each_masked_stretch(row.mask, w, [&](int first, int count) {
                combineRow(stretch_of(row, first, count, bytes), where.x + first, where.y);
            });
            return;
        }
        combineRow(row, where.x, where.y);
    });
}
