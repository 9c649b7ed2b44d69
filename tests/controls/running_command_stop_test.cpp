/*
 * Checks what happens to a Stop button held down while a command ends. Each row presses the button
 * while a RunningCommandStop exists, destroys that object to end the command, and then lets go.
 * The late release must not count as a click, and the button must work normally for the next one.
 */
#include "controls/running_command_stop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "app/qt_app_support.h"

namespace {

class RunningCommandStopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application has to exist before the first widget is made.
        TestQtApp();
        ShowFreshWindow();
    }
    void ShowFreshWindow()
    {
        // Replacing the window deletes the old one together with its button, so stop has to be set
        // again right after. Calling this for each row keeps a held button from reaching the next.
        window = std::make_unique<QWidget>();
        window->resize(300, 100);
        stop = new QPushButton(QStringLiteral("Stop"), window.get());
        stop->setGeometry(10, 10, 80, 30);
        window->show();
    }

    std::unique_ptr<QWidget> window;
    QPushButton* stop = nullptr;
    // Both points are in the button's own coordinates: it is 80 x 30, so (40, 15) is its middle
    // and x = 200 is well outside.
    const QPoint onStop{40, 15};
    const QPoint offStop{200, 15};
};

// A press on the Stop begun while the command runs and let go after its end, each way the
// button can be held: the release clicks nothing, and the next click is a click.
TEST_F(RunningCommandStopTest, APressHeldOverTheCommandsEndIsLetGoWithoutAClick)
{
    using Step = std::function<void(QPushButton*, QPoint on, QPoint off)>;
    // Each row splits one press into the part before the command's end and the part after it.
    const struct {
        const char* name;
        Step whileRunning;
        Step afterTheEnd;
    } rows[] = {
        {"the mouse, let go over the button",
         [](QPushButton* b, QPoint on, QPoint) { QTest::mousePress(b, Qt::LeftButton, {}, on); },
         [](QPushButton* b, QPoint on, QPoint) { QTest::mouseRelease(b, Qt::LeftButton, {}, on); }},
        {"the mouse, moved off and back after the end",
         [](QPushButton* b, QPoint on, QPoint) { QTest::mousePress(b, Qt::LeftButton, {}, on); },
         [](QPushButton* b, QPoint on, QPoint off) {
             QTest::mouseMove(b, off);
             QTest::mouseMove(b, on);
             QTest::mouseRelease(b, Qt::LeftButton, {}, on);
         }},
        {"the mouse, moved off before the end and back after it",
         [](QPushButton* b, QPoint on, QPoint off) {
             QTest::mousePress(b, Qt::LeftButton, {}, on);
             QTest::mouseMove(b, off);
         },
         [](QPushButton* b, QPoint on, QPoint) {
             QTest::mouseMove(b, on);
             QTest::mouseRelease(b, Qt::LeftButton, {}, on);
         }},
        {"the space bar", [](QPushButton* b, QPoint, QPoint) { QTest::keyPress(b, Qt::Key_Space); },
         [](QPushButton* b, QPoint, QPoint) { QTest::keyRelease(b, Qt::Key_Space); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShowFreshWindow();
        // Made after the fresh window, because the spy listens to this one button.
        QSignalSpy clicks(stop, &QAbstractButton::clicked);
        // Held in an optional so that the test can choose the moment of destruction; reset() below
        // is the end of the command.
        std::optional<RunningCommandStop> running(std::in_place, window.get(), stop);
        row.whileRunning(stop, onStop, offStop);
        running.reset();
        EXPECT_FALSE(stop->isDown()) << "shown pressed after the command";

        row.afterTheEnd(stop, onStop, offStop);
        // Remembered so that the last check counts only the new click, even if this release was
        // wrongly counted as one.
        const int clicked = clicks.count();
        EXPECT_EQ(clicked, 0);
        EXPECT_FALSE(stop->isDown());

        QTest::mouseClick(stop, Qt::LeftButton, {}, onStop);
        EXPECT_EQ(clicks.count(), clicked + 1) << "the next click is lost";
    }
}

} // namespace
