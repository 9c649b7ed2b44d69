// The dialogs in the running program: where they open (centred on the main window while no
// place has been saved, and always wholly inside the free area of the screen) and their texts
// shown whole.

#include <set>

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

    // Opens the Darkroom panel, expects it wholly inside the room and cancels it.
    void ExpectDarkroomInside(const QRect& room)
    {
        ASSERT_TRUE(Run(ID_ADJUST_DARKROOM));
        QCoreApplication::processEvents();
        DarkroomDlgView* darkroom = app->GetMainFrame()->DarkroomView();
        ASSERT_NE(darkroom, nullptr);
        ASSERT_TRUE(darkroom->isVisible());
        EXPECT_TRUE(room.contains(darkroom->frameGeometry()));
        darkroom->CancelButton()->click();
        QCoreApplication::processEvents();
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
                   {ID_FILTER_GAUSSIAN_BLUR, "Gaussian Blur"},
                   {ID_ADJUST_CURVES, "Curves"}};
    // One after another: the place the program gave one dialog is not the next one's.
    std::set<int> heights;
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        ASSERT_TRUE(Run(dialog.command));
        QCoreApplication::processEvents();
        QWidget* window = ShownWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), dialog.title);
        const QRect place = window->frameGeometry();
        heights.insert(place.height());
        EXPECT_TRUE(room.contains(place));
        EXPECT_LE((place.center() - frame->frameGeometry().center()).manhattanLength(), 4);
        window->close();
        QCoreApplication::processEvents();
        ReactivateMainWindow();
    }
    EXPECT_EQ(heights.size(), std::size(dialogs));
}

// The program maximised on the common screens: the Darkroom's first showing lies wholly on
// the screen, and a dialog is centred on the main window.
TEST_F(DialogPlacementApp, TheDarkroomAndTheDialogsLieOnTheCommonScreens)
{
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(size.height());
        QScreen* screen = nullptr;
        for (QScreen* each : QGuiApplication::screens())
            if (each->size() == size)
                screen = each;
        if (!screen)
            GTEST_SKIP() << "ctest gives this binary the common screens (screens.json)";
        const QRect room = screen->availableGeometry();
        if (!app) {
            app = std::make_unique<CZentroApp>();
            ASSERT_TRUE(app->InitInstance({"velmora"}));
        }
        CMainFrame* frame = app->GetMainFrame();
        frame->showNormal();
        frame->setGeometry(room.adjusted(100, 100, -100, -100));
        frame->showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(room.contains(frame->frameGeometry()));
        OpenRamp();

        ASSERT_TRUE(Run(ID_ADJUST_LEVELS));
        QCoreApplication::processEvents();
        QWidget* levels = ShownWindow();
        ASSERT_NE(levels, nullptr);
        EXPECT_TRUE(room.contains(levels->frameGeometry()));
        EXPECT_LE((levels->frameGeometry().center() - frame->frameGeometry().center())
                      .manhattanLength(),
                  4);
        levels->close();
        QCoreApplication::processEvents();
        ReactivateMainWindow();

        ExpectDarkroomInside(room);

        // The next screen meets a program started afresh.
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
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

    ExpectDarkroomInside(room);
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
