// The "&Histogram..." command end to end: from the command router to the histogram dialog on
// the active image, its marker strip and its close box.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include <QComboBox>
#include <QApplication>
#include <QDockWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QSpinBox>

#include "adjust/histogram_widget.h"
#include "adjust_dialog_fixture.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "dialogs/HistogramDlgView.h"
#include "dialogs/SliderStripView.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "res/command_ids.h"
#include "temp_home.h"
#include "tools/tool_registry.h"

namespace {

enum Statistic { kPixels, kMean, kStdDev, kMedian, kRange, kCount, kPercentile };

class HistogramCommand : public AdjustDialogTest {
protected:
    // Opens a 6 x 4 image of red 40, green 80, blue 120.
    void OpenImage()
    {
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(6, 4, 24));
        image.FillRGB(40, 80, 120);
        const std::string path = folder / "grey.bmp";
        ASSERT_NE(image.SaveToFile(path.c_str(), kSaveFormatBmp), 0);
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        ASSERT_NE(app->GetMainFrame()->OpenCurrentFile(FALSE, 0), nullptr);
    }

    HistogramDlgView* DialogView() const
    {
        return g_pHistogramDlg ? dynamic_cast<HistogramDlgView*>(g_pHistogramDlg->Window())
                               : nullptr;
    }
    QString Text(Statistic which) const { return DialogView()->StatisticLabel(which)->text(); }
};

} // namespace

TEST_F(HistogramCommand, ShowsTheStatisticsOfTheActiveImage)
{
    EXPECT_FALSE(Enabled(ID_ADJUST_HISTOGRAM)); // no image yet
    OpenImage();
    ASSERT_TRUE(Enabled(ID_ADJUST_HISTOGRAM));
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));

    HistogramDlgView* view = DialogView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    ASSERT_NE(current_tool, nullptr);
    EXPECT_EQ(current_tool->type, TOOL_TYPE_HISTOGRAM);
    EXPECT_EQ(view->ChannelCombo()->currentText(), "Value");
    EXPECT_EQ(Text(kPixels), "24");
    EXPECT_EQ(Text(kCount), "24");
    EXPECT_EQ(Text(kMean), "120.0");
    EXPECT_EQ(Text(kRange), "0..255");
    EXPECT_EQ(Text(kPercentile), "100.00");

    // "Red" starts again from the full range.
    view->ChannelCombo()->setCurrentIndex(1);
    EXPECT_EQ(Text(kMean), "40.0");
    EXPECT_EQ(Text(kMedian), "40.0");
    EXPECT_EQ(view->LowEdit()->value(), 0);
}

TEST_F(HistogramCommand, MarkerStripChoosesTheRange)
{
    OpenImage();
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    HistogramDlgView* view = DialogView();
    ASSERT_NE(view, nullptr);
    QWidget* strip = view->MarkerStrip();

    // A press on the gradient does nothing.
    SendMouse(strip, QEvent::MouseButtonPress, QPoint(250, 5));
    SendMouse(strip, QEvent::MouseButtonRelease, QPoint(250, 5));
    EXPECT_EQ(view->HighEdit()->value(), 255);

    // The high marker dragged down to 100: no pixel of the value channel (120) is left.
    SendMouse(strip, QEvent::MouseButtonPress, QPoint(250, 20));
    SendMouse(strip, QEvent::MouseMove, QPoint(102, 20));
    EXPECT_EQ(Text(kRange), "0..255"); // the statistics wait for the release
    SendMouse(strip, QEvent::MouseButtonRelease, QPoint(102, 20));
    EXPECT_EQ(view->HighEdit()->value(), 99);
    EXPECT_EQ(Text(kRange), "0..99");
    EXPECT_EQ(Text(kCount), "0");
    EXPECT_EQ(Text(kPercentile), "0.00");

    // A typed low end moves the band but not the statistics.
    view->LowEdit()->setValue(50);
    EXPECT_EQ(g_pHistogramDlg->State()->widget->range_start, 50);
    EXPECT_EQ(Text(kRange), "0..99");
}

