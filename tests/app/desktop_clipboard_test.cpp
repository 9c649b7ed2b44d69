/*
 * Sets a plain QImage on Qt's clipboard and checks that the program's own clipboard calls see,
 * measure and paste it, after first finding nothing on an empty one.
 */
#include "app/commands/desktop_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "image/DibImage.h"
#include "qt_app_support.h"

TEST(DesktopClipboard, PictureOfAnotherProgramIsOfferedAsBitmapWithItsSize)
{
    TestQtApp();
    InstallDesktopClipboard();
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(IsImageOnClipboard());
    SIZE size{};
    EXPECT_FALSE(GetClipboardImageSize(&size, nullptr));

    // Unequal sides make a swap of width and height show.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(IsImageOnClipboard());
    ASSERT_TRUE(GetClipboardImageSize(&size, nullptr));
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(size.cy, 20);

    CDibImage image;
    ASSERT_TRUE(image.PasteFromClipboard());
    EXPECT_EQ(image.GetWidth(), 30);
    EXPECT_EQ(image.GetHeight(), 20);
    // The last column and row, so the whole picture must have arrived; RGB() keeps red in the low
    // byte, giving 0x3264C8, where QImage holds 0xFFC86432.
    EXPECT_EQ(image.GetPixelValue(29, 19), LONG(RGB(200, 100, 50)));

    QGuiApplication::clipboard()->clear();
    RemoveDesktopClipboard();
}
