// Pixels floating over a layer mask or an alpha channel, and grey layers, through the work
// file: what was written reads back as it was shown, and readers that stop before the
// extension's end keep the floating pixels as an ordinary layer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "image/DibImage.h"
#include "platform/large_blocks.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/image_strings.h"
#include "test_support_layers.h"
#include "workfile_fixture.h"

namespace {

constexpr std::size_t kFloatTargetRecordBytes = 12;

BYTE Grey(int x, int y)
{
    return static_cast<BYTE>(37 * x + 11 * y + 5);
}

// Every value of an 8-bit image, rows from the top.
std::vector<int> Values(const CDibImage& image)
{
    std::vector<int> values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            values.push_back(static_cast<int>(image.GetPixelValue(x, y)));
    return values;
}

// An 8 x 4 canvas with an opaque grey layer of 6 x 4 at (2, 0); the mask or channel under edit
// holds the grey pattern, and its part (3, 1)..(5, 3) floats, moved by (1, 1) as a drag of the
// selection moves it.
struct FloatingDocument {
    explicit FloatingDocument(bool overMask)
    {
        doc.SetCanvasSize(8, 4);
        doc.SetSelection(CChannel::NewSelection(8, 4, &doc));
        CSprite* layer = NewImageLayer("Layer", 6, 4, 0x80, 2, 0);
        layer->GetImage()->CreateAlpha(255);
        doc.AddLayer(layer, -1, FALSE, FALSE);
        const BYTE red[3] = {0, 0, 255};
        CChannel* channel = CChannel::NewChannel(8, 4, "Alpha 1", 50, red, &doc);
        doc.GetAlphaChannels().push_back(channel);
        if (overMask) {
            layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            layer->m_bMaskEdited = TRUE;
        } else {
            doc.SetEditedChannel(channel);
        }
        CDibImage* edited = doc.GetActiveImage();
        for (int y = 0; y < edited->GetHeight(); ++y)
            for (int x = 0; x < edited->GetWidth(); ++x)
                edited->SetPixel(x, y, Grey(x, y));
        doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 3, 1, 2, 2);
        floating = doc.FloatSelection(edited, 0, 0, TRUE);
        if (floating) {
            floating->RestoreFloatingBackground(TRUE);
            floating->MoveBy(1, 1, TRUE, TRUE);
            floating->SaveFloatingBackground(TRUE);
        }
    }

    CImageDoc doc;
    CSprite* floating = nullptr;
};

// The mask or channel that takes the floating pixels.
CChannel* TargetChannel(CImageDoc& doc, bool overMask)
{
    if (overMask)
        return doc.GetLayerList().GetBottom()->GetLayerMask();
    return doc.GetAlphaChannels().empty() ? nullptr : doc.GetAlphaChannels().front();
}

// The mask or channel with the floating pixels anchored into it.
std::vector<int> AnchoredValues(CImageDoc& doc, bool overMask)
{
    AnchorFloatingLayer(doc.GetFloatingLayer(), FALSE);
    CChannel* target = TargetChannel(doc, overMask);
    return target ? Values(*target->GetImage()) : std::vector<int>{};
}

class WorkFileFloatsTest : public WorkFileFixture {};

TEST_F(WorkFileFloatsTest, AFloatOverAMaskOrChannelFloatsAgainOverIt)
{
    for (const bool overMask : {true, false}) {
        SCOPED_TRACE(overMask ? "layer mask" : "alpha channel");
        FloatingDocument written(overMask);
        ASSERT_NE(written.floating, nullptr);
        const std::vector<BYTE> bytes = WriteWorkFileBytes(written.doc);
        const std::vector<int> floatingPixels = Values(*written.floating->GetImage());

        CImageDoc back;
        ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
        const CSpriteList& layers = back.GetLayerList();
        ASSERT_EQ(StackNames(layers), StackNames(written.doc.GetLayerList()));
        CSprite* floating = back.GetFloatingLayer();
        ASSERT_EQ(floating, layers.GetTop());
        CChannel* target = TargetChannel(back, overMask);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(floating->GetFloatTarget(), target->GetImage());
        // As after floating: the floating layer is what pixel work goes to.
        EXPECT_EQ(back.GetActiveLayer(), floating);
        ASSERT_EQ(written.doc.GetEditedChannel(), nullptr);
        EXPECT_EQ(back.GetEditedChannel(), nullptr);
        EXPECT_EQ(back.GetActiveImage(), floating->GetImage());
        int x = 0, y = 0;
        floating->GetPosition(&x, &y);
        EXPECT_EQ(x, 4);
        EXPECT_EQ(y, 2);
        EXPECT_EQ(floating->GetImage()->GetBitCount(), 8);
        EXPECT_EQ(Values(*floating->GetImage()), floatingPixels);
        // The target holds its own pixels, the hole where the floating ones came from included,
        // and takes them where they float.
        EXPECT_EQ(Values(*target->GetImage()),
                  Values(*TargetChannel(written.doc, overMask)->GetImage()));
        // Written again, it reads back to the same bytes.
        const std::vector<BYTE> again = WriteWorkFileBytes(back);
        CImageDoc third;
        ASSERT_TRUE(ReadWorkFileBytes(third, again.data(), again.size()));
        EXPECT_EQ(WriteWorkFileBytes(third), again);
        EXPECT_EQ(AnchoredValues(back, overMask), AnchoredValues(written.doc, overMask));
        EXPECT_TRUE(PromptTexts().empty());
    }
}

