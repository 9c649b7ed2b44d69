/*
 * Checks how posted messages, timers, status text and the wait cursor travel through the Qt event
 * loop, along with idle passes and the handing over of a command line. The platform tests install
 * two callbacks before each test and remove them after it. A small target records what reaches it,
 * while a bounded loop runs events until an expected state appears. The idle and hand-over tests
 * need no installed platform and call their classes directly.
 */
#include "app/shell/qt_platform.h"

#include <gtest/gtest.h>

#include <functional>

#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "app/shell/hand_over.h"
#include "app/shell/idle_driver.h"
#include "platform/window_messages.h"
#include "qt_app_support.h"

namespace {

// Timer ticks are counted apart from other messages, so a test can compare the exact list of
// posted messages without ticks in between.
class Receiver : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_TIMER) {
            ++timerTicks;
            // wParam carries the timer's id, so the target can stop its timer from inside the tick
            // without having stored the id.
            if (killOnFirstTick)
                KillTimer(this, static_cast<UINT>(wParam));
        } else {
            messages.push_back(message);
        }
        return 0;
    }
    int timerTicks = 0;
    bool killOnFirstTick = false;
    std::vector<UINT> messages;
};

// Runs the event loop until the condition holds; false when it still fails after five seconds.
bool RunEventsUntil(const std::function<bool()>& done)
{
    // The condition is tested before any event runs, so one that already holds returns at once.
    // The time limit turns a message that never comes into a failed test instead of a hang.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class QtPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must exist before the platform is installed and events are run.
        TestQtApp();
        // Both callbacks hold this fixture's address, so TearDown has to remove the platform
        // before the fixture is destroyed.
        InstallQtPlatform([this](const std::string& text) { statusTexts.push_back(text); },
                          [this] { ++dispatchBatches; });
    }
    void TearDown() override { RemoveQtPlatform(); }

    std::vector<std::string> statusTexts;
    int dispatchBatches = 0;
};

TEST_F(QtPlatformTest, PostedMessagesArriveThroughTheEventLoop)
{
    Receiver receiver;
    PostMessage(&receiver, WM_DOC_CHANGED);
    PostMessage(&receiver, WM_PALETTE_REBUILD);
    // Posting only queues: nothing may reach the target before the event loop runs.
    EXPECT_TRUE(receiver.messages.empty());
    ASSERT_TRUE(RunEventsUntil([&] { return receiver.messages.size() >= 2; }));
    EXPECT_EQ(receiver.messages, (std::vector<UINT>{WM_DOC_CHANGED, WM_PALETTE_REBUILD}));
    // Two messages waiting together are handed out in one batch, in the order they were posted.
    EXPECT_EQ(dispatchBatches, 1);
}

// Two cases are told apart: a message still queued when its program ends is dropped, while one
// posted when no program is listening waits for the next.
TEST_F(QtPlatformTest, AMessageLeftQueuedByOneProgramDoesNotStopTheNextOnesDispatch)
{
    Receiver receiver;
    PostMessage(&receiver, WM_DOC_CHANGED);
    // The program closes before its event loop ran the message, and the next one starts.
    RemoveQtPlatform();
    InstallQtPlatform([](const std::string&) {}, [this] { ++dispatchBatches; });
    PostMessage(&receiver, WM_PALETTE_REBUILD);
    ASSERT_TRUE(RunEventsUntil([&] { return !receiver.messages.empty(); }));
    // Only the second message arrives; the first went with the platform that was removed.
    EXPECT_EQ(receiver.messages, std::vector<UINT>{WM_PALETTE_REBUILD});

    // Posted while no program listens: the next one to start delivers it.
    RemoveQtPlatform();
    PostMessage(&receiver, WM_DOC_CLOSING);
    InstallQtPlatform([](const std::string&) {}, [this] { ++dispatchBatches; });
    ASSERT_TRUE(RunEventsUntil([&] { return receiver.messages.size() == 2; }));
    EXPECT_EQ(receiver.messages.back(), WM_DOC_CLOSING);
}

