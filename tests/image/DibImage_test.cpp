/*
 * Checks CDibImage's storage, pixel, palette and alpha operations on small images whose expected
 * bytes can be worked out by hand. An image gets its block from CreateDIB, from a grey variant or
 * by attaching a packed DIB; a test then changes it through one call and reads the result back
 * through another, or straight from the locked block. Pixel coordinates count from the top, while
 * the rows in the block run bottom-up with padding and the alpha plane runs top-down without it.
 * The tests share two fixture helpers and no state, so they can run in any order.
 */
#include "image/DibImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "image/dib.h"
#include "platform/message_box.h"

namespace {

// A 24-bit image whose pixel (x, y) holds RGB(x, y, 7).
void fill_coordinates(CDibImage& image)
{
    // Each pixel names its own position, so a misplaced read shows which pixel was really fetched.
    // This holds while width and height stay within 256, since RGB keeps one byte of each
    // coordinate.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetPixel(x, y, RGB(x, y, 7));
}

// A 4-bit packed DIB whose colour table entry i is (i * 16, 255 - i, i) and whose pixels
// are index (x + y) % 16.
HGLOBAL four_bit_dib(int width, int height)
{
    // The block is returned unlocked and belongs to the caller until an image accepts it through
    // Attach.
    HGLOBAL dib = dib_create(width, height, 4);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    // The colour table follows the 40-byte header directly, so it is reached by offset from the
    // locked pointer.
    auto* table = reinterpret_cast<RGBQUAD*>(p + 40);
    // RGBQUAD stores blue first, so the initialiser runs blue, green, red. Entry 3 is {3, 252, 48,
    // 0}, which reads as RGB(48, 252, 3).
    for (int i = 0; i < 16; ++i)
        table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 16), 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib_set_pixel(x, y, (x + y) % 16, p);
    GlobalUnlock(dib);
    return dib;
}

} // namespace

TEST(DibImage, DefaultsAreTheEmptyImage)
{
    CDibImage image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHandle(), nullptr);
    EXPECT_EQ(image.m_nVersion, 3);
    EXPECT_EQ(image.m_nOrigBitCount, 24);
    EXPECT_EQ(image.m_nReserved2, -1);
    EXPECT_TRUE(image.IsVisible());
    EXPECT_FALSE(image.HasAlpha());
    DWORD value = 9;
    EXPECT_FALSE(image.GetPixel(0, 0, &value));
    // With no block at all GetPixelValue gives 0, whereas a position outside an existing image
    // gives -1.
    EXPECT_EQ(image.GetPixelValue(0, 0), 0);
}

// Strides are row bits rounded up to a multiple of four bytes: 9 pixels at 4 bits are 36 bits, or
// 5 bytes, stored as 8. The widths are chosen so that every row needs padding.
TEST(DibImage, CreateDibByDepth)
{
    struct Row {
        const char* name;
        int width, height, bits, stride, colors;
        bool palette;
    };
    const Row rows[] = {{"1 bit", 9, 2, 1, 4, 2, true},
                        {"4 bits", 9, 2, 4, 8, 16, true},
                        {"8 bits", 5, 3, 8, 8, 256, true},
                        {"24 bits", 1, 1, 24, 4, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(row.width, row.height, row.bits));
        EXPECT_EQ(image.GetStride(), row.stride);
        EXPECT_EQ(image.GetBitCount(), row.bits);
        EXPECT_EQ(image.IsIndexed(), row.bits <= 8);
        EXPECT_EQ(image.GetPalette() != nullptr, row.palette);
        // Header, colour table and rows must fill the block exactly: at 4 bits, 40 + 16 * 4 + 8 *
        // 2 = 120 bytes; at 24 bits there is no table, so 40 + 4 = 44.
        EXPECT_EQ(GlobalSize(image.GetHandle()),
                  std::size_t(40 + row.colors * 4 + row.stride * row.height));
        GlobalLockGuard lock(image.GetHandle());
        auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(lock.get());
        EXPECT_EQ(h->biSize, 40u);
        // A positive height marks the rows as bottom-up, which the pixel address arithmetic relies
        // on.
        EXPECT_EQ(h->biHeight, row.height);
        EXPECT_EQ(h->biClrUsed, DWORD(row.colors));
        EXPECT_EQ(h->biClrImportant, DWORD(row.colors));
        BYTE* bits = dib_bits(lock.get());
        for (int i = 0; i < row.stride * row.height; ++i)
            ASSERT_EQ(bits[i], 0);
    }
    CDibImage none;
    // A bit count of 0 is refused by the return value, so callers must check it before using the
    // image.
    EXPECT_FALSE(none.CreateDIB(4, 4, 0));
}

