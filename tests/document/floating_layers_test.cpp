#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Bytes = std::vector<long>;

// Every colour value and alpha of an image, rows from the top.
Bytes Pixels(const CDibImage& image)
{
    Bytes values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            values.push_back(static_cast<long>(image.GetPixelValue(x, y)));
            values.push_back(image.HasAlpha() ? image.GetAlpha(x, y) : -1);
        }
    return values;
}

// An 8 x 4 canvas with a 6 x 4 opaque layer at (2, 0) whose pixels all differ.
class FloatingLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(8, 4);
        doc.SetSelection(CChannel::NewSelection(8, 4, &doc));
        layer = NewImageLayer("Layer", 6, 4, 0, 2, 0);
        CDibImage* image = layer->GetImage();
        image->CreateAlpha(255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image->SetPixel(x, y, RGB(10 * x + 1, 40 * y + 2, 3));
        doc.AddLayer(layer, -1, FALSE, FALSE);
    }

    // Selects the canvas rectangle fully.
    void Select(int x1, int y1, int x2, int y2)
    {
        CChannel* selection = doc.GetSelection();
        selection->Clear(FALSE);
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                selection->GetImage()->SetPixel(x, y, 255);
        selection->InvalidateBounds();
    }

    // The target colour at a canvas point.
    COLORREF TargetAt(int x, int y) const { return layer->GetImage()->GetPixelValue(x - 2, y); }

    CImageDoc doc;
    CSprite* layer = nullptr;
};

TEST_F(FloatingLayerTest, FloatMoveAnchorAndUndo)
{
    const Bytes before = Pixels(*layer->GetImage());
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(layer->GetImage(), 0, 0, TRUE);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    EXPECT_EQ(doc.GetActiveLayer(), floating);
    EXPECT_EQ(floating->GetName(), "Floating Layer");
    EXPECT_TRUE(floating->GetLockTransparency());
    RECT r;
    floating->GetRect(&r);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(floating->GetImage()->GetPixelValue(0, 0), RGB(11, 42, 3));
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 0) << "cut out of the target";
    EXPECT_EQ(layer->GetImage()->GetAlpha(0, 1), 255);
    EXPECT_EQ(doc.GetUndoName(), "Float layer");
    const Bytes floated = Pixels(*layer->GetImage());

    floating->RestoreFloatingBackground(TRUE);
    floating->MoveBy(2, 0, FALSE, TRUE);
    floating->SaveFloatingBackground(TRUE);
    AnchorFloatingLayer(floating, TRUE);
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_EQ(doc.GetActiveLayer(), layer);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(doc.GetUndoName(), "Anchor");
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 8; ++x) {
            const int image = x - 2;
            const bool cut = x >= 3 && x < 5 && y >= 1 && y < 3;
            const bool landed = x >= 5 && x < 7 && y >= 1 && y < 3;
            const COLORREF want = landed ? RGB(10 * (image - 2) + 1, 40 * y + 2, 3)
                                         : RGB(10 * image + 1, 40 * y + 2, 3);
            EXPECT_EQ(layer->GetImage()->GetAlpha(image, y), cut ? 0 : 255) << x << "," << y;
            if (!cut)
                EXPECT_EQ(TargetAt(x, y), want) << x << "," << y;
        }

    // Anchor, the three move steps, then the float group.
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    for (int i = 0; i < 3; ++i)
        doc.OnEditUndo();
    floating->RestoreFloatingBackground(FALSE);
    EXPECT_EQ(Pixels(*layer->GetImage()), floated);
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(Pixels(*layer->GetImage()), before);
}

TEST_F(FloatingLayerTest, FloatingTwiceAnchorsTheFirst)
{
    Select(3, 0, 4, 1);
    CSprite* first = doc.FloatSelection(layer->GetImage(), 0, 0, TRUE);
    ASSERT_NE(first, nullptr);
    Select(6, 2, 8, 4);
    CSprite* second = doc.FloatSelection(layer->GetImage(), 0, 0, TRUE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(doc.GetFloatingLayer(), second);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    EXPECT_EQ(TargetAt(3, 0), RGB(11, 2, 3)) << "the first was anchored back in place";
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 0), 255);
    EXPECT_EQ(layer->GetImage()->GetAlpha(4, 2), 0);
}

TEST_F(FloatingLayerTest, NoSelectionFloatsNothing)
{
    EXPECT_EQ(doc.FloatSelection(layer->GetImage(), 0, 0, TRUE), nullptr);
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
}

TEST_F(FloatingLayerTest, AnchorOntoLockedLayerWritesAlphaAndKeepsLock)
{
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(layer->GetImage(), 0, 0, FALSE);
    ASSERT_NE(floating, nullptr);
    layer->StoreLockTransparency(TRUE);
    AnchorFloatingLayer(floating, FALSE);
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 255) << "floating alpha written";
    EXPECT_EQ(TargetAt(3, 1), RGB(11, 42, 3));
    EXPECT_TRUE(layer->GetLockTransparency());
}

TEST_F(FloatingLayerTest, FloatToLayerKeepsPixelsInANormalLayer)
{
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(layer->GetImage(), 0, 0, FALSE);
    ASSERT_NE(floating, nullptr);
    floating->ApplyFloating(3, 1, 2, 2, FALSE, 0);
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 255) << "shown in the target";
    floating->FloatToLayer(FALSE);
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_FALSE(floating->IsFloating());
    EXPECT_EQ(floating->GetName(), "Floating Selection to Layer");
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 0) << "the target shows its own pixels";
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
}

TEST_F(FloatingLayerTest, CopyWithoutSelectionTakesTheWholeImage)
{
    int x = 0, y = 0;
    CDibImage* copy =
        doc.CopySelectionFromImage(layer->GetImage(), FALSE, FALSE, &x, &y, FALSE);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(Pixels(*copy), Pixels(*layer->GetImage()));
    delete copy;

    // Cutting the whole layer removes it.
    copy = doc.CopySelectionFromImage(layer->GetImage(), TRUE, FALSE, nullptr, nullptr, TRUE);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    delete copy;
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
}

} // namespace
