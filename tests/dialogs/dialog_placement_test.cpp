// The saved place and the Help button of the size, tolerance and New Image dialogs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "base/state/screen_metrics.h"
#include "dialogs/CanvasDlgView.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/ImageSizeDlgView.h"
#include "dialogs/NewImageDlgView.h"
#include "dialogs/ToleranceDlgView.h"
#include "platform/help_topic.h"
#include "tests/settings_test_support.h"

namespace {

class DialogPlacementTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        ScreenMetrics metrics;
        metrics.primary = {1000, 800};
        SetScreenMetrics(metrics);
        SetHelpHandler([this](int topic) { topics.push_back(topic); });
    }
    void TearDown() override
    {
        SetHelpHandler(nullptr);
        SetScreenMetrics(ScreenMetrics{});
        FreshProfileTest::TearDown();
    }

    std::vector<int> topics;
};

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> open;
    int helpTopic; // 0: no Help button
    bool keepsPlace = true;
};

std::vector<DialogCase> Dialogs()
{
    // The logic objects live as long as the test's views.
    static CImageSizeDlg resize(nullptr, 800, 600, 0, 72);
    static CCanvasDlg canvas(nullptr, 800, 600, 72);
    static CToleranceDlg tolerance;
    static CNewImageDlg newImage(nullptr, FALSE, 0, 0, nullptr);
    static CNewImageDlg newLayer(nullptr, TRUE, 40, 30, nullptr);
    return {
        {"Resize", [] { return std::make_unique<ImageSizeDlgView>(resize); }, 210},
        {"Canvas Size", [] { return std::make_unique<CanvasDlgView>(canvas); }, 117},
        {"Tolerance", [] { return std::make_unique<ToleranceDlgView>(tolerance); }, 0},
        {"New Image", [] { return std::make_unique<NewImageDlgView>(newImage); }, 118, false},
        {"New Layer", [] { return std::make_unique<NewImageDlgView>(newLayer); }, 119, false},
    };
}

TEST_F(DialogPlacementTest, OpensAtTheSharedPlaceAndKeepsItsMoves)
{
    for (const DialogCase& c : Dialogs()) {
        if (!c.keepsPlace)
            continue;
        SCOPED_TRACE(c.name);
        WriteProfileInt("dialog", "x", 120);
        WriteProfileInt("dialog", "y", 90);
        std::unique_ptr<QDialog> view = c.open();
        EXPECT_EQ(view->pos(), QPoint(120, 90));
        view->show();
        // Before the window is drawn, its moves are the window system putting it up.
        view->move(301, 221);
        EXPECT_EQ(GetProfileInt("dialog", "x", -1), 120);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->move(300, 200);
        EXPECT_EQ(GetProfileInt("dialog", "x", -1), 300);
        EXPECT_EQ(GetProfileInt("dialog", "y", -1), 200);
        view->move(0, 50); // a zero coordinate is not kept
        EXPECT_EQ(GetProfileInt("dialog", "x", -1), 300);
        view->hide();

        // A place off the screen is not taken.
        WriteProfileInt("dialog", "x", 5000);
        std::unique_ptr<QDialog> offScreen = c.open();
        EXPECT_NE(offScreen->pos().x(), 5000);
    }
}

TEST_F(DialogPlacementTest, HelpAsksForTheDialogsTopic)
{
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        topics.clear();
        std::unique_ptr<QDialog> view = c.open();
        auto* buttons = view->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* help = buttons->button(QDialogButtonBox::Help);
        if (c.helpTopic == 0) {
            EXPECT_EQ(help, nullptr);
            continue;
        }
        ASSERT_NE(help, nullptr);
        help->click();
        EXPECT_EQ(topics, std::vector<int>{c.helpTopic});
        EXPECT_FALSE(view->isVisible());
    }
}