// The image needs a palette handle of its own, because the CPalette passed in deletes its handle
// when it goes out of scope. The colours must also reach the block's colour table, where entry 1
// becomes red 40, green 50, blue 60.
TEST(DibImage, CreateDibTakesAPaletteCopy)
{
    PALETTEENTRY entries[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    BYTE block[kPaletteBlockSize] = {};
    auto* lp = reinterpret_cast<LOGPALETTE*>(block);
    lp->palVersion = 0x300;
    lp->palNumEntries = 2;
    std::memcpy(lp->palPalEntry, entries, sizeof entries);
    CPalette given;
    ASSERT_TRUE(given.CreatePalette(lp));

    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 1, given));
    EXPECT_NE(image.GetPalette(), given.GetSafeHandle());
    GlobalLockGuard lock(image.GetHandle());
    auto* table = reinterpret_cast<const RGBQUAD*>(lock.get() + 40);
    EXPECT_EQ(table[1].rgbRed, 40);
    EXPECT_EQ(table[1].rgbBlue, 60);
}

// A grey image carries its ramp only in the colour table and has no palette handle. Code that
// takes a null palette to mean 24 bits would misjudge it.
TEST(DibImage, GrayDibHasTheGreyRamp)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateGrayDIB(3, 2));
    EXPECT_EQ(image.GetPalette(), nullptr);
    GlobalLockGuard lock(image.GetHandle());
    auto* table = reinterpret_cast<const RGBQUAD*>(lock.get() + 40);
    EXPECT_EQ(table[0].rgbRed, 0);
    EXPECT_EQ(table[128].rgbGreen, 128);
    EXPECT_EQ(table[255].rgbBlue, 255);

    // The source bytes are top-down and unpadded: six bytes for 3 x 2, although each stored row
    // takes four. The sixth byte therefore lands at (2, 1), and copying the array as one run would
    // shift the second row.
    const BYTE bytes[6] = {1, 2, 3, 4, 5, 6};
    CDibImage filled;
    ASSERT_TRUE(filled.CreateGrayDIBFromBytes(3, 2, bytes));
    EXPECT_EQ(filled.GetPixelValue(0, 0), 1);
    EXPECT_EQ(filled.GetPixelValue(2, 1), 6);
}

TEST(DibImage, PixelPointersAddressBottomUpRows)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 4, 24));
    BYTE* bits = image.GetBits();
    ASSERT_TRUE(bits);
    // With four rows stored bottom-up, the top row starts three strides into the bits and row 3
    // starts at offset 0. Pixel 2 of that last row is at 2 * 3 = 6 bytes.
    EXPECT_EQ(image.GetPixelPtr(0, 0, bits), bits + 3 * image.GetStride());
    EXPECT_EQ(image.GetPixelPtr(2, 3, bits), bits + 6);
    EXPECT_EQ(image.GetPixelPtr(0, -1, bits), nullptr);
    EXPECT_EQ(image.GetPixelPtr(0, 4, bits), nullptr);
    EXPECT_EQ(image.GetPixelPtr(3, 0, bits), nullptr);
    // GetPixelInRow checks only the column, because it is given the start of a row and cannot tell
    // which row that is.
    EXPECT_EQ(image.GetPixelInRow(2, bits), bits + 6);
    EXPECT_EQ(image.GetPixelInRow(3, bits), nullptr);
    // GetBits leaves the block locked so that its pointer stays valid; the caller balances that
    // lock here, once the pointers are no longer used.
    GlobalUnlock(image.GetHandle());
}