// As nothing can be awaited that should not happen, a second timer with the same interval measures
// the time in which a stopped one would have ticked.
TEST_F(QtPlatformTest, TimersFireUntilKilledEvenFromTheirOwnTick)
{
    Receiver repeating;
    Receiver once;
    once.killOnFirstTick = true;
    EXPECT_EQ(SetTimer(&repeating, 7, 5), 7u);
    EXPECT_EQ(SetTimer(&once, 8, 5), 8u);
    // Three ticks of its twin are time enough for a timer that failed to stop to tick again.
    ASSERT_TRUE(RunEventsUntil([&] { return repeating.timerTicks >= 3; }));
    EXPECT_EQ(once.timerTicks, 1);
    EXPECT_TRUE(KillTimer(&repeating, 7));
    // The second call finds no such timer and says so.
    EXPECT_FALSE(KillTimer(&repeating, 7));
    // The count is frozen after the kill; three ticks of the witness later it must be unchanged.
    const int ticks = repeating.timerTicks;
    Receiver witness;
    EXPECT_EQ(SetTimer(&witness, 9, 5), 9u);
    ASSERT_TRUE(RunEventsUntil([&] { return witness.timerTicks >= 3; }));
    EXPECT_TRUE(KillTimer(&witness, 9));
    EXPECT_EQ(repeating.timerTicks, ticks);
}

TEST_F(QtPlatformTest, StatusTextAndWaitCursorReachTheWindowSide)
{
    SetStatusText("Ready");
    {
        // The cursor lasts as long as this object, so the end of the block must restore the normal
        // one.
        CWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(statusTexts, std::vector<std::string>{"Ready"});
}

TEST(IdleDriver, AMoveToANewPlaceAsksForOnePassAndTheSamePlaceForNone)
{
    TestQtApp();
    int passes = 0;
    IdleDriver driver([&passes](long) {
        // Returning false tells the driver that no idle work is left, so each count stands for a
        // pass that was newly asked for.
        ++passes;
        return false;
    });
    QWidget widget;
    const auto move = [&](int x, int y) {
        const QPointF at(x, y);
        QMouseEvent event(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The event goes straight to the filter, so no real pointer or visible window is needed;
        // the pass itself runs in processEvents().
        driver.eventFilter(&widget, &event);
        QCoreApplication::processEvents();
    };
    move(10, 10);
    EXPECT_EQ(passes, 1);
    // Repeating the same position must not ask for a pass, while one pixel further, at 11, does.
    move(10, 10);
    EXPECT_EQ(passes, 1);
    move(11, 10);
    EXPECT_EQ(passes, 2);
}

TEST(IdleDriver, MouseMovesDoNotRestartIdleProcessing)
{
    EXPECT_FALSE(IdleDriver::IsIdleEvent(QEvent::MouseMove));
    EXPECT_FALSE(IdleDriver::IsIdleEvent(QEvent::Paint));
    EXPECT_FALSE(IdleDriver::IsIdleEvent(QEvent::Timer));
    EXPECT_TRUE(IdleDriver::IsIdleEvent(QEvent::MouseButtonPress));
    EXPECT_TRUE(IdleDriver::IsIdleEvent(QEvent::KeyPress));
}

TEST(HandOver, BlockCarriesTheCommandLineAndMalformedBlocksGiveNothing)
{
    CommandLineHandOver handOver("velmora \"a b.jpg\"");
    ASSERT_NE(handOver.Data(), nullptr);
    EXPECT_EQ(handOver.Data()->dwData, 0u);
    // The text has 17 characters, quotes included, and the NUL makes 18.
    EXPECT_EQ(handOver.Data()->cbData, 18u);  // the text and its NUL
    EXPECT_EQ(CommandLineFromCopyData(handOver.Data()), "velmora \"a b.jpg\"");

    // Three malformed blocks: four bytes with no NUL among them, a length of 10 with no data, and
    // no block at all. Each must give an empty text.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    const COPYDATASTRUCT noNul{0, sizeof unterminated, unterminated};
    const COPYDATASTRUCT noData{0, 10, nullptr};
    EXPECT_EQ(CommandLineFromCopyData(&noNul), "");
    EXPECT_EQ(CommandLineFromCopyData(&noData), "");
    EXPECT_EQ(CommandLineFromCopyData(nullptr), "");
}

}  // namespace
