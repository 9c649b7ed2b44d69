/*
 * Runs two colour quantizers on small generated images and checks palettes, maps and pixel
 * indices. One takes a DIB, fills a palette and an inverse map, and a second call then uses both
 * to turn the DIB into 8-bit indices. The other takes raw blue, green, red bytes and fills three
 * colour maps, plus an index for each pixel if a buffer is given. Most checks use colours simple
 * enough to work out by hand; the last test pins exact output by hashing it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "image/dib.h"
#include "image/export/HistogramQuantize.h"
#include "image/export/MedianCutQuantize.h"
#include "image/palette.h"

namespace {

// A 24-bit DIB whose pixel (x, y) gets colour(x, y) as 0x00BBGGRR.
template <typename Colour>
HGLOBAL rgb_image(int width, int height, Colour colour)
{
    // The caller owns the returned handle and must free it; the lock ends with this function.
    HGLOBAL dib = dib_create(width, height, 24);
    GlobalLockGuard lock(dib);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib_set_pixel(x, y, colour(x, y), lock.get());
    return dib;
}

// Quantizes a DIB on construction and keeps the palette, its entries and the inverse map together,
// so that map() can be called afterwards. It deletes the palette but leaves the DIB to the test.
struct Histogram {
    PaletteBlock block;
    // The filler differs from the 0 that the single-colour test expects in cell 0, so an unwritten
    // map cannot pass there.
    std::vector<BYTE> inverseMap = std::vector<BYTE>(kInverseMapSize, 0xEE);
    HPALETTE palette = nullptr;

    Histogram(HGLOBAL dib, int colours, int option)
    {
        GlobalLockGuard lock(dib);
        palette = HistogramQuantize(reinterpret_cast<const BITMAPINFOHEADER*>(lock.get()),
                                    inverseMap.data(), block.get(), colours, option);
    }
    ~Histogram() { DeleteObject(palette); }
    // `dib` as 8-bit indices into this palette, through the inverse map.
    HGLOBAL map(HGLOBAL dib)
    {
        GlobalLockGuard lock(dib);
        // The result is a new global block which the caller frees.
        return MapToHistogramPalette(reinterpret_cast<const BITMAPINFOHEADER*>(lock.get()),
                                     nullptr, palette, inverseMap.data());
    }
    const PALETTEENTRY& entry(int i) { return block.get()->palPalEntry[i]; }
    int count() { return block.get()->palNumEntries; }
};

} // namespace

TEST(HistogramQuantize, SingleColourGivesOneBoxColourEntry)
{
    // Five 3-byte pixels fill 15 bytes of a 16-byte row, so a reader that ignored the row padding
    // would see shifted colours and make more than one entry.
    HGLOBAL dib = rgb_image(5, 3, [](int, int) { return RGB(255, 0, 255); });
    Histogram h(dib, 256, 0);
    ASSERT_TRUE(h.palette);
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.entry(0).peRed, 255) << "full components stay exact";
    EXPECT_EQ(h.entry(0).peGreen, 0);
    EXPECT_EQ(h.entry(0).peBlue, 255);
    EXPECT_EQ(h.inverseMap[0], 0); // every cell is in the one box
    GlobalFree(dib);
}

TEST(HistogramQuantize, FixedColoursComeFirstAndAreNeverMappedTo)
{
    // The components reach 63 * 4 = 252 and (63 + 63) * 2 = 252, so none overflows a byte, and the
    // 4096 different colours are plenty to fill the entries left after the fixed ones.
    HGLOBAL dib = rgb_image(64, 64, [](int x, int y) { return RGB(x * 4, y * 4, (x + y) * 2); });
    struct Case {
        int option;
        int fixed;
        PALETTEENTRY first, second;
    } cases[] = {
        {1, 2, {0, 0, 0, 0}, {255, 255, 255, 0}},
        {2, 20, {0, 0, 0, 0}, {128, 0, 0, 0}},
        {3, 216, {255, 255, 255, 0}, {255, 255, 204, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Histogram h(dib, 256, c.option);
        ASSERT_TRUE(h.palette);
        EXPECT_EQ(h.count(), 256);
        EXPECT_EQ(h.entry(0).peRed, c.first.peRed);
        EXPECT_EQ(h.entry(1).peBlue, c.second.peBlue);
        EXPECT_EQ(h.entry(1).peRed, c.second.peRed);
        // Entries below c.fixed are in the palette but are not targets for image colours: with
        // option 3, only 216 to 255 may appear here.
        for (BYTE index : h.inverseMap)
            ASSERT_GE(index, c.fixed);
    }
    GlobalFree(dib);
}

TEST(HistogramQuantize, MapsEveryPixelThroughTheInverseMap)
{
    HGLOBAL dib = rgb_image(7, 5, [](int x, int) { return x < 3 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    Histogram h(dib, 256, 0);
    ASSERT_EQ(h.count(), 2);
    HGLOBAL mapped = h.map(dib);
    ASSERT_TRUE(mapped);
    {
        // The inner scope ends the lock before the block is freed.
        GlobalLockGuard out(mapped);
        ASSERT_EQ(dib_info_bit_count(out.get()), 8);
        // The colour table is as long as the palette, 2 entries, and not the 256 that 8 bits would
        // allow.
        EXPECT_EQ(dib_color_count(out.get()), 2);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                DWORD index = 0;
                dib_get_pixel(x, y, &index, out.get());
                EXPECT_EQ(h.entry(int(index)).peRed, x < 3 ? 0 : 255);
            }
    }
    GlobalFree(mapped);
    GlobalFree(dib);
}

TEST(MedianCutQuantize, BlackAndWhiteGiveCellCentreColours)
{
    // Pixels are blue, green, red; one row black, one white.
    std::vector<BYTE> pixels = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    BYTE map[3][256] = {};
    std::vector<BYTE> indices(4, 0xEE);
    ASSERT_EQ(MedianCutQuantize(pixels.data(), 2, 2, indices.data(), map[0], map[1], map[2], 2), 0);
    // A set, because the order in which the two colours land in the maps is not part of the check.
    std::set<std::vector<int>> colours;
    for (int i = 0; i < 2; ++i)
        colours.insert({map[0][i], map[1][i], map[2][i]});
    // Red and blue cells are 8 values wide and green ones 4. Black falls in 0..7 and 0..3, with
    // centres 4 and 2; white falls in 248..255 and 252..255, with centres 252 and 254.
    EXPECT_EQ(colours, (std::set<std::vector<int>>{{4, 2, 4}, {252, 254, 252}}));
    EXPECT_EQ(indices[0], indices[1]);
    EXPECT_EQ(indices[2], indices[3]);
    EXPECT_NE(indices[0], indices[2]);
    EXPECT_EQ(map[0][indices[2]], 252);
}

TEST(MedianCutQuantize, MakesNoMoreColoursThanOccupiedCells)
{
    std::vector<BYTE> pixels;
    for (int i = 0; i < 30; ++i) {
        // Thirty pixels, but only three colours: the value runs through 0, 128 and 255 while green
        // takes the opposite.
        const BYTE v = i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255;
        pixels.insert(pixels.end(), {v, BYTE(255 - v), v});
    }
    BYTE map[3][256];
    // Marks every entry, so that those the quantizer leaves alone can be told from those it makes.
    // None of the three colours has a cell centre near 0x77 in all components.
    std::fill(&map[0][0], &map[0][0] + sizeof(map), BYTE(0x77));
    // Without an index buffer only the colour maps are made.
    ASSERT_EQ(MedianCutQuantize(pixels.data(), 10, 3, nullptr, map[0], map[1], map[2], 256), 0);
    int made = 0;
    while (made < 256 && !(map[0][made] == 0x77 && map[1][made] == 0x77 && map[2][made] == 0x77))
        ++made;
    EXPECT_EQ(made, 3);
}

TEST(MedianCutQuantize, DitherRunsSerpentine)
{
    // A mid grey between black and white entries: the first row's error runs to the right,
    // the second row's to the left, so the rows mirror each other.
    const std::size_t width = 9;
    std::vector<BYTE> pixels;
    for (std::size_t i = 0; i < width; ++i)
        pixels.insert(pixels.end(), {0, 0, 0});
    for (std::size_t i = 0; i < width; ++i)
        pixels.insert(pixels.end(), {255, 255, 255});
    for (std::size_t i = 0; i < 2 * width; ++i)
        pixels.insert(pixels.end(), {100, 100, 100});
    BYTE map[3][256] = {};
    std::vector<BYTE> indices(4 * width);
    ASSERT_EQ(MedianCutQuantize(pixels.data(), width, 4, indices.data(), map[0], map[1], map[2], 2), 0);
    const BYTE black = indices[0];
    EXPECT_EQ(indices[2 * width], black); // the first grey pixel of a left-to-right row
    // The grey rows hold indices 18 to 26 and 27 to 35. The last row is walked from its right end,
    // so its first pixel, with no error carried along the row yet, is index 35.
    EXPECT_EQ(indices[4 * width - 1], black); // the first of the right-to-left row
}

TEST(MedianCutQuantize, FullCellCountsSaturate)
{
    // 70,000 pixels of one colour and 10 of another: the counts stop at 65,535, the colours
    // both survive.
    std::vector<BYTE> pixels(70010 * 3, 40);
    // A 16-bit count that wrapped instead of stopping would end at 70,000 - 65,536 = 4,464.
    for (std::size_t i = 70000 * 3; i < pixels.size(); ++i)
        pixels[i] = 200;
    BYTE map[3][256] = {};
    ASSERT_EQ(MedianCutQuantize(pixels.data(), 70010, 1, nullptr, map[0], map[1], map[2], 2), 0);
    std::set<int> firsts = {map[0][0], map[0][1]};
    // 40 lies in the cell 40..47 and 200 in 200..207, so the centres are 44 and 204.
    EXPECT_EQ(firsts, (std::set<int>{44, 204}));
}

// The palette, inverse map and mapped indices for noisy images of every source depth, pinned
// as digests: any change of one entry or one index changes them. (Boxes of only the first or
// last cell of an axis give 0 and 255 there.)
TEST(HistogramQuantize, PalettesAndIndicesKeepTheirExactValues)
{
    struct Case {
        int depth;
        int width, height;
        int option;
        std::uint64_t expected;
    } cases[] = {
        {24, 97, 61, 0, 8906147489358669496ull}, {24, 97, 61, 1, 12778197505580838622ull},
        {24, 97, 61, 2, 12959587300707793574ull},  {24, 97, 61, 3, 5181348653903990803ull},
        {32, 53, 29, 0, 12498815590589437492ull},  {16, 53, 29, 0, 70400262154232437ull},
        {8, 53, 29, 0, 5310426656440216921ull},   {4, 53, 29, 0, 15421999604557053573ull},
        {1, 53, 29, 0, 4853420931568126491ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, option " << c.option);
        HGLOBAL dib = dib_create(c.width, c.height, c.depth);
        // Start value and multiplier are part of the pinned results: changing either changes every
        // expected number. Since each byte is mixed in before the multiplication, order counts
        // too.
        std::uint64_t hash = 1469598103934665603ull;
        const auto add = [&hash](const BYTE* bytes, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) {
                hash ^= bytes[i];
                hash *= 1099511628211ull;
            }
        };
        {
            GlobalLockGuard lock(dib);
            BYTE* base = lock.get();
            // Seeded by depth alone, so the four 24-bit cases quantize the same pixels and differ
            // only in the option.
            unsigned n = 12345u + unsigned(c.depth);
            const auto next = [&n] {
                n = n * 1664525u + 1013904223u;
                return BYTE(n >> 24);
            };
            RGBQUAD* table = reinterpret_cast<RGBQUAD*>(base + sizeof(BITMAPINFOHEADER));
            for (int i = 0; i < dib_color_count(base); ++i)
                table[i] = {next(), next(), next(), 0};
            BYTE* bits = dib_bits(base);
            const std::size_t size = std::size_t(dib_stride(c.width, c.depth)) * c.height;
            // Noise of 0 to 127 on a repeating ramp and a slow rise. In the largest image the sum
            // can reach 127 + 96 + 51 = 274 and wraps to a byte. Row padding is filled as well.
            for (std::size_t i = 0; i < size; ++i)
                bits[i] = BYTE(next() / 2 + (i % 97) + (i / 1013) * 3);
        }
        Histogram h(dib, 256, c.option);
        ASSERT_TRUE(h.palette);
        // Only the entries in use are hashed, not the rest of the palette block.
        add(reinterpret_cast<const BYTE*>(h.block.get()->palPalEntry),
            std::size_t(h.count()) * sizeof(PALETTEENTRY));
        add(h.inverseMap.data(), h.inverseMap.size());
        HGLOBAL mapped = h.map(dib);
        ASSERT_TRUE(mapped);
        {
            GlobalLockGuard out(mapped);
            // Takes in the header and colour table along with the indices.
            add(out.get(), GlobalSize(mapped));
        }
        EXPECT_EQ(hash, c.expected);
        GlobalFree(mapped);
        GlobalFree(dib);
    }
}