TEST(DibImage, TwentyFourBitPixelValues)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 24));
    // Called without a bits pointer, GetPixelPtr locks the block itself, and the unlock below
    // balances it.
    BYTE* p = image.GetPixelPtr(1, 1);
    p[0] = 10;
    p[1] = 20;
    p[2] = 30;
    GlobalUnlock(image.GetHandle());
    DWORD value;
    ASSERT_TRUE(image.GetPixel(1, 1, &value));
    // Memory order is blue, green, red, while a COLORREF keeps red in its lowest byte. Bytes 10,
    // 20, 30 thus become 0x0A << 16 | 0x14 << 8 | 0x1E.
    EXPECT_EQ(value, 0x000A141Eu);
    COLORREF rgb;
    ASSERT_TRUE(image.GetPixelRGB(1, 1, &rgb));
    EXPECT_EQ(rgb, 0x000A141Eu);
    BYTE bgr[3];
    ASSERT_TRUE(image.GetPixelClamped(1, 1, bgr));
    EXPECT_EQ(bgr[0], 10);
    EXPECT_EQ(bgr[1], 20);
    EXPECT_EQ(bgr[2], 30);
    ASSERT_TRUE(image.SetPixelRGB(0, 0, RGB(1, 2, 3)));
    EXPECT_EQ(image.GetPixelValue(0, 0), LONG(RGB(1, 2, 3)));
}

TEST(DibImage, ClampedReadsTakeTheNearestEdgePixel)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(4, 3, 24));
    fill_coordinates(image);
    BYTE bgr[3];
    // Each coordinate is clamped separately: in a 4 x 3 image (-5, 6) becomes (0, 2), and (99, -1)
    // further down becomes (3, 0).
    ASSERT_TRUE(image.GetPixelClamped(-5, 3 + 3, bgr));
    EXPECT_EQ(bgr[2], 0); // red = x
    EXPECT_EQ(bgr[1], 2); // green = y
    ASSERT_TRUE(image.GetPixelClamped(99, -1, bgr));
    EXPECT_EQ(bgr[2], 3);
    EXPECT_EQ(bgr[1], 0);

    CDibImage indexed;
    ASSERT_TRUE(indexed.CreateDIB(2, 2, 8));
    indexed.SetPixel(1, 1, 77);
    ASSERT_TRUE(indexed.GetPixelClamped(5, 5, bgr));
    // For an indexed image the clamped read returns the raw index in the first byte and 255 in the
    // other two. It does not look up a colour, so the caller must know the format.
    EXPECT_EQ(bgr[0], 77);
    EXPECT_EQ(bgr[1], 255);
    EXPECT_EQ(bgr[2], 255);
}

// At 1 and 4 bits a write has to merge into a byte that holds other pixels. At 4 bits pixels 4 and
// 5 share byte 2, so storing 11 in one must leave the other at 0.
TEST(DibImage, IndexedPixelsRoundTrip)
{
    struct Row {
        const char* name;
        int bits;
        DWORD value;
    };
    const Row rows[] = {{"1 bit", 1, 1}, {"4 bits", 4, 11}, {"8 bits", 8, 200}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(9, 3, WORD(row.bits)));
        ASSERT_TRUE(image.SetPixel(5, 2, row.value));
        DWORD value;
        ASSERT_TRUE(image.GetPixel(5, 2, &value));
        EXPECT_EQ(value, row.value);
        ASSERT_TRUE(image.GetPixel(4, 2, &value));
        EXPECT_EQ(value, 0u); // the pixel sharing the byte
        // The neighbour's value, 0, is written back to show that a write also clears bits already
        // set rather than only adding new ones.
        ASSERT_TRUE(image.SetPixel(5, 2, value));
        EXPECT_EQ(image.GetPixelValue(5, 2), 0);
    }
}

