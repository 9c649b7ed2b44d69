/*
 * Checks how TiffPdfSource opens a TIFF, moves between its pages and turns the current one into a
 * DIB. WritePages uses libtiff to make a file with RGB, palette, min-is-white and min-is-black
 * pages of 4 x 2 pixels. The main test then selects each directory in turn and compares depth,
 * pixels and palette through Pixel and Entry. A second test covers a broken and a missing file.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "format_test_folder.h"
#include "formats/pdf/TiffPdfSource.h"
#include "image/dib.h"

namespace {

// The rows are equally long and start on a byte, so WritePages can take half of `rows` as one row.
struct Page {
    uint16_t photometric;
    uint16_t bits;
    uint16_t samples;
    std::vector<uint8_t> rows; // 4 x 2 pixels, packed as the TIFF stores them
};

bool WritePages(const std::string& path, const std::vector<Page>& pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    for (const Page& page : pages) {
        // The tags are set anew for each page, before its rows: TIFFWriteDirectory ends a page and
        // the next starts without them.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0f);
        if (page.photometric == PHOTOMETRIC_PALETTE) {
            // Sixteen entries suit a 4-bit page, for which libtiff reads 1 << 4 values from each
            // array. Blue stays 0.
            std::vector<uint16_t> red(16), green(16), blue(16);
            for (int i = 0; i < 16; ++i) {
                red[i] = uint16_t(i * 4369); // 0 .. 65535
                green[i] = uint16_t(65535 - i * 4369);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        }
        // RGB has 24 / 2 = 12 bytes a row, the 1-bit page only one. TIFF rows are not padded to 4
        // bytes as DIB rows are.
        const std::size_t rowBytes = page.rows.size() / 2;
        for (uint32_t y = 0; y < 2; ++y)
            TIFFWriteScanline(tif, const_cast<uint8_t*>(page.rows.data() + y * rowBytes), y, 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return true;
}

// Frees the DIB at the end of the scope, also when an ASSERT leaves the test early.
struct Dib {
    HGLOBAL handle;
    ~Dib() { GlobalFree(handle); }
};

DWORD Pixel(HGLOBAL dib, int x, int y)
{
    GlobalLockGuard lock(dib);
    DWORD value = 0;
    dib_get_pixel(x, y, &value, lock.get());
    return value;
}

RGBQUAD Entry(HGLOBAL dib, int index)
{
    GlobalLockGuard lock(dib);
    return reinterpret_cast<const RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER))[index];
}

TEST(TiffPdfSource, CountsDirectoriesAndTurnsEachPageIntoADib)
{
    FormatTestFolder folder("pdf-source");
    const std::string path = folder.Path("pages.tif");
    ASSERT_TRUE(
        WritePages(path, {
                             {PHOTOMETRIC_RGB, 8, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9,  9,  9,
                                                      1,   2, 3, 4, 5,   6, 7, 8, 9,   10, 11, 12}},
                             {PHOTOMETRIC_PALETTE, 4, 1, {0x01, 0x2F, 0x30, 0x00}},
                             {PHOTOMETRIC_MINISWHITE, 1, 1, {0xA0, 0x50}},
                             {PHOTOMETRIC_MINISBLACK, 2, 1, {0x1B, 0xE4}},
                         }));
    TiffPdfSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    EXPECT_EQ(source.DirectoryCount(), 4);
    // Opening a file already selects its first page, so no SelectDirectory call is needed before
    // PageToDib.
    EXPECT_EQ(source.CurrentDirectory(), 0);
    EXPECT_TRUE(source.IsColour());

    Dib rgb{source.PageToDib()};
    ASSERT_TRUE(rgb.handle);
    EXPECT_EQ(dib_handle_bit_count(rgb.handle), 24);
    EXPECT_EQ(Pixel(rgb.handle, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(rgb.handle, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(rgb.handle, 3, 1), RGB(10, 11, 12));
    BITMAPINFOHEADER header;
    ASSERT_TRUE(dib_get_info_header(rgb.handle, &header));
    // No resolution unit was written, so TIFF's default, the inch, applies: 300 / 0.0254 is 11811
    // and 72 / 0.0254 is 2834.6, rounded to 2835. The unequal values would expose swapped axes.
    EXPECT_EQ(header.biXPelsPerMeter, 11811);
    EXPECT_EQ(header.biYPelsPerMeter, 2835);

    ASSERT_TRUE(source.SelectDirectory(1));
    // IsColour follows the selected page, and a palette page does not count as colour even though
    // its entries are red and green.
    EXPECT_FALSE(source.IsColour());
    Dib palette{source.PageToDib()};
    ASSERT_TRUE(palette.handle);
    EXPECT_EQ(dib_handle_bit_count(palette.handle), 4);
    // The first row, 0x01 0x2F, holds the indices 0, 1, 2, 15, and the second begins with 3. They
    // are kept as stored.
    EXPECT_EQ(Pixel(palette.handle, 1, 0), 1u);
    EXPECT_EQ(Pixel(palette.handle, 3, 0), 15u);
    EXPECT_EQ(Pixel(palette.handle, 0, 1), 3u);
    const RGBQUAD last = Entry(palette.handle, 15);
    // The 16-bit map values shrink to 8 bits: 15 x 4369 = 65535 gives 255, and green, running the
    // other way, ends at 0.
    EXPECT_EQ(last.rgbRed, 255);
    EXPECT_EQ(last.rgbGreen, 0);

    ASSERT_TRUE(source.SelectDirectory(2));
    Dib bilevel{source.PageToDib()};
    ASSERT_TRUE(bilevel.handle);
    EXPECT_EQ(dib_handle_bit_count(bilevel.handle), 1);
    // 0xA0 starts with the bits 1, 0. The bits stay as they are, and the palette carries the
    // inverted meaning.
    EXPECT_EQ(Pixel(bilevel.handle, 0, 0), 1u);
    EXPECT_EQ(Pixel(bilevel.handle, 1, 0), 0u);
    EXPECT_EQ(Entry(bilevel.handle, 1).rgbRed, 0); // a set bit is black on min-is-white
    EXPECT_EQ(Entry(bilevel.handle, 0).rgbRed, 255);

    ASSERT_TRUE(source.SelectDirectory(3));
    Dib grey{source.PageToDib()};
    ASSERT_TRUE(grey.handle);
    // DIBs have no common 2-bit form, so the page becomes a 4-bit one. The values 0 to 3 remain as
    // indices, with greys in steps of 85: entry 2 is 170.
    EXPECT_EQ(dib_handle_bit_count(grey.handle), 4);
    EXPECT_EQ(Pixel(grey.handle, 3, 0), 3u);
    EXPECT_EQ(Pixel(grey.handle, 0, 1), 3u);
    EXPECT_EQ(Entry(grey.handle, 2).rgbGreen, 170);

    EXPECT_FALSE(source.SelectDirectory(4));
    // A failed selection leaves the page chosen before in place.
    EXPECT_EQ(source.CurrentDirectory(), 3);
}

TEST(TiffPdfSource, FilesThatAreNotTiffDoNotOpen)
{
    FormatTestFolder folder("pdf-source-bad");
    const std::string path = folder.Path("bad.tif");
    // A valid little-endian TIFF start whose first directory offset, 0x7FFFFFFF, lies far beyond
    // these 8 bytes.
    FormatTestFolder::Write(path, {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    TiffPdfSource source;
    EXPECT_FALSE(source.Open(path.c_str()));
    EXPECT_FALSE(source.Open(folder.Path("missing.tif").c_str()));
    // With no file open there is no page to convert, and the result is null.
    EXPECT_EQ(source.PageToDib(), nullptr);
}

} // namespace
