/*
 * Exercises two splash windows and the bitmap drawing helpers on a timer clock moved by hand, so a
 * time-out comes only when a test advances it. The fixture installs that clock, writes a small
 * picture to a temporary folder and can hand back a splash already on show. Splashes are watched
 * through QPointer, because ending one may only schedule its deletion: a test flushes the deferred
 * deletes first and then looks whether the pointer went null. Region building and BMP drawing are
 * checked pixel by pixel on plain images, without a window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "app/qt_app_support.h"
#include "platform/timers.h"
#include "res/built_in_pictures.h"
#include "spare/SplashScreenEx.h"
#include "spare/SplashWnd.h"
#include "spare/resource_bitmaps.h"
#include "temp_home.h"

namespace {

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // The clock goes in before a test makes a splash, so a timer the splash starts runs on it
        // and not on real time.
        SetTimerClock(clock);
    }
    void TearDown() override
    {
        // Flushed while the manual clock is still installed, so a splash waiting for deletion is
        // gone before the clock is taken away.
        FlushDeletes();
        SetTimerClock(nullptr);
    }
    static void FlushDeletes()
    {
        // A null receiver delivers the pending deletions of all objects. The tests run no event
        // loop of their own that would do it, so without this call a QPointer could stay set after
        // deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A white 60 x 40 picture with a red square in its corner.
    std::string Picture()
    {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        // PNG is lossless, so the white and red come back exactly; a test below masks by exact
        // white.
        const std::string path = folder / "splash.png";
        image.save(QString::fromStdString(path));
        return path;
    }
    // A splash on the heap, shown, that frees itself.
    QPointer<CSplashScreenEx> Shown(DWORD timeout, DWORD style, const char* text = nullptr)
    {
        auto* splash = new CSplashScreenEx;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(splash->CreateSplash(nullptr, text, timeout, style));
        EXPECT_TRUE(splash->SetBitmapFromFile(Picture().c_str(), -1, -1, -1));
        splash->Show();
        // The plain pointer turns into a QPointer here, which goes null when the splash is
        // destroyed. The caller must not delete it.
        return splash;
    }

    std::shared_ptr<ManualTimerClock> clock = std::make_shared<ManualTimerClock>();
    TempFolder folder;
};

TEST_F(SplashTest, RegionIsTheRunsOfPixelsUnlikeTheTransparentColour)
{
    QImage bitmap(5, 3, QImage::Format_RGB32);
    bitmap.fill(qRgb(0, 255, 0));
    // With each pixel in the transparent colour there is no run, so the region is empty and not
    // the whole bitmap.
    EXPECT_TRUE(CSplashScreenEx::BuildRegionFromBitmap(bitmap, RGB(0, 255, 0)).isEmpty());

    // A run in the last column has no transparent pixel after it to end it, so the end of the row
    // must close it.
    bitmap.setPixel(4, 1, qRgb(1, 2, 3)); // alone in the last column
    QRegion region = CSplashScreenEx::BuildRegionFromBitmap(bitmap, RGB(0, 255, 0));
    ASSERT_EQ(region.rectCount(), 1);
    EXPECT_EQ(*region.begin(), QRect(4, 1, 1, 1));

    // Row 0 now has ink in columns 1 to 4, a run at x 1 that is 4 wide; row 1 keeps its single
    // pixel at x 4.
    for (int x = 1; x < 5; ++x)
        bitmap.setPixel(x, 0, qRgb(9, 9, 9));
    region = CSplashScreenEx::BuildRegionFromBitmap(bitmap, RGB(0, 255, 0));
    EXPECT_EQ(region, QRegion(1, 0, 4, 1) + QRegion(4, 1, 1, 1));
}

TEST_F(SplashTest, TimeOutHidesAndFreesTheSplash)
{
    QPointer<CSplashScreenEx> splash = Shown(1000, 0);
    ASSERT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(60, 40));
    // One millisecond short of 1000 the splash must still show; the next step reaches the limit
    // exactly.
    clock->Advance(999);
    EXPECT_TRUE(splash->isVisible());
    clock->Advance(1);
    // Hidden at once but not yet destroyed: the object can still be asked until the deferred
    // deletes are flushed.
    EXPECT_FALSE(splash->isVisible());
    FlushDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(clock->RunningCount(), 0);
}

TEST_F(SplashTest, WithoutTimeOutOnlyInputWithItsStyleOrHideEndsIt)
{
    QPointer<CSplashScreenEx> deaf = Shown(0, 0);
    QPointer<CSplashScreenEx> listening = Shown(0, CSplashScreenEx::kHideOnInput);
    clock->Advance(100000);
    // A time-out of 0 starts no timer at all, so even a long advance ends neither splash.
    EXPECT_EQ(clock->RunningCount(), 0);
    // The same key goes to both splashes, and only the one with kHideOnInput may react to it.
    QTest::keyClick(deaf.data(), Qt::Key_Space);
    QTest::mouseClick(deaf.data(), Qt::LeftButton);
    QTest::keyClick(listening.data(), Qt::Key_Space);
    FlushDeletes();
    ASSERT_FALSE(deaf.isNull());
    EXPECT_TRUE(deaf->isVisible());
    EXPECT_TRUE(listening.isNull());

    QPointer<CSplashScreenEx> clicked = Shown(0, CSplashScreenEx::kHideOnInput);
    // The right button ends a splash as well as a key does.
    QTest::mouseClick(clicked.data(), Qt::RightButton);
    // An explicit Hide frees the splash too, though it has neither a time-out nor the input style.
    deaf->Hide();
    FlushDeletes();
    EXPECT_TRUE(clicked.isNull());
    EXPECT_TRUE(deaf.isNull());
}

TEST_F(SplashTest, TextIsDrawnOverTheBitmapInItsColour)
{
    QPointer<CSplashScreenEx> plain = Shown(0, 0);
    QPointer<CSplashScreenEx> titled = Shown(0, 0, "Loading");
    titled->SetTextColor(RGB(0, 0, 255));
    ASSERT_TRUE(titled->SetTextFont("DejaVu Sans", 200, 1));
    EXPECT_TRUE(titled->GetTextFont().bold());
    // Counts strongly blue pixels. White has red 255 and the red square has blue 0, so neither
    // passes both limits, and pale smoothed edges of the letters drop out too.
    auto blue_pixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count +=
                    QColor(image.pixel(x, y)).blue() > 200 && QColor(image.pixel(x, y)).red() < 100;
        return count;
    };
    const QImage withText = titled->grab().toImage();
    // A loose lower bound, since the exact count depends on how the font is drawn.
    EXPECT_GT(blue_pixels(withText), 20);
    EXPECT_EQ(blue_pixels(plain->grab().toImage()), 0);
    EXPECT_EQ(QColor(withText.pixel(2, 2)), QColor(255, 0, 0)); // the bitmap under it

    titled->SetText("");
    EXPECT_EQ(blue_pixels(titled->grab().toImage()), 0);
    plain->Hide();
    titled->Hide();
}

TEST_F(SplashTest, PlaceFollowsTheCentringStylesAndTheShapeTheTransparentColour)
{
    QWidget parent;
    parent.setGeometry(100, 200, 400, 300);
    auto* onParent = new CSplashScreenEx;
    ASSERT_TRUE(onParent->CreateSplash(&parent, "", 0, CSplashScreenEx::kCenterOnParent));
    ASSERT_TRUE(onParent->SetBitmapFromFile(Picture().c_str(), 255, 255, 255));
    const QRect frame = parent.frameGeometry();
    // The picture is 60 x 40, so if the frame adds nothing to the geometry, x is 100 + (400 - 60)
    // / 2 = 270 and y is 200 + (300 - 40) / 2 = 330.
    EXPECT_EQ(onParent->GetPosition().x, frame.left() + (frame.width() - 60) / 2);
    EXPECT_EQ(onParent->GetPosition().y, frame.top() + (frame.height() - 40) / 2);
    // Only the red square is left of the shape.
    EXPECT_EQ(onParent->mask(), QRegion(0, 0, 10, 10));

    // A second splash is made as well; without a parent the place stays.
    auto* orphan = new CSplashScreenEx;
    ASSERT_TRUE(orphan->CreateSplash(nullptr, nullptr, 0, CSplashScreenEx::kCenterOnParent));
    ASSERT_TRUE(orphan->SetBitmapFromResource(IDR_PICTURE_SWATCH, -1, -1, -1));
    EXPECT_EQ(orphan->GetPosition().x, 0);
    EXPECT_EQ(orphan->GetPosition().y, 0);
    EXPECT_FALSE(orphan->SetBitmapFromResource(9999, -1, -1, -1));
    EXPECT_FALSE(orphan->SetBitmapFromFile((folder / "missing.bmp").c_str(), -1, -1, -1));

    auto* centred = new CSplashScreenEx;
    ASSERT_TRUE(centred->CreateSplash(nullptr, nullptr, 0, CSplashScreenEx::kCenterOnScreen));
    ASSERT_TRUE(centred->SetBitmapFromFile(Picture().c_str(), -1, -1, -1));
    // The available area may not begin at 0, so its origin is added to the centring offset.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(centred->GetPosition().x, area.x() + (area.width() - 60) / 2);
    for (CSplashScreenEx* splash : {onParent, orphan, centred})
        splash->Hide();
}

TEST_F(SplashTest, PlainSplashTimeOutLeavesTheObjectToItsOwnerInputFreesIt)
{
    // The owner deletes it after the time-out: once only.
    auto timed = std::make_unique<CSplashWnd>(IDR_PICTURE_SWATCH, 500);
    QPointer<CSplashWnd> watched = timed.get();
    ASSERT_TRUE(timed->ShowSplash());
    EXPECT_TRUE(timed->isVisible());
    clock->Advance(500);
    FlushDeletes();
    // Still alive after the flush, so the unique_ptr can delete it. Had the time-out scheduled a
    // deletion, the object would have been destroyed behind its owner's back.
    ASSERT_FALSE(watched.isNull());
    EXPECT_FALSE(timed->isVisible());
    EXPECT_EQ(clock->RunningCount(), 0);
    timed.reset();

    // Made with plain new and no owner, because input frees this one; a unique_ptr here would
    // delete it a second time.
    QPointer<CSplashWnd> pressed = new CSplashWnd(IDR_PICTURE_SWATCH, 500);
    ASSERT_TRUE(pressed->ShowSplash());
    QTest::keyClick(pressed.data(), Qt::Key_Escape);
    FlushDeletes();
    EXPECT_TRUE(pressed.isNull());
    // The key came before the 500 ms were over, so the running timer must have ended with the
    // window.
    EXPECT_EQ(clock->RunningCount(), 0);

    CSplashWnd missing(9999, 500);
    EXPECT_FALSE(missing.ShowSplash());
}

// A 4 x 2 8-bit BMP file whose header leaves the colour count 0.
std::vector<BYTE> bmp_file()
{
    // 14 + 40 + 1024 + 8 = 1086 bytes. A row of four 8-bit pixels fills 4 bytes, which already
    // meets the BMP row alignment, so no padding is needed. A colour count of 0 means the full 256
    // entries at this depth, which puts the pixels at offset 1078.
    std::vector<BYTE> file(14 + 40 + 256 * 4 + 2 * 4, 0);
    BITMAPFILEHEADER fh{0x4D42, DWORD(file.size()), 0, 0, 14 + 40 + 256 * 4};
    BITMAPINFOHEADER ih{};
    ih.biSize = 40;
    ih.biWidth = 4;
    ih.biHeight = 2;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    std::memcpy(file.data(), &fh, 14);
    std::memcpy(file.data() + 14, &ih, 40);
    BYTE* palette = file.data() + 54;
    // Palette entries are stored blue, green, red, reserved, so offset 2 is red and offset 0 is
    // blue.
    palette[4 * 1 + 2] = 255; // entry 1 red
    palette[4 * 2 + 0] = 255; // entry 2 blue
    BYTE* bits = palette + 256 * 4;
    // A positive height stores the rows from the bottom up, so the first row in the file is the
    // lowest on screen.
    std::memset(bits, 1, 4);     // bottom row red
    std::memset(bits + 4, 2, 4); // top row blue
    return file;
}

TEST_F(SplashTest, BmpFileIsDrawnCentredOverItsFill)
{
    const std::vector<BYTE> file = bmp_file();
    QImage target(10, 6, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        const RECT fill{0, 0, 10, 1};
        // The 4 x 2 bitmap lands at x (10 - 4) / 2 = 3 and y (6 - 2) / 2 = 2, so it covers columns
        // 3 to 6 and rows 2 and 3. The fill covers row 0 alone.
        ASSERT_TRUE(DrawBmpFile(painter, file.data(), file.size(), DWORD(file.size()), 10, 6, &fill,
                                RGB(0, 255, 0)));
        // Not wider than the bitmap: at 0 on that axis.
        ASSERT_TRUE(
            DrawBmpFile(painter, file.data(), file.size(), DWORD(file.size()), 3, 0, nullptr, 0));
        // A stated size one byte beyond the data is refused.
        EXPECT_FALSE(DrawBmpFile(painter, file.data(), file.size(), DWORD(file.size() + 1), 10, 6,
                                 nullptr, 0));
        EXPECT_FALSE(DrawResourceBitmap(painter, 9999, DWORD(file.size()), 10, 6, nullptr, 0));
    }
    // Column 9 keeps the fill, because the second drawing at 0, 0 reaches only columns 0 to 3.
    EXPECT_EQ(QColor(target.pixel(9, 0)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(target.pixel(4, 2)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(target.pixel(4, 3)), QColor(255, 0, 0));
    // Neither the fill nor either bitmap touches this pixel, so it keeps the black it started
    // with.
    EXPECT_EQ(QColor(target.pixel(9, 3)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(target.pixel(0, 1)), QColor(255, 0, 0));
}

} // namespace
