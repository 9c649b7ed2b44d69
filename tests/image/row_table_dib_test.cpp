/*
 * Exercises CDIB, a bitmap reached through row pointers, from creation and pixel access through
 * palette lookup, depth conversion, drawing, BMP files, pasting and scaling. Most tests fill a
 * tiny bitmap with values that reveal their own position or index, run one operation and read
 * single pixels back. Order matters in places: a palette is set before a conversion that searches
 * it, and gamma before the palette it should alter. The conversion from 24 bits is also compared
 * with a full palette search.
 */
#include "image/RowTableDib.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "temp_home.h"

namespace {

TEST(RowTableDib, StridesAndRowOrder)
{
    struct Row {
        int width, bits, stride;
    };
    // Rows are padded to a multiple of 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8, 3
    // pixels of 24 bits need 9 and take 12.
    for (const Row& row : {Row{5, 8, 8}, Row{33, 1, 8}, Row{3, 24, 12}, Row{7, 4, 4}}) {
        CDIB dib;
        ASSERT_TRUE(dib.Create(row.width, 4, row.bits));
        EXPECT_EQ(dib.GetStride(), row.stride) << row.width << " x " << row.bits;
    }
    CDIB dib;
    ASSERT_TRUE(dib.Create(5, 4, 8));
    EXPECT_EQ(dib.GetColorCount(), 256);
    // Row 0 is the last row stored, the bottom row the first.
    EXPECT_EQ(dib.GetRow(0), dib.GetRow(3) + 3 * 8);
    EXPECT_EQ(dib.GetRow(4), nullptr);
    EXPECT_EQ(dib.GetRow(-1), nullptr);
    EXPECT_FALSE(dib.Create(0, 4, 8));
    EXPECT_FALSE(dib.Create(5, 4, 7));
}

TEST(RowTableDib, PixelsOutsideAreIgnored)
{
    CDIB grey;
    ASSERT_TRUE(grey.Create(4, 3, 8));
    grey.SetPixel8(3, 2, 99);
    grey.SetPixel8(-1, 0, 1);
    grey.SetPixel8(0, -1, 1);
    grey.SetPixel8(4, 0, 1);
    EXPECT_EQ(grey.GetPixel8(3, 2), 99);
    EXPECT_EQ(grey.GetPixel8(-1, 0), 0);
    // The two values are 0 and 99; had one of the writes outside landed, its 1 would make a third.
    EXPECT_EQ(grey.CountColors(), 2);

    CDIB colour;
    ASSERT_TRUE(colour.Create(2, 2, 24));
    colour.Fill(RGB(1, 2, 3));
    colour.SetPixel24(1, 0, RGB(200, 100, 50));
    colour.SetPixel24(-2, 0, RGB(9, 9, 9));
    EXPECT_EQ(colour.GetPixel24(1, 0), RGB(200, 100, 50));
    EXPECT_EQ(colour.GetPixel24(0, 1), RGB(1, 2, 3));
    EXPECT_EQ(colour.GetPixel24(0, -1), 0u);
}

TEST(RowTableDib, PaletteAndNearestIndex)
{
    CDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    std::vector<BYTE> rgb(256 * 3, 0);
    for (int i : {3, 7}) {
        rgb[3 * i] = 10;
        rgb[3 * i + 1] = 20;
        rgb[3 * i + 2] = 30;
    }
    rgb[3 * 9] = 200;
    dib.SetPaletteFromRgb(rgb.data());
    EXPECT_EQ(dib.GetPaletteColor(3), RGB(10, 20, 30));
    // The arguments run blue, green, red, the reverse of RGB(10, 20, 30). Entries 3 and 7 hold the
    // same colour, and the lower index must win.
    EXPECT_EQ(dib.NearestIndex(30, 20, 10), 3);
    EXPECT_EQ(dib.NearestIndex(30, 20, 10), 3); // now from the cache
    EXPECT_EQ(dib.NearestIndex(0, 0, 190), 9);
    // Green weighs most: (0, 10, 0) lies nearer black than (0, 0, 12) does.
    EXPECT_EQ(dib.NearestIndex(0, 0, 0), 0);

    dib.SetGamma(TRUE, 2.0f);
    // 255 * (128 / 255)^2 is about 64.25, hence 64.
    EXPECT_EQ(dib.GammaEntry(128), 64);
    // The palette is loaded again after gamma is switched on, and entry 9 then holds 200 as mapped
    // by the gamma table.
    dib.SetPaletteFromRgb(rgb.data());
    EXPECT_EQ(dib.GetPaletteColor(9), RGB(dib.GammaEntry(200), 0, 0));
}

TEST(RowTableDib, ConvertFromEachDepth)
{
    CDIB target;
    ASSERT_TRUE(target.Create(9, 1, 8));
    // With a grey ramp as palette, index and grey level are the same number, so the indexes read
    // below are also the colours chosen.
    std::vector<BYTE> ramp(256 * 3);
    for (int i = 0; i < 256; ++i)
        ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = BYTE(i);
    target.SetPaletteFromRgb(ramp.data());

    CDIB mono;
    ASSERT_TRUE(mono.Create(9, 1, 1));
    const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    mono.SetPalette(blackWhite);
    // The highest bit is the leftmost pixel: 0x81 sets pixels 0 and 7, and 0x80 in the second byte
    // sets pixel 8.
    mono.GetRow(0)[0] = 0x81;
    mono.GetRow(0)[1] = 0x80;
    ASSERT_TRUE(target.ConvertFrom(mono));
    EXPECT_EQ(target.GetPixel8(0, 0), 255);
    EXPECT_EQ(target.GetPixel8(1, 0), 0);
    EXPECT_EQ(target.GetPixel8(7, 0), 255);
    EXPECT_EQ(target.GetPixel8(8, 0), 255);

    CDIB colour;
    ASSERT_TRUE(colour.Create(9, 1, 24));
    colour.Fill(RGB(100, 100, 100));
    ASSERT_TRUE(target.ConvertFrom(colour));
    // 100 falls in the 15-bit cell 96..103, whose colour is 103.
    EXPECT_EQ(target.GetPixel8(4, 0), 103);

    CDIB wrongSize;
    ASSERT_TRUE(wrongSize.Create(8, 1, 24));
    EXPECT_FALSE(target.ConvertFrom(wrongSize));
}

// The 24-bit conversion's table against the search over the whole palette, for every 15-bit
// cell, on palettes with ties, duplicates, clusters and spread.
TEST(RowTableDib, ConvertFromTakesTheNearestEntryOfEveryCell)
{
    // The fixed seed repeats the same palettes on each run, so a reported cell can be looked at
    // again.
    std::mt19937 random(7);
    const auto byte = [&](int below) {
        return BYTE(std::uniform_int_distribution<>(0, below - 1)(random));
    };
    // In order: colours spread over the whole range, a dark cluster below 32, at most eight cube
    // corners, a grey ramp, 105 colours that repeat, and one single colour, where index 0 has to
    // win everywhere.
    const std::vector<std::function<RGBQUAD(int)>> palettes = {
        [&](int) {
            return RGBQUAD{byte(256), byte(256), byte(256), 0};
        },
        [&](int) {
            return RGBQUAD{byte(32), byte(32), byte(32), 0};
        },
        [&](int) {
            return RGBQUAD{BYTE(255 * byte(2)), BYTE(255 * byte(2)), BYTE(255 * byte(2)), 0};
        },
        [&](int i) {
            return RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        },
        [&](int i) {
            return RGBQUAD{BYTE(i % 7 * 40), BYTE(i % 5 * 60), BYTE(i % 3 * 120), 0};
        },
        [&](int) {
            return RGBQUAD{100, 100, 100, 0};
        },
    };
    CDIB source;
    ASSERT_TRUE(source.Create(256, 128, 24));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            // 256 x 128 pixels give one pixel to each of the 32768 cells; the number holds 5 bits
            // each of red, green and blue, from the top down.
            const int cell = 256 * y + x;
            // Any colour of a cell stands for it.
            const int within = (x + y) % 8;
            source.SetPixel24(x, y,
                              RGB(8 * (cell >> 10 & 31) + within, 8 * (cell >> 5 & 31) + within,
                                  8 * (cell & 31) + within));
        }
    for (std::size_t p = 0; p < palettes.size(); ++p) {
        std::vector<RGBQUAD> entries(256);
        for (int i = 0; i < 256; ++i)
            entries[std::size_t(i)] = palettes[p](i);
        CDIB target;
        ASSERT_TRUE(target.Create(256, 128, 8));
        target.SetPalette(entries.data());
        ASSERT_TRUE(target.ConvertFrom(source));
        int wrong = 0;
        // Stops after five wrong cells, so that a broken table does not flood the output.
        for (int cell = 0; cell < 32768 && wrong < 5; ++cell) {
            // The search uses the top colour of the cell, low bits 7, whatever low bits the source
            // pixel had, in line with 100 becoming 103 above.
            const int red = 8 * (cell >> 10 & 31) + 7, green = 8 * (cell >> 5 & 31) + 7,
                      blue = 8 * (cell & 31) + 7;
            unsigned best = ~0u;
            int nearest = 0;
            for (int i = 0; i < 256; ++i) {
                const RGBQUAD& c = entries[std::size_t(i)];
                const unsigned d = unsigned(3 * (red - c.rgbRed) * (red - c.rgbRed) +
                                            4 * (green - c.rgbGreen) * (green - c.rgbGreen) +
                                            2 * (blue - c.rgbBlue) * (blue - c.rgbBlue));
                // The strict comparison keeps the lowest index among equally near entries, which
                // is the tie rule the conversion must share.
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            const int got = target.GetPixel8(cell % 256, cell / 256);
            if (got != nearest) {
                ++wrong;
                ADD_FAILURE() << "palette " << p << ", cell " << cell << ": " << got << " not "
                              << nearest;
            }
        }
    }
}

TEST(RowTableDib, DrawsTheStripFromTheTop)
{
    CDIB strip;
    ASSERT_TRUE(strip.Create(3, 16, 8));
    std::vector<BYTE> rgb(256 * 3, 0);
    for (int y = 0; y < 16; ++y) {
        // Row y is filled with index y, whose palette red is 16 * y, so a drawn colour tells which
        // strip row it came from.
        std::memset(strip.GetRow(y), y, 3);
        rgb[3 * y] = BYTE(16 * y);
    }
    strip.SetPaletteFromRgb(rgb.data());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    // Puts 3 x 6 pixels at (2, 1), starting from strip row 10. Surface row 1 therefore shows strip
    // row 10 and surface row 6 shows row 15, the last one.
    strip.Draw(cr, 2, 1, 3, 6, 0, 10);
    // Cairo requires a flush before the surface memory is read directly.
    cairo_surface_flush(surface);
    auto at = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(
                   cairo_image_surface_get_data(surface) +
                   y * cairo_image_surface_get_stride(surface))[x] &
               0xFFFFFF;
    };
    EXPECT_EQ(at(2, 1), std::uint32_t(16 * 10) << 16);
    EXPECT_EQ(at(4, 6), std::uint32_t(16 * 15) << 16);
    EXPECT_EQ(at(1, 1), 0x0000FFu);
    EXPECT_EQ(at(2, 7), 0x0000FFu);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// A BMP file of the given header fields, colour table and pixel bytes.
std::string bmp_bytes(int width, int height, int bits, std::size_t tableEntries,
                      std::size_t pixelBytes, std::uint32_t offset = 0)
{
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;
    // Without an explicit offset the pixels follow the 14-byte file header, the 40-byte info
    // header and 4 bytes per table entry.
    file.bfOffBits = offset ? offset : DWORD(54 + 4 * tableEntries);
    info.biSize = 40;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = WORD(bits);
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(4 * tableEntries + pixelBytes, '\x07');
    return bytes;
}

TEST(RowTableDib, BmpReaderChecksTheFileFirst)
{
    struct Row {
        const char* fault;
        std::string bytes;
        BOOL readable;
    };
    std::string notBm = bmp_bytes(5, 3, 8, 256, 24);
    notBm[1] = 'X';
    std::string v5 = bmp_bytes(5, 3, 8, 256, 24);
    // Byte 14 is the first after the file header, the low byte of the info header's size, so 40
    // becomes 124.
    v5[14] = 124;
    // The sizes follow from the padded rows: 5 x 3 at 8 bits needs 3 * 8 = 24 pixel bytes, so 23
    // is one short, and 3 x 2 at 24 bits needs 2 * 12.
    const Row rows[] = {
        {"a sound file", bmp_bytes(5, 3, 8, 256, 24), TRUE},
        {"no BM", notBm, FALSE},
        {"another header size", v5, FALSE},
        {"rows cut short", bmp_bytes(5, 3, 8, 256, 23), FALSE},
        {"table cut short", bmp_bytes(5, 3, 8, 100, 0), FALSE},
        {"pixel offset past the end", bmp_bytes(3, 2, 24, 0, 24, 4000), FALSE},
        {"zero width", bmp_bytes(0, 3, 24, 0, 0), FALSE},
        {"negative height", bmp_bytes(3, -2, 24, 0, 24), FALSE},
        {"height beyond the area limit", bmp_bytes(1, 0x7FFFFFFF, 24, 0, 4), FALSE},
        {"depth 16", bmp_bytes(2, 2, 16, 0, 8), FALSE},
        {"only the file header", bmp_bytes(3, 2, 24, 0, 24).substr(0, 14), FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CDIB dib;
        EXPECT_EQ(dib.ReadBmp(reinterpret_cast<const BYTE*>(row.bytes.data()), row.bytes.size()),
                  row.readable);
        // A refused file must leave the bitmap empty, not half filled.
        EXPECT_EQ(dib.IsEmpty(), !row.readable);
    }
}

TEST(RowTableDib, BmpRoundTripAndPackedDib)
{
    TempFolder folder;
    CDIB dib;
    ASSERT_TRUE(dib.Create(5, 3, 8));
    std::vector<BYTE> rgb(256 * 3);
    for (int i = 0; i < 256 * 3; ++i)
        rgb[std::size_t(i)] = BYTE(i);
    dib.SetPaletteFromRgb(rgb.data());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            dib.SetPixel8(x, y, BYTE(10 * y + x));
    const std::string path = folder / "strip.bmp";
    ASSERT_TRUE(dib.SaveBmp(path));
    CDIB read;
    ASSERT_TRUE(read.ReadBmp(path));
    EXPECT_EQ(read.GetPixel8(4, 2), 24);
    EXPECT_EQ(read.GetPaletteColor(2), dib.GetPaletteColor(2));
    EXPECT_FALSE(read.ReadBmp(folder / "missing.bmp"));

    HGLOBAL packed = dib.ToPackedDib();
    ASSERT_NE(packed, nullptr);
    CDIB copy(packed);
    // The handle is freed before the copy is read, so the constructor must have taken its own copy
    // of the pixels.
    GlobalFree(packed);
    EXPECT_EQ(copy.GetPixel8(3, 1), 13);
    CDIB assigned;
    ASSERT_TRUE(assigned.CopyFrom(copy));
    EXPECT_EQ(assigned.GetPixel8(3, 1), 13);
}

TEST(RowTableDib, PasteClipsAndHonoursTransparency)
{
    CDIB target;
    ASSERT_TRUE(target.Create(4, 4, 8));
    CDIB source;
    ASSERT_TRUE(source.Create(3, 3, 8));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel8(x, y, BYTE(1 + x + 3 * y));
    BYTE transparency[256] = {};
    // A 1 lets a source value through and a 0 suppresses it, so only value 5 is left out.
    std::memset(transparency, 1, sizeof transparency);
    transparency[5] = 0;
    // Source column 0 and row 2 fall outside. Target (0, 2) takes source (1, 0), value 2, and
    // target (0, 3) would take the 5.
    target.Paste(source, -1, 2, nullptr, transparency);
    EXPECT_EQ(target.GetPixel8(0, 2), 2);
    EXPECT_EQ(target.GetPixel8(1, 2), 3);
    EXPECT_EQ(target.GetPixel8(0, 3), 0) << "5 is transparent";
    EXPECT_EQ(target.GetPixel8(1, 3), 6);
    target.ReplaceValue(6, 60);
    EXPECT_EQ(target.GetPixel8(1, 3), 60);
    // The first argument is the row written, the second the row read: the 60 from row 3 turns up
    // in row 0.
    target.CopyRow(0, 3);
    EXPECT_EQ(target.GetPixel8(1, 0), 60);
}

TEST(RowTableDib, ZoomAndStretch)
{
    CDIB source;
    ASSERT_TRUE(source.Create(3, 2, 8));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel8(x, y, BYTE(1 + x + 3 * y));
    auto row_of = [](const CDIB& dib, int y) {
        std::string row;
        for (int x = 0; x < dib.GetWidth(); ++x)
            row += char('0' + dib.GetPixel8(x, y));
        return row;
    };
    CDIB zoomed;
    ASSERT_TRUE(zoomed.Create(7, 5, 8));
    // The rectangle covers source columns 1 and 2, each drawn 3 wide and 2 high from x = -1. One
    // column of the first block is cut off, leaving 22333, and row 0 above the target position
    // stays 0.
    zoomed.ZoomCopyRect(source, {1, 0, 3, 2}, -1, 1, 3, 2);
    EXPECT_EQ(row_of(zoomed, 0), "0000000");
    EXPECT_EQ(row_of(zoomed, 1), "2233300");
    EXPECT_EQ(row_of(zoomed, 2), "2233300");
    EXPECT_EQ(row_of(zoomed, 3), "5566600");

    // 8 over 3: 2 each and the remainder of 2 carried into extra pixels.
    CDIB stretched;
    ASSERT_TRUE(stretched.Create(8, 2, 8));
    // Adding up the remainder gives 2, then 4, then 3; the last two reach 3 and earn an extra
    // pixel, so the widths are 2, 3 and 3.
    stretched.StretchCopy(source);
    EXPECT_EQ(row_of(stretched, 0), "11222333");
    EXPECT_EQ(row_of(stretched, 1), "44555666");
    CDIB exact;
    // Exactly twice the source size: no remainder, so each pixel becomes a 2 x 2 block.
    ASSERT_TRUE(exact.Create(6, 4, 8));
    exact.StretchCopy(source);
    EXPECT_EQ(row_of(exact, 1), "112233");
    EXPECT_EQ(row_of(exact, 2), "445566");
}

} // namespace
