// The dialogs in the running program: where they open (centred on the main window while no
// place has been saved, and always wholly inside the free area of the screen) and their texts
// shown whole.

#include <QApplication>
#include <QPushButton>
#include <QScreen>

#include "adjust_dialog_fixture.h"
#include "base/settings/profile.h"
#include "dialogs/DarkroomDlgView.h"
#include "res/command_ids.h"
#include "text_fit.h"

namespace {

class DialogPlacementApp : public AdjustDialogTest {
protected:
    // The shown top-level window other than the main window; null when there is none.
    QWidget* ShownWindow() const
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != app->GetMainFrame() &&
                !window->windowTitle().isEmpty())
                return window;
        return nullptr;
    }
};

TEST_F(DialogPlacementApp, DialogsOpenCentredOnTheMainWindowInsideTheScreen)
{
    CMainFrame* frame = app->GetMainFrame();
    const QRect room = frame->screen()->availableGeometry();
    frame->showNormal();
    // A frame smaller than the screen, away from its corner.
    frame->setGeometry(room.x() + 60, room.y() + 40, room.width() - 120, room.height() - 80);
    OpenRamp();
    const struct {
        UINT command;
        const char* title;
    } dialogs[] = {{ID_ADJUST_LEVELS, "Levels"},
                   {ID_ADJUST_CURVES, "Curves"},
                   {ID_FILTER_GAUSSIAN_BLUR, "Gaussian Blur"}};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        // Nothing saved yet: each opens centred, as the first dialog of a run does.
        WriteProfileInt("dialog", "x", 0);
        WriteProfileInt("dialog", "y", 0);
        ASSERT_TRUE(Run(dialog.command));
        QCoreApplication::processEvents();
        QWidget* window = ShownWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), dialog.title);
        const QRect place = window->frameGeometry();
        EXPECT_TRUE(room.contains(place));
        EXPECT_LE((place.center() - frame->frameGeometry().center()).manhattanLength(), 4);
        window->close();
        QCoreApplication::processEvents();
        ReactivateMainWindow();
    }
}

TEST_F(DialogPlacementApp, ASavedPlaceAndTheDarkroomStayInsideTheScreen)
{
    CMainFrame* frame = app->GetMainFrame();
    const QRect room = frame->screen()->availableGeometry();
    frame->showNormal();
    // A frame larger than the screen: the Darkroom's corner place lies outside.
    frame->setGeometry(room.x(), room.y(), room.width() + 400, room.height() + 300);
    OpenRamp();
    // A place saved near the screen's far corner: the dialog moves in as far as it must.
    WriteProfileInt("dialog", "x", room.right() - 10);
    WriteProfileInt("dialog", "y", room.bottom() - 10);
    ASSERT_TRUE(Run(ID_ADJUST_LEVELS));
    QCoreApplication::processEvents();
    QWidget* levels = ShownWindow();
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(room.contains(levels->frameGeometry()));
    EXPECT_EQ(levels->frameGeometry().bottomRight(), room.bottomRight());
    levels->close();
    QCoreApplication::processEvents();
    ReactivateMainWindow();

    ASSERT_TRUE(Run(ID_ADJUST_DARKROOM));
    QCoreApplication::processEvents();
    DarkroomDlgView* darkroom = frame->DarkroomView();
    ASSERT_NE(darkroom, nullptr);
    ASSERT_TRUE(darkroom->isVisible());
    EXPECT_TRUE(room.contains(darkroom->frameGeometry()));
    darkroom->CancelButton()->click();
}

TEST_F(DialogPlacementApp, DialogsShowTheirTextsWhole)
{
    OpenRamp();
    for (UINT command : {ID_ADJUST_LEVELS, ID_ADJUST_CURVES, ID_FILTER_GAUSSIAN_BLUR,
                         ID_FILTER_ADD_NOISE, ID_FILTER_UNSHARP_MASK, ID_FILTER_MOTION_BLUR,
                         ID_ADJUST_DARKROOM}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(Run(command));
        QCoreApplication::processEvents();
        QWidget* window = ShownWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ClippedTexts(window), std::vector<std::string>{})
            << window->windowTitle().toStdString();
        if (auto* darkroom = dynamic_cast<DarkroomDlgView*>(window))
            darkroom->CancelButton()->click();
        else
            window->close();
        QCoreApplication::processEvents();
        ReactivateMainWindow();
    }
}

} // namespace