TEST(DibImage, GreyValuesTravelInTheBlueByte)
{
    CDibImage mask;
    ASSERT_TRUE(mask.CreateGrayDIB(4, 1));
    BYTE* row = mask.GetPixelPtr(0, 0);
    // SetPixelInRow takes a colour here, not an index: the blue byte of 0x00808080 is 0x80, so 128
    // is stored.
    ASSERT_TRUE(mask.SetPixelInRow(1, 0x00808080, row));
    GlobalUnlock(mask.GetHandle());
    EXPECT_EQ(mask.GetPixelValue(1, 0), 128);

    // SetPixel stores the index as it is, while the RGB calls shift it to and from the blue byte:
    // 77 is read as 77 << 16 and written back as 77. Mixing the two kinds of call without the
    // shift would lose the grey value.
    ASSERT_TRUE(mask.SetPixel(2, 0, 77));
    COLORREF rgb;
    ASSERT_TRUE(mask.GetPixelRGB(2, 0, &rgb));
    EXPECT_EQ(rgb, 77u << 16);
    ASSERT_TRUE(mask.SetPixelRGB(2, 0, rgb)); // writing back what was read
    EXPECT_EQ(mask.GetPixelValue(2, 0), 77);
}

TEST(DibImage, AccessOutsideTheImageReadsNothingAndWritesNothing)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 3, 24));
    struct Row {
        int x, y;
    };
    // The last row guards against overflow: (1 << 30) * 3 does not fit in an int, so the column
    // has to be checked before it is turned into a byte offset.
    const Row rows[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 3}, {1 << 30, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        DWORD value = 5;
        EXPECT_FALSE(image.GetPixel(row.x, row.y, &value));
        // A failed read still sets the output to 0, replacing the 5, so a caller that ignores the
        // result sees black rather than stale data.
        EXPECT_EQ(value, 0u);
        EXPECT_FALSE(image.GetPixel(row.x, row.y, &value, nullptr, TRUE));
        EXPECT_EQ(image.GetPixelValue(row.x, row.y), -1);
        EXPECT_FALSE(image.SetPixel(row.x, row.y, 1));
        EXPECT_FALSE(image.SetPixelRGB(row.x, row.y, 1));
        // Outside the image, or without an alpha plane, alpha reads as opaque.
        EXPECT_EQ(image.GetAlpha(row.x, row.y), 255);
    }
}

TEST(DibImage, AttachReadsTheHeaderAndBuildsAPalette)
{
    CDibImage image;
    HGLOBAL dib = four_bit_dib(5, 3);
    GlobalLock(dib); // readers hand blocks over locked
    // Success hands the block to the image. Width, height and bit count come from its header, and
    // the palette is built from its colour table: entry 3 has red 3 * 16 = 48 and green 255 - 3 =
    // 252.
    ASSERT_TRUE(image.Attach(dib));
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(image.GetBitCount(), 4);
    EXPECT_EQ(image.GetStride(), 4);
    ASSERT_TRUE(image.GetPalette());
    PALETTEENTRY e;
    ASSERT_EQ(GetPaletteEntries(image.GetPalette(), 3, 1, &e), 1u);
    EXPECT_EQ(e.peRed, 48);
    EXPECT_EQ(e.peGreen, 252);
    EXPECT_TRUE(image.IsPlainDIB());
    EXPECT_FALSE(image.IsRunLengthEncoded());

    // A null handle is refused without dropping the block already held.
    EXPECT_FALSE(image.Attach(nullptr));
    EXPECT_EQ(image.GetHandle(), dib);
    // Detach gives ownership back, so the test must free the block itself.
    HGLOBAL detached = image.Detach();
    EXPECT_EQ(detached, dib);
    EXPECT_EQ(image.GetHandle(), nullptr);
    GlobalFree(detached);
}

// A block from a file or the clipboard whose header does not match its bytes: the image
// refuses it and keeps what it had; the caller still owns the block.
TEST(DibImage, AttachRefusesMalformedBlocks)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 24));
    HGLOBAL kept = image.GetHandle();
    // The header promises 1000 rows of 3000 bytes, but only 16 bytes follow it. Accepting it would
    // let later pixel access run past the end of the block.
    BITMAPINFOHEADER h{40, 1000, 1000, 1, 24, 0, 0, 0, 0, 0, 0};
    HGLOBAL truncated = GlobalAlloc(GHND, 40 + 16);
    std::memcpy(GlobalLock(truncated), &h, sizeof h);
    GlobalUnlock(truncated);
    EXPECT_FALSE(image.Attach(truncated));
    EXPECT_EQ(image.GetHandle(), kept);
    EXPECT_EQ(image.GetWidth(), 2);
    GlobalFree(truncated);
}

