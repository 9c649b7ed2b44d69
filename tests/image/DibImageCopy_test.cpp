/*
 * Checks how CDibImage copies, flattens, pastes, blends and crops pixels together with their alpha
 * plane. The tests build small images whose colours encode their own coordinates, so a pixel read
 * from a result tells which source pixel landed there. Expected values are written out by hand,
 * including the rounding of blends and what appears outside the source. The last test also reads
 * raw bytes from an exported memory block, so it fixes the layout as well as the colours.
 */
#include "image/DibImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A 24-bit image whose pixel (x, y) is RGB(x, y, 50) with alpha 255.
std::unique_ptr<CDibImage> make_coordinates(int width, int height, bool alpha)
{
    // RGB keeps one byte per channel, so coordinates identify a pixel only while width and height
    // stay at 256 or less.
    auto image = std::make_unique<CDibImage>();
    // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, RGB(x, y, 50));
    if (alpha)
        EXPECT_TRUE(image->CreateAlpha(255));
    return image;
}

// Starts from a value whose top byte is set. RGB leaves that byte zero, so a GetPixel that writes
// nothing cannot pass for an expected colour.
DWORD value_at(const CDibImage& image, int x, int y)
{
    DWORD value = 0xDEADBEEF;
    image.GetPixel(x, y, &value);
    return value;
}

// Refuses one column and accepts the others whatever the row, so a test can tell a filtered pixel
// from its copied neighbours.
class RejectColumn : public CopyPointFilter {
public:
    explicit RejectColumn(int x) : m_x(x) {}
    BOOL Accepts(int x, int) const override { return x != m_x; }

private:
    int m_x;
};

} // namespace

TEST(DibImageCopy, CopyRectPastTheEdgeIsBlackAndOpaque)
{
    auto image = make_coordinates(15, 15, true);
    // Relative to the rectangle's corner at (10, 10), this pixel becomes (2, 1) in the copy.
    image->SetAlpha(12, 11, 40);
    CDibImage copy;
    // Reaches five pixels past the right and bottom edges of the 15 x 15 source. The copy still
    // gets the full 10 x 10 size: indices 0 to 4 hold source pixels and 5 to 9 have none behind
    // them.
    const RECT rect{10, 10, 20, 20};
    ASSERT_TRUE(image->CopyRect(&copy, &rect));
    ASSERT_EQ(copy.GetWidth(), 10);
    ASSERT_EQ(copy.GetHeight(), 10);
    EXPECT_EQ(value_at(copy, 0, 0), RGB(10, 10, 50));
    EXPECT_EQ(value_at(copy, 4, 4), RGB(14, 14, 50));
    EXPECT_EQ(copy.GetAlpha(2, 1), 40);
    // Probes the right strip along row 2, the bottom strip along column 2, and the alpha down the
    // diagonal of the corner outside both edges.
    for (int i = 5; i < 10; ++i) {
        EXPECT_EQ(value_at(copy, i, 2), 0u);
        EXPECT_EQ(value_at(copy, 2, i), 0u);
        EXPECT_EQ(copy.GetAlpha(i, i), 255);
    }

    // An image that never had a DIB created has nothing to copy, so the call reports failure.
    CDibImage empty, target;
    EXPECT_FALSE(empty.CopyRect(&target));
}

TEST(DibImageCopy, WholeCopyKeepsColourTableAndAlpha)
{
    CDibImage grey;
    ASSERT_TRUE(grey.CreateGrayDIB(4, 3));
    grey.SetPixel(3, 2, 200);
    ASSERT_TRUE(grey.CreateAlpha(9));
    CDibImage copy;
    ASSERT_TRUE(grey.CopyRect(&copy));
    GlobalLockGuard a(grey.GetHandle()), b(copy.GetHandle());
    // Must be fatal: the comparison below uses the size of the first block for both, and would
    // read past a shorter second one.
    ASSERT_EQ(GlobalSize(grey.GetHandle()), GlobalSize(copy.GetHandle()));
    // Comparing the whole memory block covers the header and the colour table as well as the pixel
    // rows.
    EXPECT_EQ(0, std::memcmp(a.get(), b.get(), GlobalSize(grey.GetHandle())));
    // 12 is 4 * 3, one alpha byte per pixel.
    EXPECT_EQ(0, std::memcmp(grey.GetAlphaPlane(), copy.GetAlphaPlane(), 12));
}

