// The Darkroom panel in the running program: its commands enabled on an open image, a spin
// and a bar drag changing the image and the panel's picture, OK keeping one "Darkroom" step,
// Cancel and Escape putting the pixels back, the keyboard taken when the panel shows, and a
// closed image window closing the panel.

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "adjust/DarkroomDlg.h"
#include "adjust_dialog_fixture.h"
#include "controls/PercentageCtrl.h"
#include "dialogs/DarkroomDlgView.h"
#include "document/CommandLock.h"
#include "base/state/frame_globals.h"
#include "res/command_ids.h"

namespace {

// Offscreen, every window takes the keyboard as it maps; window managers give none to a tool
// window. As `panel` maps, `frame` asks for the keyboard back, as such a manager keeps it there.
class KeyboardStaysOnMap : public QObject {
public:
    KeyboardStaysOnMap(QWidget* panel, QWidget* frame) : m_panel(panel), m_frame(frame)
    {
        m_panel->installEventFilter(this);
    }
    ~KeyboardStaysOnMap() override { m_panel->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent once the window is mapped.
        if (watched == m_panel && event->type() == QEvent::ShowToParent)
            m_frame->activateWindow();
        return false;
    }

private:
    QWidget* m_panel;
    QWidget* m_frame;
};

class DarkroomPanelApp : public AdjustDialogTest {
protected:
    DarkroomDlgView* Panel() const { return app->GetMainFrame()->DarkroomView(); }
    // The bar's colour at x, halfway down.
    QColor BarColour(int which, int x) const
    {
        CPercentageCtrl* bar = Panel()->Bar(which);
        return bar->grab().toImage().pixelColor(x, bar->height() / 2);
    }
};

} // namespace

TEST_F(DarkroomPanelApp, CommandsNeedAnImageAndTheLockWhileShown)
{
    const UINT ids[] = {ID_ADJUST_DARKROOM, ID_ADJUST_BACKLIGHTING, ID_ADJUST_COLOR_BALANCE,
                        ID_ADJUST_BRIGHTNESS_CONTRAST, ID_ADJUST_HUE_SATURATION,
                        ID_ADJUST_AUTO_LOCAL_CONTRAST};
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->isVisible());
    for (UINT id : ids)
        EXPECT_FALSE(Enabled(id)) << id;
    OpenRamp();
    for (UINT id : ids)
        EXPECT_TRUE(Enabled(id)) << id;

    EXPECT_TRUE(Run(ID_ADJUST_HUE_SATURATION));
    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_TRUE(app->GetMainFrame()->IsDarkroomVisible());
    EXPECT_EQ(Panel()->windowTitle(), "Darkroom");
    EXPECT_TRUE(IsCommandLocked());
    for (UINT id : ids)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Panel()->PreviewCheck()->toolTip(), "Toggles auto preview on or off ");

    // The view's point picking for another dialog holds the panel still.
    SendMessage(g_hMainFrame, WM_ENABLE_CHILDREN, 0);
    EXPECT_FALSE(Panel()->OkButton()->isEnabled());
    SendMessage(g_hMainFrame, WM_ENABLE_CHILDREN, 1);
    EXPECT_TRUE(Panel()->OkButton()->isEnabled());

    Panel()->OkButton()->click();
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_TRUE(Enabled(ID_ADJUST_DARKROOM));
}

