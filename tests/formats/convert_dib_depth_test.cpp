/*
 * Checks ConvertDibDepth, which turns a DIB into another colour depth, with the palette kinds and
 * dithering it offers, and ReduceToExactPalette. The tests paint a source DIB through a
 * GlobalLockGuard, convert it, and look at the result through Converted, which owns the new handle
 * and resolves a pixel to its colour whatever the depth. Sources are freed by hand at the end of a
 * test. Some tests check a property, such as table size, web-safe colours or an exact round trip;
 * the last one compares digests of the whole output, so it also notices changes that the others
 * let through.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "image/dib.h"
#include "image/export/ConvertDibDepth.h"
#include "image/export/ExactPalette.h"
#include "image/palette.h"

namespace {

// 24-bit test card: 48 x 40 pixels of a few hundred colours.
HGLOBAL test_card()
{
    HGLOBAL dib = dib_create(48, 40, 24);
    GlobalLockGuard lock(dib);
    // x * 5 ends at 235 and y * 6 at 234, so red and green never wrap and no two pixels share a
    // colour. That makes 1920 colours, far more than the 256 that 8 bits hold, and forces a real
    // reduction.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            dib_set_pixel(x, y, RGB(x * 5, y * 6, (x * y) & 0xFF), lock.get());
    return dib;
}

// Owns a conversion result and frees it at the end of the scope; null is allowed, for conversions
// that are expected to fail. A handle belongs in one Converted only.
struct Converted {
    HGLOBAL dib;
    explicit Converted(HGLOBAL d) : dib(d) {}
    ~Converted()
    {
        if (dib)
            GlobalFree(dib);
    }
    WORD bits() { return dib_handle_bit_count(dib); }
    WORD colours()
    {
        GlobalLockGuard lock(dib);
        return dib_color_count(lock.get());
    }
    // Gives the colour and not the stored value, so results of different depths can be compared
    // with each other. At 24 bits the value is the colour; otherwise it is an index into the
    // table.
    COLORREF colour(int x, int y)
    {
        GlobalLockGuard lock(dib);
        DWORD value = 0;
        dib_get_pixel(x, y, &value, lock.get());
        if (dib_info_bit_count(lock.get()) == 24)
            return value;
        // The colour table starts right after the 40-byte header. Its entries run blue, green,
        // red, so the channels are put back in COLORREF order.
        const RGBQUAD q = reinterpret_cast<const RGBQUAD*>(lock.get() + 40)[value];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
};

bool is_websafe(COLORREF c)
{
    // Web-safe channels take the six levels 0, 51, 102, 153, 204 and 255, which gives 6 * 6 * 6 =
    // 216 colours.
    return GetRValue(c) % 51 == 0 && GetGValue(c) % 51 == 0 && GetBValue(c) % 51 == 0;
}

} // namespace

TEST(ConvertDibDepth, ReducesTrueColourWithEveryPaletteKind)
{
    HGLOBAL card = test_card();
    struct Case {
        WORD bits;
        PaletteKind kind;
        BOOL dither;
        // The table is full, 1 << bits entries, except for web-safe at 8 bits, which has its 216
        // colours and no more.
        WORD tableSize;
    } cases[] = {
        {8, kPaletteHalftone, FALSE, 256},  {8, kPaletteWebSafe, FALSE, 216},
        {8, kPaletteHistogram, FALSE, 256}, {8, kPaletteMedianCut, FALSE, 256},
        {4, kPaletteHalftone, FALSE, 16},   {4, kPaletteWebSafe, FALSE, 16},
        {4, kPaletteHistogram, FALSE, 16},  {4, kPaletteMedianCut, FALSE, 16},
        {1, kPaletteHalftone, FALSE, 2},    {1, kPaletteWebSafe, FALSE, 2},
        {1, kPaletteHistogram, FALSE, 2},   {1, kPaletteMedianCut, FALSE, 2},
        {8, kPaletteWebSafe, TRUE, 216},    {8, kPaletteMedianCut, TRUE, 256},
        {4, kPaletteHistogram, TRUE, 16},   {1, kPaletteHalftone, TRUE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, kind " << c.kind << ", dither "
                                        << c.dither);
        // The second argument is the compression, 0 for BI_RGB; the last is the caller's palette,
        // which these kinds do without.
        Converted out(ConvertDibDepth(card, 0, c.bits, c.dither, c.kind, 0, nullptr));
        ASSERT_TRUE(out.dib);
        EXPECT_EQ(out.bits(), c.bits);
        EXPECT_EQ(out.colours(), c.tableSize);
    }
    GlobalFree(card);
}

// Error diffusion works with values between the palette colours. Whatever it adds up on the way,
// the pixel it stores must still be one of the table's colours.
TEST(ConvertDibDepth, DitheredWebSafeGivesOnlyWebSafeColours)
{
    HGLOBAL card = test_card();
    Converted out(ConvertDibDepth(card, 0, 8, TRUE, kPaletteWebSafe, 0, nullptr));
    ASSERT_TRUE(out.dib);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_TRUE(is_websafe(out.colour(x, y)));
    GlobalFree(card);
}

TEST(ConvertDibDepth, FewColoursSurviveARoundTripExactly)
{
    // An 8-bit image of 200 colours widened to 24 bits keeps every colour, and back to 8 bits
    // through a palette of those colours gives the same colours again.
    HGLOBAL indexed = dib_create(20, 10, 8);
    PaletteBlock block;
    {
        GlobalLockGuard lock(indexed);
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(lock.get() + 40);
        // 0x300 is the version number that a LOGPALETTE has to carry.
        block.get()->palVersion = 0x300;
        block.get()->palNumEntries = 200;
        for (int i = 0; i < 200; ++i) {
            // The same colour is written twice in opposite channel orders: RGBQUAD starts with
            // blue, PALETTEENTRY with red. Entry 100 has blue 100, green 155 and red 700 & 0xFF =
            // 188. Blue alone differs for each i, so the 200 colours are distinct.
            table[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
            block.get()->palPalEntry[i] = {BYTE(i * 7), BYTE(255 - i), BYTE(i), 0};
        }
        // 20 x 10 pixels are exactly 200, so each index is used once.
        for (int i = 0; i < 200; ++i)
            dib_set_pixel(i % 20, i / 20, DWORD(i), lock.get());
    }
    Converted wide(ConvertDibDepth(indexed, 0, 24, FALSE, kPaletteHalftone, 0, nullptr));
    ASSERT_EQ(wide.bits(), 24);
    // The caller's palette holds every colour of the image, so the nearest match is an exact one.
    // The check below compares colours, not index numbers.
    Converted narrow(ConvertDibDepth(wide.dib, 0, 8, FALSE, kPaletteCaller, 0, block.get()));
    ASSERT_EQ(narrow.bits(), 8);
    for (int i = 0; i < 200; ++i) {
        // The product is taken before the mask, so this equals the BYTE(i * 7) stored in the
        // table.
        const COLORREF expected = RGB(i * 7 & 0xFF, 255 - i, i);
        ASSERT_EQ(wide.colour(i % 20, i / 20), expected) << i;
        ASSERT_EQ(narrow.colour(i % 20, i / 20), expected) << i;
    }
    GlobalFree(indexed);
}

TEST(ConvertDibDepth, QuantisersKeepTheExactColoursWhenTheDepthHoldsThem)
{
    // As many colours as the depth holds, black and white among them: the quantisers' cells
    // would shift them by a few levels; one colour more leaves the reduction to them.
    struct Case {
        WORD bits;
        int colours;
        PaletteKind kind;
        BOOL dither;
    } cases[] = {
        {1, 2, kPaletteHistogram, FALSE},   {4, 16, kPaletteHistogram, FALSE},
        {8, 256, kPaletteHistogram, FALSE}, {8, 256, kPaletteMedianCut, FALSE},
        {4, 16, kPaletteMedianCut, TRUE},   {8, 200, kPaletteHistogram, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours at " << c.bits << " bits, kind "
                                        << c.kind << ", dither " << c.dither);
        const auto colour = [&c](int i) {
            // Green is i, at most 254 here, and white has 255, so the colours stay distinct for
            // each count used. Colour 0 is pure blue; colour 100 of 256 is (44, 100, 155).
            return i == c.colours - 1 ? RGB(255, 255, 255) : RGB(i * 3 & 0xFF, i, 255 - i);
        };
        // 512 pixels, so even 256 colours appear twice. The overpainting of one pixel further down
        // relies on this: it adds a colour without removing one.
        HGLOBAL image = dib_create(32, 16, 24);
        {
            GlobalLockGuard lock(image);
            for (int i = 0; i < 32 * 16; ++i)
                dib_set_pixel(i % 32, i / 32, colour(i % c.colours), lock.get());
        }
        Converted out(ConvertDibDepth(image, 0, c.bits, c.dither, c.kind, 0, nullptr));
        ASSERT_TRUE(out.dib);
        EXPECT_EQ(out.bits(), c.bits);
        // The table is as long as the number of colours in the image, for example 200 and not 256.
        EXPECT_EQ(out.colours(), c.colours);
        // Counts the wrong pixels and reports once, instead of up to 512 times per case.
        int wrong = 0;
        for (int i = 0; i < 32 * 16; ++i)
            wrong += out.colour(i % 32, i / 32) != colour(i % c.colours);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(out.colour(0, 0), RGB(0, 0, 255));
        // Only where the colours fill the depth does one more go beyond it. The case with 200
        // colours would still fit with 201 and is left out.
        if (c.colours == 1 << c.bits) {
            {
                GlobalLockGuard lock(image);
                dib_set_pixel(0, 0, RGB(1, 2, 3), lock.get()); // one colour too many
            }
            // With 257 colours for 256 places, or 17 for 16, no exact palette exists and the
            // result is null.
            Converted none(ReduceToExactPalette(image, c.bits));
            EXPECT_EQ(none.dib, nullptr);
        }
        GlobalFree(image);
    }
}

TEST(ConvertDibDepth, SameDepthCopiesAndMissingPalettesFail)
{
    HGLOBAL card = test_card();
    // Dithering and a palette kind are asked for but must have no effect, since the source already
    // has the target depth.
    Converted copy(ConvertDibDepth(card, 0, 24, TRUE, kPaletteHistogram, 0, nullptr));
    ASSERT_TRUE(copy.dib);
    // Has to be fatal: the comparison below reads GlobalSize(card) bytes from both blocks.
    ASSERT_EQ(GlobalSize(copy.dib), GlobalSize(card));
    {
        GlobalLockGuard a(card);
        GlobalLockGuard b(copy.dib);
        EXPECT_EQ(std::memcmp(a.get(), b.get(), GlobalSize(card)), 0);
    }
    // kPaletteCaller without a palette gives null, here from 24 bits and further down from 8 bits
    // as well.
    EXPECT_EQ(ConvertDibDepth(card, 0, 8, FALSE, kPaletteCaller, 0, nullptr), nullptr);
    // Compression 1 is BI_RLE8, which does not go with 16 bits.
    EXPECT_EQ(ConvertDibDepth(card, 1, 16, FALSE, kPaletteHalftone, 0, nullptr), nullptr);

    Converted eight(ConvertDibDepth(card, 0, 8, FALSE, kPaletteHalftone, 0, nullptr));
    EXPECT_EQ(ConvertDibDepth(eight.dib, 0, 4, FALSE, kPaletteCaller, 0, nullptr), nullptr);
    Converted four(ConvertDibDepth(eight.dib, 0, 4, FALSE, kPaletteHalftone, 0, nullptr));
    ASSERT_EQ(four.bits(), 4);
    std::set<COLORREF> system16;
    PaletteBlock block;
    // Only the entries written to the block are needed, so the palette object that comes back is
    // deleted at once.
    DeleteObject(palette_create_system16(block.get()));
    for (int i = 0; i < 16; ++i) {
        const PALETTEENTRY& e = block.get()->palPalEntry[i];
        system16.insert(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    // Looks at a grid of 6 rows by 10 columns, 60 pixels, instead of the whole image.
    for (int y = 0; y < 40; y += 7)
        for (int x = 0; x < 48; x += 5)
            EXPECT_TRUE(system16.count(four.colour(x, y)));
    GlobalFree(card);
}

// Error diffusion's exact output, pinned: a noisy 61 x 43 image dithered to 8, 4 and 1 bits
// by each kind of palette. Values as the per-pixel diffusion with a full palette search gave
// them; any change of one index changes a digest.
TEST(ConvertDibDepth, DitheredIndicesKeepTheirExactValues)
{
    HGLOBAL noisy = dib_create(61, 43, 24);
    {
        GlobalLockGuard lock(noisy);
        for (int y = 0; y < 43; ++y)
            for (int x = 0; x < 61; ++x) {
                // The unsigned product wraps modulo 2^32 by definition, so the noise is the same
                // on each run and platform, which the fixed digests depend on.
                const unsigned n = unsigned(x * 7919 + y * 104729) * 2654435761u;
                // The shift leaves 24 bits of noise, enough for the three channels. The second
                // part changes red with x, at most 60 * 4 = 240, and blue with y.
                dib_set_pixel(x, y, (n >> 8) ^ (x * 4 + (y << 16)), lock.get());
            }
    }
    struct Case {
        WORD bits;
        PaletteKind kind;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {8, kPaletteHistogram, 1612333568129825291ull},
        {8, kPaletteMedianCut, 3352013301804119812ull},
        {8, kPaletteHalftone, 17270611499336286380ull},
        {8, kPaletteWebSafe, 13901430296302052455ull},
        {4, kPaletteHistogram, 17276842697638383778ull},
        {1, kPaletteHalftone, 3252256615138609764ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, palette kind " << int(c.kind));
        Converted out(ConvertDibDepth(noisy, 0, c.bits, TRUE, c.kind, 0, nullptr));
        ASSERT_TRUE(out.dib);
        GlobalLockGuard lock(out.dib);
        // The start value and the multiplier are part of the expected digests: with other numbers
        // all six would have to be taken anew.
        std::uint64_t hash = 1469598103934665603ull;
        // Covers the whole block, so header, colour table and row padding count as well as the
        // indexes.
        const std::size_t size = GlobalSize(out.dib);
        for (std::size_t i = 0; i < size; ++i) {
            // The multiplication after each byte makes the digest depend on the order of the bytes
            // and not just on their values.
            hash ^= lock.get()[i];
            hash *= 1099511628211ull;
        }
        EXPECT_EQ(hash, c.expected);
    }
    GlobalFree(noisy);
}
