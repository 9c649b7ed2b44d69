#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "image/dib.h"
#include "image/export/ConvertDibDepth.h"
#include "image/export/InverseColourMap.h"
#include "image/palette.h"

namespace {

// Palettes where the nearest entry is easy to get wrong: a random spread of 256, few
// distinct colours repeated many times (ties between equal entries), a coarse lattice (many
// colours halfway between two entries), entries crowded into one corner (long candidate
// lists far away), 16 and 2 entries for the smaller depths, and a single entry.
std::vector<std::vector<PALETTEENTRY>> awkward_palettes()
{
    std::mt19937 random(26);
    auto level = [&](int limit) { return BYTE(random() % limit); };
    std::vector<std::vector<PALETTEENTRY>> palettes(7);
    for (int i = 0; i < 256; ++i)
        palettes[0].push_back({level(256), level(256), level(256), 0});
    for (int i = 0; i < 40; ++i)
        palettes[1].push_back({BYTE(level(4) * 85), BYTE(level(4) * 85), BYTE(level(4) * 85), 0});
    for (int r = 0; r < 256; r += 64)
        for (int g = 0; g < 256; g += 64)
            for (int b = 0; b < 256; b += 64)
                palettes[2].push_back({BYTE(r), BYTE(g), BYTE(b), 0});
    for (int i = 0; i < 100; ++i)
        palettes[3].push_back({level(24), level(24), level(24), 0});
    for (int i = 0; i < 16; ++i)
        palettes[4].push_back({level(256), level(256), level(256), 0});
    palettes[4][9] = palettes[4][3];
    palettes[5] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    palettes[6] = {{7, 200, 90, 0}};
    return palettes;
}

struct Palette {
    PaletteBlock block;
    HPALETTE handle = nullptr;
    explicit Palette(const std::vector<PALETTEENTRY>& entries)
    {
        block.get()->palVersion = kPaletteVersion;
        block.get()->palNumEntries = WORD(entries.size());
        std::copy(entries.begin(), entries.end(), block.get()->palPalEntry);
        handle = CreatePalette(block.get());
    }
    ~Palette() { DeleteObject(handle); }
};

// Noise with flat stretches, so that both fresh colours and repeats reach the search.
HGLOBAL noisy_image(int width, int height, std::mt19937& random)
{
    HGLOBAL dib = dib_create(width, height, 24);
    GlobalLockGuard lock(dib);
    COLORREF colour = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (random() % 4)
                colour = random() & 0xFFFFFF;
            dib_set_pixel(x, y, colour, lock.get());
        }
    return dib;
}

// The plain form of error diffusion: a 24-bit copy, each pixel of every row but the lowest
// replaced by its nearest entry by a search of the whole palette, the error passed on to
// four neighbours with every share clamped as it lands; then each pixel's nearest index.
std::vector<DWORD> reference_indices(HGLOBAL dib, const Palette& palette,
                                     std::vector<BYTE>* diffused = nullptr)
{
    GlobalLockGuard lock(dib);
    const int width = dib_width(lock.get());
    const int height = dib_height(lock.get());
    std::vector<BYTE> levels;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = dib_pixel_ptr(lock.get(), 0, y);
        levels.insert(levels.end(), row, row + 3 * width);
    }
    auto add = [](BYTE& level, int error, int weight) {
        level = BYTE(std::clamp(level + error * weight / 16, 0, 255));
    };
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = &levels[3 * (std::size_t(y) * width + x)];
            BYTE* under = p + 3 * width;
            const PALETTEENTRY& e =
                palette.block.get()
                    ->palPalEntry[GetNearestPaletteIndex(palette.handle, RGB(p[2], p[1], p[0]))];
            const BYTE colour[3] = {e.peBlue, e.peGreen, e.peRed};
            for (int c = 0; c < 3; ++c) {
                const int error = p[c] - colour[c];
                p[c] = colour[c];
                if (x + 1 < width) {
                    add(p[3 + c], error, 7);
                    add(under[3 + c], error, 1);
                }
                add(under[c], error, 5);
                if (x > 0)
                    add(under[c - 3], error, 3);
            }
        }
    std::vector<DWORD> indices;
    for (std::size_t i = 0; i < levels.size(); i += 3)
        indices.push_back(
            GetNearestPaletteIndex(palette.handle, RGB(levels[i + 2], levels[i + 1], levels[i])));
    if (diffused)
        *diffused = levels;
    return indices;
}

} // namespace

