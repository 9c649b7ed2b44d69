/*
 * Builds small forms and checks that binding gives each label with an ampersand mark the control
 * that follows it as its buddy, with and without a layout, and strips the mark where no control
 * follows.
 */
#include "controls/mnemonic_labels.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include "app/qt_app_support.h"

namespace {

TEST(MnemonicLabels, MarkedLabelsGetTheControlTheyNameAndUnnamedOnesLoseTheMark)
{
    TestQtApp();
    QWidget form;
    auto* grid = new QGridLayout(&form);
    auto* widthLabel = new QLabel("&Width:", &form);
    auto* width = new QLineEdit(&form);
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(new QLabel("pixels", &form), 0, 2);
    // Added after the "pixels" label although it stands before it in column 1, so the binding has
    // to go by grid position and not by the order of insertion.
    grid->addWidget(width, 0, 1);
    auto* row = new QHBoxLayout;
    auto* inputLabel = new QLabel("&Input:", &form);
    auto* input = new QSpinBox(&form);
    row->addWidget(inputLabel);
    row->addWidget(input);
    grid->addLayout(row, 1, 0, 1, 3);
    // Nothing shares this row, so the label ends without a buddy and without its mark. A doubled
    // ampersand is a literal one and must stay.
    auto* alone = new QLabel("&Feather:", &form);
    grid->addWidget(alone, 2, 0);
    auto* ampersand = new QLabel("Black && White", &form);
    grid->addWidget(ampersand, 3, 0);

    // Placed without a layout, as the option pages place theirs.
    QWidget page;
    auto* opacityLabel = new QLabel("&Opacity:", &page);
    auto* opacity = new QSpinBox(&page);

    BindMnemonicLabels(&form);
    BindMnemonicLabels(&page);
    EXPECT_EQ(widthLabel->buddy(), width);
    EXPECT_EQ(inputLabel->buddy(), input);
    EXPECT_EQ(opacityLabel->buddy(), opacity);
    EXPECT_EQ(alone->buddy(), nullptr);
    EXPECT_EQ(alone->text(), "Feather:");
    EXPECT_EQ(ampersand->text(), "Black && White");
}

} // namespace
