#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "image/DibImage.h"

namespace {

struct Outlines {
    BoundarySegment* inner = nullptr;
    BoundarySegment* outer = nullptr;
    int innerCount = -1;
    int outerCount = -1;
};

Outlines Ask(CChannel& channel, int x1, int y1, int x2, int y2)
{
    Outlines o;
    EXPECT_TRUE(channel.GetBoundarySegments(&o.inner, &o.outer, &o.innerCount, &o.outerCount, x1,
                                            y1, x2, y2));
    return o;
}

int Length(const BoundarySegment* segments, int count)
{
    int length = 0;
    for (int i = 0; i < count; ++i)
        length += (segments[i].x2 - segments[i].x1) + (segments[i].y2 - segments[i].y1);
    return length;
}

// A 100 x 100 selection with the 10 x 10 square at (20, 20) selected.
std::unique_ptr<CChannel> SquareSelection()
{
    std::unique_ptr<CChannel> channel(CChannel::NewSelection(100, 100, nullptr));
    channel->CombineRect(CHANNEL_OP_ADD, 20, 20, 10, 10);
    channel->InvalidateBoundary();
    return channel;
}

TEST(ChannelBoundary, EmptySelectionHasNoOutlines)
{
    std::unique_ptr<CChannel> channel(CChannel::NewSelection(10, 10, nullptr));
    const Outlines o = Ask(*channel, 0, 0, 10, 10);
    EXPECT_EQ(o.inner, nullptr);
    EXPECT_EQ(o.outer, nullptr);
    EXPECT_EQ(o.innerCount, 0);
    EXPECT_EQ(o.outerCount, 0);
}

TEST(ChannelBoundary, SquareSplitByTheRectangle)
{
    struct Case {
        const char* name;
        RECT rect;
        int innerLength, outerLength;
        int innerMaxX, outerMinX; // where each set lies
    };
    const Case cases[] = {
        {"whole canvas", {0, 0, 100, 100}, 40, 0, 30, 0},
        {"no rectangle", {0, 0, 0, 0}, 0, 40, 0, 20},
        {"cut at x = 25", {0, 0, 25, 100}, 30, 30, 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = SquareSelection();
        const Outlines o = Ask(*channel, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        EXPECT_EQ(Length(o.inner, o.innerCount), c.innerLength);
        EXPECT_EQ(Length(o.outer, o.outerCount), c.outerLength);
        for (int i = 0; i < o.innerCount; ++i) {
            EXPECT_GE(o.inner[i].x1, 20);
            EXPECT_LE(o.inner[i].x2, c.innerMaxX);
        }
        for (int i = 0; i < o.outerCount; ++i)
            EXPECT_GE(o.outer[i].x1, c.outerMinX);
    }
}

TEST(ChannelBoundary, UnannouncedChangeKeepsTheOldOutline)
{
    auto channel = SquareSelection();
    Ask(*channel, 0, 0, 100, 100);
    channel->CombineRect(CHANNEL_OP_ADD, 60, 60, 10, 10); // no undo, boundary not invalidated
    EXPECT_EQ(Length(Ask(*channel, 0, 0, 100, 100).inner, 4), 40);
    channel->InvalidateBoundary();
    const Outlines o = Ask(*channel, 0, 0, 100, 100);
    EXPECT_EQ(Length(o.inner, o.innerCount), 80);
}

// The cached outline belongs to the rectangle it was traced for: another rectangle gets its
// own trace instead of the first caller's split.
TEST(ChannelBoundary, AnotherRectangleIsTracedAfresh)
{
    auto channel = SquareSelection();
    Ask(*channel, 0, 0, 100, 100);
    const Outlines o = Ask(*channel, 0, 0, 0, 0);
    EXPECT_EQ(o.innerCount, 0);
    EXPECT_EQ(Length(o.outer, o.outerCount), 40);
}

// Whether a selection has an outline, found without tracing it, is whether the trace gives
// any segment: values of 127 and below are outside, a single value above anywhere (the last
// column of a row whose width is no multiple of eight among them) is inside.
TEST(ChannelBoundary, HasOutlineExactlyWhenTheTraceHasSegments)
{
    struct Case {
        const char* name;
        int value;        // over the 10 x 3 block at (5, 1), 0 for none
        int x, y, single; // one pixel set to `single` after it, 0 for none
        bool expected;
    };
    const Case cases[] = {
        {"empty", 0, 0, 0, 0, false},
        {"a block of 127", 127, 0, 0, 0, false},
        {"a block of 128", 128, 0, 0, 0, true},
        {"one pixel of 1", 0, 36, 6, 1, false},
        {"one pixel of 255 in the last column", 0, 36, 6, 255, true},
        {"127 with one 200 in a row's middle", 127, 20, 2, 200, true},
        {"one 128 in the first column", 0, 0, 0, 128, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CChannel> channel(CChannel::NewSelection(37, 7, nullptr));
        CDibImage* mask = channel->GetImage();
        for (int y = 1; c.value && y < 4; ++y)
            for (int x = 5; x < 15; ++x)
                mask->SetPixel(x, y, DWORD(c.value));
        if (c.single)
            mask->SetPixel(c.x, c.y, DWORD(c.single));
        channel->InvalidateBounds();
        channel->InvalidateBoundary();
        EXPECT_EQ(channel->HasOutline(), c.expected);
        const Outlines o = Ask(*channel, 0, 0, 37, 7);
        EXPECT_EQ(o.innerCount + o.outerCount > 0, c.expected);
    }
}

} // namespace
