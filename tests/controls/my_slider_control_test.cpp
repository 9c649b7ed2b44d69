/*
 * Checks the slider's geometry and code mapping as plain functions, then the widget itself through
 * simulated input and grabbed pixels. The pure functions decide the channel rectangle, the thumb's
 * shape and the trackbar code of a Qt action. The widget tests show them at work: the thumb
 * changes colour while pressed, and the scrolled signal reports the codes in the order of a
 * Windows trackbar.
 */
#include "controls/MySliderControl.h"

#include <gtest/gtest.h>

#include <vector>

#include <QImage>
#include <QTest>

#include "app/qt_app_support.h"
#include "controls/SliderShapes.h"
#include "res/trackbar_codes.h"

TEST(SliderShapes, ChannelGrowsAcrossItsLength)
{
    // The channel gains one pixel on both long sides: height 4 at y 8 becomes 6 at y 7, and a
    // vertical one widens likewise. A square counts as horizontal, so 5 by 5 grows to 7 high from
    // y -1.
    EXPECT_EQ(slider_channel_rect(QRect(10, 8, 100, 4)), QRect(10, 7, 100, 6));
    EXPECT_EQ(slider_channel_rect(QRect(8, 10, 4, 100)), QRect(7, 10, 6, 100));
    EXPECT_EQ(slider_channel_rect(QRect(0, 0, 5, 5)), QRect(0, -1, 5, 7));
}

TEST(SliderShapes, TallThumbIsAPentagonOtherwiseAnEllipse)
{
    // Equal sides or a wider thumb give the ellipse; the pentagon needs a thumb higher than it is
    // wide.
    EXPECT_FALSE(slider_thumb_is_pentagon(QRect(0, 0, 11, 11)));
    EXPECT_FALSE(slider_thumb_is_pentagon(QRect(0, 0, 21, 11)));
    const QRect tall(10, 2, 11, 21); // exclusive right 21, bottom 23
    ASSERT_TRUE(slider_thumb_is_pentagon(tall));
    // The points run clockwise from the tip at the middle column, 10 + 11 / 2 = 15. The sides lie
    // on columns 10 and 20, the last one inside the rectangle, and the shoulders 7 pixels below
    // the tip.
    EXPECT_EQ(slider_thumb_pentagon(tall),
              (std::vector<QPoint>{{15, 2}, {20, 9}, {20, 19}, {10, 19}, {10, 9}}));
}

TEST(SliderShapes, ActionsMapToTrackbarCodes)
{
    // The codes follow the value, not the screen: lowering it gives the UP codes and raising it
    // the DOWN codes.
    EXPECT_EQ(slider_action_code(QAbstractSlider::SliderSingleStepSub), TB_LINEUP);
    EXPECT_EQ(slider_action_code(QAbstractSlider::SliderSingleStepAdd), TB_LINEDOWN);
    EXPECT_EQ(slider_action_code(QAbstractSlider::SliderPageStepSub), TB_PAGEUP);
    EXPECT_EQ(slider_action_code(QAbstractSlider::SliderPageStepAdd), TB_PAGEDOWN);
    EXPECT_EQ(slider_action_code(QAbstractSlider::SliderToMinimum), TB_TOP);
    EXPECT_EQ(slider_action_code(QAbstractSlider::SliderToMaximum), TB_BOTTOM);
    EXPECT_EQ(slider_action_code(QAbstractSlider::SliderMove), TB_THUMBTRACK);
}

namespace {

QRgb CentreOfThumb(CMySliderControl& slider)
{
    // The mask drops the alpha byte, so results compare directly with 0xRRGGBB values.
    return slider.grab().toImage().pixel(slider.ThumbRect().center()) & 0xFFFFFF;
}

} // namespace

TEST(MySliderControl, PressedThumbIsLightGreyAndWhiteAgainOnRelease)
{
    TestQtApp();
    CMySliderControl slider;
    slider.resize(200, 30);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.show();
    std::vector<int> codes;
    QObject::connect(&slider, &CMySliderControl::scrolled,
                     [&codes](int code, int) { codes.push_back(code); });

    EXPECT_EQ(CentreOfThumb(slider), 0xFFFFFFu);
    // Taken before the press, because the thumb rectangle moves with the value during the drag.
    const QPoint centre = slider.ThumbRect().center();
    QTest::mousePress(&slider, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(slider.isSliderDown());
    EXPECT_EQ(CentreOfThumb(slider), 0xD4D4D4u);
    QTest::mouseMove(&slider, centre + QPoint(20, 0));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, centre + QPoint(20, 0));
    EXPECT_EQ(CentreOfThumb(slider), 0xFFFFFFu);
    EXPECT_GT(slider.value(), 50);
    // The move sends the track code, and the release sends the final position followed by the end
    // of tracking.
    EXPECT_EQ(codes, (std::vector<int>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));

    codes.clear();
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_PageUp); // towards the maximum in Qt
    EXPECT_EQ(codes, (std::vector<int>{TB_LINEDOWN, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK}));
}

TEST(MySliderControl, ZeroColoursFollowTheButtonColoursAndNoTickMarksShow)
{
    TestQtApp();
    CMySliderControl slider;
    slider.resize(200, 40);
    slider.setTickPosition(QSlider::TicksBothSides);
    slider.setTickInterval(10);
    // Zero stands for the palette's button colour here, not for black.
    slider.SetThumbColors(0, 0);
    QPalette colours = slider.palette();
    colours.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    colours.setColor(QPalette::Window, QColor(0xAB, 0xCD, 0xEF));
    slider.setPalette(colours);
    slider.show();
    const QImage picture = slider.grab().toImage();
    EXPECT_EQ(picture.pixel(slider.ThumbRect().center()) & 0xFFFFFF, 0x123456u);

    // Outside the channel and the thumb everything is background: no tick marks.
    const QRect channel = slider.ChannelRect().adjusted(-1, -1, 1, 1);
    // Both rectangles are widened by a pixel so that the edges of the shapes do not count as
    // foreign.
    const QRect thumb = slider.ThumbRect().adjusted(-1, -1, 1, 1);
    int foreign = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!channel.contains(x, y) && !thumb.contains(x, y) &&
                (picture.pixel(x, y) & 0xFFFFFF) != 0xABCDEFu)
                ++foreign;
    EXPECT_EQ(foreign, 0);
}