TEST(DibImage, CopyWithAndWithoutPixels)
{
    CDibImage source;
    ASSERT_TRUE(source.CreateDIB(4, 3, 24));
    fill_coordinates(source);
    source.CreateAlpha(90);
    source.SetAlpha(1, 2, 12);
    source.SetOffset(5, -6);
    source.SetOwnerKind(kOwnerLayerMask);
    source.m_nReserved1 = 11;
    source.m_nReserved2 = 22;
    source.m_nVersion = 4;

    // A full copy duplicates both the block and the alpha plane, so either image can be changed or
    // destroyed without touching the other.
    CDibImage full(source);
    EXPECT_NE(full.GetHandle(), source.GetHandle());
    EXPECT_EQ(full.GetWidth(), 4);
    EXPECT_EQ(full.GetPixelValue(3, 2), LONG(RGB(3, 2, 7)));
    EXPECT_EQ(full.GetAlpha(1, 2), 12);
    EXPECT_NE(full.GetAlphaPlane(), source.GetAlphaPlane());
    int x, y;
    full.GetOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -6);
    EXPECT_TRUE(full.IsLayerMask());
    EXPECT_EQ(full.m_nReserved1, 11);
    EXPECT_EQ(full.m_nReserved2, -1); // not carried by copies
    EXPECT_EQ(full.m_nVersion, 3);

    // Passing FALSE copies the alpha plane and offset but no pixels. Width is then 0 while the
    // plane still has 4 * 3 bytes, so the value is read by plane index, 2 * 4 + 1, instead of by
    // coordinates.
    CDibImage placement(source, FALSE);
    EXPECT_EQ(placement.GetHandle(), nullptr);
    EXPECT_EQ(placement.GetWidth(), 0);
    EXPECT_EQ(placement.GetAlphaSize(), 12u);
    EXPECT_EQ(placement.GetAlphaPlane()[2 * 4 + 1], 12);
    placement.GetOffset(x, y);
    EXPECT_EQ(x, 5);
}

// Assignment differs from copy construction in its version: the target keeps the 4 it had, where a
// new copy starts at 3. An alpha plane the source lacks is dropped, since its size would no longer
// match.
TEST(DibImage, AssignReplacesEverythingButVersion)
{
    CDibImage source;
    ASSERT_TRUE(source.CreateDIB(3, 2, 24));
    fill_coordinates(source);
    source.SetOffset(1, 2);
    source.m_nReserved3 = 33;

    CDibImage target;
    ASSERT_TRUE(target.CreateDIB(9, 9, 8));
    target.CreateAlpha(0);
    target.m_nVersion = 4;
    target = source;
    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(target.GetBitCount(), 24);
    EXPECT_EQ(target.GetPixelValue(2, 1), LONG(RGB(2, 1, 7)));
    EXPECT_FALSE(target.HasAlpha());
    EXPECT_EQ(target.m_nReserved3, 33);
    EXPECT_EQ(target.m_nVersion, 4);
    int x, y;
    target.GetOffset(x, y);
    EXPECT_EQ(y, 2);

    target = target; // assigning to itself keeps the pixels
    EXPECT_EQ(target.GetPixelValue(2, 1), LONG(RGB(2, 1, 7)));
}

TEST(DibImage, TakeFromMovesPixelsAndAlpha)
{
    CDibImage source;
    ASSERT_TRUE(source.CreateDIB(2, 2, 24));
    source.SetPixel(1, 1, RGB(9, 9, 9));
    BYTE* plane = source.CreateAlpha(40);
    HGLOBAL dib = source.GetHandle();

    // The same handle and plane pointer change hands, with no copying. The source must end up
    // holding neither, or both destructors would release the same storage.
    CDibImage target;
    EXPECT_EQ(target.TakeFrom(&source), &source);
    EXPECT_EQ(target.GetHandle(), dib);
    EXPECT_EQ(target.GetAlphaPlane(), plane);
    EXPECT_EQ(target.GetPixelValue(1, 1), LONG(RGB(9, 9, 9)));
    EXPECT_EQ(source.GetHandle(), nullptr);
    EXPECT_FALSE(source.HasAlpha());
}

