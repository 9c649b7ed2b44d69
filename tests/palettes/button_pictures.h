#pragma once
// Checks that palette buttons show pictures: each icon draws something at 16 x 16 and no
// two buttons of a palette look the same.

#include <gtest/gtest.h>

#include <vector>

#include <QImage>
#include <QToolButton>

inline void ExpectDistinctPictures(const std::vector<QToolButton*>& buttons)
{
    std::vector<QImage> pictures;
    for (QToolButton* button : buttons) {
        ASSERT_NE(button, nullptr);
        const QString tip = button->toolTip();
        EXPECT_FALSE(button->icon().isNull()) << tip.toStdString();
        const QImage picture = button->icon().pixmap(16, 16).toImage();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 20) << tip.toStdString();
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << tip.toStdString();
        pictures.push_back(picture);
    }
}
