#include "platform/window_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Receiver : MessageTarget {
    std::vector<UINT> received;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        received.push_back(message);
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
    EXPECT_EQ(wakes, 1);
    DispatchPostedMessages();
    SetPostedMessageWaker(nullptr);
}