TEST(DibImage, CopyImageDataDuplicates)
{
    CDibImage source;
    ASSERT_TRUE(source.CreateDIB(2, 2, 24));
    source.SetPixel(0, 1, RGB(1, 2, 3));
    CDibImage target;
    target.CreateAlpha(5);
    target.SetOffset(7, 7);
    // Only the pixel data is taken over: the target loses its old alpha plane but keeps its offset
    // of 7, unlike after an assignment.
    ASSERT_TRUE(target.CopyImageData(source));
    EXPECT_NE(target.GetHandle(), source.GetHandle());
    EXPECT_EQ(target.GetPixelValue(0, 1), LONG(RGB(1, 2, 3)));
    EXPECT_FALSE(target.HasAlpha());
    int x, y;
    target.GetOffset(x, y);
    EXPECT_EQ(x, 7);
}

TEST(DibImage, FreeReleasesStorageAndKeepsGeometry)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 3, 8));
    image.CreateAlpha(1);
    image.m_bPreviewCacheValid = TRUE;
    image.m_pPreviewCache = new CPtrList;
    // The list and the image in it are allocated here and not deleted by the test; they belong to
    // the image from this point on.
    image.m_pPreviewCache->AddTail(new CDibImage);
    image.Free();
    EXPECT_EQ(image.GetHandle(), nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.m_pPreviewCache, nullptr);
    EXPECT_FALSE(image.m_bPreviewCacheValid);
    // Width outlives the storage, so a non-zero size does not prove there are pixels; check the
    // handle instead.
    EXPECT_EQ(image.GetWidth(), 3);
}

TEST(DibImage, AlphaPlane)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(4, 3, 24));
    EXPECT_EQ(image.GetAlpha(1, 1), 255);
    EXPECT_EQ(image.GetAlphaPtr(0, 0), nullptr);
    ASSERT_TRUE(image.CreateAlpha(100));
    EXPECT_EQ(image.GetAlphaSize(), 12u);
    image.SetAlpha(3, 2, 7);
    EXPECT_EQ(image.GetAlphaPlane()[2 * 4 + 3], 7); // top-down, no padding
    EXPECT_EQ(image.GetAlphaPtr(4, 0), nullptr);
    EXPECT_EQ(image.GetAlphaPtr(0, 3), nullptr);
    image.SetAlpha(4, 0, 1); // outside: nothing

    image.ClearAlphaBelow(50);
    EXPECT_EQ(image.GetAlpha(3, 2), 0);
    EXPECT_EQ(image.GetAlpha(0, 0), 100);
    // 100 * 3 = 300 is held at 255; kept in a byte it would wrap to 44. The next scaling gives
    // 127.5, which is cut to 127.
    image.ScaleAlpha(3.0f); // clamped, not wrapped
    EXPECT_EQ(image.GetAlpha(0, 0), 255);
    image.ScaleAlpha(0.5f);
    EXPECT_EQ(image.GetAlpha(0, 0), 127);
    EXPECT_EQ(image.GetAlpha(3, 2), 0);

    // The arguments are edges, with right and bottom exclusive. Clipped to 4 x 3, this covers
    // columns 0 to 1 and rows 1 to 2, so (2, 1) keeps its 127.
    image.SetAlphaRect(-1, 1, 2, 9, 3);
    EXPECT_EQ(image.GetAlpha(0, 1), 3);
    EXPECT_EQ(image.GetAlpha(1, 2), 3);
    EXPECT_EQ(image.GetAlpha(2, 1), 127);
    EXPECT_EQ(image.FreeAlpha(), &image);
    EXPECT_FALSE(image.HasAlpha());
    image.SetAlphaRect(0, 0, 1, 1, 9); // makes an opaque plane first
    EXPECT_EQ(image.GetAlpha(0, 0), 9);
    EXPECT_EQ(image.GetAlpha(1, 0), 255);
}

