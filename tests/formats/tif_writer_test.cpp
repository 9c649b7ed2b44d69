/*
 * Writes DIBs of 1, 4, 8 and 24 bits as TIFF pages with CTif, plain or compressed, and reads them
 * back through ReadTiffFile to compare each pixel. The noise function gives the same value for the
 * same position, so the expected picture is calculated again instead of being kept.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/ImportImage.h"
#include "formats/tiff/Tif.h"
#include "formats/tiff/TiffFile.h"
#include "image/dib.h"
#include "tests/formats/tiff_test_files.h"

namespace {

// A noisy value, so that long rows fill the LZW table and start it again.
BYTE noise(int x, int y, int c)
{
    // The sum fits an int for these sizes, and the mixing is done unsigned so that it wraps in a
    // defined way. The top byte is taken because the multiplication spreads the lower bits up into
    // it.
    std::uint32_t v = std::uint32_t(x * 7919 + y * 104729 + c * 1299709);
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return BYTE(v >> 24);
}

TEST(TifWriter, PagesReadBackAsWritten)
{
    FormatTestFolder folder("tif");
    struct Case {
        int bits;
        BOOL compress;
        int width;
        int height;
    };
    // The widths matter: 3000 pixels of 24 bits make 9000 bytes a row, far more than the 4096
    // codes of an LZW table. Widths 5, 7 and 77 leave padding or a part-filled last byte, while 4
    // pixels of 24 bits need no padding.
    const Case cases[] = {
        {24, FALSE, 5, 3},  {24, TRUE, 3000, 3}, {24, TRUE, 4, 1},
        {8, TRUE, 2000, 2}, {4, FALSE, 7, 3},    {1, TRUE, 77, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.compress ? " coded" : " plain") + " " +
                     std::to_string(c.width));
        HGLOBAL dib = dib_create(c.width, c.height, c.bits);
        const int colours = c.bits == 24 ? 0 : 1 << c.bits;
        auto colour = [](int i) { return Rgba{i * 3 % 256, 255 - i, i * 7 % 256, 255}; };
        {
            GlobalLockGuard lock(dib);
            auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
            // 11811 x 0.0254 is 299.9994, which is why the check below allows 0.01 around 299.99.
            header->biXPelsPerMeter = header->biYPelsPerMeter = 11811; // 300 per inch
            auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
            for (int i = 0; i < colours; ++i) {
                const Rgba e = colour(i);
                table[i] = {BYTE(e.b), BYTE(e.g), BYTE(e.r), 0};
            }
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    if (c.bits == 24) {
                        BYTE* p = dib_pixel_ptr(lock.get(), x, y);
                        // DIB pixels are stored blue, green, red, so channel 2 comes first.
                        p[0] = noise(x, y, 2), p[1] = noise(x, y, 1), p[2] = noise(x, y, 0);
                    } else {
                        dib_set_pixel(x, y, noise(x, y, 0) % colours, lock.get());
                    }
                }
        }
        const std::string path = folder.Path("page.tif");
        CTif writer;
        ASSERT_EQ(writer.Write(path.c_str(), dib, c.compress), 0);
        GlobalFree(dib);
        ImportImagePtr image(ReadTiffFile(path.c_str()));
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->xResolution, 299.99, 0.01);
        const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                Rgba want{noise(x, y, 0), noise(x, y, 1), noise(x, y, 2), 255};
                // The palette set above is not expected back at 1 bit: its entries are two greens,
                // yet index 1 must read as white and index 0 as black.
                if (c.bits == 1) {
                    const int v = noise(x, y, 0) % 2 ? 255 : 0; // written as min-is-black
                    want = {v, v, v, 255};
                } else if (c.bits != 24) {
                    want = colour(noise(x, y, 0) % colours);
                }
                // Stops at the first wrong pixel, as a shifted row would otherwise report
                // thousands.
                ASSERT_EQ(PixelAt(layer->pixels, x, y), want) << x << "," << y;
            }
    }
}

} // namespace
