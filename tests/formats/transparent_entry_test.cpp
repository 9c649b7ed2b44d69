/*
 * Checks how fully transparent pixels are prepared for formats without an alpha plane.
 * ReserveTransparentEntry returns a new palette DIB whose entry 0 belongs to the transparent
 * pixels alone, and CoverTransparentPixels recolours hidden pixels in place. The palette tests
 * build a one-row DIB with indexed_row and take the result apart with read, which gives both the
 * index and the colour of each pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/dib.h"
#include "image/export/TransparentEntry.h"
#include "palette_dib.h"

namespace {

// A palette DIB of one row: pixel x has index indices[x]; the table holds `colours`.
HGLOBAL indexed_row(WORD bits, const std::vector<COLORREF>& colours,
                    const std::vector<DWORD>& indices)
{
    return palette_dib(int(indices.size()), 1, bits, colours,
                       [&indices](int x, int) { return indices[std::size_t(x)]; });
}

// Indices and colours are kept apart because entries may move: a shown pixel may change its index
// but should keep its colour.
struct Result {
    WORD bits = 0;
    int entries = 0;
    std::vector<DWORD> indices;
    std::vector<COLORREF> colours; // of each pixel
};

Result read(HGLOBAL dib)
{
    Result r;
    GlobalLockGuard lock(dib);
    r.bits = dib_info_bit_count(lock.get());
    r.entries = dib_info_color_count(lock.get());
    // The colour table directly follows the 40-byte header, and a pixel's index must lie within
    // it.
    const auto* table = reinterpret_cast<const RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    for (int x = 0; x < dib_width(lock.get()); ++x) {
        DWORD index = 0;
        dib_get_pixel(x, 0, &index, lock.get());
        r.indices.push_back(index);
        r.colours.push_back(RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue));
    }
    return r;
}

// Pure green occurs in none of the test tables, so a pixel of this colour can only have come from
// the reserved entry.
constexpr COLORREF kMatte = RGB(0, 255, 0);

} // namespace

TEST(ReserveTransparentEntry, TransparentPixelsAloneTakeEntryZero)
{
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), red = RGB(255, 0, 0);
    // The expected entry count is the number of shown colours plus one. In the third case only
    // black is shown, so 1 + 1 = 2 still fits one bit; in the second, 2 + 1 = 3 does not, and the
    // depth goes to 4.
    struct Case {
        const char* name;
        WORD bits;
        std::vector<COLORREF> table;
        std::vector<DWORD> indices;
        std::vector<BYTE> alpha;
        WORD outBits;
        int outEntries;
    } cases[] = {
        // Room left in the table: the entry joins it.
        {"room", 4, {black, white, red}, {0, 1, 2, 1}, {255, 0, 255, 255}, 4, 4},
        // Both entries of a 1-bit image shown: the depth grows.
        {"full 1-bit", 1, {black, white}, {0, 1, 0, 1}, {255, 255, 0, 255}, 4, 3},
        // An entry only transparent pixels used gives its place up.
        {"unused entry", 1, {black, white}, {0, 1, 1, 0}, {255, 0, 0, 255}, 1, 2},
        // Nothing shows.
        {"all transparent", 8, {black, white}, {0, 1}, {0, 0}, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL dib = indexed_row(c.bits, c.table, c.indices);
        HGLOBAL reserved = ReserveTransparentEntry(dib, c.alpha.data(), 1, kMatte);
        ASSERT_NE(reserved, nullptr);
        const Result r = read(reserved);
        EXPECT_EQ(r.bits, c.outBits);
        EXPECT_EQ(r.entries, c.outEntries);
        for (std::size_t x = 0; x < c.indices.size(); ++x) {
            if (c.alpha[x] == 0) {
                EXPECT_EQ(r.indices[x], 0u) << x;
                EXPECT_EQ(r.colours[x], kMatte) << x;
            } else {
                // Together with the check above this keeps entry 0 exclusive: an opaque pixel
                // using it would vanish when the entry is made transparent.
                EXPECT_NE(r.indices[x], 0u) << x;
                EXPECT_EQ(r.colours[x], c.table[c.indices[x]]) << x;
            }
        }
        // The result is a separate DIB, so both handles are freed.
        GlobalFree(reserved);
        GlobalFree(dib);
    }
}

TEST(ReserveTransparentEntry, AFullEightBitTableMergesItsTwoNearestColours)
{
    // 256 shown colours, all far apart but for entries 10 and 11, one level apart.
    std::vector<COLORREF> table;
    std::vector<DWORD> indices;
    for (int i = 0; i < 256; ++i) {
        // Entry 10 is (40, 10, 0) and entry 11 is (40, 10, 1). The green value i keeps all other
        // entries distinct even where i * 4 wraps.
        table.push_back(i == 11 ? RGB(10 * 4, 10, 1) : RGB(i * 4 & 0xFF, i, 0));
        indices.push_back(DWORD(i));
    }
    // Pixel 256 is the transparent one. It shares index 0 with the opaque pixel 0, so that entry
    // is in use, and 256 shown colours plus the matte need 257 places.
    indices.push_back(0);
    std::vector<BYTE> alpha(257, 255);
    alpha[256] = 0;
    HGLOBAL dib = indexed_row(8, table, indices);
    HGLOBAL reserved = ReserveTransparentEntry(dib, alpha.data(), 1, kMatte);
    ASSERT_NE(reserved, nullptr);
    const Result r = read(reserved);
    EXPECT_EQ(r.bits, 8);
    EXPECT_EQ(r.entries, 256);
    EXPECT_EQ(r.indices[256], 0u);
    int changed = 0;
    for (int i = 0; i < 256; ++i) {
        EXPECT_NE(r.indices[std::size_t(i)], 0u);
        changed += r.colours[std::size_t(i)] != table[std::size_t(i)];
    }
    // Only the pixel of entry 11 may change, taking the colour of entry 10.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(r.colours[11], table[10]);
    GlobalFree(reserved);
    GlobalFree(dib);

    // A DIB without a palette, like a null handle, has no table to reserve an entry in and gives
    // null.
    HGLOBAL wide = dib_create(2, 1, 24);
    EXPECT_EQ(ReserveTransparentEntry(wide, alpha.data(), 1, kMatte), nullptr);
    EXPECT_EQ(ReserveTransparentEntry(nullptr, alpha.data(), 1, kMatte), nullptr);
    GlobalFree(wide);
}

TEST(CoverTransparentPixels, HiddenPixelsTakeTheColourShownBeforeThem)
{
    HGLOBAL dib = dib_create(3, 2, 24);
    {
        GlobalLockGuard lock(dib);
        const COLORREF colours[6] = {1, 2, 3, 4, 5, 6};
        for (int i = 0; i < 6; ++i)
            dib_set_pixel(i % 3, i / 3, colours[i], lock.get());
    }
    // Only alpha 0 counts as hidden, so the pixel with 200 keeps its colour.
    const BYTE alpha[6] = {0, 255, 0, 0, 200, 0};
    CoverTransparentPixels(dib, alpha, 1);
    {
        GlobalLockGuard lock(dib);
        // Pixel 0 has nothing shown before it and takes the first shown colour, 2. That colour
        // then carries over the row end to pixel 3, and pixel 5 takes 5 from pixel 4.
        const DWORD expected[6] = {2, 2, 2, 2, 5, 5};
        for (int i = 0; i < 6; ++i) {
            DWORD value = 0;
            dib_get_pixel(i % 3, i / 3, &value, lock.get());
            EXPECT_EQ(value, expected[i]) << i;
        }
    }
    GlobalFree(dib);
}
