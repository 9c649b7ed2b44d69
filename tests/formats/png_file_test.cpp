/*
 * Checks the PNG reader against fixtures made directly with libpng, and the PNG writer by reading
 * its files back. level_at is the common source: write_fixture packs its levels into rows and
 * expect_pixels works out from the same levels what each pixel and its alpha should be, so the two
 * must change together. Other tests feed the reader cut or altered files, inspect the header the
 * writer produced, and send wide rows through a full round trip. An image returned by ReadPngFile
 * belongs to the caller, so the tests delete it.
 */
#include "formats/png/PngFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "tests/formats/format_test_folder.h"

namespace {

// Eleven pixels do not fill whole bytes at depths 1, 2 and 4, so unpacking has to stop partway
// through the last byte; at depth 1 a row takes two bytes with five bits spare. Both sides also
// exceed 4, so none of the seven Adam7 passes is empty.
constexpr int kWidth = 11;
constexpr int kHeight = 9;

struct Case {
    int colourType;
    int depth;
    bool interlaced;
    bool trns;
};

// Samples per pixel as stored in the file. Palette and plain grey both fall to the default, since
// a palette index is a single sample.
int channels_of(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Sample level of channel c at (x, y) within a depth's range.
int level_at(int x, int y, int c, int depth)
{
    // 16-bit samples also use levels 0 to 255, because write_fixture stores the level in both
    // bytes. At depth 4, pixel (10, 8) of channel 0 gives 30 + 56 = 86, and 86 % 16 = 6.
    const int top = depth == 16 ? 255 : (1 << depth) - 1;
    return (x * 3 + y * 7 + c * 5) % (top + 1);
}

// What an 8-bit reading of that level is.
int eight_bit(int level, int depth)
{
    // The division is exact, as 255 is a multiple of 1, 3, 15 and 255: level 5 at depth 4 becomes
    // 5 * 255 / 15 = 85.
    return depth == 16 ? level : level * 255 / ((1 << depth) - 1);
}

// Writes a fixture with libpng directly, as another program would. Palette entry i is
// (i * 16, 255 - i, i); with tRNS the entry or colour of level 1 is fully transparent.
void write_fixture(const std::string& path, const Case& c)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, c.depth, c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({BYTE(i * 16), BYTE(255 - i), BYTE(i)});
    // libpng takes the alpha list for palette pictures and the single colour for grey and RGB, so
    // both are passed and the colour type decides which one counts.
    png_byte alphas[2] = {255, 0};
    png_color_16 colour{};
    colour.gray = colour.red = colour.green = colour.blue = 1;
    // All 256 entries are prepared, but only as many as the depth can index are written, for
    // example 4 at depth 2.
    if (c.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), 1 << c.depth);
    if (c.trns)
        png_set_tRNS(png, info, alphas, 2, &colour);
    // Writes the header chunks, so the palette and transparency must be set before this call.
    png_write_info(png, info);
    const int channels = channels_of(c.colourType);
    // Gives 7 for Adam7 and 1 otherwise. libpng picks the pixels of each pass itself, so every
    // full row has to be offered again in every pass.
    const int passes = png_set_interlace_handling(png);
    // Two bytes per sample is enough for the deepest case; shallower rows use only the front part.
    std::vector<BYTE> row(std::size_t(kWidth) * channels * 2);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < kHeight; ++y) {
            // Samples below are merged in with OR, so bits left from the previous row would
            // corrupt this one.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < kWidth; ++x) {
                for (int ch = 0; ch < channels; ++ch) {
                    const int level = level_at(x, y, ch, c.depth);
                    const int i = x * channels + ch;
                    if (c.depth == 16) {
                        // With both bytes equal the sample is level * 257, which reduces to
                        // exactly the level in 8 bits.
                        row[2 * i] = row[2 * i + 1] = BYTE(level);
                    } else {
                        // Samples fill each byte from the high bits down. At depth 2, sample 5
                        // starts at bit 10, so it goes to byte 1 shifted left by 8 - 2 - 2 = 4.
                        const int bit = i * c.depth;
                        row[bit / 8] |= BYTE(level << (8 - c.depth - bit % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void expect_pixels(const CDibImage& image, const Case& c)
{
    BYTE* dib = image.LockBits();
    const int channels = channels_of(c.colourType);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const BYTE* bgr = dib_pixel_ptr(dib, x, y);
            int r = 0, g = 0, b = 0, a = 255;
            const int l0 = level_at(x, y, 0, c.depth);
            if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
                // Repeats the byte wrap of the fixture's palette, where entry 17 has red 272 &
                // 0xFF = 16.
                r = l0 * 16 & 0xFF, g = 255 - l0, b = l0;
                // The fixture gives alpha for entries 0 and 1 only; entries past the end of a tRNS
                // list are opaque.
                a = c.trns && l0 < 2 ? (l0 == 0 ? 255 : 0) : 255;
            } else if (channels <= 2) {
                r = g = b = eight_bit(l0, c.depth);
                if (channels == 2)
                    a = eight_bit(level_at(x, y, 1, c.depth), c.depth);
                else if (c.trns && l0 == 1)
                    a = 0;
            } else {
                r = eight_bit(l0, c.depth);
                g = eight_bit(level_at(x, y, 1, c.depth), c.depth);
                b = eight_bit(level_at(x, y, 2, c.depth), c.depth);
                if (channels == 4)
                    a = eight_bit(level_at(x, y, 3, c.depth), c.depth);
                else if (c.trns && l0 == 1 && g == 1 && b == 1)
                    a = 0;
            }
            ASSERT_EQ(bgr[2], r) << x << "," << y;
            ASSERT_EQ(bgr[1], g) << x << "," << y;
            ASSERT_EQ(bgr[0], b) << x << "," << y;
            ASSERT_EQ(image.GetAlpha(x, y), a) << x << "," << y;
        }
    }
    GlobalUnlock(image.GetHandle());
}

class PngFileTest : public ::testing::Test {
protected:
    FormatTestFolder m_folder{"png"};
};

TEST_F(PngFileTest, EveryColourTypeAndDepthLoads)
{
    // Covers the 15 pairs of colour type and depth that PNG permits, with interlacing and
    // transparency spread over them. The types with an alpha channel get no tRNS, which PNG
    // forbids for them.
    std::vector<Case> cases;
    for (int depth : {1, 2, 4, 8, 16})
        cases.push_back({PNG_COLOR_TYPE_GRAY, depth, depth == 4, depth == 2});
    for (int depth : {1, 2, 4, 8})
        cases.push_back({PNG_COLOR_TYPE_PALETTE, depth, depth == 2, depth != 1});
    for (int depth : {8, 16}) {
        cases.push_back({PNG_COLOR_TYPE_RGB, depth, depth == 16, depth == 8});
        cases.push_back({PNG_COLOR_TYPE_GRAY_ALPHA, depth, depth == 8, false});
        cases.push_back({PNG_COLOR_TYPE_RGB_ALPHA, depth, depth == 8, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.colourType << " depth " << c.depth);
        const std::string path = m_folder.Path("fixture.png");
        write_fixture(path, c);
        BOOL interlaced = FALSE;
        COLORREF transparent = 0;
        int depth = 0;
        CDibImage* image = ReadPngFile(path.c_str(), &interlaced, &transparent, &depth, nullptr);
        ASSERT_NE(image, nullptr);
        const bool alpha = c.trns || (c.colourType & PNG_COLOR_MASK_ALPHA);
        EXPECT_EQ(image->HasAlpha(), alpha ? TRUE : FALSE);
        EXPECT_EQ(interlaced, c.interlaced ? TRUE : FALSE);
        // The reported depth describes the loaded picture, not the file: 8 for any palette
        // picture, 24 for the rest, even for 1-bit grey.
        EXPECT_EQ(depth, c.colourType == PNG_COLOR_TYPE_PALETTE ? 8 : 24);
        // Only a palette picture reports a transparent colour, here entry 1, which is (16, 254,
        // 1). For the others the value -1 means none, even when tRNS gave the image an alpha
        // channel.
        EXPECT_EQ(transparent, c.colourType == PNG_COLOR_TYPE_PALETTE && c.trns
                                   ? RGB(16, 254, 1)
                                   : COLORREF(-1));
        expect_pixels(*image, c);
        delete image;
    }
}

TEST_F(PngFileTest, DamagedFilesFailCleanly)
{
    const std::string path = m_folder.Path("good.png");
    write_fixture(path, {PNG_COLOR_TYPE_RGB, 8, false, false});
    const std::vector<BYTE> good = FormatTestFolder::Read(path);
    std::vector<BYTE> badCrc = good;
    // The IHDR data ends at byte 28 and its checksum takes bytes 29 to 32, so this breaks the
    // stored checksum.
    badCrc[30] ^= 0xFF; // inside IHDR
    std::vector<BYTE> badData = good;
    // The file ends with a 12-byte IEND after the 4-byte IDAT checksum, so 20 bytes from the end
    // still lies in the compressed data.
    badData[good.size() - 20] ^= 0x55; // inside IDAT
    // A header, with its checksum, that declares 16385 x 16384 pixels.
    std::vector<BYTE> beyondAreaLimit = good;
    // Width and height are big-endian: 0x4001 is 16385 and 0x4000 is 16384, one column more than a
    // square of 2^28 pixels.
    const BYTE size[8] = {0, 0, 0x40, 0x01, 0, 0, 0x40, 0x00};
    std::memcpy(&beyondAreaLimit[16], size, sizeof size);
    // A PNG checksum covers the chunk type and data but not the length, here 4 + 13 bytes from
    // offset 12. Without a matching one the file would be refused for its checksum and the size
    // would not be tested.
    const uLong crc = crc32(0, &beyondAreaLimit[12], 17);
    const BYTE crcBytes[4] = {BYTE(crc >> 24), BYTE(crc >> 16), BYTE(crc >> 8), BYTE(crc)};
    std::memcpy(&beyondAreaLimit[29], crcBytes, 4);
    // In order: an empty file, the signature alone, half of the file, a file without its IEND
    // chunk, then the altered copies.
    const std::vector<std::vector<BYTE>> damaged = {
        {}, {good.begin(), good.begin() + 8}, {good.begin(), good.begin() + long(good.size() / 2)},
        {good.begin(), good.end() - 12}, badCrc, badData, beyondAreaLimit};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const std::string bad = m_folder.Path("bad" + std::to_string(i));
        FormatTestFolder::Write(bad, damaged[i]);
        EXPECT_EQ(ReadPngFile(bad.c_str(), nullptr, nullptr, nullptr, nullptr), nullptr) << i;
    }
}

// Reads the header bytes directly, since ReadPngFile reports the loaded depth and not the stored
// one. In a PNG, byte 24 is the bit depth and byte 25 the colour type.
png_byte written_colour_type(const std::string& path, int* depth)
{
    const std::vector<BYTE> bytes = FormatTestFolder::Read(path);
    *depth = bytes.at(24);
    return bytes.at(25);
}

TEST_F(PngFileTest, WriterChoosesDepthTypeAndKeepsResolution)
{
    const std::string path = m_folder.Path("out.png");
    struct PaletteCase {
        int colours, depth;
    };
    // The expected depth is the smallest of 1, 2, 4 and 8 bits that can index all the colours: 3
    // colours need 2 bits, 200 need 8.
    for (PaletteCase p : {PaletteCase{16, 4}, PaletteCase{3, 2}, PaletteCase{2, 1}, PaletteCase{200, 8}}) {
        HGLOBAL dib = dib_create(5, 3, 8);
        {
            GlobalLockGuard lock(dib);
            auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
            header->biClrUsed = DWORD(p.colours);
            auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + header->biSize);
            // Entry i is red 250, green 2i, blue i, so the transparent colour RGB(250, 2, 1)
            // passed to the writer is entry 1.
            for (int i = 0; i < p.colours; ++i)
                table[i] = RGBQUAD{BYTE(i), BYTE(i * 2), 250, 0};
            // Puts index 0 at x = 0 and index 1 at x = 1, which the alpha checks below expect to
            // be opaque and transparent.
            for (int x = 0; x < 5; ++x)
                dib_set_pixel(x, 1, DWORD(x % p.colours), lock.get());
        }
        ASSERT_EQ(WritePngFile(path.c_str(), dib, nullptr, FALSE, TRUE, RGB(250, 2, 1), nullptr), 1);
        GlobalFree(dib);
        int depth = 0;
        EXPECT_EQ(written_colour_type(path, &depth), PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(depth, p.depth);
        COLORREF transparent = 0;
        CDibImage* image = ReadPngFile(path.c_str(), nullptr, &transparent, nullptr, nullptr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(transparent, RGB(250, 2, 1));
        EXPECT_EQ(image->GetAlpha(1, 1), 0);
        EXPECT_EQ(image->GetAlpha(0, 1), 255);
        delete image;
    }

    HGLOBAL colour = dib_create(6, 4, 24);
    {
        GlobalLockGuard lock(colour);
        dib_set_pixel(2, 3, RGB(1, 2, 3), lock.get());
    }
    // One byte for each of the 6 x 4 pixels, without row padding; pixel (2, 3) is at 3 * 6 + 2 =
    // 20.
    std::vector<BYTE> alpha(24, 200);
    alpha[3 * 6 + 2] = 7;
    CImageDoc doc;
    doc.SetResolution(72, 72);
    for (bool withAlpha : {true, false}) {
        ASSERT_EQ(WritePngFile(path.c_str(), colour, withAlpha ? alpha.data() : nullptr, TRUE,
                               FALSE, COLORREF(-1), &doc),
                  1);
        int depth = 0;
        EXPECT_EQ(written_colour_type(path, &depth),
                  withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        // A fresh document, so the resolution found in it can only have come through the file.
        CImageDoc reread;
        BOOL interlaced = FALSE;
        CDibImage* image = ReadPngFile(path.c_str(), &interlaced, nullptr, nullptr, &reread);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(interlaced, TRUE);
        EXPECT_EQ(reread.GetResolutionX(), 72);
        EXPECT_EQ(image->GetAlpha(2, 3), withAlpha ? 7 : 255);
        DWORD value = 0;
        image->GetPixel(2, 3, &value);
        // The colour must be unchanged even under an alpha of 7, so neither side may multiply it
        // by the alpha.
        EXPECT_EQ(value, RGB(1, 2, 3));
        delete image;
    }
    GlobalFree(colour);
}

// Rows wide enough for the vector exchange of red and blue, with an odd tail, through each
// way the reader takes: with and without alpha, interlaced or not.
TEST_F(PngFileTest, WideRowsComeBackAsWritten)
{
    // 53 pixels leave a remainder of 5 after groups of 8 or 16, and of 1 after groups of 4.
    constexpr int kWide = 53;
    constexpr int kRows = 5;
    HGLOBAL colour = dib_create(kWide, kRows, 24);
    std::vector<BYTE> alpha(std::size_t(kWide) * kRows);
    {
        GlobalLockGuard lock(colour);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWide; ++x) {
                BYTE* bgr = dib_pixel_ptr(lock.get(), x, y);
                // The step of 70 sets blue and red 140 apart, so a missed or doubled exchange
                // shows at every pixel.
                for (int c = 0; c < 3; ++c)
                    bgr[c] = BYTE(x * 5 + y * 31 + c * 70);
                alpha[std::size_t(y) * kWide + x] = BYTE(x * 3 + y);
            }
    }
    const std::string path = m_folder.Path("wide.png");
    for (const bool withAlpha : {false, true})
        for (const BOOL interlaced : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << "alpha " << withAlpha << " interlaced " << interlaced);
            ASSERT_EQ(WritePngFile(path.c_str(), colour, withAlpha ? alpha.data() : nullptr,
                                   interlaced, FALSE, COLORREF(-1), nullptr),
                      1);
            CDibImage* image = ReadPngFile(path.c_str(), nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(image, nullptr);
            // Locked again for each comparison, and released at the end of the pass before the
            // next write uses the handle.
            GlobalLockGuard lock(colour);
            BYTE* read = image->LockBits();
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kWide; ++x) {
                    // Rows are compared pixel by pixel through dib_pixel_ptr, which leaves row
                    // padding out of the check.
                    ASSERT_EQ(std::memcmp(dib_pixel_ptr(read, x, y),
                                          dib_pixel_ptr(lock.get(), x, y), 3),
                              0)
                        << x << "," << y;
                    ASSERT_EQ(image->GetAlpha(x, y),
                              withAlpha ? alpha[std::size_t(y) * kWide + x] : 255);
                }
            GlobalUnlock(image->GetHandle());
            delete image;
        }
    GlobalFree(colour);
}

} // namespace