TEST_F(WorkFileFloatsTest, ReadersBeforeTheFloatRecordKeepTheFloatingPixelsAsALayer)
{
    FloatingDocument written(true);
    ASSERT_NE(written.floating, nullptr);
    const std::vector<BYTE> bytes = WriteWorkFileBytes(written.doc);
    // What an older reader sees: no owner among the layers, and an extension that ends before
    // the record.
    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size() - kFloatTargetRecordBytes));
    EXPECT_EQ(back.GetFloatingLayer(), nullptr);
    const CDibImage* pixels = back.GetLayerList().GetTop()->GetImage();
    ASSERT_EQ(pixels->GetBitCount(), 24);
    // The pattern's value at canvas (3, 1) shows grey at the layer's (0, 0), moved to (4, 2).
    COLORREF colour = 0;
    pixels->GetPixelRGB(0, 0, &colour);
    EXPECT_EQ(colour, RGB(Grey(1, 1), Grey(1, 1), Grey(1, 1)));
}

TEST_F(WorkFileFloatsTest, AGreyLayerOfAnOlderWriterReadsInColour)
{
    CImageDoc doc;
    doc.SetCanvasSize(6, 4);
    doc.SetSelection(CChannel::NewSelection(6, 4, &doc));
    doc.AddLayer(NewImageLayer("Base", 6, 4, 0x20), -1, FALSE, FALSE);
    // Older builds put grey pictures into the stack as they were.
    auto* grey = new CDibImage;
    ASSERT_TRUE(grey->CreateGrayDIB(6, 4));
    ASSERT_TRUE(grey->CreateAlpha(200));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            grey->SetPixel(x, y, Grey(x, y));
    doc.GetLayerList().AddTop(CreateLayerFromImage(nullptr, grey, "Grey", 100, 0, nullptr, &doc));
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    ASSERT_EQ(StackNames(back.GetLayerList()), (std::vector<std::string>{"Grey", "Base"}));
    const CDibImage* read = back.GetLayerList().GetTop()->GetImage();
    ASSERT_EQ(read->GetBitCount(), 24);
    for (const POINT at : {POINT{0, 0}, POINT{5, 3}, POINT{2, 1}}) {
        COLORREF colour = 0;
        read->GetPixelRGB(at.x, at.y, &colour);
        const BYTE g = Grey(at.x, at.y);
        EXPECT_EQ(colour, RGB(g, g, g)) << at.x << ", " << at.y;
        EXPECT_EQ(read->GetAlpha(at.x, at.y), 200);
    }
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(WorkFileFloatsTest, MemoryTooShortForAGreyLayerFailsTheReadWithItsMessageAlone)
{
    CImageDoc doc;
    doc.SetCanvasSize(300, 200);
    doc.SetSelection(CChannel::NewSelection(300, 200, &doc));
    auto* grey = new CDibImage;
    ASSERT_TRUE(grey->CreateGrayDIB(300, 200));
    doc.GetLayerList().AddTop(CreateLayerFromImage(nullptr, grey, "Grey", 100, 0, nullptr, &doc));
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);

    CImageDoc back;
    {
        // The grey layer and the canvas channels fit; its colour form does not.
        LargeAllocationLimit limit(100000);
        EXPECT_FALSE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    }
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{LoadResString(IDS_IMAGE_LOW_MEMORY)});
    EXPECT_EQ(back.GetLayerList().GetCount(), 0);
    EXPECT_EQ(back.GetWidth(), 0);
}

} // namespace
