// The dialogs in the running program: where they open (centred on the main window while no
// place has been saved, and always wholly inside the free area of the screen) and their texts
// shown whole.

#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "adjust_dialog_fixture.h"
#include "app/shell/command_actions.h"
#include "base/settings/profile.h"
#include "dialogs/DarkroomDlgView.h"
#include "dialogs/DialogPlacement.h"
#include "document/Channel.h"
#include "res/command_ids.h"
#include "text_fit.h"

namespace {

// The Darkroom panel, which several entries open, has a place of its own: the main window's
// lower right corner.
constexpr const char* kDarkroomTitle = "Darkroom";

// The entry's text as the menu shows it, without the marks of its keys.
std::string MenuText(const QAction* entry)
{
    return entry->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).toStdString();
}

// The entries that open a window (their text ends in "..."), but for the last filter's, which
// opens another entry's dialog under a name that follows it.
void CollectDialogEntries(const QMenu* menu, std::vector<QAction*>& entries)
{
    for (QAction* action : menu->actions()) {
        if (const QMenu* sub = action->menu())
            CollectDialogEntries(sub, entries);
        else if (MenuText(action).ends_with("...") && CommandIdOf(action) != ID_FILTER_LAST)
            entries.push_back(action);
    }
}

class DialogPlacementApp : public AdjustDialogTest {
protected:
    struct OpenedWindow {
        std::string title;
        QRect frame;
    };

    // The menu bar's entries that open a window, in menu order.
    std::vector<QAction*> DialogEntries() const
    {
        std::vector<QAction*> entries;
        for (QAction* top : app->GetMainFrame()->menuBar()->actions())
            if (const QMenu* menu = top->menu())
                CollectDialogEntries(menu, entries);
        return entries;
    }

    // Chooses the entry, when enabled, and gives the windows it opened, closed again: a modal
    // one is read while it runs and cancelled, a modeless one closed once the command returned.
    std::vector<OpenedWindow> OpenAndClose(QAction* entry)
    {
        ReactivateMainWindow();
        app->GetMainFrame()->UpdateCommandStates();
        if (!entry->isEnabled())
            return {};
        std::vector<OpenedWindow> opened;
        QTimer modalWatch;
        modalWatch.setInterval(0);
        QObject::connect(&modalWatch, &QTimer::timeout, [&opened] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            opened.push_back({modal->windowTitle().toStdString(), modal->frameGeometry()});
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        modalWatch.start();
        entry->trigger();
        QCoreApplication::processEvents();
        modalWatch.stop();
        if (QWidget* window = ShownWindow()) {
            opened.push_back({window->windowTitle().toStdString(), window->frameGeometry()});
            if (auto* darkroom = dynamic_cast<DarkroomDlgView*>(window))
                darkroom->CancelButton()->click();
            else
                window->close();
            QCoreApplication::processEvents();
        }
        return opened;
    }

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

// Every menu entry that opens a window, chosen one after another in one program: each window
// opens centred on the main window (moved inside the screen as little as it takes, which only
// a window larger than the screen's free area needs), wherever the one before was placed.
TEST_F(DialogPlacementApp, EveryMenuDialogOpensCentredOnTheMainWindow)
{
    CMainFrame* frame = app->GetMainFrame();
    const QRect room = frame->screen()->availableGeometry();
    frame->showNormal();
    // A frame smaller than the screen, away from its corner.
    frame->setGeometry(room.x() + 60, room.y() + 40, room.width() - 120, room.height() - 80);
    OpenRamp();
    // A second layer and a selection, so that the commands on layers and selections are on.
    ASSERT_TRUE(Run(ID_LAYER_DUPLICATE));
    Doc()->GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 1, 8, 2);
    std::set<int> heights;
    std::set<std::string> entries;
    std::set<std::string> opened;
    for (QAction* entry : DialogEntries()) {
        const std::string text = MenuText(entry);
        entries.insert(text);
        SCOPED_TRACE(text);
        const std::vector<OpenedWindow> windows = OpenAndClose(entry);
        if (!windows.empty())
            opened.insert(text);
        for (const OpenedWindow& window : windows) {
            if (window.title == kDarkroomTitle)
                continue;
            heights.insert(window.frame.height());
            const QRect centred = PlacedFrame(window.frame, frame->frameGeometry(), room);
            EXPECT_LE((window.frame.topLeft() - centred.topLeft()).manhattanLength(), 4)
                << window.title;
        }
    }
    // The entries that open nothing here wait for what this image does not have.
    for (const char* waiting : {"Batch for Tray Images...", // images picked in the Selection Tray
                                "Acquire...",               // a scanner chosen with Select Source
                                "File EXIF Information...", // a photo's EXIF block
                                "Path to Selection..."}) {  // a path
        SCOPED_TRACE(waiting);
        EXPECT_EQ(opened.count(waiting), 0u);
        opened.insert(waiting);
    }
    EXPECT_EQ(opened, entries) << "an entry opened no window";
    // Dialogs of many sizes: a place kept from one would show on the next.
    EXPECT_GT(heights.size(), 20u);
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