TEST(DibImage, AlphaCopiesBetweenImagesAreClipped)
{
    CDibImage source, target;
    ASSERT_TRUE(source.CreateDIB(3, 3, 24));
    ASSERT_TRUE(target.CreateDIB(4, 2, 24));
    source.CreateAlpha(0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetAlpha(x, y, BYTE(10 * y + x));
    target.CreateAlpha(255);
    // The source rectangle is 2 x 3, but its corner lands on the target's last column and row.
    // Only source pixel (1, 0), with value 1, is copied.
    target.CopyAlphaRect(source, RECT{1, 0, 3, 3}, POINT{3, 1});
    EXPECT_EQ(target.GetAlpha(3, 1), 1); // only one pixel fits
    EXPECT_EQ(target.GetAlpha(2, 1), 255);

    CDibImage other;
    ASSERT_TRUE(other.CreateDIB(2, 2, 24));
    // The receiving image has no plane yet, so one is made for it. Being smaller, it gets just the
    // top left 2 x 2 part, where (1, 1) holds 10 * 1 + 1 = 11.
    source.CopyAlphaInto(other);
    EXPECT_EQ(other.GetAlpha(1, 1), 11);

    CDibImage copy;
    ASSERT_TRUE(copy.CreateDIB(3, 3, 24));
    copy.CopyAlphaFrom(source);
    EXPECT_EQ(copy.GetAlpha(2, 2), 22);
}

TEST(DibImage, FillAndClear)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 2, 24));
    ASSERT_TRUE(image.FillRGB(1, 2, 3));
    EXPECT_EQ(image.GetPixelValue(2, 1), LONG(RGB(1, 2, 3)));
    // The third argument is a width, unlike the right edge SetAlphaRect takes: three columns from
    // -1 end at column 1, so (2, 1) keeps its old colour.
    ASSERT_TRUE(image.FillRect(-1, 1, 3, 5, RGB(9, 8, 7)));
    EXPECT_EQ(image.GetPixelValue(1, 1), LONG(RGB(9, 8, 7)));
    EXPECT_EQ(image.GetPixelValue(2, 1), LONG(RGB(1, 2, 3)));
    const BYTE rgb[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // The array is in red, green, blue order, top-down and unpadded, 9 bytes a row. Pixel (2, 1)
    // is the sixth triple, 16, 17, 18, and its bytes are swapped on the way into the block.
    ASSERT_TRUE(image.SetRGBPixels(rgb));
    EXPECT_EQ(image.GetPixelValue(0, 0), LONG(RGB(1, 2, 3)));
    EXPECT_EQ(image.GetPixelValue(2, 1), LONG(RGB(16, 17, 18)));
    RECT part{1, 0, 2, 1};
    ASSERT_TRUE(image.ClearRect(&part));
    EXPECT_EQ(image.GetPixelValue(1, 0), 0);
    EXPECT_EQ(image.GetPixelValue(2, 0), LONG(RGB(7, 8, 9)));
    image.CreateAlpha(200);
    // Clearing the whole image also zeroes the alpha plane, so it becomes fully transparent as
    // well as black.
    ASSERT_TRUE(image.Clear());
    EXPECT_EQ(image.GetPixelValue(2, 1), 0);
    EXPECT_EQ(image.GetAlpha(0, 0), 0);

    CDibImage mask;
    ASSERT_TRUE(mask.CreateGrayDIB(2, 2));
    ASSERT_TRUE(mask.FillRect(0, 0, 2, 2, 0x00404040));
    EXPECT_EQ(mask.GetPixelValue(1, 1), 0x40);
}

