/*
 * Exercises a layer by itself and the helpers that name layers, with real images, masks and paths
 * but no window. Layers come either from NewImageLayer or from the local NewTextLayer, and the
 * tests that keep one to themselves hold it in a unique_ptr. Where names are compared, layers are
 * added to a document's list instead, since the name helpers look at that list. PlacingView stands
 * in for an image view and answers the message that asks where a new image belongs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/ViewMessages.h"
#include "image/DibImage.h"
#include "test_support_layers.h"

namespace {

// Sets the rendered image directly, with no text or font behind it, so the layer's place comes
// only from the image's offset (5, 6). The caller owns the result.
CSprite* NewTextLayer(int width, int height)
{
    auto* layer = new CSprite;
    layer->SetKind(LAYER_KIND_TEXT);
    layer->SetTextImage(NewGreyImage(width, height, 0, 5, 6));
    return layer;
}

TEST(Sprite, StartsEmptyWithTheGivenDefaults)
{
    CSprite layer;
    EXPECT_EQ(layer.GetKind(), 0);
    EXPECT_EQ(layer.GetOrderKey(), 50);
    EXPECT_EQ(layer.GetOpacity(), 100);
    EXPECT_TRUE(layer.IsTextAntialiased());
    EXPECT_EQ(layer.m_nSpare4, 1);
    EXPECT_EQ(layer.m_nSpare5, 3);
    EXPECT_EQ(layer.m_nSpare6, 100);

    // Without pixels: origin, empty rectangle, no size, no alpha, hidden.
    int x = -1, y = -1;
    // x and y start at -1 and the rectangle at ones, so a getter that left its output untouched
    // would fail the checks for zero.
    layer.GetPosition(&x, &y);
    RECT rect{1, 1, 1, 1};
    layer.GetRect(&rect);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0);
    EXPECT_EQ(layer.GetWidth(), 0);
    EXPECT_FALSE(layer.HasAlpha());
    EXPECT_FALSE(layer.IsVisible());
}

// Image, mask and path must become new objects with equal content, while float target, document
// and notify link are plain links that both layers then share. The layer's own name is dropped,
// but the path's name is kept with " copy" added.
TEST(Sprite, CopyIsDeepButUnnamedAndKeepsTheLinks)
{
    CImageDoc doc;
    std::unique_ptr<CSprite> source(NewImageLayer("Source", 4, 3, 9, 2, 1));
    source->SetLayerMask(CChannel::NewSelection(4, 3, &doc));
    auto* path = new PathRecord;
    path->points = new PathPointList;
    path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 1.5, 2.5));
    path->name = "Curve";
    path->id = 7;
    source->SetTextPath(path);
    CDibImage target;
    source->SetFloatTarget(&target);
    source->SetDocument(&doc);
    source->SetNotifyLink(doc.GetLayerList().GetNotifyObject());
    source->StoreOpacity(40);

    CSprite copy(*source);
    EXPECT_EQ(copy.GetName(), "");
    EXPECT_EQ(copy.GetOpacity(), 40);
    ASSERT_NE(copy.GetLayerImage(), nullptr);
    EXPECT_NE(copy.GetLayerImage(), source->GetLayerImage());
    // The new image has to point back at the new layer; an owner still set to the source would
    // dangle once the source is deleted.
    EXPECT_EQ(copy.GetLayerImage()->GetOwnerLayer(), &copy);
    EXPECT_EQ(copy.GetLayerImage()->GetPixelValue(0, 0),
              source->GetLayerImage()->GetPixelValue(0, 0));
    int x, y;
    copy.GetPosition(&x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    ASSERT_NE(copy.GetLayerMask(), nullptr);
    EXPECT_NE(copy.GetLayerMask(), source->GetLayerMask());
    EXPECT_NE(copy.GetLayerMask()->GetImage(), source->GetLayerMask()->GetImage());
    ASSERT_NE(copy.GetTextPath(), nullptr);
    EXPECT_NE(copy.GetTextPath(), path);
    EXPECT_EQ(copy.GetTextPath()->name, "Curve copy");
    EXPECT_EQ(copy.GetTextPath()->id, 7);
    // Reads a coordinate through the copied record, which shows that the points came along and not
    // just the name and id.
    EXPECT_EQ(copy.GetTextPath()->points->GetHead()->y, 2.5);
    EXPECT_EQ(copy.GetFloatTarget(), &target);
    EXPECT_EQ(copy.GetDocument(), &doc);
    EXPECT_EQ(copy.GetNotifyLink(), source->GetNotifyLink());
    EXPECT_FALSE(copy.IsOutlineValid());
}

// The two layers differ in size, 5 x 5 against 2 x 2, so a width of 2 proves that the pixels came
// from the source although the name did not.
TEST(Sprite, AssignKeepsTheNameAndFreesTheOldData)
{
    std::unique_ptr<CSprite> source(NewImageLayer("Source", 2, 2, 200));
    std::unique_ptr<CSprite> layer(NewImageLayer("Kept", 5, 5, 10));
    layer->Assign(*source);
    EXPECT_EQ(layer->GetName(), "Kept");
    EXPECT_EQ(layer->GetWidth(), 2);
    EXPECT_EQ(layer->GetLayerImage()->GetOwnerLayer(), layer.get());
}

// Width and height describe image layers and stay 0 here. The rectangle follows the rendered
// image: left 5 plus width 8 gives 13, top 6 plus height 4 gives 10.
TEST(Sprite, TextLayerHasNoWidthButARectangleFromItsRenderedImage)
{
    std::unique_ptr<CSprite> layer(NewTextLayer(8, 4));
    EXPECT_EQ(layer->GetWidth(), 0);
    EXPECT_EQ(layer->GetHeight(), 0);
    RECT rect;
    layer->GetRect(&rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 6);
    EXPECT_EQ(rect.right, 13);
    EXPECT_EQ(rect.bottom, 10);
    EXPECT_TRUE(layer->HasAlpha());
    EXPECT_TRUE(layer->IsVisible());
}

TEST(Sprite, MaskCanOnlyBeEditedOnALayerWithAMask)
{
    CSprite layer;
    // Without a mask the request is ignored rather than remembered: the same call has to be
    // repeated once the mask is there.
    layer.SetMaskEdited(TRUE);
    EXPECT_FALSE(layer.IsMaskEdited());
    layer.SetLayerMask(CChannel::NewSelection(2, 2, nullptr));
    layer.SetMaskEdited(TRUE);
    EXPECT_TRUE(layer.IsMaskEdited());
}

TEST(Sprite, TextAngleIsKeptInWholeDegrees)
{
    CSprite layer;
    // The fraction is cut off towards zero. Rounding to nearest or rounding down would both give
    // -13.
    layer.SetTextAngle(-12.9);
    EXPECT_EQ(layer.GetTextAngle(), -12.0);
}

TEST(Sprite, FreeDataEmptiesTheLayerButKeepsItUsable)
{
    std::unique_ptr<CSprite> layer(NewImageLayer("Layer"));
    layer->SetLayerMask(CChannel::NewSelection(2, 2, nullptr));
    layer->FreeData();
    EXPECT_EQ(layer->GetImage(), nullptr);
    EXPECT_EQ(layer->GetLayerMask(), nullptr);
    EXPECT_EQ(layer->GetName(), "Layer");
}

// Answers only the placement request, with a corner of (30, 40) that differs from the offset of
// the images used, so the test can tell which of the two was applied.
class PlacingView : public MessageTarget {
public:
    CImageDoc* doc = nullptr;
    LRESULT WindowProc(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message != WM_VIEW_GET_PLACEMENT)
            return 0;
        // lParam carries the address of the asker's structure, which is filled in place; returning
        // 1 instead of 0 marks the request as answered.
        auto* placement = reinterpret_cast<ViewPlacement*>(lParam);
        placement->doc = doc;
        placement->origin = {30, 40};
        return 1;
    }
};

TEST(Sprite, ImageIsAttachedAtTheViewsTopLeftCornerOrAtTheOrigin)
{
    CImageDoc doc;
    PlacingView view;
    view.doc = &doc;
    CSprite layer;
    // A non-zero anchor gives the last check its meaning: replacing the image must reset it to 0.
    layer.SetTextAnchor(3, 3);
    // The image arrives with offset (9, 9), which the view's corner overrides. The layer also
    // takes its document from the view's answer and passes it on to the image.
    layer.ReplaceImageAtView(NewGreyImage(2, 2, 0, 9, 9), &view, nullptr);
    int x, y;
    layer.GetPosition(&x, &y);
    EXPECT_EQ(layer.GetKind(), LAYER_KIND_IMAGE);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(layer.GetDocument(), &doc);
    EXPECT_EQ(layer.GetLayerImage()->GetOwnerLayer(), &layer);
    EXPECT_EQ(layer.GetLayerImage()->GetDocument(), &doc);

    // The same view is passed again, yet this variant ignores its corner and puts the image at the
    // origin.
    layer.ReplaceImage(NewGreyImage(2, 2, 0, 9, 9), &view, nullptr);
    layer.GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(layer.GetTextAnchor().x, 0);
}

// A number is stripped only if it is the last "#" part, has a name before it, and is written as a
// plain positive number: no sign, leading zero or trailing letter. Only one number goes at a time,
// so "A#1#2" becomes "A#1".
TEST(Sprite, StripNameNumber)
{
    const struct {
        const char* name;
        const char* stripped;
    } cases[] = {
        {"", ""},
        {"Layer", "Layer"},
        {"Layer#12", "Layer"},
        {"Layer#0", "Layer#0"},
        {"Layer#-3", "Layer#-3"},
        {"Layer#3a", "Layer#3a"},
        {"Layer#03", "Layer#03"},
        {"#5", "#5"},
        {"Layer#", "Layer#"},
        {"A#1#2", "A#1"},
        {"Layer#+4", "Layer#+4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripNameNumber(c.name), c.stripped) << c.name;
}

TEST(Sprite, UniqueLayerNames)
{
    // With no document there is nothing to clash with, so the wish comes back unchanged.
    EXPECT_EQ(MakeUniqueLayerName(nullptr, "Layer"), "Layer");
    CImageDoc doc;
    doc.GetLayerList().AddTop(NewImageLayer("Layer"));
    doc.GetLayerList().AddTop(NewImageLayer("Layer#1"));
    doc.GetLayerList().AddTop(NewImageLayer("Copy#4"));
    // A free name is kept as it is, number included; the next check shows that the comparison
    // respects case.
    EXPECT_EQ(MakeUniqueLayerName(&doc, "Free#7"), "Free#7");
    EXPECT_EQ(MakeUniqueLayerName(&doc, "layer"), "layer");
    // A taken name loses its number and is then counted up from 1: "Layer#1" exists, so both
    // "Layer" and "Layer#1" end at "Layer#2".
    EXPECT_EQ(MakeUniqueLayerName(&doc, "Layer"), "Layer#2");
    EXPECT_EQ(MakeUniqueLayerName(&doc, "Layer#1"), "Layer#2");
    // Counting restarts at 1 instead of going on from 4, and the bare "Copy" is not offered
    // although no layer has it.
    EXPECT_EQ(MakeUniqueLayerName(&doc, "Copy#4"), "Copy#1");
}

TEST(Sprite, DefaultLayerNamesCountTheLayersWithoutMakingThemUnique)
{
    CImageDoc doc;
    EXPECT_EQ(MakeDefaultLayerName(&doc), "Background");
    doc.GetLayerList().AddTop(NewImageLayer("Layer#1"));
    // The number is simply the count of layers. One layer gives "Layer#1" even though that name is
    // in use, so a caller that needs a unique name must still pass the result through
    // MakeUniqueLayerName.
    EXPECT_EQ(MakeDefaultLayerName(&doc), "Layer#1");
    doc.GetLayerList().AddTop(NewImageLayer("Other"));
    EXPECT_EQ(MakeDefaultLayerName(&doc), "Layer#2");
}

} // namespace
