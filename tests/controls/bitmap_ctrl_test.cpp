/*
 * Checks the scrolling view of a bitmap, first its layout arithmetic alone and then the widget
 * built on it. The layout takes the client size, bitmap size, bar thickness and a centring flag,
 * and from them derives the visible rectangle, the bars and the origin, which is the bitmap
 * position shown at the view's top left. The widget test drives bars and mouse and reads the
 * result back through the origin and the painted pixels.
 */
#include "controls/BitmapCtrl.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "app/qt_app_support.h"

TEST(BitmapViewLayout, LargeBitmapGetsBothScrollBars)
{
    const int s = 17;
    BitmapViewLayout layout;
    layout.Lay(QSize(200, 200), QSize(400, 300), s, true);
    EXPECT_EQ(layout.View(), QRect(0, 0, 200 - s, 200 - s));
    EXPECT_EQ(layout.Origin(), QPoint(0, 0));
    EXPECT_TRUE(layout.Horizontal().shown);
    // The maximum is the last bitmap column, so the furthest position is 399 - 183 + 1 = 217.
    EXPECT_EQ(layout.Horizontal().maximum, 399);
    EXPECT_EQ(layout.Horizontal().page, 200 - s);
    EXPECT_TRUE(layout.Vertical().shown);
    EXPECT_EQ(layout.Vertical().maximum, 299);
    EXPECT_EQ(layout.Vertical().page, 200 - s);

    // Lines and pages move by 1 and 20 and stop at bitmap extent - view extent.
    EXPECT_EQ(layout.ScrollHorizontal(layout.Origin().x() + 20), 20);
    EXPECT_EQ(layout.ScrollHorizontal(1000), 400 - (200 - s));
    EXPECT_EQ(layout.ScrollVertical(-1), 0);
}

TEST(BitmapViewLayout, TallBitmapNeedsTheHorizontalBarOnlyOnceNarrowed)
{
    BitmapViewLayout layout;
    // The width of 190 fits 200 at first, but the vertical bar leaves 183, which calls for the
    // horizontal bar too.
    layout.Lay(QSize(200, 200), QSize(190, 300), 17, false);
    EXPECT_EQ(layout.View(), QRect(0, 0, 183, 200)); // the height stays
    EXPECT_TRUE(layout.Horizontal().shown);
    EXPECT_TRUE(layout.Vertical().shown);
}

TEST(BitmapViewLayout, SmallBitmapIsCentredOnlyWhenAsked)
{
    BitmapViewLayout layout;
    layout.Lay(QSize(200, 200), QSize(100, 50), 17, true);
    // A negative origin places the bitmap inside the view: (100 - 200) / 2 = -50 and (50 - 200) /
    // 2 = -75.
    EXPECT_EQ(layout.Origin(), QPoint(-50, -75));
    EXPECT_FALSE(layout.Horizontal().shown);
    EXPECT_FALSE(layout.Vertical().shown);
    layout.Drag(QPoint(50, 50), QPoint(10, 10)); // nothing to pan
    EXPECT_EQ(layout.Origin(), QPoint(-50, -75));

    layout.Lay(QSize(200, 200), QSize(100, 50), 17, false);
    EXPECT_EQ(layout.Origin(), QPoint(0, 0));
}

TEST(BitmapViewLayout, DragMovesEachAxisOnlyWithinTheBitmap)
{
    BitmapViewLayout layout;
    layout.Lay(QSize(100, 100), QSize(400, 80), 10, false); // a 100 x 90 view on 400 x 80
    // The origin moves against the mouse. A move that would leave the range is dropped for that
    // axis, not cut to the limit as scrolling does, so x stays at 30 below.
    layout.Drag(QPoint(50, 50), QPoint(20, 40));
    EXPECT_EQ(layout.Origin(), QPoint(30, 0)); // y would leave 0..0
    layout.Drag(QPoint(50, 50), QPoint(90, 50));
    EXPECT_EQ(layout.Origin(), QPoint(30, 0)); // x would go to -10
}

namespace {

// Red and green hold the column and row, so a painted pixel tells which part of the bitmap is
// shown.
QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 0));
    return image;
}

} // namespace

TEST(BitmapCtrl, ScrollsPansAndKeepsTheScrollWhenReplaced)
{
    // Widgets need the application object, so it comes first.
    TestQtApp();
    CBitmapCtrl view;
    view.resize(200, 200);
    view.show();
    view.SetBitmap(Gradient(400, 300));
    const int s = view.BarSize();
    EXPECT_TRUE(view.HorizontalBar()->isVisible());
    EXPECT_TRUE(view.VerticalBar()->isVisible());
    EXPECT_EQ(view.HorizontalBar()->pageStep(), 200 - s);
    // Qt's maximum is the furthest position itself, 217, where the layout keeps 399.
    EXPECT_EQ(view.HorizontalBar()->maximum(), 400 - (200 - s));

    view.HorizontalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    view.VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A page action moves by 20 although the page step is 183.
    EXPECT_EQ(view.Layout().Origin(), QPoint(20, 1));
    EXPECT_EQ(view.grab().toImage().pixel(0, 0) & 0xFFFFFF, qRgb(20, 1, 0) & 0xFFFFFFu);

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(90, 95));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(90, 95));
    // The drag goes 10 left and 5 up, which adds (10, 5) to the origin (20, 1).
    EXPECT_EQ(view.Layout().Origin(), QPoint(30, 6));
    EXPECT_EQ(view.HorizontalBar()->value(), 30);

    QImage brighter = Gradient(400, 300);
    brighter.fill(qRgb(9, 9, 9));
    // The new image has the same size, so the old origin remains within range.
    view.ReplaceBitmap(brighter);
    EXPECT_EQ(view.Layout().Origin(), QPoint(30, 6));
    EXPECT_EQ(view.grab().toImage().pixel(5, 5) & 0xFFFFFF, 0x090909u);
}
