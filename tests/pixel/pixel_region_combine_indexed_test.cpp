/*
 * Checks how indexed pixels are combined with each other, put onto colour through a colour map,
 * and composited into an empty colour buffer. An index cannot be blended, so each pixel is either
 * taken or left, and the tests put masks, alphas and opacities on both sides of the threshold.
 * Each test packs small one-row buffers, attaches regions to them, runs one combine or composite,
 * and compares the packed result, in which alpha follows the pixel's other bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pixel/pixel_region_combine.h"
#include "resample_fixtures.h"

namespace {

using Values = std::vector<int>;

// A colour map whose entry i is (i, 10 + i, 20 + i) in stored order.
std::vector<BYTE> ColourMap()
{
    // The three bytes of an entry differ, so a swapped byte order would show. Entry 2, for
    // instance, is (2, 12, 22). The casts wrap sums past 255, but the tests look up only entries 2
    // and 5.
    std::vector<BYTE> map(768);
    for (int i = 0; i < 256; ++i) {
        map[3 * i] = static_cast<BYTE>(i);
        map[3 * i + 1] = static_cast<BYTE>(10 + i);
        map[3 * i + 2] = static_cast<BYTE>(20 + i);
    }
    return map;
}

// One call of the combiner and its packed result. The value lists hold index and alpha pairs where
// the type gives that buffer an alpha plane, and bare indices otherwise.
struct IndexedCase {
    const char* name;
    int type;
    int mode;
    int opacity;
    Values src1; // packed: index (and alpha)
    Values src2;
    Values mask; // empty: no mask
    Values expected;
    int affectIndex = 1;
};

} // namespace

// Indexed pixels are taken whole where the effective opacity reaches 128.
TEST(PixelRegionCombineIndexed, RulesOfTheIndexedCombiners)
{
    // At opacity 255 the mask {255, 128, 127} takes the first two pixels and keeps the third.
    // Replace follows another rule: opacity 1 under a full mask is enough to take a pixel. An
    // expected 99 is the destination's initial fill, which shows that nothing was written.
    const IndexedCase cases[] = {
        {"opaque, mask decides",
         COMBINE_INDEXED,
         LAYER_MODE_NORMAL,
         255,
         {10, 10, 10},
         {20, 20, 20},
         {255, 128, 127},
         {20, 20, 10}},
        {"opaque, opacity 127 keeps src1",
         COMBINE_INDEXED,
         LAYER_MODE_MULTIPLY,
         127,
         {10, 10},
         {20, 20},
         {},
         {10, 10}},
        {"opaque, unaffected index",
         COMBINE_INDEXED,
         LAYER_MODE_NORMAL,
         255,
         {10},
         {20},
         {},
         {10},
         0},
        {"src2 alpha decides",
         COMBINE_INDEXED_SRC2_ALPHA,
         LAYER_MODE_NORMAL,
         255,
         {10, 10, 10},
         {20, 255, 20, 129, 20, 127},
         {},
         {20, 20, 10}},
        {"both alphas: a taken pixel is opaque",
         COMBINE_INDEXED_ALPHA,
         LAYER_MODE_NORMAL,
         255,
         {10, 50, 10, 50},
         {20, 255, 20, 100},
         {},
         {20, 255, 10, 50}},
        {"erase clears alpha",
         COMBINE_INDEXED_ALPHA,
         LAYER_MODE_ERASE,
         255,
         {10, 50, 10, 50},
         {20, 255, 20, 100},
         {},
         {10, 0, 10, 50}},
        {"behind needs src1 alpha at half",
         COMBINE_INDEXED_ALPHA,
         LAYER_MODE_BEHIND,
         255,
         {10, 200, 10, 50},
         {20, 255, 20, 255},
         {},
         {20, 200, 10, 50}},
        {"replace wherever opacity is not 0",
         COMBINE_INDEXED,
         LAYER_MODE_REPLACE,
         1,
         {10, 10},
         {20, 20},
         {255, 0},
         {20, 10}},
        {"replace at full opacity",
         COMBINE_INDEXED,
         LAYER_MODE_REPLACE,
         255,
         {10, 10},
         {20, 20},
         {255, 1},
         {20, 20}},
        {"behind on an opaque backdrop writes nothing",
         COMBINE_INDEXED,
         LAYER_MODE_BEHIND,
         255,
         {10},
         {20},
         {},
         {99}},
        {"type 4 writes nothing",
         COMBINE_INDEXED_NONE,
         LAYER_MODE_NORMAL,
         255,
         {10},
         {20},
         {},
         {99}},
    };
    for (const IndexedCase& c : cases) {
        // The destination shares this flag with src1, so a result has alpha exactly when the
        // backdrop does.
        const bool alpha1 = c.type == COMBINE_INDEXED_ALPHA;
        const bool alpha2 = c.type != COMBINE_INDEXED && c.type != COMBINE_INDEXED_NONE;
        // The width comes from src1 alone, so src2, mask and expected must describe the same
        // number of pixels. With alpha, {10, 50, 10, 50} is two pixels.
        const int pixels = static_cast<int>(c.src1.size()) / (alpha1 ? 2 : 1);
        TempBufferPtr src1 = buffer_of(pixels, 1, 1, alpha1, c.src1);
        TempBufferPtr src2 = buffer_of(pixels, 1, 1, alpha2, c.src2);
        // No case uses 99 as an index or alpha, so an unwritten byte cannot pass for a combined
        // one.
        TempBufferPtr dst = blank_buffer(pixels, 1, 1, alpha1, 99);
        TempBufferPtr mask =
            c.mask.empty() ? make_temp_buffer_ptr(nullptr) : buffer_of(pixels, 1, 1, false, c.mask);
        PixelRegion r1 = whole_region(src1.get()), r2 = whole_region(src2.get()),
                    rd = whole_region(dst.get());
        // Without a mask this region stays empty and is not passed on; the call gets a null
        // pointer instead.
        PixelRegion rm = mask ? whole_region(mask.get()) : PixelRegion{};
        // The first entry is for the index, the second for alpha, which stays affected in every
        // case.
        const int affect[2] = {c.affectIndex, 1};
        // No colour map is needed, since the result stays indexed.
        pixel_region_combine(&r1, &r2, &rd, mask ? &rm : nullptr, nullptr, c.opacity, c.mode,
                             affect, c.type);
        EXPECT_EQ(packed_values(dst.get()), c.expected) << c.name;
    }
}

TEST(PixelRegionCombineIndexed, IndexedLayerOntoColourThroughTheColourMap)
{
    const std::vector<BYTE> map = ColourMap();
    // The layer uses index 2 twice, once at alpha 255 and once at alpha 0. The first pixel becomes
    // entry 2 and fully opaque, while the second keeps its colour and its alpha of 40.
    TempBufferPtr src1 = buffer_of(2, 1, 3, true, {1, 2, 3, 40, 1, 2, 3, 40});
    TempBufferPtr src2 = buffer_of(2, 1, 1, true, {2, 255, 2, 0});
    PixelRegion r1 = whole_region(src1.get()), r2 = whole_region(src2.get());
    // src1 is also the destination, so the combine works in place.
    pixel_region_combine(&r1, &r2, &r1, nullptr, map.data(), 255, LAYER_MODE_NORMAL, nullptr,
                         COMBINE_INDEXED_ON_COLOUR);
    EXPECT_EQ(packed_values(src1.get()), (Values{2, 12, 22, 255, 1, 2, 3, 40}));

    // Without a colour map nothing is written.
    TempBufferPtr again = buffer_of(1, 1, 3, true, {1, 2, 3, 40});
    PixelRegion ra = whole_region(again.get());
    // The layer's first pixel has alpha 255 and would replace this one if a map were given, so the
    // unchanged bytes come from the missing map.
    pixel_region_combine(&ra, &r2, &ra, nullptr, nullptr, 255, LAYER_MODE_NORMAL, nullptr,
                         COMBINE_INDEXED_ON_COLOUR);
    EXPECT_EQ(packed_values(again.get()), (Values{1, 2, 3, 40}));
}

TEST(PixelRegionCombineIndexed, InitialCompositeOfIndexedPixels)
{
    const std::vector<BYTE> map = ColourMap();
    TempBufferPtr src = buffer_of(1, 1, 1, true, {5, 200});
    PixelRegion rs = whole_region(src.get());
    // Without the alpha type, opacity 100 still gives alpha 255. With it, 255 x 200 / 255 = 200
    // reaches half and gives 255, while opacity 100 gives about 78 and alpha 0. The colour of
    // entry 5 is written even then.
    struct {
        int type;
        int opacity;
        Values expected;
    } const cases[] = {
        {INITIAL_INDEXED, 100, {5, 15, 25, 255}},
        {INITIAL_INDEXED_ALPHA, 255, {5, 15, 25, 255}},
        {INITIAL_INDEXED_ALPHA, 100, {5, 15, 25, 0}}, // 100 x 200 / 255 is below half
    };
    for (const auto& c : cases) {
        // The fill of 99 tells a written alpha of 0 from one left alone.
        TempBufferPtr dst = blank_buffer(1, 1, 3, true, 99);
        PixelRegion rd = whole_region(dst.get());
        pixel_region_composite_initial(&rs, &rd, nullptr, map.data(), c.opacity, LAYER_MODE_NORMAL,
                                       nullptr, c.type);
        EXPECT_EQ(packed_values(dst.get()), c.expected) << c.type << " at " << c.opacity;
    }
}
