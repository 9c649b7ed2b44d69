/*
 * Checks the basics of a channel: creation, the bounds around its nonzero values, duplication,
 * opacity, and undo by snapshot. A channel keeps its bounds once they are found and trusts them
 * when values are read, so code that writes to the image directly has to call InvalidateBounds
 * afterwards. The undo tests need a document and an undo level; without a document a change is
 * made but not recorded.
 */
#include "document/Channel.h"

#include <gtest/gtest.h>

#include <memory>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "test_support.h"

namespace {

std::unique_ptr<CChannel> MakeChannel(int width, int height, const char* name,
                                      CImageDoc* doc = nullptr)
{
    return std::unique_ptr<CChannel>(CChannel::NewChannel(width, height, name, 127, nullptr, doc));
}

// Writing to the image bypasses the channel, so the bounds must be dropped here. Otherwise a value
// outside the old bounds would still read as 0.
void SetValue(CChannel& channel, int x, int y, BYTE value)
{
    channel.GetImage()->SetPixel(x, y, value);
    channel.InvalidateBounds();
}

TEST(Channel, NewSelectionIsEmptyWithWholeBounds)
{
    std::unique_ptr<CChannel> selection(CChannel::NewSelection(30, 20, nullptr));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->GetName(), "Selection");
    EXPECT_EQ(selection->GetOpacity(), 127);
    EXPECT_EQ(selection->GetImage()->GetOwnerKind(), kOwnerChannel);
    EXPECT_EQ(selection->GetImage()->GetOwnerChannel(), selection.get());
    EXPECT_TRUE(selection->IsEmpty());
    int x1, y1, x2, y2;
    // For an empty channel GetBounds returns false but still fills in the whole area, 0, 0, 30,
    // 20. Callers must look at the result and not just the rectangle.
    EXPECT_FALSE(selection->GetBounds(&x1, &y1, &x2, &y2));
    EXPECT_EQ(RECT({x1, y1, x2, y2}).right, 30);
    EXPECT_EQ(y2, 20);
    EXPECT_EQ(x1 + y1, 0);
    EXPECT_EQ(selection->GetValueAt(3, 3), 0);
}