TEST(DibImage, WideningAPaletteImage)
{
    CDibImage image;
    ASSERT_TRUE(image.Attach(four_bit_dib(5, 3)));
    image.CreateAlpha(33);
    ASSERT_TRUE(image.ConvertTo24Bit());
    EXPECT_EQ(image.GetBitCount(), 24);
    // The depth before widening is remembered, so the image can still tell that it began with 4
    // bits.
    EXPECT_EQ(image.m_nOrigBitCount, 4);
    EXPECT_EQ(image.GetWidth(), 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            int i = (x + y) % 16;
            EXPECT_EQ(image.GetPixelValue(x, y), LONG(RGB(i * 16, 255 - i, i)));
        }
    EXPECT_EQ(image.GetAlpha(4, 2), 33); // the alpha plane stays
    // Already 24 bits: nothing to do.
    HGLOBAL before = image.GetHandle();
    // FALSE here means that no conversion was needed, so it must not be treated as an error
    // without looking at the bit count.
    EXPECT_FALSE(image.ConvertTo24Bit());
    EXPECT_EQ(image.GetHandle(), before);
}

// An 8-bit pixel can hold any index up to 255 whatever the palette's size. With a single entry,
// index 0 gives (200, 100, 50) and index 9 must give black instead of reading past the entries.
TEST(DibImage, WideningLooksUpIndicesPastThePaletteAsBlack)
{
    BYTE block[kPaletteBlockSize] = {};
    auto* lp = reinterpret_cast<LOGPALETTE*>(block);
    lp->palVersion = 0x300;
    lp->palNumEntries = 1;
    lp->palPalEntry[0] = {200, 100, 50, 0};
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 1, 8));
    image.SetPalette(CreatePalette(lp));
    image.SetPixel(1, 0, 9);
    ASSERT_TRUE(image.ConvertTo24Bit());
    EXPECT_EQ(image.GetPixelValue(0, 0), LONG(RGB(200, 100, 50)));
    EXPECT_EQ(image.GetPixelValue(1, 0), 0);
}

TEST(DibImage, PaletteOfATrueColourImage)
{
    // 255 distinct colours become the palette exactly; 256 go to the palette maker's
    // quantiser, which gives at most 256 entries.
    for (int colours : {255, 256}) {
        SCOPED_TRACE(colours);
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(16, 16, 24));
        // Red counts up to colours - 1. For 255 the last two pixels share red 254, leaving 255
        // distinct colours; for 256 all of them differ.
        for (int i = 0; i < 256; ++i)
            image.SetPixel(i % 16, i / 16, RGB(std::min(i, colours - 1), 0, 1));
        EXPECT_EQ(image.CountColors(), colours);
        BOOL built = image.BuildPalette();
        ASSERT_TRUE(built);
        // With a null buffer GetPaletteEntries returns the number of entries in the palette.
        EXPECT_LE(GetPaletteEntries(image.GetPalette(), 0, 0, nullptr), 256u);
        if (colours == 255) {
            EXPECT_EQ(GetPaletteEntries(image.GetPalette(), 0, 0, nullptr), 255u);
            PALETTEENTRY e;
            // Entry 17 holds red 17, so the exact palette keeps the order in which the colours
            // occur, which here is also ascending red.
            GetPaletteEntries(image.GetPalette(), 17, 1, &e);
            EXPECT_EQ(e.peRed, 17);
            EXPECT_EQ(e.peBlue, 1);
        }
    }
}

TEST(DibImage, QueriesOfFormat)
{
    EXPECT_EQ(CDibImage::ColorCountForBits(1), 2);
    EXPECT_EQ(CDibImage::ColorCountForBits(8), 256);
    // 24-bit images have no colour table, hence a count of 0.
    EXPECT_EQ(CDibImage::ColorCountForBits(24), 0);
    CDibImage image;
    // The depth is read from the block's header, so it is 0 while there is no block, although the
    // original depth defaults to 24.
    EXPECT_EQ(image.ReadBitCount(), 0);
    ASSERT_TRUE(image.CreateDIB(5, 6, 8));
    EXPECT_EQ(image.ReadBitCount(), 8);
    EXPECT_EQ(image.GetBytesPerPixel(), 1);
    RECT r = image.GetRect();
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(image.GetSize().cy, 6);
    EXPECT_TRUE(image.IsPlainDIB());
}
