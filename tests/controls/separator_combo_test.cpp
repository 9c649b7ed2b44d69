/*
 * Checks the separator combo box first as plain arithmetic on row positions, then by grabbing its
 * open list and looking for grey lines, and checks the coloured static by counting pixels and
 * sending it clicks. A second combo box with the same items and no separators is the yardstick for
 * both the lines and the row height. Each test that makes widgets calls TestQtApp first.
 */
#include "controls/SeparatorComboBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "app/qt_app_support.h"
#include "controls/StaticColor.h"

TEST(SeparatorRows, NegativePositionsCountFromTheEndAndTheLastItemHasNone)
{
    // A negative position counts back from the end and lands one row higher still: 6 - 1 - 1 = 4.
    // Position 5 is the last row, and -7 and 9 fall outside the list, so none of the three gets a
    // line.
    EXPECT_EQ(separator_rows({-1}, 6), (std::vector<int>{4}));
    EXPECT_EQ(separator_rows({1, 3, 5, -7, 9}, 6), (std::vector<int>{1, 3}));
    EXPECT_TRUE(separator_rows({0}, 0).empty());
}

namespace {

// Rows of the open list whose pixels include the separator grey.
std::vector<int> RowsWithLine(CSeparatorComboBox& combo)
{
    QAbstractItemView* list = combo.view();
    const QImage picture = list->viewport()->grab().toImage();
    std::vector<int> rows;
    for (int row = 0; row < combo.count(); ++row) {
        const QRect item = list->visualRect(combo.model()->index(row, 0));
        const int y = item.top() + item.height() - CSeparatorComboBox::kLineOffset;
        int grey = 0;
        for (int x = item.left(); x < item.right(); ++x)
            grey += (picture.pixel(x, y) & 0xFFFFFF) == 0x808080u;
        // Smoothed text can hold a few pixels of exactly this grey, so a row counts only when more
        // than half its width matches.
        if (grey > item.width() / 2)
            rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(SeparatorComboBox, LinesUnderTheGroupsOfTheOpenList)
{
    TestQtApp();
    CSeparatorComboBox plain;
    CSeparatorComboBox combo;
    for (CSeparatorComboBox* box : {&plain, &combo})
        box->addItems({"a1", "a2"});
    // The mark goes under the item that is last at this moment, row 1 here and row 3 after the
    // next pair, so the call must sit between the addItems calls.
    combo.AddSeparatorAfterLast();
    for (CSeparatorComboBox* box : {&plain, &combo})
        box->addItems({"b1", "b2"});
    combo.AddSeparatorAfterLast();
    for (CSeparatorComboBox* box : {&plain, &combo})
        box->addItems({"c1", "c2"});
    EXPECT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.Separators(), (std::vector<int>{1, 3}));

    for (CSeparatorComboBox* box : {&plain, &combo}) {
        box->show();
        box->showPopup();
    }
    EXPECT_EQ(RowsWithLine(combo), (std::vector<int>{1, 3}));
    EXPECT_TRUE(RowsWithLine(plain).empty());
    // Row 0 has no line, yet it is 3 pixels taller too.
    EXPECT_EQ(combo.view()->sizeHintForRow(0), plain.view()->sizeHintForRow(0) + 3);
    combo.hidePopup();
    plain.hidePopup();
}

TEST(StaticColor, RedTextOnATransparentBackgroundAndClicksReachTheOwner)
{
    TestQtApp();
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette colours = parent.palette();
    colours.setColor(QPalette::Window, QColor(0, 0x40, 0));
    parent.setPalette(colours);
    auto* label = new CStaticColor("WWWWWW", &parent);
    label->setGeometry(0, 0, 100, 30);
    parent.resize(100, 30);
    parent.show();
    const QImage picture = parent.grab().toImage();
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            red += (picture.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_GT(red, 0);
    // No letter reaches the bottom right corner, so the parent's green must show through the label
    // there.
    EXPECT_EQ(picture.pixel(99, 29) & 0xFFFFFF, 0x004000u);

    int clicks = 0;
    QObject::connect(label, &CStaticColor::clicked, [&clicks] { ++clicks; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
    EXPECT_EQ(clicks, 1);
}