TEST_F(DarkroomPanelApp, SpinAndBarDragChangeTheImageAndOkKeepsOneStep)
{
    OpenRamp();
    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();
    ASSERT_TRUE(Run(ID_ADJUST_DARKROOM));
    DarkroomDlgView* panel = Panel();

    for (int i = 0; i < 30; ++i)
        panel->SpinUp(kDarkroomContrast)->click();
    EXPECT_EQ(panel->ValueLabel(kDarkroomContrast)->text(), "30");
    // The left and right keys on a focused spin step it too.
    QWidget* spin = panel->SpinUp(kDarkroomContrast)->parentWidget();
    QKeyEvent leftKey(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(spin, &leftKey);
    EXPECT_EQ(panel->ValueLabel(kDarkroomContrast)->text(), "29");
    QKeyEvent rightKey(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(spin, &rightKey);
    EXPECT_EQ(panel->ValueLabel(kDarkroomContrast)->text(), "30");
    const std::vector<BYTE> contrasted = Pixels();
    EXPECT_NE(contrasted, before);

    // The brightness split starts in the middle of its bar; dragged right it brightens.
    CPercentageCtrl* bar = panel->Bar(kDarkroomBrightness);
    const int middle = bar->width() / 2;
    const int right = bar->width() * 7 / 8;
    EXPECT_EQ(BarColour(kDarkroomBrightness, right - 4), QColor(192, 192, 192));
    SendMouse(bar, QEvent::MouseButtonPress, QPoint(middle, bar->height() / 2));
    SendMouse(bar, QEvent::MouseMove, QPoint(right, bar->height() / 2));
    SendMouse(bar, QEvent::MouseButtonRelease, QPoint(right, bar->height() / 2));
    const int brightness = app->GetMainFrame()->GetDarkroom()->Value(kDarkroomBrightness);
    EXPECT_GT(brightness, 50);
    EXPECT_EQ(panel->ValueLabel(kDarkroomBrightness)->text(), QString::number(brightness));
    EXPECT_EQ(BarColour(kDarkroomBrightness, right - 4), QColor(198, 206, 239));
    const std::vector<BYTE> brightened = Pixels();
    EXPECT_NE(brightened, contrasted);
    EXPECT_GE(brightened[3 * 5], contrasted[3 * 5]);

    panel->OkButton()->click();
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Doc()->GetUndoName(), "Darkroom");
    EXPECT_EQ(Pixels(), brightened);
    Doc()->OnEditUndo();
    EXPECT_EQ(Pixels(), before);
}

TEST_F(DarkroomPanelApp, CancelAndEscapePutThePixelsBack)
{
    OpenRamp();
    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();
    const std::function<void()> leave[] = {
        [this] { Panel()->CancelButton()->click(); },
        [this] { QTest::keyClick(Panel()->OkButton(), Qt::Key_Escape); },
    };
    for (const std::function<void()>& cancel : leave) {
        ASSERT_TRUE(Run(ID_ADJUST_BACKLIGHTING));
        for (int i = 0; i < 40; ++i)
            Panel()->SpinUp(kDarkroomBacklighting)->click();
        EXPECT_EQ(Panel()->Caption(kDarkroomBacklighting)->text(), "Darker: 40");
        EXPECT_NE(Pixels(), before);
        cancel();
        EXPECT_EQ(Pixels(), before);
        EXPECT_EQ(Doc()->GetUndoStepCount(), steps);
        EXPECT_FALSE(Panel()->isVisible());
        ReactivateMainWindow();
    }
}

TEST_F(DarkroomPanelApp, TakesTheKeyboardWhenShownSoEscapeRightAfterClosesIt)
{
    OpenRamp();
    CMainFrame* frame = app->GetMainFrame();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }));
    const KeyboardStaysOnMap manager(Panel(), frame);
    ASSERT_TRUE(Run(ID_ADJUST_DARKROOM));
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Panel(); }));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_FALSE(IsCommandLocked());
    // A panel the key left open would keep the next test's commands locked.
    if (Panel()->isVisible())
        Panel()->CancelButton()->click();
}

TEST_F(DarkroomPanelApp, ClosingTheImageWindowClosesThePanel)
{
    OpenRamp();
    ASSERT_TRUE(Run(ID_ADJUST_COLOR_BALANCE));
    Panel()->SpinUp(kDarkroomCyanRed)->click();
    CDarkroomDlg* darkroom = app->GetMainFrame()->GetDarkroom();
    ASSERT_EQ(darkroom->Document(), Doc());
    // Commands stay locked while the panel is shown; the window goes all the same here.
    app->GetMainFrame()->MDIGetActive()->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(darkroom->Document(), nullptr);
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(DarkroomPanelApp, ColourCastPickTakesTheColourTheViewShows)
{
    OpenRamp(64, 32);
    ASSERT_TRUE(Run(ID_ADJUST_DARKROOM));
    CDarkroomDlg* darkroom = app->GetMainFrame()->GetDarkroom();
    ASSERT_EQ(SendMessage(darkroom, WM_COMMAND, IDC_DARKROOM_COLOR_CAST), 1);
    EXPECT_EQ(darkroom->Mode(), kDarkroomColorCastPick);
    // The press lands on the panel, which holds the mouse; the point is over the image.
    QCoreApplication::processEvents();
    const QPoint global = View()->mapToGlobal(QPoint(2, 2));
    Panel()->move(global + QPoint(400, 400));
    SendMouse(Panel(), QEvent::MouseButtonPress, Panel()->mapFromGlobal(global));
    EXPECT_EQ(darkroom->Mode(), kDarkroomNone);
    EXPECT_EQ(Doc()->GetUndoArray().back()->m_strName, "Color Cast");
    Panel()->OkButton()->click();
    EXPECT_EQ(Doc()->GetUndoName(), "Darkroom");
}

