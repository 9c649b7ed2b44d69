/*
 * Checks that the About dialog's version line and OK tooltip have the expected texts, and that the
 * Qt view built over a CAboutDlg shows those same texts, carries an icon in both its label and its
 * window, and ends as accepted when OK is clicked.
 */
#include "dialogs/AboutDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/qt_app_support.h"
#include "dialogs/AboutDlgView.h"
#include "platform/string_table.h"

TEST(AboutDlg, VersionLineAndToolTipComeFromTheStringTable)
{
    EXPECT_EQ(CAboutDlg::VersionLine(), "Corvanti Velmora Version 6.3 (Build 006101223)");
    EXPECT_EQ(CAboutDlg::OkToolTip(), "Close the 'About' dialog box");
}

TEST(AboutDlgView, ShowsCaptionVersionIconAndOkToolTip)
{
    TestQtApp();
    CAboutDlg dlg;
    AboutDlgView view(dlg);
    EXPECT_EQ(view.windowTitle(), "About Corvanti Velmora");
    EXPECT_EQ(view.VersionLabel()->text().toStdString(), CAboutDlg::VersionLine());
    EXPECT_FALSE(view.IconLabel()->pixmap().isNull());
    EXPECT_FALSE(view.windowIcon().isNull());
    EXPECT_EQ(view.OkButton()->toolTip(), "Close the 'About' dialog box");
    view.OkButton()->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
}