TEST(Channel, BoundsOfTheNonZeroValues)
{
    // The expected right and bottom are one past the last set pixel. The width is 20 unless a case
    // gives its own.
    struct Case {
        const char* name;
        std::vector<POINT> set;
        RECT expected;
        int width = 20;
    };
    // Rows of 150 bytes are searched in blocks of 64 first.
    const Case cases[] = {
        {"single value", {{5, 7}}, {5, 7, 6, 8}},
        {"only the two corners", {{0, 0}, {19, 14}}, {0, 0, 20, 15}},
        {"two apart", {{3, 9}, {12, 2}}, {3, 2, 13, 10}},
        {"either side of block edges", {{63, 3}, {64, 4}, {128, 5}}, {63, 3, 129, 6}, 150},
        {"the last column of a wide row", {{149, 2}}, {149, 2, 150, 3}, 150},
        {"first and far columns of one row", {{0, 1}, {127, 1}}, {0, 1, 128, 2}, 150},
        {"the middle of a block", {{100, 14}}, {100, 14, 101, 15}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = MakeChannel(c.width, 15, "Alpha 1");
        // InvalidateBounds returns the channel, so the calls chain. The scan of the still empty
        // image leaves known bounds, which SetValue then has to drop.
        EXPECT_TRUE(channel->InvalidateBounds()->IsEmpty());
        for (POINT p : c.set)
            SetValue(*channel, p.x, p.y, 40);
        EXPECT_FALSE(channel->IsEmpty());
        RECT got;
        channel->GetBoundsRect(&got);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

TEST(Channel, ValuesOutsideKnownBoundsReadAsZero)
{
    auto channel = MakeChannel(10, 10, "Alpha 1");
    SetValue(*channel, 4, 4, 200);
    EXPECT_EQ(channel->GetValueAt(4, 4), 200); // bounds unknown: read through
    EXPECT_EQ(channel->GetValueAt(-1, 4), 0);
    int x1, y1, x2, y2;
    // This call finds the bounds and keeps them: only pixel (4, 4) is inside from here on.
    channel->GetBounds(&x1, &y1, &x2, &y2);
    channel->GetImage()->SetPixel(8, 8, 90); // changed without telling the channel
    // The image holds 90 here, but the pixel lies outside the kept bounds and is never looked up.
    EXPECT_EQ(channel->GetValueAt(8, 8), 0);
    EXPECT_TRUE(channel->HitBounds(4, 4));
    EXPECT_FALSE(channel->HitBounds(8, 8));
}

TEST(Channel, DuplicateNames)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // " Copy" is added unless the name already ends that way or ends in '#' and a plain number. A
    // number with a leading zero, or 0 itself, does not count, so those names get the suffix.
    const Case cases[] = {
        {"Alpha 1", "Alpha 1 Copy"}, {"Alpha 1 Copy", "Alpha 1 Copy"},
        {"Layer#12", "Layer#12"},    {"Layer#012", "Layer#012 Copy"},
        {"Layer#0", "Layer#0 Copy"}, {"Selection", "Selection Copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = MakeChannel(4, 4, c.name);
        SetValue(*channel, 1, 2, 99);
        std::unique_ptr<CChannel> copy(channel->Duplicate());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetName(), c.expected);
        EXPECT_EQ(copy->GetValueAt(1, 2), 99);
        // The copy has an image of its own that points back to the copy, not to the source
        // channel.
        EXPECT_EQ(copy->GetImage()->GetOwnerChannel(), copy.get());
    }
}

TEST(Channel, OpacityPercent)
{
    struct Case {
        int percent;
        int expected;
    };
    // The percentage is scaled to 0..255 and cut down: 50 * 255 / 100 = 127.5 gives 127. Values
    // outside 0..100 are ignored, which leaves the initial 33.
    const Case cases[] = {{50, 127}, {100, 255}, {0, 0}, {101, 33}, {-1, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        CChannel channel(1, 1, "A", 33, nullptr, nullptr);
        channel.SetOpacityPercent(c.percent);
        EXPECT_EQ(channel.GetOpacity(), c.expected);
    }
}

TEST(Channel, LongNamesAreCutToTheBuffer)
{
    CChannel channel(1, 1, std::string(400, 'n').c_str(), 0, nullptr, nullptr);
    // Of the 400 characters given, the first 259 are kept; the rest is dropped without an error.
    EXPECT_EQ(channel.GetName().size(), 259u);
}

TEST(ChannelUndo, SnapshotUndoAndRedoSwapTheWholeChannel)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto channel = MakeChannel(40, 40, "Alpha 1", &doc);
    channel->CombineRect(CHANNEL_OP_ADD, 5, 5, 10, 10);
    BoundarySegment *inner, *outer;
    int innerCount, outerCount;
    channel->GetBoundarySegments(&inner, &outer, &innerCount, &outerCount, 0, 0, 40, 40);
    // One segment for each side of the rectangle. The count is asked for before the change so that
    // it can be compared after undo.
    ASSERT_EQ(innerCount, 4);
    channel->SelectAll(TRUE);
    // Only SelectAll recorded a step; CombineRect changes the mask without one.
    ASSERT_EQ(doc.GetUndoArray().size(), 1u);
    EXPECT_EQ(doc.GetUndoName(), "Select All");

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(channel->GetName(), "Alpha 1");
    EXPECT_EQ(channel->GetValueAt(4, 4), 0);
    EXPECT_EQ(channel->GetValueAt(5, 5), 255);
    RECT bounds;
    channel->GetBoundsRect(&bounds);
    EXPECT_EQ(bounds.left, 5);
    EXPECT_EQ(bounds.right, 15);
    // The outline must match the restored values again, not those of the full selection.
    channel->GetBoundarySegments(&inner, &outer, &innerCount, &outerCount, 0, 0, 40, 40);
    EXPECT_EQ(innerCount, 4);
    EXPECT_EQ(channel->GetImage()->GetOwnerChannel(), channel.get());

    doc.RedoLast();
    EXPECT_EQ(channel->GetName(), "Alpha 1");
    EXPECT_EQ(channel->GetValueAt(0, 0), 255);
    EXPECT_FALSE(channel->IsEmpty());
}

// A step recorded earlier on the mask image (a painted region) still finds that image after
// the snapshot step is taken back: the channel keeps its image object.
TEST(ChannelUndo, SnapshotUndoKeepsTheMaskImageForTheStepsBefore)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto channel = MakeChannel(8, 8, "Alpha 1", &doc);
    CDibImage* image = channel->GetImage();
    // The region has to be recorded before the pixel changes, since the step keeps the old values
    // of that area.
    doc.RecordRegionUndo(image, 0, 0, 4, 4, 1049);
    SetValue(*channel, 1, 1, 200);
    // Mirroring the 8-wide mask moves column 1 to 7 - 1 = 6 and records a second step, the
    // snapshot.
    channel->Mirror(nullptr);
    EXPECT_EQ(channel->GetValueAt(6, 1), 200);

    // Steps come back in reverse order: first the mirror, then the painted pixel. The second works
    // only if the image object is still the one it was recorded on.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(channel->GetImage(), image);
    EXPECT_EQ(channel->GetValueAt(1, 1), 200);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(channel->GetValueAt(1, 1), 0);
    doc.RedoLast();
    doc.RedoLast();
    EXPECT_EQ(channel->GetImage(), image);
    EXPECT_EQ(channel->GetValueAt(6, 1), 200);
    EXPECT_EQ(channel->GetValueAt(1, 1), 0);
}

TEST(ChannelUndo, NoDocumentRecordsNothing)
{
    auto channel = MakeChannel(4, 4, "Alpha 1");
    // With no document there is nowhere to store a step, so callers have to expect a null result.
    EXPECT_EQ(channel->RecordSnapshot(1049), nullptr);
    channel->SelectAll(TRUE); // the change still happens
    EXPECT_EQ(channel->GetValueAt(3, 3), 255);
}

} // namespace
