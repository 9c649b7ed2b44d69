#include "controls/gradient_fill.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kUnfilled = 0xFF123456;

// The gradient painted over a marked image of the size, inset by one pixel.
QImage Painted(int width, int height, bool vertical)
{
    QImage image(width + 2, height + 2, QImage::Format_RGB32);
    image.fill(kUnfilled);
    QPainter painter(&image);
    FillGradient(painter, QRect(1, 1, width, height), RGB(255, 255, 255), RGB(0, 55, 255),
                 vertical);
    return image;
}

TEST(GradientFill, CoversTheWholeRectangleFromTheStartColourOnward)
{
    // Shorter and longer than the band count, and a length that is no multiple of it.
    for (int length : {3, 24, 255, 600}) {
        SCOPED_TRACE(length);
        const QImage image = Painted(4, length, true);
        EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(255, 255, 255));
        int previousRed = 256;
        for (int y = 1; y <= length; ++y) {
            const QColor row(image.pixel(1, y));
            EXPECT_NE(image.pixel(1, y), kUnfilled) << y;
            EXPECT_EQ(image.pixel(4, y), image.pixel(1, y)) << y; // one colour across
            EXPECT_LE(row.red(), previousRed) << y;
            EXPECT_EQ(row.blue(), 255);
            previousRed = row.red();
        }
        // Nothing outside.
        EXPECT_EQ(image.pixel(1, 0), kUnfilled);
        EXPECT_EQ(image.pixel(1, length + 1), kUnfilled);
        EXPECT_EQ(image.pixel(0, 1), kUnfilled);
    }
    // The last of 255 bands is one step short of the end colour.
    const QColor last(Painted(1, 255, true).pixel(1, 255));
    EXPECT_EQ(last.red(), 1);    // 255 - 255 * 254 / 255
    EXPECT_EQ(last.green(), 56); // 255 - 200 * 254 / 255
}

TEST(GradientFill, HorizontalRunsAlongTheWidth)
{
    const QImage image = Painted(300, 2, false);
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(255, 255, 255));
    EXPECT_EQ(image.pixel(300, 1), image.pixel(300, 2));
    EXPECT_LT(QColor(image.pixel(300, 1)).red(), 5);
    EXPECT_EQ(image.pixel(301, 1), kUnfilled);
}

} // namespace
