/*
 * Covers the images that palette rows are built from. A row begins filled with a key colour, gets
 * its parts painted on, and turns transparent wherever the key still shows once it enters the
 * image list. Thumbnails and icons are tested as separate parts, by probing pixels on both sides
 * of each expected edge.
 */
#include "palettes/row_images.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/qt_app_support.h"
#include "controls/ImageList.h"
#include "image/DibImage.h"

TEST(RowImages, RowsStartOnTheKeyColourWhichTheListMakesTransparent)
{
    QImage row = CreateRowImage();
    EXPECT_EQ(row.size(), QSize(350, 32));
    // Paints columns 10 to 13, so (11, 5) is a painted pixel and (0, 0) still has the key colour;
    // the mask marks the key with 1.
    FillBitmapRect(row, RGB(0, 0, 255), 10, 0, 4, 32);
    const QImage mask = CreateKeyMask(row, 350, 32);
    EXPECT_EQ(mask.pixelIndex(0, 0), 1);
    EXPECT_EQ(mask.pixelIndex(11, 5), 0);

    CImageList list;
    EXPECT_EQ(AddRowImage(list, row), 0);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);
    EXPECT_EQ(list.Image(0).pixel(11, 5), qRgb(0, 0, 255));

    // Index -1 must neither add nor replace an image: the blue pixel survives, and only the call
    // with index 0 removes it.
    ReplaceRowImage(list, -1, CreateRowImage());
    EXPECT_EQ(list.GetImageCount(), 1);
    EXPECT_EQ(list.Image(0).pixel(11, 5), qRgb(0, 0, 255));
    ReplaceRowImage(list, 0, CreateRowImage());
    EXPECT_EQ(qAlpha(list.Image(0).pixel(11, 5)), 0);
}

TEST(RowImages, ImagesAreCentredWhenSmallerAndScaledWhenLarger)
{
    TestQtApp();
    auto small = std::make_unique<CDibImage>();
    ASSERT_TRUE(small->CreateDIB(10, 32, 24));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 10; ++x)
            small->SetPixelRGB(x, y, RGB(255, 0, 0));
    QImage cell(32, 32, QImage::Format_RGB32);
    cell.fill(Qt::white);
    // The spare width is split evenly, (32 - 10) / 2 = 11, so the picture fills columns 11 to 20.
    // The sides must turn black although the cell was white before.
    DrawImageCentered(cell, small.get(), 32, 32);
    EXPECT_EQ(cell.pixel(10, 16), qRgb(0, 0, 0));
    EXPECT_EQ(cell.pixel(11, 0), qRgb(255, 0, 0));
    EXPECT_EQ(cell.pixel(20, 31), qRgb(255, 0, 0));
    EXPECT_EQ(cell.pixel(21, 16), qRgb(0, 0, 0));

    auto large = std::make_unique<CDibImage>();
    ASSERT_TRUE(large->CreateDIB(64, 64, 24));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            large->SetPixelRGB(x, y, RGB(0, 0, 255));
    DrawImageCentered(cell, large.get(), 32, 32);
    EXPECT_EQ(cell.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(cell.pixel(31, 31), qRgb(0, 0, 255));
}

TEST(RowImages, IconsAreDrawnOnTheKeyColour)
{
    TestQtApp();
    const QImage empty = CreateIconBitmap(ROW_ICON_EYE, 32, 32, FALSE);
    const QImage eye = CreateIconBitmap(ROW_ICON_EYE, 32, 32, TRUE);
    // Without the icon even the centre keeps the key colour, which makes the last check below
    // proof that the eye was drawn.
    EXPECT_EQ(empty.pixel(16, 16), ToQRgb(kRowKeyColor));
    EXPECT_EQ(eye.pixel(0, 0), ToQRgb(kRowKeyColor));
    EXPECT_NE(eye.pixel(16, 16), ToQRgb(kRowKeyColor));
}
