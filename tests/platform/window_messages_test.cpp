/*
 * Checks the message layer: a sent message runs the receiver at once and returns its result, while
 * a posted one waits in a queue until it is dispatched. The waker is called when the empty queue
 * receives a message, or when it is installed over a queue that already holds one. Queue and waker
 * are shared by all the tests, so each test must leave both empty.
 */
#include "platform/window_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Receiver : MessageTarget {
    std::vector<UINT> received;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        received.push_back(message);
        // Doubling the parameter lets a sender see that its value arrived and the result came
        // back.
        return static_cast<LRESULT>(wParam) * 2;
    }
};

}  // namespace

TEST(WindowMessages, SendCallsAtOncePostWaitsForDispatch)
{
    Receiver r;
    EXPECT_EQ(SendMessage(&r, WM_DOC_CHANGED, 21), 42);
    EXPECT_TRUE(PostMessage(&r, WM_IDLE_UPDATE));
    EXPECT_EQ(r.received.size(), 1u);
    EXPECT_EQ(DispatchPostedMessages(), 1);
    EXPECT_EQ(r.received.back(), WM_IDLE_UPDATE);
}

TEST(WindowMessages, MessagesToAGoneReceiverAreDropped)
{
    auto r = std::make_unique<Receiver>();
    // The raw handle outlives its window on purpose.
    HWND h = r.get();
    EXPECT_TRUE(PostMessage(h, WM_DOC_CLOSING));
    r.reset();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessage(h, WM_DOC_CLOSING), 0);
    EXPECT_FALSE(PostMessage(h, WM_DOC_CLOSING));
    EXPECT_EQ(DispatchPostedMessages(), 0);
}

TEST(WindowMessages, WakerRunsWhenTheQueueFills)
{
    Receiver r;
    int wakes = 0;
    SetPostedMessageWaker([&] { ++wakes; });
    PostMessage(&r, WM_USER);
    PostMessage(&r, WM_USER + 1);
    // The second post finds the queue already filled and does not wake again.
    EXPECT_EQ(wakes, 1);
    DispatchPostedMessages();
    // The waker refers to a local counter, so it must go before the test returns.
    SetPostedMessageWaker(nullptr);
}

TEST(WindowMessages, WakerInstalledOverAWaitingQueueWakesAndDiscardedMessagesAreGone)
{
    Receiver r;
    PostMessage(&r, WM_USER);
    int wakes = 0;
    SetPostedMessageWaker([&] { ++wakes; });
    EXPECT_EQ(wakes, 1);
    DiscardPostedMessages();
    EXPECT_EQ(DispatchPostedMessages(), 0);
    EXPECT_TRUE(r.received.empty());
    // Emptied, the queue wakes again on the next post.
    PostMessage(&r, WM_USER + 1);
    EXPECT_EQ(wakes, 2);
    SetPostedMessageWaker(nullptr);
    DispatchPostedMessages();
}

// A file watcher posts from its own thread while the window thread swaps the waker and frees
// what the old one used: no call may reach a waker after it was replaced.
TEST(WindowMessages, AReplacedWakerIsNeverCalledFromAnotherThread)
{
    struct Counter : MessageTarget {
        std::atomic<int> received{0};
        LRESULT WindowProc(UINT, WPARAM, LPARAM) override
        {
            ++received;
            return 0;
        }
    } counter;
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop) {
            PostMessage(&counter, WM_USER);
            DispatchPostedMessages();
        }
    });
    for (int round = 0; round < 100000; ++round) {
        // Each round frees its counter right after the waker is cleared, so a late call from the
        // poster would write to freed memory.
        auto wakes = std::make_unique<int>(0);
        SetPostedMessageWaker([count = wakes.get()] { ++*count; });
        SetPostedMessageWaker(nullptr);
        wakes.reset();
    }
    stop = true;
    poster.join();
    DispatchPostedMessages();
    EXPECT_GT(counter.received.load(), 0);
}