TEST(DibImageCopy, FlattenCompositesOverWhite)
{
    auto image = make_coordinates(3, 1, true);
    image->SetPixel(0, 0, RGB(100, 0, 200));
    image->SetAlpha(0, 0, 128);
    image->SetAlpha(1, 0, 0);
    CDibImage copy;
    ASSERT_TRUE(image->CopyRect(&copy, nullptr, TRUE));
    // The expected mix for alpha 128 over a white channel, in integer arithmetic: 100 gives 50 +
    // 127 = 177, 0 gives 127 and 200 gives 100 + 127 = 227.
    const auto over_white = [](int c) { return c * 128 / 255 + 255 * 127 / 255; };
    EXPECT_EQ(value_at(copy, 0, 0), RGB(over_white(100), over_white(0), over_white(200)));
    EXPECT_EQ(value_at(copy, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(value_at(copy, 2, 0), RGB(2, 0, 50));
}

TEST(DibImageCopy, PasteRectWritesAtTheCorner)
{
    auto target = make_coordinates(12, 10, false);
    auto patch = make_coordinates(4, 4, true);
    patch->SetAlpha(3, 3, 17);
    // Exactly the bottom right 4 x 4 pixels of the 12 x 10 target, so patch pixel (0, 0) lands on
    // (8, 6) and (3, 3) on (11, 9).
    const RECT at{8, 6, 12, 10};
    ASSERT_TRUE(target->PasteRect(patch.get(), &at));
    // The target began without an alpha plane and gains one from the patch. Pixels outside the
    // pasted area must then read as opaque, as (7, 6) does below.
    ASSERT_TRUE(target->HasAlpha());
    EXPECT_EQ(value_at(*target, 8, 6), RGB(0, 0, 50));
    EXPECT_EQ(value_at(*target, 11, 9), RGB(3, 3, 50));
    EXPECT_EQ(target->GetAlpha(11, 9), 17);
    EXPECT_EQ(value_at(*target, 7, 6), RGB(7, 6, 50));
    EXPECT_EQ(target->GetAlpha(7, 6), 255);

    // Clipped at the far edges.
    const RECT corner{10, 8, 14, 12};
    ASSERT_TRUE(target->PasteRect(patch.get(), &corner));
    // Only 2 x 2 pixels of the patch fit from (10, 8), so the last target pixel now shows patch
    // pixel (1, 1) instead of (3, 3).
    EXPECT_EQ(value_at(*target, 11, 9), RGB(1, 1, 50));
}

TEST(DibImageCopy, CopyRectToClipsTheLeftEdgeAndBlendsByAlpha)
{
    auto source = make_coordinates(12, 2, false);
    auto target = make_coordinates(20, 2, false);
    // The source column starts at -3, so three of the ten columns lie left of the source. The
    // destination start moves by the same amount, 5 + 3 = 8, and 10 - 3 = 7 columns remain, ending
    // at column 14 with source column 6.
    source->CopyRectTo(target.get(), 5, 0, 10, 1, -3, 0, nullptr, nullptr);
    // Seven columns, from destination column 8.
    EXPECT_EQ(value_at(*target, 7, 0), RGB(7, 0, 50));
    EXPECT_EQ(value_at(*target, 8, 0), RGB(0, 0, 50));
    EXPECT_EQ(value_at(*target, 14, 0), RGB(6, 0, 50));
    EXPECT_EQ(value_at(*target, 15, 0), RGB(15, 0, 50));
    // The copy is one row high, so row 1 keeps its own colours.
    EXPECT_EQ(value_at(*target, 8, 1), RGB(8, 1, 50));

    // With alpha: opaque copies, half blends, transparent keeps; a background image takes
    // over every pixel that is not opaque; the filter skips a column.
    auto layer = make_coordinates(4, 1, true);
    for (int x = 0; x < 4; ++x)
        layer->SetPixel(x, 0, RGB(200, 100, 0));
    layer->SetAlpha(1, 0, 128);
    layer->SetAlpha(2, 0, 0);
    auto under = make_coordinates(4, 1, false);
    for (int x = 0; x < 4; ++x)
        under->SetPixel(x, 0, RGB(0, 100, 200));
    auto back = make_coordinates(4, 1, false);
    layer->CopyRectTo(under.get(), 0, 0, 4, 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(value_at(*under, 0, 0), RGB(200, 100, 0));
    // Green is 100 in both images and must stay 100. Dividing the two products separately would
    // give 50 + 49 = 99, so the sum has to be divided once. Blue is 25400 / 255, cut to 99.
    EXPECT_EQ(value_at(*under, 1, 0), RGB(128 * 200 / 255, 100, 127 * 200 / 255));
    EXPECT_EQ(value_at(*under, 2, 0), RGB(0, 100, 200));

    const RejectColumn skipLast(3);
    auto fresh = make_coordinates(4, 1, false);
    layer->CopyRectTo(fresh.get(), 0, 0, 4, 1, 0, 0, back.get(), &skipLast);
    EXPECT_EQ(value_at(*fresh, 0, 0), RGB(200, 100, 0));
    EXPECT_EQ(value_at(*fresh, 1, 0), RGB(1, 0, 50));
    EXPECT_EQ(value_at(*fresh, 2, 0), RGB(2, 0, 50));
    // The layer is opaque here and would have written RGB(200, 100, 0); the rejected column keeps
    // what it had.
    EXPECT_EQ(value_at(*fresh, 3, 0), RGB(3, 0, 50));
}

TEST(DibImageCopy, CropToOpaqueArea)
{
    auto layer = make_coordinates(100, 100, true);
    std::memset(layer->GetAlphaPlane(), 0, layer->GetAlphaSize());
    // Right and bottom are exclusive: columns 20 to 29 and rows 40 to 44, hence the 10 x 5 result.
    layer->SetAlphaRect(20, 40, 30, 45, 200);
    layer->SetOffset(5, 5);
    std::unique_ptr<CDibImage> cropped(CropImageToOpaqueArea(layer.get(), 0));
    ASSERT_TRUE(cropped);
    ASSERT_NE(cropped.get(), layer.get());
    EXPECT_EQ(cropped->GetWidth(), 10);
    EXPECT_EQ(cropped->GetHeight(), 5);
    int x, y;
    cropped->GetOffset(x, y);
    // The crop keeps its place on the canvas: the old offset of 5 plus the first visible column,
    // 20. The vertical offset is 5 + 40 in the same way.
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(value_at(*cropped, 0, 0), RGB(20, 40, 50));
    EXPECT_EQ(cropped->GetAlpha(9, 4), 200);

    // A margin is transparent black.
    std::unique_ptr<CDibImage> framed(CropImageToOpaqueArea(layer.get(), 2));
    ASSERT_TRUE(framed);
    // 10 + 2 * 2: the margin is added on both sides, which moves the first visible pixel to (2,
    // 2).
    EXPECT_EQ(framed->GetWidth(), 14);
    EXPECT_EQ(value_at(*framed, 2, 2), RGB(20, 40, 50));
    EXPECT_EQ(value_at(*framed, 1, 2), 0u);
    EXPECT_EQ(framed->GetAlpha(1, 2), 0);
    EXPECT_EQ(framed->GetAlpha(2, 2), 200);

    auto opaque = make_coordinates(3, 3, true);
    // With nothing to trim the function returns its argument, so the result must not go into a
    // second unique_ptr here. Without an alpha plane it returns null.
    EXPECT_EQ(CropImageToOpaqueArea(opaque.get(), 0), opaque.get());
    auto noAlpha = make_coordinates(3, 3, false);
    EXPECT_EQ(CropImageToOpaqueArea(noAlpha.get(), 0), nullptr);
}

TEST(DibImageCopy, FullSizeCopyAndTopDown32)
{
    auto image = make_coordinates(4, 3, true);
    image->SetAlpha(2, 1, 60);
    CDibImage full;
    // Covers only pixels (1, 1) and (2, 1). The copy keeps the source's 4 x 3 size and the same
    // positions, and the pixels outside the rectangle are black and opaque.
    const RECT rect{1, 1, 3, 2};
    ASSERT_TRUE(image->CopyRectFullSize(&full, &rect));
    EXPECT_EQ(full.GetWidth(), 4);
    EXPECT_EQ(value_at(full, 2, 1), RGB(2, 1, 50));
    EXPECT_EQ(full.GetAlpha(2, 1), 60);
    EXPECT_EQ(value_at(full, 0, 0), 0u);
    EXPECT_EQ(full.GetAlpha(0, 0), 255);

    HGLOBAL dib = image->ToTopDown32();
    ASSERT_NE(dib, nullptr);
    {
        // The inner block ends this lock before the handle is freed below.
        GlobalLockGuard lock(dib);
        const BYTE* p = lock.get();
        BITMAPV4HEADER header;
        std::memcpy(&header, p, sizeof header);
        EXPECT_EQ(header.bV4Size, 124u);
        // A negative height marks rows stored from the top down, which is why row 1 can be
        // addressed directly below.
        EXPECT_EQ(header.bV4Height, -3);
        EXPECT_EQ(header.bV4BitCount, 32);
        EXPECT_EQ(header.bV4AlphaMask, 0xFF000000u);
        EXPECT_EQ(GlobalSize(dib), 124u + 4 * 3 * 4);
        // Row 1, pixel 2: blue, green, red, alpha.
        const BYTE* pixel = p + 124 + (1 * 4 + 2) * 4;
        EXPECT_EQ(pixel[0], 50);
        EXPECT_EQ(pixel[1], 1);
        EXPECT_EQ(pixel[2], 2);
        EXPECT_EQ(pixel[3], 60);
    }
    GlobalFree(dib);

    RECT bounds;
    EXPECT_TRUE(image->GetOpaqueBounds(&bounds));
    std::memset(image->GetAlphaPlane(), 0, image->GetAlphaSize());
    // A single pixel with an alpha of just 5 counts, and gives {1, 2, 2, 3} because right and
    // bottom lie one past it.
    image->SetAlpha(1, 2, 5);
    EXPECT_TRUE(image->GetOpaqueBounds(&bounds));
    EXPECT_EQ(bounds.left, 1);
    EXPECT_EQ(bounds.top, 2);
    EXPECT_EQ(bounds.right, 2);
    EXPECT_EQ(bounds.bottom, 3);
}
