// The dialogs in the running program: where they open (centred on the main window while no
// place has been saved, and always wholly inside the free area of the screen), where a place
// the user gave one brings it back, and their texts shown whole.

#include <functional>
#include <optional>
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
#include <QTest>
#include <QTimer>

#include "adjust_dialog_fixture.h"
#include "app/shell/command_actions.h"
#include "base/settings/profile.h"
#include "dialogs/DarkroomDlgView.h"
#include "dialogs/DialogPlacement.h"
#include "document/Channel.h"
#include "image_mouse.h"
#include "res/command_ids.h"
#include "text_fit.h"
#include "view/ViewToolId.h"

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

    // Chooses the entry, when enabled, and gives the windows it opened, closed again.
    std::vector<OpenedWindow> OpenAndClose(QAction* entry)
    {
        ReactivateMainWindow();
        app->GetMainFrame()->UpdateCommandStates();
        if (!entry->isEnabled())
            return {};
        return OpenAndClose([entry] { entry->trigger(); });
    }

    // Runs `open` and gives the windows it opened, each read once it shows on the screen, then
    // dragged by its frame to `moveTo` when one is given, and closed again: a modal one while
    // it runs (cancelled), a modeless one once `open` returned.
    std::vector<OpenedWindow> OpenAndClose(const std::function<void()>& open,
                                           std::optional<QPoint> moveTo = {})
    {
        std::vector<OpenedWindow> opened;
        const auto readAndMove = [&opened, moveTo](QWidget* window) {
            opened.push_back({window->windowTitle().toStdString(), window->frameGeometry()});
            if (moveTo) {
                window->move(*moveTo);
                QCoreApplication::processEvents();
            }
        };
        QTimer modalWatch;
        modalWatch.setInterval(0);
        QObject::connect(&modalWatch, &QTimer::timeout, [&readAndMove] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !ShowsOnScreen(modal))
                return;
            readAndMove(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        modalWatch.start();
        open();
        QCoreApplication::processEvents();
        modalWatch.stop();
        if (QWidget* window = ShownWindow()) {
            EXPECT_TRUE(QTest::qWaitFor([window] { return ShowsOnScreen(window); }));
            readAndMove(window);
            if (auto* darkroom = dynamic_cast<DarkroomDlgView*>(window))
                darkroom->CancelButton()->click();
            else
                window->close();
            QCoreApplication::processEvents();
        }
        return opened;
    }

    // Starts the program again over the same settings, with the ramp open.
    void Restart()
    {
        app.reset();
        app = std::make_unique<CZentroApp>();
        ASSERT_TRUE(app->InitInstance({"velmora"}));
        app->GetMainFrame()->showNormal();
        OpenRamp();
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

// A dialog the user moved opens again where its frame was left, in this program and the next
// one, in each family that keeps a place; the places kept are the frame's corner. The shared
// place of the dialogs and the places of their own ("qmask", "darkroom") do not move each
// other.
TEST_F(DialogPlacementApp, AMovedDialogOpensWhereTheUserLeftItAlsoAfterARestart)
{
    struct Row {
        const char* name;
        UINT id; // 0: the Text window, which a click of the Text tool opens
        const char* section;
        QPoint place;
    };
    const Row rows[] = {
        {"Fill, a form dialog", ID_EDIT_FILL, "dialog", {130, 90}},
        {"Image Size", ID_IMAGE_SCALE, "dialog", {140, 100}},
        {"Gaussian Blur, an effect dialog", ID_FILTER_GAUSSIAN_BLUR, "dialog", {150, 110}},
        {"Levels, an adjustment dialog", ID_ADJUST_LEVELS, "dialog", {160, 120}},
        {"the Text window", 0, "dialog", {170, 130}},
        {"Quick Mask Options, a place of its own", ID_SELECT_QUICK_MASK_OPTIONS, "qmask",
         {180, 140}},
        {"the Darkroom, a place of its own", ID_ADJUST_DARKROOM, "darkroom", {190, 150}},
    };
    const auto open = [this](UINT id) {
        return [this, id] {
            ReactivateMainWindow();
            if (id) {
                Run(id);
                return;
            }
            View()->ExecuteCommand(ID_TOOL_TEXT);
            SendImageMouse(View(), QEvent::MouseButtonPress, 4, 2);
            SendImageMouse(View(), QEvent::MouseButtonRelease, 4, 2);
        };
    };
    app->GetMainFrame()->showNormal();
    OpenRamp();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(OpenAndClose(open(row.id), row.place).size(), 1u);
        EXPECT_EQ(GetProfileInt(row.section, "x", 0), row.place.x());
        EXPECT_EQ(GetProfileInt(row.section, "y", 0), row.place.y());
        std::vector<OpenedWindow> again = OpenAndClose(open(row.id));
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].frame.topLeft(), row.place) << "in the same program";
        Restart();
        again = OpenAndClose(open(row.id));
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].frame.topLeft(), row.place) << "after a restart";
    }

    // The Text window left the shared place last; Fill and the selection dialogs share it
    // with it, the two with places of their own do not.
    Doc()->GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 1, 8, 2);
    const QPoint shared(170, 130);
    for (UINT id : {ID_EDIT_FILL, ID_SELECT_FEATHER, ID_SELECT_SHRINK, ID_FILTER_GAUSSIAN_BLUR}) {
        SCOPED_TRACE(id);
        const std::vector<OpenedWindow> windows = OpenAndClose(open(id));
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].frame.topLeft(), shared);
    }
    OpenAndClose(open(ID_EDIT_FILL), QPoint(210, 170));
    for (const Row& own : {rows[5], rows[6]}) {
        SCOPED_TRACE(own.name);
        const std::vector<OpenedWindow> windows = OpenAndClose(open(own.id));
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].frame.topLeft(), own.place);
    }
    const std::vector<OpenedWindow> feather = OpenAndClose(open(ID_SELECT_FEATHER));
    ASSERT_EQ(feather.size(), 1u);
    EXPECT_EQ(feather[0].frame.topLeft(), QPoint(210, 170));
}

} // namespace
