// A piece floated off a layer's mask or image whose owner goes, chosen from the menus as a
// user does: the mask of a duplicate whose original was closed, and a small layer that Crop
// removes while the piece floats wholly off it.

#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/SpriteList.h"
#include "floating_paste_fixture.h"
#include "image_mouse.h"
#include "res/document_commands.h"
#include "tests/document/test_support_layers.h"

namespace {

class MaskOwnerGone : public FloatingPasteTest {
protected:
    static CImageObjectView* ViewOf(CImageDoc* doc)
    {
        return dynamic_cast<CImageObjectView*>(doc->GetImageView());
    }

    // A drag on the image from one point to another with the tool chosen.
    void Drag(CImageDoc* doc, UINT tool, POINT from, POINT to)
    {
        Choose(tool);
        CImageObjectView* view = ViewOf(doc);
        SendImageMouse(view, QEvent::MouseButtonPress, from.x, from.y);
        SendImageMouse(view, QEvent::MouseMove, (from.x + to.x) / 2, (from.y + to.y) / 2);
        SendImageMouse(view, QEvent::MouseMove, to.x, to.y);
        SendImageMouse(view, QEvent::MouseButtonRelease, to.x, to.y);
        QApplication::processEvents();
    }

    // The rectangle selected with the marquee, then Select > Float.
    void FloatRectangle(CImageDoc* doc, POINT from, POINT to)
    {
        Drag(doc, ID_TOOL_RECTANGLE_MARQUEE, from, to);
        ASSERT_FALSE(doc->IsSelectionEmpty());
        Choose(ID_SELECT_FLOAT);
        ASSERT_NE(doc->GetFloatingLayer(), nullptr);
    }

    static std::vector<long> Picture(CImageDoc* doc) { return PixelValues(*doc->ComposePicture()); }
};

// Image > Duplicate, File > Close of the original, then in the copy the mask edited and a
// part of it floated: the piece floats over the copy's own mask, through Anchor and its Undo.
TEST_F(MaskOwnerGone, APieceFloatsOffTheMaskOfADuplicateWhoseOriginalIsClosed)
{
    CImageDoc* original = OpenGrey(40, 30, 120, "photo.bmp");
    ASSERT_NE(original, nullptr);
    Choose(ID_LAYER_ADD_MASK_REVEAL_ALL);
    Choose(ID_IMAGE_DUPLICATE);
    CImageDoc* copy = app->ActiveImageDocument();
    ASSERT_NE(copy, original);
    Activate(original);
    prompter->answers = {IDNO};
    Choose(ID_FILE_CLOSE_DOCUMENT);
    // The closed window and its document are deleted as the program's loop goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompter->prompts.size(), 1u) << "Save changes?";
    ASSERT_EQ(app->ActiveImageDocument(), copy);

    CSprite* layer = copy->GetActiveLayer();
    ASSERT_TRUE(layer->IsMaskEdited());
    Drag(copy, ID_TOOL_RECTANGLE_MARQUEE, {4, 4}, {20, 16});
    Choose(ID_EDIT_CLEAR);
    FloatRectangle(copy, {10, 8}, {30, 22});
    const CDibImage* mask = layer->GetLayerMask()->GetImage();
    EXPECT_EQ(copy->GetFloatingLayer()->GetFloatTarget(), mask);

    Choose(ID_LAYER_ANCHOR);
    EXPECT_EQ(copy->GetFloatingLayer(), nullptr);
    Choose(ID_EDIT_UNDO);
    ASSERT_NE(copy->GetFloatingLayer(), nullptr);
    EXPECT_EQ(copy->GetFloatingLayer()->GetFloatTarget(), layer->GetLayerMask()->GetImage());
    Choose(ID_EDIT_REDO);
    EXPECT_EQ(copy->GetFloatingLayer(), nullptr);
    EXPECT_EQ(prompter->prompts.size(), 1u);
}

// A piece floated off a small layer's mask or image and dragged wholly off the layer, then
// Image > Crop, which crops to the piece: the small layer and the piece go in one step; Undo
// gives both back with the piece floating over the small layer, Redo the crop again.
TEST_F(MaskOwnerGone, CropToAPieceDraggedOffItsSmallLayerTakesThePieceWithTheLayer)
{
    for (const bool overMask : {true, false}) {
        SCOPED_TRACE(overMask ? "over the small layer's mask" : "over the small layer");
        const std::string name = overMask ? "mask" : "image";
        CImageDoc* doc = OpenGrey(40, 30, 80, "canvas-" + name + ".bmp");
        ASSERT_NE(doc, nullptr);
        CopyGrey(8, 6, 200, "small-" + name + ".bmp");
        Activate(doc);
        Choose(ID_EDIT_PASTE_AS_NEW_LAYER);
        CSprite* small = doc->GetActiveLayer();
        ASSERT_EQ(doc->GetLayerList().GetCount(), 2);
        if (overMask)
            Choose(ID_LAYER_ADD_MASK_REVEAL_ALL);
        RECT area;
        small->GetRect(&area);
        ASSERT_LE(area.right + 12, 40);
        FloatRectangle(doc, {area.left + 2, area.top + 2}, {area.left + 6, area.top + 5});
        const CDibImage* target = overMask ? small->GetLayerMask()->GetImage() : small->GetImage();
        ASSERT_EQ(doc->GetFloatingLayer()->GetFloatTarget(), target);
        Drag(doc, ID_TOOL_SELECT_AND_MOVE, {area.left + 4, area.top + 3},
             {area.right + 8, area.top + 3});
        RECT piece;
        doc->GetFloatingLayer()->GetRect(&piece);
        ASSERT_GE(piece.left, area.right) << "dragged wholly off the small layer";
        const std::vector<std::string> stack = StackNames(doc->GetLayerList());
        const std::vector<long> before = Picture(doc);

        Choose(ID_IMAGE_CROP);
        EXPECT_EQ(doc->GetWidth(), piece.right - piece.left);
        EXPECT_EQ(doc->GetFloatingLayer(), nullptr);
        EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
        ASSERT_NE(doc->GetActiveLayer(), nullptr);
        EXPECT_TRUE(doc->GetLayerList().Contains(doc->GetActiveLayer()));
        const std::vector<long> cropped = Picture(doc);

        Choose(ID_EDIT_UNDO);
        EXPECT_EQ(StackNames(doc->GetLayerList()), stack);
        ASSERT_NE(doc->GetFloatingLayer(), nullptr);
        EXPECT_EQ(doc->GetFloatingLayer()->GetFloatTarget(), target);
        EXPECT_EQ(doc->GetActiveLayer(), doc->GetFloatingLayer());
        EXPECT_EQ(Picture(doc), before);

        Choose(ID_EDIT_REDO);
        EXPECT_EQ(doc->GetFloatingLayer(), nullptr);
        EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
        EXPECT_EQ(Picture(doc), cropped);
        EXPECT_TRUE(prompter->prompts.empty());
    }
}

} // namespace