// Against the full search: a grid of colours over the cube, every colour of some whole cells
// and many random ones.
TEST(InverseColourMap, AnswersAsTheFullSearch)
{
    std::mt19937 random(7);
    auto level = [&] { return int(random() % 256); };
    for (const auto& entries : awkward_palettes()) {
        Palette palette(entries);
        InverseColourMap nearest(palette.handle);
        ASSERT_TRUE(nearest.ok());
        int wrong = 0;
        auto check = [&](int r, int g, int b) {
            const UINT expected = GetNearestPaletteIndex(palette.handle, RGB(r, g, b));
            if (nearest(r, g, b) != expected && wrong++ == 0)
                ADD_FAILURE() << r << ", " << g << ", " << b << " of " << entries.size()
                              << " entries";
        };
        for (int r = 0; r < 256; r += 11)
            for (int g = 0; g < 256; g += 11)
                for (int b = 0; b < 256; b += 11)
                    check(r, g, b);
        for (int cell = 0; cell < 12; ++cell) {
            const int r0 = level() & ~7, g0 = level() & ~7, b0 = level() & ~7;
            for (int i = 0; i < 512; ++i)
                check(r0 + (i >> 6), g0 + ((i >> 3) & 7), b0 + (i & 7));
        }
        for (int i = 0; i < 5000; ++i)
            check(level(), level(), level());
        EXPECT_EQ(wrong, 0);
    }
    InverseColourMap none(nullptr);
    EXPECT_EQ(none(1, 2, 3), 0);
}

// Dithered indices against the plain form on random images, odd sizes included (one or two
// columns, one, two or three rows), at each depth a palette of its size fits.
TEST(ErrorDiffusion, GivesThePlainDiffusionsIndices)
{
    std::mt19937 random(2026);
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{37, 29}, {1, 17}, {2, 12}, {23, 1}, {16, 2}, {19, 3}, {5, 11}, {64, 40}};
    for (const auto& entries : awkward_palettes()) {
        Palette palette(entries);
        for (const WORD bits : {WORD(8), WORD(4), WORD(1)}) {
            if (entries.size() > (1u << bits))
                continue;
            for (const Size& size : sizes) {
                SCOPED_TRACE(testing::Message() << entries.size() << " entries, " << bits
                                                << " bits, " << size.width << " x " << size.height);
                HGLOBAL image = noisy_image(size.width, size.height, random);
                const std::vector<DWORD> expected = reference_indices(image, palette);
                HGLOBAL out =
                    ConvertDibDepth(image, 0, bits, TRUE, kPaletteCaller, 0, palette.block.get());
                ASSERT_TRUE(out);
                {
                    GlobalLockGuard lock(out);
                    ASSERT_EQ(dib_info_bit_count(lock.get()), bits);
                    for (int y = 0; y < size.height; ++y)
                        for (int x = 0; x < size.width; ++x) {
                            DWORD index = 0;
                            dib_get_pixel(x, y, &index, lock.get());
                            ASSERT_EQ(index, expected[std::size_t(y) * size.width + x])
                                << "at " << x << ", " << y;
                        }
                }
                GlobalFree(out);
                GlobalFree(image);
            }
        }
    }
}

// The 24-bit form keeps the diffused levels: entry colours above, the received errors in the
// lowest row.
TEST(ErrorDiffusion, DitherToPaletteKeepsThePlainDiffusionsLevels)
{
    std::mt19937 random(99);
    for (const auto& entries : awkward_palettes()) {
        Palette palette(entries);
        HGLOBAL image = noisy_image(41, 13, random);
        std::vector<BYTE> expected;
        reference_indices(image, palette, &expected);
        HGLOBAL out = DitherToPalette(image, palette.handle, palette.block.get());
        ASSERT_TRUE(out);
        {
            GlobalLockGuard lock(out);
            for (int y = 0; y < 13; ++y)
                ASSERT_TRUE(std::equal(expected.begin() + y * 41 * 3,
                                       expected.begin() + (y + 1) * 41 * 3,
                                       dib_pixel_ptr(lock.get(), 0, y)))
                    << "row " << y << " of " << entries.size() << " entries";
        }
        GlobalFree(out);
        GlobalFree(image);
    }
}
