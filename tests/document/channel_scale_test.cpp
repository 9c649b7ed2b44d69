/*
 * Checks resampling a mask to a new size and reducing it to thumbnails. The scaling tests follow
 * the mask's image through the change and back through undo. The thumbnail tests depend on cached
 * previews: they change pixels with and without telling the channel and look at whether the old or
 * the new values appear. Sample points are placed by the ratio of mask size to thumbnail size,
 * away from the edges where values blend.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/pixel_region_scale.h"
#include "test_support.h"

namespace {

std::unique_ptr<CChannel> Mask(int width, int height, CImageDoc* doc = nullptr)
{
    return std::unique_ptr<CChannel>(CChannel::NewSelection(width, height, doc));
}

int Value(CDibImage* image, int x, int y)
{
    return static_cast<int>(image->GetPixelValue(x, y));
}

} // namespace

TEST(ChannelScale, ResamplesTheMaskWithUndo)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto mask = Mask(4, 4, &doc);
    mask->CombineRect(CHANNEL_OP_ADD, 0, 0, 2, 2);
    // The kind is set before scaling because Scale must carry it, and the owner link, over to the
    // resampled image.
    mask->GetImage()->SetOwnerKind(kOwnerChannel);
    CDibImage* before = mask->GetImage();

    mask->Scale(8, 6, INTERPOLATION_NEAREST);
    ASSERT_EQ(mask->GetWidth(), 8);
    ASSERT_EQ(mask->GetHeight(), 6);
    EXPECT_EQ(doc.GetUndoName(), "Select Scale");
    int x1, y1, x2, y2;
    EXPECT_TRUE(mask->GetBounds(&x1, &y1, &x2, &y2));
    // The 2 x 2 corner grows by 8 / 4 across and 6 / 4 down, giving 4 x 3.
    EXPECT_EQ(x2, 4);
    EXPECT_EQ(y2, 3);
    EXPECT_EQ(mask->GetImage()->GetOwnerChannel(), mask.get());
    EXPECT_EQ(mask->GetImage()->GetOwnerKind(), kOwnerChannel);

    doc.UndoLast(TRUE, TRUE, nullptr);
    // Undo must bring back the very same image object, not an equal copy, so the pointers are
    // compared.
    EXPECT_EQ(mask->GetImage(), before);
    EXPECT_EQ(mask->GetWidth(), 4);
    EXPECT_EQ(mask->GetValueAt(1, 1), 255);
    EXPECT_EQ(mask->GetValueAt(2, 2), 0);
}

TEST(ChannelScale, UsesTheInterpolationAsked)
{
    // A 2-pixel mask 0 | 255 doubled: linear gives the half-way values, nearest none.
    auto mask = Mask(2, 1);
    mask->CombineRect(CHANNEL_OP_ADD, 1, 0, 1, 1);
    mask->Scale(4, 1, INTERPOLATION_LINEAR);
    EXPECT_EQ(Value(mask->GetImage(), 0, 0), 0);
    EXPECT_EQ(Value(mask->GetImage(), 2, 0), 128);
    EXPECT_EQ(Value(mask->GetImage(), 3, 0), 255);
}

// A zero in either direction makes Scale return before it records a step, so the undo list stays
// empty too.
TEST(ChannelScale, ZeroSizeChangesNothing)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto mask = Mask(4, 4, &doc);
    mask->Scale(0, 5, INTERPOLATION_LINEAR);
    mask->Scale(5, 0, INTERPOLATION_LINEAR);
    EXPECT_TRUE(doc.GetUndoArray().empty());
    EXPECT_EQ(mask->GetWidth(), 4);
}

TEST(ChannelThumbnail, ReducesTheMaskAndServesSmallerSizesFromThePreview)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    // 224 is twice 112, so the selected columns 0 to 111 become preview columns 0 to 55 and column
    // 56 is the first clear one.
    auto mask = Mask(224, 224, &doc);
    mask->CombineRect(CHANNEL_OP_ADD, 0, 0, 112, 224);

    CDibImage* preview = mask->GetThumbnail(112, 112);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetWidth(), 112);
    EXPECT_EQ(preview->GetHeight(), 112);
    EXPECT_EQ(Value(preview, 55, 50), 255);
    EXPECT_EQ(Value(preview, 56, 50), 0);
    EXPECT_EQ(mask->GetThumbnail(112, 112), preview) << "a valid preview is reused";

    // Changed without a stale mark, the mask is not reduced again: the smaller size still
    // shows the old values.
    for (int y = 80; y < 84; ++y)
        for (int x = 200; x < 204; ++x)
            mask->GetImage()->SetPixel(x, y, 255);
    CDibImage* small = mask->GetThumbnail(56, 56);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 56);
    EXPECT_EQ(Value(small, 50, 20), 0);

    // An undoable change marks the previews stale.
    mask->Invert(TRUE);
    // Fetched again because the pointer from before the change may no longer show the current
    // mask.
    small = mask->GetThumbnail(56, 56);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Value(small, 10, 20), 0);
    EXPECT_EQ(Value(small, 30, 20), 255);
    // The block was set to 255 directly and then inverted to 0, while its surroundings went from 0
    // to 255. Reading 0 proves the thumbnail came from the present mask.
    EXPECT_EQ(Value(small, 50, 20), 0) << "the direct change is seen now";
}

TEST(ChannelThumbnail, SubsamplesLargeMasks)
{
    // 1000 x 500 into 50 x 25: every 9th pixel is read (2 x 50 x 10 < 1000 and 2 x 25 x 10
    // < 500 hold up to f = 9), then 111 x 55 samples are averaged by area.
    auto mask = Mask(1000, 500);
    // The selection ends half-way down, at 12.5 of the 25 thumbnail rows; rows 5 and 20 lie clear
    // of that blended edge.
    mask->CombineRect(CHANNEL_OP_ADD, 0, 0, 1000, 250);
    CDibImage* reduced = mask->GetThumbnail(50, 25);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(Value(reduced, 20, 5), 255);
    EXPECT_EQ(Value(reduced, 20, 20), 0);
}

TEST(ChannelThumbnail, LargerThanThePreviewIsBuiltDirectly)
{
    auto mask = Mask(300, 150);
    mask->CombineRect(CHANNEL_OP_ADD, 0, 0, 300, 75);
    // The mask shrinks by 1.5, so its edge at row 75 falls at row 50, well between the two rows
    // read.
    CDibImage* thumb = mask->GetThumbnail(200, 100);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetWidth(), 200);
    EXPECT_EQ(Value(thumb, 10, 10), 255);
    EXPECT_EQ(Value(thumb, 10, 90), 0);
    // Sizes below 1 are accepted: a width of 0 still yields an image one pixel wide.
    CDibImage* tiny = mask->BuildThumbnail(0, -3);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->GetWidth(), 1);
}