// The rule every dialog window follows as it shows: centred on the window it belongs to
// (its parent's window, else the main window) unless it was given a place, and inside the
// free area of the screen.
TEST_F(DialogPlacementTest, ShownDialogsAreCentredOnTheirWindowAndKeptOnTheScreen)
{
    PlaceDialogsOnScreen(*qApp);
    QMainWindow main;
    const QRect room = main.screen()->availableGeometry();
    main.setGeometry(room.x() + 100, room.y() + 80, room.width() / 2, room.height() / 2);
    main.show();
    const QPoint centre = main.frameGeometry().center();

    QDialog parentless;
    parentless.resize(200, 120);
    QDialog child(&main);
    child.resize(160, 100);
    for (QDialog* dialog : {&parentless, &child}) {
        dialog->show();
        EXPECT_LE((dialog->frameGeometry().center() - centre).manhattanLength(), 2);
        dialog->hide();
    }

    // A place given before showing is kept while the dialog fits, else moved in as little as
    // it takes.
    const struct {
        QPoint place;
        Qt::Corner corner; // the corner of the frame that ends at `at`
        QPoint at;
    } places[] = {{room.topLeft() + QPoint(30, 20), Qt::TopLeftCorner, room.topLeft() + QPoint(30, 20)},
                  {room.bottomRight() - QPoint(50, 40), Qt::BottomRightCorner, room.bottomRight()},
                  {room.topLeft() - QPoint(70, 90), Qt::TopLeftCorner, room.topLeft()}};
    for (const auto& row : places) {
        QDialog dialog(&main);
        dialog.resize(200, 120);
        dialog.move(row.place);
        dialog.show();
        const QRect frame = dialog.frameGeometry();
        EXPECT_EQ(row.corner == Qt::TopLeftCorner ? frame.topLeft() : frame.bottomRight(), row.at);
        EXPECT_TRUE(room.contains(frame));
    }
}

// Dialogs of three sizes opened one after another, each keeping the shared place: the place
// the rule gave one is no place the user chose, so each is centred by its own size; a move
// the user makes is kept and taken by the next.
TEST_F(DialogPlacementTest, EachDialogIsCentredByItsOwnSizeUntilTheUserMovesOne)
{
    PlaceDialogsOnScreen(*qApp);
    QMainWindow main;
    const QRect room = main.screen()->availableGeometry();
    main.setGeometry(room.x() + 40, room.y() + 30, room.width() - 80, room.height() - 60);
    main.show();
    const QPoint centre = main.frameGeometry().center();
    for (const QSize size : {QSize(200, 120), QSize(320, 420), QSize(260, 200)}) {
        SCOPED_TRACE(size.height());
        QDialog dialog(&main);
        dialog.resize(size);
        KeepDialogPosition(&dialog);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 2);
        EXPECT_EQ(GetProfileInt("dialog", "x", 0), 0);
        dialog.hide();
    }

    QDialog moved(&main);
    moved.resize(200, 120);
    KeepDialogPosition(&moved);
    moved.show();
    QCoreApplication::processEvents();
    moved.move(room.topLeft() + QPoint(50, 40));
    QCoreApplication::processEvents();
    moved.hide();
    QDialog next(&main);
    next.resize(320, 420);
    KeepDialogPosition(&next);
    next.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(next.pos(), room.topLeft() + QPoint(50, 40));
}

// A window the window system has not framed yet is measured with the frame of the window it
// belongs to; a frameless one has none.
TEST_F(DialogPlacementTest, AWindowNotYetShownExpectsItsOwnersFrame)
{
    QMainWindow main;
    main.show();
    QCoreApplication::processEvents();
    const QMargins ownerFrame = main.windowHandle()->frameMargins();
    QDialog dialog(&main);
    EXPECT_EQ(ExpectedFrameMargins(&dialog), ownerFrame);
    QDialog frameless(&main, Qt::FramelessWindowHint);
    EXPECT_EQ(ExpectedFrameMargins(&frameless), QMargins());

    // The rule on rectangles: centred on the owner, then into the room.
    const QRect room(0, 0, 1366, 728);
    EXPECT_EQ(PlacedFrame(QRect(0, 0, 200, 100), QRect(0, 0, 1366, 728), room),
              QRect(583, 314, 200, 100));
    EXPECT_EQ(PlacedFrame(QRect(0, 0, 300, 800), QRect(0, 0, 1366, 728), room).top(), 0);
    EXPECT_EQ(PlacedFrame(QRect(1300, 700, 200, 100), QRect(), room),
              QRect(1166, 628, 200, 100));
}

TEST_F(DialogPlacementTest, AShownDialogIsWideEnoughForItsTitle)
{
    PlaceDialogsOnScreen(*qApp);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("PNG Save Options"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QCheckBox(QStringLiteral("Interlace"), &dialog));
    dialog.show();
    QFont bold = dialog.font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    // The title and the window system's buttons beside it.
    EXPECT_GE(dialog.width(), title.horizontalAdvance(dialog.windowTitle()) + 3 * title.height());
}

} // namespace
