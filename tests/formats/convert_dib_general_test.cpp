/*
 * Checks conversions to run-length, 16-bit and 32-bit DIBs through ConvertDibDepth,
 * ConvertDibGeneral and ConvertHighColour. Packed results are hard to compare directly, so the
 * tests convert them back to a plain form and compare that with the source, by index for palette
 * images and by colour for the others. One test looks at the coded bytes themselves, and one lists
 * targets that must be refused with null. The Dib wrapper owns each source and result, so nothing
 * is freed by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/dib.h"
#include "image/export/ConvertDibDepth.h"

namespace {

struct Dib {
    HGLOBAL handle;
    explicit Dib(HGLOBAL h) : handle(h) {}
    ~Dib()
    {
        if (handle)
            GlobalFree(handle);
    }
    // Two wrappers around one handle would free it twice.
    Dib(const Dib&) = delete;
    BITMAPINFOHEADER header() const
    {
        BITMAPINFOHEADER h{};
        dib_get_info_header(handle, &h);
        return h;
    }
    // Gives the stored value: a palette index at 4 and 8 bits, a colour at 24. The lock is taken
    // and released on each call, so the caller need not hold one.
    DWORD pixel(int x, int y) const
    {
        GlobalLockGuard lock(handle);
        DWORD value = 0;
        dib_get_pixel(x, y, &value, lock.get());
        return value;
    }
};

// An indexed image whose rows mix long runs, pairs, single pixels and odd-length stretches
// without runs, so every coding mode and the literal padding occur.
HGLOBAL indexed_card(int bits, int width, int height)
{
    HGLOBAL dib = dib_create(width, height, bits);
    GlobalLockGuard lock(dib);
    const int colours = 1 << bits;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int value;
            // Every third row starts with 300 equal pixels, in images that are wide enough. One
            // run code holds at most 255, so the coder has to split the run.
            if (x < 300 && y % 3 == 0)
                value = 5 % colours; // a run longer than one code holds
            else if ((x + y) % 11 < 4)
                value = (y + 1) % colours;
            else
                value = (x * 7 + y * 3) % colours;
            dib_set_pixel(x, y, DWORD(value), lock.get());
        }
    // The table lies directly after the header, with one entry for each index the depth can hold.
    auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colours; ++i)
        table[i] = {BYTE(i * 3), BYTE(255 - i), BYTE(i * 5 % 256), 0};
    return dib;
}

HGLOBAL true_colour_card()
{
    // A row of 33 pixels has 99 bytes and is padded to 100, so the padding is exercised too.
    HGLOBAL dib = dib_create(33, 7, 24);
    GlobalLockGuard lock(dib);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 33; ++x)
            dib_set_pixel(x, y, RGB(x * 7, y * 37, (x * y * 13) & 0xFF), lock.get());
    return dib;
}

// What a channel becomes after a trip through 5 bits: the low three bits are lost and the rest is
// spread over 0 to 255 again, with 15 added to round to the nearest. 100 gives 12, then (3060 +
// 15) / 31 = 99.
BYTE five_bits_back(BYTE v)
{
    const int top = v >> 3;
    return BYTE((top * 255 + 15) / 31);
}

// The same for 6 bits, with 31 as the rounding part: 100 gives 25, then (6375 + 31) / 63 = 101.
BYTE six_bits_back(BYTE v)
{
    const int top = v >> 2;
    return BYTE((top * 255 + 31) / 63);
}

} // namespace

TEST(ConvertDibGeneral, RunLengthTargetsDecodeToTheSameIndexes)
{
    for (int bits : {4, 8}) {
        SCOPED_TRACE(bits);
        // The small widths give rows too short for a long run or a literal stretch, as well as odd
        // lengths; 601 needs several codes per row.
        for (int width : {1, 2, 3, 7, 601}) {
            SCOPED_TRACE(width);
            Dib source(indexed_card(bits, width, 9));
            const DWORD compression = bits == 8 ? BI_RLE8 : BI_RLE4;
            Dib coded(ConvertDibDepth(source.handle, compression, WORD(bits), FALSE,
                                      kPaletteHalftone, 0, nullptr));
            ASSERT_NE(coded.handle, nullptr);
            EXPECT_TRUE(dib_handle_validate(coded.handle));
            EXPECT_EQ(coded.header().biCompression, compression);
            EXPECT_EQ(coded.header().biClrUsed, DWORD(1 << bits));

            // Decodes by converting back to BI_RGB at the same depth.
            Dib plain(ConvertDibDepth(coded.handle, BI_RGB, WORD(bits), FALSE, kPaletteHalftone, 0,
                                      nullptr));
            ASSERT_NE(plain.handle, nullptr);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(plain.pixel(x, y), source.pixel(x, y)) << x << "," << y;
            // The source's table must come back byte for byte, 64 bytes at 4 bits and 1024 at 8,
            // although a halftone palette was named in both calls.
            GlobalLockGuard a(source.handle), b(plain.handle);
            EXPECT_EQ(std::memcmp(a.get() + 40, b.get() + 40, (1u << bits) * 4), 0);
        }
    }
}

TEST(ConvertDibGeneral, FlatImageCodesShortAndEndsWithEndOfBitmap)
{
    HGLOBAL flat = dib_create(640, 4, 8);
    // Takes ownership of flat, which stays usable as a plain handle below.
    Dib source(flat);
    Dib coded(ConvertDibDepth(flat, BI_RLE8, 8, FALSE, kPaletteHalftone, 0, nullptr));
    ASSERT_NE(coded.handle, nullptr);
    // Per row: runs of 255, 255 and 130, then end of line (the last row: end of bitmap).
    EXPECT_EQ(coded.header().biSizeImage, DWORD(4 * 8));
    GlobalLockGuard lock(coded.handle);
    // The coded data starts after the 40-byte header and the 1024-byte table.
    const BYTE* bits = lock.get() + 40 + 256 * 4;
    // Pairs of count and index: 255 + 255 + 130 = 640 pixels of index 0, then 0, 0 for the end of
    // the line.
    const BYTE firstRow[8] = {255, 0, 255, 0, 130, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bits, firstRow, 8), 0);
    // The last two of the 32 bytes. The fourth row closes with 0, 1, the end of the bitmap, in
    // place of an end of line.
    EXPECT_EQ(bits[30], 0);
    EXPECT_EQ(bits[31], 1);
}

// Run-length data holds palette indexes, so a 24-bit source must first be reduced to 8 bits. The
// test checks the resulting format, not the colours.
TEST(ConvertDibGeneral, TrueColourReachesRunLengthThroughAPalette)
{
    Dib card(true_colour_card());
    Dib coded(ConvertDibDepth(card.handle, BI_RLE8, 8, FALSE, kPaletteHistogram, 0, nullptr));
    ASSERT_NE(coded.handle, nullptr);
    EXPECT_TRUE(dib_handle_validate(coded.handle));
    EXPECT_EQ(coded.header().biBitCount, 8);
    EXPECT_EQ(coded.header().biCompression, DWORD(BI_RLE8));
}

TEST(ConvertDibGeneral, HighColourTargetsKeepTheTopBitsOfEachChannel)
{
    Dib card(true_colour_card());
    struct Case {
        WORD bits;
        DWORD compression;
        // BI_RGB at 16 bits has five bits per channel; with bit fields green gets six.
        bool sixBitGreen;
        // 32 bits keep all eight bits of a channel, so the colours must come back unchanged.
        bool exact;
    } cases[] = {
        {16, BI_RGB, false, false},
        {16, BI_BITFIELDS, true, false},
        {32, BI_RGB, false, true},
        {32, BI_BITFIELDS, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << "/" << c.compression);
        Dib packed(ConvertDibDepth(card.handle, c.compression, c.bits, FALSE, kPaletteHistogram, 0,
                                   nullptr));
        ASSERT_NE(packed.handle, nullptr);
        EXPECT_TRUE(dib_handle_validate(packed.handle));
        EXPECT_EQ(packed.header().biBitCount, c.bits);
        EXPECT_EQ(packed.header().biCompression, c.compression);
        // Widening to 24 bits makes both ends of the trip readable as colours.
        Dib wide(ConvertDibDepth(packed.handle, BI_RGB, 24, FALSE, kPaletteHistogram, 0, nullptr));
        ASSERT_NE(wide.handle, nullptr);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 33; ++x) {
                const COLORREF in = card.pixel(x, y);
                const COLORREF out = wide.pixel(x, y);
                if (c.exact) {
                    ASSERT_EQ(out, in);
                    continue;
                }
                ASSERT_EQ(GetRValue(out), five_bits_back(GetRValue(in)));
                ASSERT_EQ(GetGValue(out), c.sixBitGreen ? six_bits_back(GetGValue(in))
                                                        : five_bits_back(GetGValue(in)));
                ASSERT_EQ(GetBValue(out), five_bits_back(GetBValue(in)));
            }
    }
}

TEST(ConvertDibGeneral, ConvertsBetweenHighColourDepths)
{
    Dib card(true_colour_card());
    Dib wide32(ConvertHighColour(card.handle, BI_RGB, 32));
    ASSERT_NE(wide32.handle, nullptr);
    // From 32 to 16 bits without a 24-bit image given in between.
    Dib narrow16(ConvertDibDepth(wide32.handle, BI_RGB, 16, FALSE, kPaletteHalftone, 0, nullptr));
    ASSERT_NE(narrow16.handle, nullptr);
    EXPECT_EQ(narrow16.header().biBitCount, 16);
    Dib back(ConvertDibDepth(narrow16.handle, BI_RGB, 24, FALSE, kPaletteHalftone, 0, nullptr));
    ASSERT_NE(back.handle, nullptr);
    // Red at (5, 3) is 35, which leaves 4 in five bits and comes back as 33.
    EXPECT_EQ(GetRValue(back.pixel(5, 3)), five_bits_back(GetRValue(card.pixel(5, 3))));
    // Called directly, ConvertHighColour refuses 24 bits to 16-bit bit fields, a target that
    // ConvertDibDepth does reach in the test above.
    EXPECT_EQ(ConvertHighColour(card.handle, BI_BITFIELDS, 16), nullptr);
}

TEST(ConvertDibGeneral, RefusesTargetsOutsideTheTable)
{
    Dib card(true_colour_card());
    Dib eight(indexed_card(8, 10, 4));
    Dib four(indexed_card(4, 10, 4));
    EXPECT_EQ(ConvertDibDepth(card.handle, BI_RLE8, 16, FALSE, kPaletteHalftone, 0, nullptr),
              nullptr);
    // ConvertDibGeneral takes the depth before the compression, the reverse of ConvertDibDepth.
    EXPECT_EQ(ConvertDibGeneral(card.handle, 24, BI_RLE8, kPaletteHalftone), nullptr);
    EXPECT_EQ(ConvertDibGeneral(card.handle, 1, BI_RLE4, kPaletteHalftone), nullptr);
    EXPECT_EQ(ConvertDibGeneral(card.handle, 2, BI_RGB, kPaletteHalftone), nullptr);
    // Depth 0 keeps the source's depth, and its own run-length form only.
    EXPECT_EQ(ConvertDibGeneral(four.handle, 0, BI_RLE8, kPaletteHalftone), nullptr);
    // The source has 8 bits and BI_RLE8 is the form for that depth, so depth 0 works here, while
    // the 4-bit image above is refused.
    Dib kept(ConvertDibGeneral(eight.handle, 0, BI_RLE8, kPaletteHalftone));
    ASSERT_NE(kept.handle, nullptr);
    EXPECT_EQ(kept.header().biBitCount, 8);
    EXPECT_EQ(kept.header().biCompression, DWORD(BI_RLE8));
}
