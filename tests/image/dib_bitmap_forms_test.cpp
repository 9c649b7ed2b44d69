/*
 * Checks the ways a cairo surface becomes a DIB and back: indexed, RGB, run-length and core-header
 * forms, plain rows, sections, window capture and drawing. The tests build a small surface from a
 * colour function, convert it, and read pixels back through the DIB helpers or CDibImage.
 * Run-length data is first expanded with ConvertDibToPlain. The indexed tests share four_colours
 * and four_colour_palette, whose orders must agree, since the expected index is computed from the
 * pixel position.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "image/dib.h"
#include "image/dib_bitmap_forms.h"
#include "image/dib_rle_encode.h"
#include "image/dib_unpack.h"
#include "image/palette.h"
#include "platform/window_capture.h"

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A width x height RGB24 surface whose pixel (x, y) is colour(x, y).
template <typename Colour> SurfacePtr make_bitmap(int width, int height, Colour colour)
{
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                       &cairo_surface_destroy);
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            // COLORREF keeps red in the low byte while RGB24 keeps it in bits 16 to 23, so the
            // channels are reassembled: RGB(10, 20, 30) becomes 0x0A141E.
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

COLORREF four_colours(int x, int y)
{
    // Red and blue are slightly off the palette's pure 255 entries, so the indexed forms must find
    // the nearest entry rather than an exact match.
    static const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(250, 5, 0),
                                       RGB(0, 0, 240)};
    return colours[(x / 3 + y) % 4];
}

// The palette black, white, red, blue.
HPALETTE four_colour_palette()
{
    // Entry 0 is not written here; the tests count on it being black.
    PaletteBlock block;
    block.get()->palVersion = kPaletteVersion;
    block.get()->palNumEntries = 4;
    block.get()->palPalEntry[1] = {255, 255, 255, 0};
    block.get()->palPalEntry[2] = {255, 0, 0, 0};
    block.get()->palPalEntry[3] = {0, 0, 255, 0};
    return CreatePalette(block.get());
}

// Owns the handle and frees it at the end of the scope, so it must not be copied. Declare it
// before a lock guard on the same handle: destruction runs in reverse, and the block is then
// unlocked before it is freed.
struct DibBlock {
    HGLOBAL handle;
    ~DibBlock() { GlobalFree(handle); }
};

// Index rows with runs, literals and lone pixels mixed: row y of width w.
std::vector<BYTE> index_rows(int width, int height, int stride, int maxValue)
{
    std::vector<BYTE> rows(std::size_t(stride) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The left third of a row is one long run; the rest steps by 7 + y. With 16 values row
            // 1 steps by 8 and alternates between 0 and 8, a pair that RLE4 can hold as a single
            // run.
            const int value = (x < width / 3) ? y % maxValue : (x * 7 + y * x) % maxValue;
            dib_row_set_pixel(x, DWORD(value), rows.data() + std::size_t(y) * stride,
                              maxValue > 16 ? 8 : 4);
        }
    return rows;
}

} // namespace

TEST(DibRleEncode, DecodesBackToTheSameIndices)
{
    // Odd and even widths exercise half-filled bytes and padding. At width 600 the 400 pixels
    // after the left third exceed 255, the largest count one RLE byte can hold.
    for (int bits : {8, 4})
        for (int width : {1, 2, 3, 4, 5, 7, 16, 17, 300, 600}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, width " << width);
            const int height = 5;
            const int stride = dib_stride(width, bits);
            const std::vector<BYTE> rows = index_rows(width, height, stride, bits == 8 ? 256 : 16);
            const std::vector<BYTE> stream =
                dib_rle_encode(rows.data(), width, height, stride, bits);
            ASSERT_FALSE(stream.empty());

            const int colours = 1 << bits;
            // GHND zeroes the block, so the colour table stays black. biClrUsed stays 0, which
            // means a full table, and the stream therefore starts at 40 + 16 x 4 = 104 for 4 bits
            // and at 1064 for 8.
            HGLOBAL encoded = GlobalAlloc(GHND, 40 + colours * 4 + stream.size());
            {
                GlobalLockGuard lock(encoded);
                BITMAPINFOHEADER h{40,
                                   width,
                                   height,
                                   1,
                                   WORD(bits),
                                   bits == 8 ? BI_RLE8 : BI_RLE4,
                                   DWORD(stream.size())};
                std::memcpy(lock.get(), &h, sizeof h);
                std::copy(stream.begin(), stream.end(), lock.get() + 40 + colours * 4);
            }
            DibBlock compressed{encoded};
            // Both blocks are freed on their own, so the conversion has to return a new block and
            // leave its input alive.
            DibBlock plain{ConvertDibToPlain(encoded)};
            ASSERT_NE(plain.handle, nullptr);
            GlobalLockGuard lock(plain.handle);
            // This compares the padding too, which index_rows leaves at zero.
            EXPECT_EQ(std::memcmp(dib_info_bits(lock.get()), rows.data(), rows.size()), 0);
        }
}

// An empty stream is how the encoder reports failure, here for an unsupported depth, a zero width
// and missing rows.
TEST(DibRleEncode, RefusesOtherDepths)
{
    const BYTE row[4] = {1, 2, 3, 4};
    EXPECT_TRUE(dib_rle_encode(row, 1, 1, 4, 24).empty());
    EXPECT_TRUE(dib_rle_encode(row, 0, 1, 4, 8).empty());
    EXPECT_TRUE(dib_rle_encode(nullptr, 1, 1, 4, 8).empty());
}

TEST(DibBitmapForms, IndexedFormsPointIntoThePalette)
{
    SurfacePtr bitmap = make_bitmap(10, 4, four_colours);
    HPALETTE palette = four_colour_palette();
    struct Case {
        int bits;
        // In the last case the depth is 0 and has to follow from the compression: RLE8 implies 8
        // bits.
        DWORD compression;
    } cases[] = {{8, BI_RGB}, {4, BI_RGB}, {8, BI_RLE8}, {4, BI_RLE4}, {0, BI_RLE8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, compression " << c.compression);
        DibBlock dib{dib_from_bitmap_indexed(bitmap.get(), c.bits, palette, c.compression)};
        ASSERT_NE(dib.handle, nullptr);
        // Run-length pixels have no fixed position in the data, so they are expanded before being
        // read by coordinate.
        DibBlock plain{ConvertDibToPlain(dib.handle)};
        ASSERT_NE(plain.handle, nullptr);
        GlobalLockGuard lock(plain.handle);
        const auto* quads = reinterpret_cast<const RGBQUAD*>(lock.get() + 40);
        // The table must carry the palette's own 255, not the 250 and 240 found in the surface.
        EXPECT_EQ(quads[2].rgbRed, 255);
        EXPECT_EQ(quads[3].rgbBlue, 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x) {
                DWORD index = 0;
                ASSERT_TRUE(dib_get_pixel(x, y, &index, lock.get()));
                // Pixel (4, 1) is 4 / 3 + 1 = 2, the red entry.
                EXPECT_EQ(index, DWORD((x / 3 + y) % 4)) << x << "," << y;
            }
    }
    EXPECT_EQ(dib_from_bitmap_indexed(bitmap.get(), 8, nullptr, BI_RGB), nullptr);
    EXPECT_EQ(dib_from_bitmap8(bitmap.get(), nullptr), nullptr);
    EXPECT_EQ(dib_from_bitmap8(nullptr, palette), nullptr);
    DibBlock eight{dib_from_bitmap8(bitmap.get(), palette)};
    EXPECT_EQ(dib_handle_bit_count(eight.handle), 8);
    DeleteObject(palette);
}

TEST(DibBitmapForms, RgbFormsAcceptOnlyMatchingDepthAndCompression)
{
    SurfacePtr bitmap = make_bitmap(3, 2, [](int x, int y) { return RGB(x * 80, y * 100, 7); });
    struct Case {
        int bits;
        DWORD compression;
        // RLE4 goes with 4 bits and RLE8 with 8, while depth 0 takes its depth from either. Depth
        // 0 with BI_RGB is refused because nothing settles the depth.
        bool made;
    } cases[] = {{1, BI_RGB, true},   {4, BI_RGB, true},       {8, BI_RGB, true},
                 {16, BI_RGB, true},  {24, BI_RGB, true},      {32, BI_RGB, true},
                 {4, BI_RLE4, true},  {8, BI_RLE8, true},      {0, BI_RLE4, true},
                 {1, BI_RLE8, false}, {8, BI_RLE4, false},     {24, BI_RLE8, false},
                 {0, BI_RGB, false},  {8, BI_BITFIELDS, false}};
    for (const Case& c : cases) {
        DibBlock dib{dib_from_bitmap_rgb(bitmap.get(), c.bits, c.compression, nullptr)};
        EXPECT_EQ(dib.handle != nullptr, c.made) << c.bits << " " << c.compression;
        if (!dib.handle)
            continue;
        GlobalLockGuard lock(dib.handle);
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(lock.get());
        // Zero stands for the full colour table of the depth.
        EXPECT_EQ(h->biClrUsed, 0u);
        EXPECT_EQ(h->biWidth, 3);
        EXPECT_TRUE(dib_validate(lock.get(), GlobalSize(dib.handle)));
    }
    // 24 bits keep the colours exactly; 1 bit picks black or white.
    DibBlock full{dib_from_bitmap_rgb(bitmap.get(), 24, BI_RGB, nullptr)};
    GlobalLockGuard lock(full.handle);
    DWORD value = 0;
    ASSERT_TRUE(dib_get_pixel(2, 1, &value, lock.get()));
    // Row 1 counts from the top, as in the surface: 2 x 80 = 160 red and 1 x 100 = 100 green.
    EXPECT_EQ(value, RGB(160, 100, 7));

    SurfacePtr greys =
        make_bitmap(2, 1, [](int x, int) { return x ? RGB(230, 230, 230) : RGB(20, 20, 20); });
    DibBlock mono{dib_from_bitmap_rgb(greys.get(), 1, BI_RGB, nullptr)};
    GlobalLockGuard monoLock(mono.handle);
    ASSERT_TRUE(dib_get_pixel(1, 0, &value, monoLock.get()));
    // Grey 230 is nearer white, which is entry 1.
    EXPECT_EQ(value, 1u);
}

TEST(DibBitmapForms, CoreHeaderWithThreeByteEntries)
{
    SurfacePtr bitmap = make_bitmap(5, 3, four_colours);
    HPALETTE palette = four_colour_palette();
    DibBlock core{dib_from_bitmap_core(bitmap.get(), 8, palette)};
    ASSERT_NE(core.handle, nullptr);
    {
        GlobalLockGuard lock(core.handle);
        const auto* header = reinterpret_cast<const BITMAPCOREHEADER*>(lock.get());
        EXPECT_EQ(header->bcSize, 12u);
        EXPECT_EQ(header->bcWidth, 5);
        EXPECT_EQ(header->bcBitCount, 8);
        const auto* triples = reinterpret_cast<const RGBTRIPLE*>(lock.get() + 12);
        EXPECT_EQ(triples[3].rgbtBlue, 255);
        // The exact size is 12 + 768 + 24 = 804 bytes: five 8-bit pixels pad to a stride of 8,
        // over three rows.
        EXPECT_EQ(GlobalSize(core.handle), 12u + 256 * 3 + 8 * 3);
    }
    // The image takes it like any DIB: the core header is read for what it says.
    CDibImage image;
    // The image gets a duplicate because core still frees its own block.
    HGLOBAL copy = dib_duplicate(core.handle);
    ASSERT_TRUE(image.Attach(copy));
    // Pixel (3, 0) is in the second band, so its value is index 1, not a colour.
    EXPECT_EQ(image.GetPixelValue(3, 0), 1);

    DibBlock deep{dib_from_bitmap_core(bitmap.get(), 0, nullptr)};
    GlobalLockGuard lock(deep.handle);
    // Asking for depth 0 without a palette gives 24 bits.
    EXPECT_EQ(reinterpret_cast<const BITMAPCOREHEADER*>(lock.get())->bcBitCount, 24);
    DeleteObject(palette);
}

TEST(DibBitmapForms, RowsAndSectionsTopRowFirst)
{
    SurfacePtr bitmap = make_bitmap(2, 2, [](int x, int y) { return RGB(10 + x, 20 + y, 30); });
    // The 0xAA fill shows that pixels outside the bitmap are really written as 0 and not just
    // skipped.
    std::vector<BYTE> rows(3 * 3 * 3, 0xAA);
    bitmap_to_rgb_rows(3, 3, bitmap.get(), rows.data());
    EXPECT_EQ(rows[0], 30); // blue of (0, 0)
    EXPECT_EQ(rows[1], 20);
    EXPECT_EQ(rows[2], 10);
    // These rows are packed without padding, 9 bytes for 3 pixels, so this is byte 13.
    EXPECT_EQ(rows[3 * 3 + 3 + 1], 21); // green of (1, 1)
    EXPECT_EQ(rows[6], 0);              // (2, 0) lies outside the bitmap
    EXPECT_EQ(rows[26], 0);

    SurfacePtr section(bitmap_to_dib_section24(4, 1, bitmap.get()), &cairo_surface_destroy);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(section.get()), CAIRO_FORMAT_RGB24);
    const auto* first =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(section.get()));
    // The top byte of an RGB24 pixel is unused, so it is masked off. Pixel (1, 0) is RGB(11, 20,
    // 30).
    EXPECT_EQ(first[1] & 0xFFFFFF, 0x0B141Eu);
    EXPECT_EQ(first[3] & 0xFFFFFF, 0u);
}

TEST(DibBitmapForms, WindowCaptureGoesThroughTheInstalledCapture)
{
    struct FakeCapture : WindowCapture {
        RECT asked{};
        bool whole = false;
        cairo_surface_t* Capture(HWND, const RECT* rect) override
        {
            // A null rectangle asks for the whole window.
            whole = !rect;
            if (rect)
                asked = *rect;
            // release() hands the surface to the caller, which then has to destroy it.
            return make_bitmap(4, 2, [](int, int) { return RGB(1, 2, 3); }).release();
        }
    } fake;
    CDibImage image;
    EXPECT_FALSE(image.CaptureWindow(nullptr)); // nothing installed
    WindowCapture* previous = SetWindowCapture(&fake);
    const RECT area{1, 1, 5, 3};
    ASSERT_TRUE(image.CaptureWindow(nullptr, &area));
    EXPECT_EQ(fake.asked.right, 5);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetPixelValue(3, 1), LONG(RGB(1, 2, 3)));
    ASSERT_TRUE(image.CaptureWindow(nullptr));
    EXPECT_TRUE(fake.whole);
    // The fake lives on this test's stack, so the former capture must be back in place before it
    // goes.
    SetWindowCapture(previous);
}

TEST(DibBitmapForms, ImageFromBitmapHoldsItsColours)
{
    SurfacePtr bitmap = make_bitmap(3, 2, [](int x, int y) { return RGB(x * 50, y * 90, 5); });
    std::unique_ptr<CDibImage> image(CreateImageFromBitmap(bitmap.get()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitCount(), 24);
    EXPECT_EQ(image->GetPixelValue(2, 1), LONG(RGB(100, 90, 5)));
    EXPECT_EQ(CreateImageFromBitmap(nullptr), nullptr);
}

TEST(DibImageDrawToBaseDC, DrawsOntoTheSurfaceItself)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 24));
    image.FillRect(0, 0, 2, 2, RGB(200, 100, 50));
    SurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 6), &cairo_surface_destroy);
    // Right and bottom are exclusive, so the 2 x 2 image fills pixels 2 to 5 in both directions
    // and (5, 5) is the last one painted.
    const RECT dst{2, 2, 6, 6};
    ASSERT_TRUE(image.DrawToBaseDC(target.get(), &dst));
    const auto* data = cairo_image_surface_get_data(target.get());
    const int stride = cairo_image_surface_get_stride(target.get());
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(5, 5), 0xC86432u); // stretched to 4 x 4
    // Cairo clears a new image surface, so a pixel outside the target rectangle must still be 0.
    EXPECT_EQ(pixel(1, 1), 0u);
    const RECT empty{0, 0, 0, 0};
    EXPECT_FALSE(image.DrawToBaseDC(target.get(), &empty));
    EXPECT_FALSE(image.DrawToBaseDC(nullptr));
}
