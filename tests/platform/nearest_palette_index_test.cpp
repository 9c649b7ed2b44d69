#include "platform/nearest_palette_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Block {
    BYTE bytes[kPaletteBlockSize] = {};
    LOGPALETTE* get() { return reinterpret_cast<LOGPALETTE*>(bytes); }
};

HPALETTE make_palette(const std::vector<PALETTEENTRY>& entries)
{
    Block block;
    block.get()->palVersion = 0x300;
    block.get()->palNumEntries = WORD(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        block.get()->palPalEntry[i] = entries[i];
    return CreatePalette(block.get());
}

} // namespace

// Against the full search on every colour of a fine grid and many random ones: palettes with
// repeated entries (ties go to the lower index), entries crowded into one corner (long
// candidate lists far away), a single entry, and a spread of 256.
TEST(NearestPaletteIndex, AnswersAsTheFullSearch)
{
    std::mt19937 random(26);
    auto byte = [&](int limit) { return BYTE(random() % limit); };
    std::vector<std::vector<PALETTEENTRY>> palettes(4);
    for (int i = 0; i < 256; ++i)
        palettes[0].push_back({byte(256), byte(256), byte(256), 0});
    for (int i = 0; i < 40; ++i) {
        const PALETTEENTRY e{BYTE(byte(4) * 85), BYTE(byte(4) * 85), BYTE(byte(4) * 85), 0};
        palettes[1].push_back(e); // few distinct colours, many repeats, equal distances
    }
    for (int i = 0; i < 100; ++i)
        palettes[2].push_back({byte(24), byte(24), byte(24), 0});
    palettes[3].push_back({7, 200, 90, 0});

    for (const auto& entries : palettes) {
        HPALETTE palette = make_palette(entries);
        ASSERT_TRUE(palette);
        NearestPaletteIndex nearest(palette);
        auto check = [&](int r, int g, int b) {
            const COLORREF color = RGB(r, g, b);
            ASSERT_EQ(nearest(color), GetNearestPaletteIndex(palette, color))
                << r << ", " << g << ", " << b << " of " << entries.size() << " entries";
        };
        for (int r = 0; r < 256; r += 5)
            for (int g = 0; g < 256; g += 5)
                for (int b = 0; b < 256; b += 5)
                    check(r, g, b);
        for (int i = 0; i < 20000; ++i)
            check(byte(256), byte(256), byte(256));
        DeleteObject(palette);
    }
    NearestPaletteIndex none(nullptr);
    EXPECT_EQ(none(RGB(1, 2, 3)), 0u);
}
