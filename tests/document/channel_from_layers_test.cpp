/*
 * Checks the ways a selection mask can be filled from outside: from a layer's alpha, from a
 * layer's own mask, and from a greyscale image. Each test gives the source pixels known values at
 * a known offset, then reads back single mask values and the resulting bounds. The two layer tests
 * also attach a document and look at the undo steps it records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/channel_strings.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

std::unique_ptr<CChannel> Mask(int width, int height, CImageDoc* doc = nullptr)
{
    return std::unique_ptr<CChannel>(CChannel::NewSelection(width, height, doc));
}

// The far edges are exclusive: x2 and y2 are one past the last selected pixel. GetBounds must also
// return true, so an empty mask fails here.
void ExpectBounds(CChannel& channel, int x1, int y1, int x2, int y2)
{
    int l, t, r, b;
    EXPECT_TRUE(channel.GetBounds(&l, &t, &r, &b));
    EXPECT_EQ(l, x1);
    EXPECT_EQ(t, y1);
    EXPECT_EQ(r, x2);
    EXPECT_EQ(b, y2);
}

} // namespace

// A layer hanging over the left and bottom edges: its alpha lands at its canvas place, cut to
// the mask, and what the mask held before is gone.
TEST(ChannelFromLayers, SelectLayerAlphaAtTheLayerPosition)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto mask = Mask(10, 10, &doc);
    mask->CombineRect(CHANNEL_OP_ADD, 5, 0, 2, 2);
    // The layer is 4 x 3 at (-1, 8), so its column 0 and its row 2 fall outside the 10 x 10 mask.
    std::unique_ptr<CSprite> layer(NewImageLayer("Layer", 4, 3, 0, -1, 8));
    CDibImage* image = layer->GetImage();
    image->CreateAlpha(0);
    // No alpha is 0 (they run from 10 to 140), so the bounds must cover the whole visible part of
    // the layer. Pixel (3, 1) holds 10 + 30 + 50 = 90 and lands at (2, 9).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image->SetAlpha(x, y, static_cast<BYTE>(10 + 10 * x + 50 * y));

    mask->SelectLayerAlpha(layer.get(), IDS_UNDO_ALPHA_TO_SELECTION);
    EXPECT_EQ(doc.GetUndoName(), "Alpha/Text to Selection");
    EXPECT_EQ(mask->GetValueAt(5, 0), 0);
    EXPECT_EQ(mask->GetValueAt(0, 8), 20) << "layer pixel (1, 0)";
    EXPECT_EQ(mask->GetValueAt(2, 9), 90) << "layer pixel (3, 1)";
    ExpectBounds(*mask, 0, 8, 3, 10);

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(mask->GetValueAt(5, 0), 255);

    const size_t steps = doc.GetUndoArray().size();
    mask->SelectLayerAlpha(layer.get(), 0);
    EXPECT_EQ(doc.GetUndoArray().size(), steps) << "name 0 records nothing";
}

TEST(ChannelFromLayers, SelectLayerMaskAtTheLayerPosition)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    auto selection = Mask(8, 8, &doc);
    std::unique_ptr<CSprite> layer(NewImageLayer("Layer", 3, 3, 0, 6, 2));
    layer->SetLayerMask(CChannel::NewLayerMask(&doc, 3, 3, "", 255, nullptr, nullptr));
    // Only row 1 of the layer mask is set. With the layer at (6, 2) it lands on canvas row 3, and
    // its third column, 8, is cut off by the 8-wide selection.
    layer->GetLayerMask()->CombineRect(CHANNEL_OP_ADD, 0, 1, 3, 1);

    selection->SelectLayerMask(layer.get(), IDS_UNDO_SELECT);
    EXPECT_EQ(doc.GetUndoName(), "Select");
    EXPECT_EQ(selection->GetValueAt(6, 3), 255);
    EXPECT_EQ(selection->GetValueAt(7, 3), 255);
    EXPECT_EQ(selection->GetValueAt(6, 2), 0);
    ExpectBounds(*selection, 6, 3, 8, 4);

    std::unique_ptr<CSprite> plain(NewImageLayer("Plain"));
    selection->SelectLayerMask(plain.get(), IDS_UNDO_SELECT);
    EXPECT_EQ(selection->GetValueAt(6, 3), 255) << "a layer without a mask changes nothing";
}

TEST(ChannelFromLayers, LoadFromImageIntoAnAreaOrEveryRow)
{
    CDibImage grey;
    ASSERT_TRUE(grey.CreateGrayDIB(6, 4));
    // Each pixel gets its own value, so a shifted copy would show: (2, 2) holds 82 and (5, 3)
    // holds 125.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            grey.SetPixel(x, y, static_cast<DWORD>(40 * y + x));

    auto mask = Mask(6, 6);
    mask->SelectAll(FALSE);
    // Right and bottom are exclusive, so (3, 3) must end as 0 although the image holds 123 there.
    const RECT area = {1, 1, 3, 3};
    mask->LoadFromImage(&grey, &area, FALSE);
    EXPECT_EQ(mask->GetValueAt(0, 0), 0) << "cleared outside the area";
    EXPECT_EQ(mask->GetValueAt(2, 2), 82);
    EXPECT_EQ(mask->GetValueAt(3, 3), 0);
    ExpectBounds(*mask, 1, 1, 3, 3);

    mask->SelectAll(FALSE);
    // Without an area, image rows 0 to 3 are loaded and mask rows 4 and 5 keep the 255 from
    // SelectAll.
    mask->LoadFromImage(&grey, nullptr, FALSE);
    EXPECT_EQ(mask->GetValueAt(5, 3), 125);
    EXPECT_EQ(mask->GetValueAt(0, 5), 255) << "rows below the image stay";

    CDibImage colour;
    ASSERT_TRUE(colour.CreateDIB(6, 6, 24));
    mask->LoadFromImage(&colour, nullptr, FALSE);
    EXPECT_EQ(mask->GetValueAt(0, 5), 255) << "only 8-bit images load";
}