TEST_F(HistogramCommand, FollowsTheActiveLayer)
{
    OpenImage();
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    auto* doc = dynamic_cast<CImageDoc*>(
        app->GetMainFrame()->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* layer = new CSprite;
    auto* image = new CDibImage;
    ASSERT_TRUE(image->CreateDIB(2, 2, 24));
    image->FillRGB(200, 10, 10);
    layer->SetLayerImage(image);
    layer->AttachImageAtView(nullptr, nullptr);
    doc->AddLayer(layer, -1, FALSE, FALSE);
    EXPECT_EQ(Text(kPixels), "4");
    EXPECT_EQ(Text(kMean), "200.0");
}

TEST_F(HistogramCommand, CloseBoxHidesTheDialogAndEndsTheTool)
{
    OpenImage();
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    HistogramDlgView* view = DialogView();
    ASSERT_NE(view, nullptr);
    // Escape closes it as the close box does: the tool ends.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(current_tool, nullptr);
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    EXPECT_TRUE(view->isVisible());

    view->close();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(current_tool, nullptr);

    // The command shows the same dialog again.
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    EXPECT_EQ(DialogView(), view);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(HistogramCommand, ClosesAfterTheImageWindowItWasOpenedOnClosed)
{
    OpenImage();
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    HistogramDlgView* view = DialogView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Run(ID_FILE_CLOSE_DOCUMENT));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(app->GetMainFrame()->ImageWindows().empty());

    // No view is left to give a tool back to.
    view->CloseButton()->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(current_tool, nullptr);
}

TEST_F(HistogramCommand, EscapeWhereverTheFocusIsAndTheCloseButtonCloseIt)
{
    OpenImage();
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    HistogramDlgView* view = DialogView();
    ASSERT_NE(view, nullptr);
    // Escape goes where the keyboard focus is: each of the dialog's controls in turn.
    for (QWidget* focus : std::initializer_list<QWidget*>{
             view->ChannelCombo(), view->LowEdit(), view->HighEdit(), view->CloseButton()}) {
        SCOPED_TRACE(focus->metaObject()->className());
        ASSERT_TRUE(view->isVisible());
        view->activateWindow();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible());
        ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    }

    ASSERT_NE(view->CloseButton(), nullptr);
    EXPECT_EQ(view->CloseButton()->text(), "Close");
    view->CloseButton()->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(current_tool, nullptr);
}

TEST_F(HistogramCommand, TakesTheKeyboardWhenChosenSoTheUsersEscapeReachesIt)
{
    OpenImage();
    CMainFrame* frame = app->GetMainFrame();
    frame->show();
    HistogramDlgView* view = nullptr;
    // Chosen with the image window active: first with the dialog hidden, then while it is
    // still open behind the image window the user clicked back into.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }));
        ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
        view = DialogView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        // The dialog's QWindow counts as active along with the frame it belongs to, so wait
        // for the widget that keys go to instead.
        EXPECT_TRUE(QTest::qWaitFor([view] { return QApplication::activeWindow() == view; }));
    }
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(HistogramCommand, HidesTheToolOptionsAndKeepsTheSharedDialogPosition)
{
    ScreenMetrics metrics;
    metrics.primary = {1000, 800};
    SetScreenMetrics(metrics);
    WriteProfileInt("dialog", "x", 120);
    WriteProfileInt("dialog", "y", 90);
    OpenImage();
    QDockWidget* pane = app->GetMainFrame()->ToolOptionsPane();
    pane->show();
    ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
    EXPECT_TRUE(pane->isHidden());

    HistogramDlgView* view = DialogView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pos(), QPoint(120, 90));
    // A move of the window on screen is kept for the next dialog, unless it lands on a zero
    // coordinate.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->move(300, 200);
    EXPECT_EQ(GetProfileInt("dialog", "x", -1), 300);
    EXPECT_EQ(GetProfileInt("dialog", "y", -1), 200);
    view->move(0, 50);
    EXPECT_EQ(GetProfileInt("dialog", "x", -1), 300);
    SetScreenMetrics(ScreenMetrics{});
}
