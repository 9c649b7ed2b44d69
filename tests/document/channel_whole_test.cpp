/*
 * Checks operations that work on a whole mask: growing, shrinking, sharpening, feathering, moving,
 * resizing the canvas, and loading one channel into another. Most tests draw a rectangle, apply
 * one operation and compare the bounds and a few values. Where a document is attached, the undo
 * list shows which calls record a step. Some tests drop the bounds and ask again, so that the kept
 * bounds are compared with a fresh scan.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "test_support.h"

namespace {

std::unique_ptr<CChannel> Mask(int width, int height, CImageDoc* doc = nullptr)
{
    return std::unique_ptr<CChannel>(CChannel::NewSelection(width, height, doc));
}

RECT Bounds(CChannel& channel)
{
    RECT r;
    channel.GetBoundsRect(&r);
    return r;
}

// Compares side by side so that a failure names the edge that is off.
void ExpectRect(const RECT& got, const RECT& expected)
{
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.top, expected.top);
    EXPECT_EQ(got.right, expected.right);
    EXPECT_EQ(got.bottom, expected.bottom);
}

TEST(ChannelWhole, GrowWithUnusableRadiiChangesNothing)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto mask = Mask(20, 20, &doc);
    mask->CombineRect(CHANNEL_OP_ADD, 8, 8, 4, 4);
    mask->Grow(0, 0, TRUE);
    // Radii of opposite sign are refused like two zeros, before a step is recorded.
    mask->Grow(3, -2, TRUE);
    EXPECT_TRUE(doc.GetUndoArray().empty());
    ExpectRect(Bounds(*mask), {8, 8, 12, 12});

    // One radius 0: the step is recorded, the values stay.
    mask->Grow(3, 0, TRUE);
    EXPECT_EQ(doc.GetUndoArray().size(), 1u);
    ExpectRect(Bounds(*mask), {8, 8, 12, 12});
}

TEST(ChannelWhole, GrowAndShrinkBySquareRadius)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto mask = Mask(30, 30, &doc);
    mask->CombineRect(CHANNEL_OP_ADD, 10, 10, 10, 10);
    mask->Grow(2, 2, FALSE);
    ExpectRect(Bounds(*mask), {8, 8, 22, 22});
    EXPECT_EQ(mask->GetValueAt(8, 15), 255);
    EXPECT_TRUE(doc.GetUndoArray().empty());

    // Negative radii shrink, always with undo.
    mask->Grow(-2, -2, FALSE);
    EXPECT_EQ(doc.GetUndoName(), "Select Shrink");
    ExpectRect(Bounds(*mask), {10, 10, 20, 20});
}

TEST(ChannelWhole, ShrinkAtTheMaskBorder)
{
    auto mask = Mask(12, 12);
    mask->SelectAll(FALSE);
    // The third argument decides what lies beyond the mask's border. With TRUE the border is not
    // an edge of the selection, so a full mask does not shrink at all.
    mask->Shrink(2, 2, TRUE, FALSE);
    ExpectRect(Bounds(*mask), {0, 0, 12, 12});
    EXPECT_EQ(mask->GetValueAt(0, 0), 255);

    // With FALSE the outside counts as unselected, so two pixels go on each side: 0..12 becomes
    // 2..10.
    mask->Shrink(2, 2, FALSE, FALSE);
    EXPECT_EQ(mask->GetValueAt(0, 5), 0);
    EXPECT_EQ(mask->GetValueAt(1, 5), 0);
    EXPECT_EQ(mask->GetValueAt(2, 5), 255);
    ExpectRect(Bounds(*mask), {2, 2, 10, 10});
}

TEST(ChannelWhole, SharpenAndInvert)
{
    auto mask = Mask(6, 6);
    // 100 and 128 lie on either side of the cut: the lower one drops to 0 and the other rises to
    // 255.
    mask->GetImage()->SetPixel(1, 1, 100);
    mask->GetImage()->SetPixel(2, 2, 128);
    mask->InvalidateBounds();
    mask->Sharpen(FALSE);
    EXPECT_EQ(mask->GetValueAt(1, 1), 0);
    EXPECT_EQ(mask->GetValueAt(2, 2), 255);
    ExpectRect(Bounds(*mask), {2, 2, 3, 3});

    mask->Invert(FALSE);
    EXPECT_EQ(mask->GetValueAt(2, 2), 0);
    EXPECT_EQ(mask->GetValueAt(0, 0), 255);

    auto faint = Mask(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            faint->GetImage()->SetPixel(x, y, 100);
    faint->InvalidateBounds();
    faint->Sharpen(FALSE);
    // Every value was below the cut, so nothing is left. Sharpen itself must leave the channel
    // knowing that, as no InvalidateBounds follows.
    EXPECT_TRUE(faint->IsEmpty());
}

TEST(ChannelWhole, FeatherSoftensTheEdgeOnly)
{
    auto mask = Mask(40, 40);
    mask->CombineRect(CHANNEL_OP_ADD, 10, 10, 20, 20);
    // Source and destination are the same channel here, so the blurred values replace the ones
    // they were made from.
    mask->FeatherInto(mask.get(), 3, 3, CHANNEL_OP_REPLACE, 0, 0);
    EXPECT_EQ(mask->GetValueAt(20, 20), 255);
    EXPECT_EQ(mask->GetValueAt(2, 2), 0);
    const int edge = mask->GetValueAt(10, 20);
    EXPECT_GT(edge, 64);
    EXPECT_LT(edge, 192);
    // Column 9 is the last one outside the old edge and column 10 the first inside. Equal
    // distances on either side must add up to full selection, within one step of rounding.
    EXPECT_NEAR(mask->GetValueAt(9, 20) + edge, 255, 1); // symmetric about the old edge
    RECT b = Bounds(*mask);
    EXPECT_LT(b.left, 10);
    EXPECT_GT(b.right, 30);
}

TEST(ChannelWhole, FeatherIntoAnotherChannel)
{
    auto source = Mask(20, 20);
    source->CombineRect(CHANNEL_OP_ADD, 5, 5, 10, 10);
    auto dest = Mask(20, 20);
    source->FeatherInto(dest.get(), 2, 2, CHANNEL_OP_ADD, 0, 0);
    EXPECT_EQ(dest->GetValueAt(10, 10), 255);
    EXPECT_GT(dest->GetValueAt(4, 10), 0);
    // The source held 0 at (4, 10) before the call, so this shows that FeatherInto softens the
    // source as well as the destination. Callers that still need the hard mask must copy it first.
    EXPECT_EQ(dest->GetValueAt(4, 10), source->GetValueAt(4, 10));
}

TEST(ChannelWhole, TranslatePastTheRightEdge)
{
    auto mask = Mask(20, 10);
    mask->CombineRect(CHANNEL_OP_ADD, 15, 2, 5, 3);
    // Columns 15 to 19 move to 20 to 24, all beyond the 20-wide mask, so the result is empty.
    mask->Translate(5, 0, 0, 0, FALSE);
    EXPECT_TRUE(mask->IsEmpty());

    auto touching = Mask(20, 10);
    touching->CombineRect(CHANNEL_OP_ADD, 12, 2, 8, 3);
    touching->Translate(5, 1, 0, 0, FALSE);
    // 12..20 moves to 17..25 and is cut at 20; the rows move from 2..5 to 3..6.
    ExpectRect(Bounds(*touching), {17, 3, 20, 6});
    EXPECT_EQ(touching->GetValueAt(17, 3), 255);
    EXPECT_EQ(touching->GetValueAt(12, 2), 0);
    // Translate adjusts the bounds itself; the second check scans the values and must give the
    // same rectangle.
    touching->InvalidateBounds();
    ExpectRect(Bounds(*touching), {17, 3, 20, 6});
}

TEST(ChannelWhole, ResizeCanvasKeepsOrMovesTheMask)
{
    auto mask = Mask(10, 8);
    mask->CombineRect(CHANNEL_OP_ADD, 2, 3, 4, 2);
    mask->ResizeCanvas(10, 8, 0, 0, FALSE);
    ExpectRect(Bounds(*mask), {2, 3, 6, 5});

    // The offset is added to the mask's place: columns 2..6 become 5..9 and rows 3..5 become 1..3.
    mask->ResizeCanvas(14, 6, 3, -2, FALSE);
    EXPECT_EQ(mask->GetWidth(), 14);
    EXPECT_EQ(mask->GetHeight(), 6);
    ExpectRect(Bounds(*mask), {5, 1, 9, 3});
}

TEST(ChannelWhole, ResizeCanvasWithUndoSwapsTheImage)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto mask = Mask(10, 8, &doc);
    mask->CombineRect(CHANNEL_OP_ADD, 2, 3, 4, 2);
    mask->ResizeCanvas(20, 20, 5, 5, TRUE);
    EXPECT_EQ(doc.GetUndoName(), "Select Scale");
    // Pixel (2, 3) moved by (5, 5).
    EXPECT_EQ(mask->GetValueAt(7, 8), 255);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(mask->GetWidth(), 10);
    EXPECT_EQ(mask->GetValueAt(2, 3), 255);
}

TEST(ChannelWhole, LoadIntoRecordsLoadThenClear)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto selection = Mask(10, 10, &doc);
    selection->SelectAll(FALSE);
    std::unique_ptr<CChannel> alpha(CChannel::NewChannel(10, 10, "Alpha 1", 127, nullptr, &doc));
    alpha->CombineRect(CHANNEL_OP_ADD, 1, 1, 3, 3);
    alpha->LoadInto(selection.get(), TRUE);
    // One call leaves two steps, the load first and the clearing of the old selection second.
    ASSERT_EQ(doc.GetUndoArray().size(), 2u);
    EXPECT_EQ(doc.GetUndoArray()[0]->m_strName, "Select Load");
    EXPECT_EQ(doc.GetUndoArray()[1]->m_strName, "Select");
    ExpectRect(Bounds(*selection), {1, 1, 4, 4});
    EXPECT_EQ(selection->GetValueAt(0, 0), 0);
}

TEST(ChannelWhole, MoveIntoLeavesWhatLoadIntoLeaves)
{
    // A mask of the selection's size hands its pixels over; one placed elsewhere or of
    // another size is copied. Either way the selection ends as LoadInto leaves it.
    struct Case {
        int width, height, x, y;
        bool handedOver;
    };
    for (const Case c :
         {Case{10, 8, 0, 0, true}, Case{10, 8, 2, 1, false}, Case{6, 5, 0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.x);
        CImageDoc doc;
        auto loaded = Mask(10, 8, &doc);
        auto moved = Mask(10, 8, &doc);
        // Both selections start full, so any pixel the load fails to clear shows up as 255.
        for (CChannel* selection : {loaded.get(), moved.get()})
            selection->SelectAll(FALSE);
        std::unique_ptr<CChannel> saved[2];
        for (auto& mask : saved) {
            mask.reset(CChannel::NewChannel(c.width, c.height, "Saved", 127, nullptr, &doc));
            mask->CombineRect(CHANNEL_OP_ADD, 1, 2, 4, 3);
            // The offset places the mask on the selection. At (2, 1) its rectangle covers columns
            // 3 to 6 and rows 3 to 5.
            mask->GetImage()->SetOffset(c.x, c.y);
        }
        saved[0]->LoadInto(loaded.get(), FALSE);
        saved[1]->MoveInto(moved.get());
        ExpectRect(Bounds(*moved), Bounds(*loaded));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(moved->GetValueAt(x, y), loaded->GetValueAt(x, y)) << x << "," << y;
        // After a handover the saved channel's image has no pixels of its own left, so it must not
        // be read again. In the copied cases it keeps them.
        EXPECT_EQ(saved[1]->GetImage()->GetHandle() == nullptr, c.handedOver);
        EXPECT_TRUE(doc.GetUndoArray().empty());
    }
}

TEST(ChannelWhole, ClearAndSelectAllSetTheBounds)
{
    auto mask = Mask(9, 7);
    mask->SelectAll(FALSE);
    EXPECT_FALSE(mask->IsEmpty());
    ExpectRect(Bounds(*mask), {0, 0, 9, 7});
    mask->Clear(FALSE);
    EXPECT_TRUE(mask->IsEmpty());
    // The first answer comes from the bounds Clear has set, the second from the values themselves.
    mask->InvalidateBounds();
    EXPECT_TRUE(mask->IsEmpty());
}

TEST(ChannelWhole, BorderMakesABandAroundTheEdge)
{
    auto mask = Mask(30, 30);
    mask->CombineRect(CHANNEL_OP_ADD, 10, 10, 10, 10);
    mask->Border(2, 2);
    // The middle is 5 pixels from the nearest edge, more than the radius of 2.
    EXPECT_EQ(mask->GetValueAt(15, 15), 0); // the middle is outside the band
    EXPECT_GT(mask->GetValueAt(10, 15), 0);
}

} // namespace
