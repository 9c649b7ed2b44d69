/*
 * Exercises layer masks from creation to removal: a mask is made as a loose channel, attached to a
 * layer, toggled, applied or deleted, and turned into a selection, as is the layer's alpha. A
 * fixture builds one 4 x 3 layer with known colours and alpha, and the tests compare whole lists
 * of pixel values against fixed ones. Several tests also compare the document's undo array, so
 * preparation must leave no steps there, or they purge it before the call under test. Masks and
 * images are compared by pointer after undo and redo, because the same objects have to come back,
 * not copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/document_undo_kinds.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Bytes = std::vector<int>;

// Blue, green, red and alpha of the 4 x 3 test layer, rows from the top.
struct Pixel {
    // Initialisers follow this r, g, b, a order, so the first table entry, {255, 0, 0, 255}, is
    // opaque red.
    BYTE r, g, b, a;
};
constexpr Pixel kPixels[3][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}, {200, 100, 50, 0}},
    {{10, 20, 30, 255}, {255, 255, 255, 200}, {0, 0, 0, 255}, {128, 128, 128, 100}},
    {{90, 60, 30, 30}, {30, 60, 90, 255}, {255, 128, 0, 1}, {0, 128, 255, 254}},
};
// The fourth fields of kPixels in row order. A change to the table has to be repeated here and in
// the expected lists of the tests, which are derived from both.
const Bytes kAlpha = {255, 128, 64, 0, 255, 200, 255, 100, 30, 255, 1, 254};

// Every value of an 8-bit image, or every alpha value of an image, rows from the top.
Bytes GreyValues(const CDibImage& image)
{
    // Pixel (x, y) lands at index y * width + x, so in a 4 x 3 mask index 6 is x = 2, y = 1.
    Bytes values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            values.push_back(static_cast<int>(image.GetPixelValue(x, y)));
    return values;
}

Bytes AlphaValues(const CDibImage& image)
{
    // Does not ask HasAlpha first; the callers pass images that already have an alpha plane.
    Bytes values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            values.push_back(image.GetAlpha(x, y));
    return values;
}

Bytes ColourValues(const CDibImage& image)
{
    // Each entry is a whole packed colour here, so a layer filled with grey 0x40 reads as
    // 0x404040.
    Bytes values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            values.push_back(static_cast<int>(image.GetPixelValue(x, y)));
    return values;
}

// A 5 x 4 canvas with the 4 x 3 layer at (-2, 2): its two left columns and its bottom row lie
// off the canvas.
class LayerMaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(5, 4);
        doc.SetSelection(CChannel::NewSelection(5, 4, &doc));
        layer = NewImageLayer("Layer", 4, 3, 0, -2, 2);
        CDibImage* image = layer->GetImage();
        // The alpha plane must exist before SetAlpha can fill it. The 255 is only a starting
        // value, since the loop sets all twelve pixels.
        image->CreateAlpha(255);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const Pixel& p = kPixels[y][x];
                image->SetPixel(x, y, RGB(p.r, p.g, p.b));
                image->SetAlpha(x, y, p.a);
            }
        // Added this way the layer leaves no undo step, which the tests rely on when they compare
        // the full undo array. From here on the document holds the layer, so no test deletes it.
        doc.AddLayer(layer, -1, FALSE, FALSE);
    }

    // Selection values 40 x + 60 y + 7 over the whole canvas.
    void SelectPattern()
    {
        // Writes straight into the selection's image. The values pass 255 further right, as 267 at
        // (2, 3), but the layer covers only canvas columns 0 and 1, where the largest value is
        // 227.
        CDibImage* mask = doc.GetSelection()->GetImage();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                mask->SetPixel(x, y, 40 * x + 60 * y + 7);
        // The pixels were changed behind the channel's back, so bounds it worked out earlier no
        // longer hold.
        doc.GetSelection()->InvalidateBounds();
    }

    std::vector<std::string> UndoNames() const
    {
        // One entry per recorded step, oldest first, as kind number and name, for example "29 Add
        // Alpha". The markers that open and close a group are listed too.
        std::vector<std::string> names;
        for (const auto& step : doc.GetUndoArray())
            names.push_back(std::to_string(step->m_nKind) + " " + step->m_strName);
        return names;
    }

    // Members are built in this order and destroyed in reverse, so the palettes and the undo level
    // are in place before the document exists and outlast it.
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    CSprite* layer = nullptr;
};

// Runs each fill mode with and without a selection. Only the selection mode may react to it; the
// others must give the same mask both times. The transferring mode has its own test because it
// changes the layer.
TEST_F(LayerMaskTest, EachFillModeGivesItsMaskValues)
{
    const Bytes all255(12, 255), all0(12, 0);
    // Brightness scaled by alpha: white at alpha 200 gives 200, and grey 128 at alpha 100 gives
    // 128 x 100 / 255 = 50. The fully transparent pixel gives 0 whatever its colour.
    const Bytes grey = {54, 91, 5, 0, 19, 200, 0, 50, 8, 56, 1, 110};
    // Layer pixel (x, y) lies at canvas (x - 2, y + 2). Pixel (2, 0) therefore reads the pattern
    // at (0, 2), 60 x 2 + 7 = 127, and pixel (3, 1) reads (1, 3), 40 + 180 + 7 = 227. Pixels off
    // the canvas get 0.
    const Bytes selected = {0, 0, 127, 167, 0, 0, 187, 227, 0, 0, 0, 0};
    struct Case {
        int mode;
        bool selection;
        Bytes mask;
    };
    // Mode 9 stands for a value with no fill mode of its own; it falls back to an all-0 mask.
    const Case cases[] = {
        {MASK_FILL_REVEAL_ALL, false, all255},
        {MASK_FILL_REVEAL_ALL, true, all255},
        {MASK_FILL_HIDE_ALL, false, all0},
        {MASK_FILL_HIDE_ALL, true, all0},
        {MASK_FILL_TRANSPARENCY, false, kAlpha},
        {MASK_FILL_TRANSPARENCY, true, kAlpha},
        {MASK_FILL_SELECTION, false, all0},
        {MASK_FILL_SELECTION, true, selected},
        {MASK_FILL_GRAYSCALE, false, grey},
        {MASK_FILL_GRAYSCALE, true, grey},
        {9, false, all0},
        {9, true, all0},
    };
    for (const Case& c : cases) {
        // The selection is set or cleared in every round, as the pattern of the round before would
        // otherwise still be there.
        if (c.selection)
            SelectPattern();
        else
            doc.GetSelection()->Clear(FALSE);
        // The mask is not attached to the layer, so the caller owns it and the pointer frees it at
        // the end of each round.
        std::unique_ptr<CChannel> mask(
            layer->CreateMaskChannel(static_cast<MaskFillMode>(c.mode), TRUE));
        ASSERT_NE(mask, nullptr);
        const std::string what = "mode " + std::to_string(c.mode) +
                                 (c.selection ? " with selection" : " without selection");
        EXPECT_EQ(GreyValues(*mask->GetImage()), c.mask) << what;
        EXPECT_EQ(AlphaValues(*layer->GetImage()), kAlpha) << what << ": layer alpha unchanged";
        EXPECT_EQ(mask->GetName(), "Layer mask");
        int x, y;
        // A new mask sits at the layer's offset, not at the canvas origin, so its pixels line up
        // with the layer's.
        mask->GetImage()->GetOffset(x, y);
        EXPECT_EQ(x, -2);
        EXPECT_EQ(y, 2);
        EXPECT_EQ(mask->GetImage()->GetOwnerLayer(), layer);
        EXPECT_TRUE(mask->GetImage()->IsLayerMask());
        EXPECT_EQ(layer->GetLayerMask(), nullptr) << "made, not attached";
    }
    // Making a mask in these modes records nothing, even with TRUE as the second argument.
    EXPECT_TRUE(doc.GetUndoArray().empty());
}

// The one mode here that alters the layer: its alpha moves into the mask and becomes 255
// throughout, so the call itself records a step.
TEST_F(LayerMaskTest, TransferringTransparencyMakesTheLayerOpaqueUndoably)
{
    std::unique_ptr<CChannel> mask(layer->CreateMaskChannel(MASK_FILL_TRANSFER_TRANSPARENCY, TRUE));
    EXPECT_EQ(GreyValues(*mask->GetImage()), kAlpha);
    EXPECT_EQ(AlphaValues(*layer->GetImage()), Bytes(12, 255));
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"40 Transfer Alpha to Mask"}));
    // Taken after the transfer and compared after the undo, to show that restoring the alpha
    // leaves the colours alone.
    const Bytes colours = ColourValues(*layer->GetImage());
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(AlphaValues(*layer->GetImage()), kAlpha);
    EXPECT_EQ(ColourValues(*layer->GetImage()), colours);

    // A layer without alpha has no transparency to transfer.
    std::unique_ptr<CSprite> opaque(NewImageLayer("Opaque", 2, 2, 9));
    // The mask comes out all 0, not 255, and the layer is not given an alpha plane on the way.
    std::unique_ptr<CChannel> none(
        opaque->CreateMaskChannel(MASK_FILL_TRANSFER_TRANSPARENCY, TRUE));
    EXPECT_EQ(GreyValues(*none->GetImage()), Bytes(4, 0));
    EXPECT_FALSE(opaque->GetImage()->HasAlpha());
}

// With undo, AddAlpha swaps in a new image object and the step keeps the old one alive. Undo and
// redo exchange the two, which is why pointers are compared here.
TEST_F(LayerMaskTest, AddAlphaUndoesToTheOldImageObject)
{
    CSprite* plain = doc.AddLayer(NewImageLayer("Plain", 3, 2, 0x40, 1, 1), -1, FALSE, FALSE);
    CDibImage* before = plain->GetImage();
    plain->AddAlpha(77, TRUE);
    CDibImage* after = plain->GetImage();
    ASSERT_NE(after, before);
    EXPECT_EQ(AlphaValues(*after), Bytes(6, 77));
    EXPECT_EQ(ColourValues(*after), Bytes(6, 0x404040));
    // The replacement image has to take over the offset and the owner layer, or the layer would
    // jump to another place.
    int x, y;
    after->GetOffset(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(after->GetOwnerLayer(), plain);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"29 Add Alpha"}));

    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(plain->GetImage(), before);
    EXPECT_FALSE(plain->GetImage()->HasAlpha());
    doc.RedoLast();
    EXPECT_EQ(plain->GetImage(), after);
    EXPECT_EQ(AlphaValues(*plain->GetImage()), Bytes(6, 77));

    // A second call changes nothing; without undo the image object stays.
    plain->AddAlpha(5, TRUE);
    // The layer has alpha by now, so the 5 is ignored and the 77 stays.
    EXPECT_EQ(AlphaValues(*plain->GetImage()), Bytes(6, 77));
    CSprite* other = doc.AddLayer(NewImageLayer("Other", 2, 1, 1), -1, FALSE, FALSE);
    CDibImage* kept = other->GetImage();
    other->AddAlpha(200, FALSE);
    EXPECT_EQ(other->GetImage(), kept);
    EXPECT_EQ(AlphaValues(*kept), Bytes(2, 200));
    EXPECT_EQ(ColourValues(*kept), Bytes(2, 0x010101));
    // Still the single step from the first call: neither the repeated call nor the one without
    // undo recorded anything.
    EXPECT_EQ(doc.GetUndoArray().size(), 1u);
}

// A mask needs an alpha plane to work on, so AddLayerMask creates an opaque one first. Both
// changes share a group and are undone together.
TEST_F(LayerMaskTest, AddLayerMaskToALayerWithoutAlphaIsOneGroup)
{
    CSprite* plain = doc.AddLayer(NewImageLayer("Plain", 2, 2, 0x10), -1, FALSE, FALSE);
    CChannel* mask = plain->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE);
    EXPECT_EQ(plain->AddLayerMask(mask, TRUE), mask);
    // Kinds 10 and 11 enclose the group. The array holds four entries, but GetUndoStepCount counts
    // the closed group as one step.
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"10 Add Layer Mask", "29 Add Alpha",
                                                     "30 Add Layer Mask", "11 Add Layer Mask"}));
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    EXPECT_EQ(doc.GetUndoName(), "Add Layer Mask");
    EXPECT_EQ(AlphaValues(*plain->GetImage()), Bytes(4, 255));
    // A newly added mask is enabled and being edited but not shown; undo has to clear the flags
    // along with the mask.
    EXPECT_TRUE(plain->IsMaskEnabled());
    EXPECT_TRUE(plain->IsMaskEdited());
    EXPECT_FALSE(plain->IsMaskShown());

    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(plain->GetLayerMask(), nullptr);
    EXPECT_FALSE(plain->IsMaskEnabled() || plain->IsMaskEdited() || plain->IsMaskShown());
    EXPECT_FALSE(plain->GetImage()->HasAlpha());
    doc.RedoLast();
    // Redo attaches the same channel again, so the step must have kept it alive while it was off
    // the layer.
    EXPECT_EQ(plain->GetLayerMask(), mask);
    EXPECT_TRUE(plain->IsMaskEnabled());
    EXPECT_TRUE(plain->IsMaskEdited());
    EXPECT_TRUE(plain->GetImage()->HasAlpha());
}

TEST_F(LayerMaskTest, ARefusedMaskLeavesNoGroupOpen)
{
    // Another size, then a second mask: both refused with nothing recorded or changed.
    CSprite* plain = doc.AddLayer(NewImageLayer("Plain", 2, 2, 0x10), -1, FALSE, FALSE);
    // This mask is 4 x 3 and the layer it is offered to is 2 x 2. A refused mask stays with the
    // caller, hence the smart pointer and get().
    std::unique_ptr<CChannel> wrongSize(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    EXPECT_EQ(plain->AddLayerMask(wrongSize.get(), TRUE), nullptr);
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_TRUE(doc.GetUndoArray().empty());
    // The layer had no alpha, so this also shows that the size is checked before any alpha is
    // added.
    EXPECT_FALSE(plain->GetImage()->HasAlpha());

    CChannel* first = layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
    ASSERT_EQ(layer->AddLayerMask(first, TRUE), first);
    const std::size_t steps = doc.GetUndoArray().size();
    std::unique_ptr<CChannel> second(layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
    EXPECT_EQ(layer->AddLayerMask(second.get(), TRUE), nullptr);
    EXPECT_EQ(layer->AttachMask(second.get()), nullptr);
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    EXPECT_EQ(layer->GetLayerMask(), first);

    // The history keeps counting: the next step is its own.
    plain->SetOpacity(40, TRUE);
    // The first mask's group counts as one and the opacity change as the second. Had a refusal
    // left a group open, the opacity step would have fallen inside it.
    EXPECT_EQ(doc.GetUndoStepCount(), 2);
}

TEST_F(LayerMaskTest, ApplyingAMaskMultipliesAlphaAndUndoesWhole)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
    layer->AddLayerMask(mask, FALSE);
    // Turns on the third flag as well, so that undo has all three to restore.
    layer->ToggleMaskShown();
    // Empties the history so that the list compared below holds only the entries of the removal.
    doc.OnEditPurgeUndo();

    EXPECT_EQ(layer->RemoveLayerMask(MASK_REMOVE_APPLY, TRUE), 0);
    // alpha x mask / 255 in the engine's rounding.
    const Bytes applied = {54, 46, 1, 0, 19, 157, 0, 20, 1, 56, 0, 110};
    EXPECT_EQ(AlphaValues(*layer->GetImage()), applied);
    EXPECT_EQ(layer->GetLayerMask(), nullptr);
    EXPECT_FALSE(layer->IsMaskEnabled() || layer->IsMaskEdited() || layer->IsMaskShown());
    EXPECT_EQ(UndoNames(),
              (std::vector<std::string>{"10 Layer Apply Mask", "1 Layer Apply Mask",
                                        "31 Layer Apply Mask", "11 Layer Apply Mask"}));

    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(AlphaValues(*layer->GetImage()), kAlpha);
    EXPECT_EQ(layer->GetLayerMask(), mask);
    EXPECT_TRUE(layer->IsMaskEnabled());
    EXPECT_TRUE(layer->IsMaskEdited());
    EXPECT_TRUE(layer->IsMaskShown());
    doc.RedoLast();
    EXPECT_EQ(AlphaValues(*layer->GetImage()), applied);
    EXPECT_EQ(layer->GetLayerMask(), nullptr);
}

// A step taken back for good (a failed operation's rollback) is freed as undone: freed as
// done, the mask deletion would delete the mask it has just put back.
TEST_F(LayerMaskTest, MaskDeletionTakenBackForGoodKeepsTheRestoredMask)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE);
    layer->AddLayerMask(mask, FALSE);
    doc.OnEditPurgeUndo();
    layer->RemoveLayerMask(MASK_REMOVE_DELETE, TRUE);
    // The second argument is FALSE, so the step is dropped after being undone and cannot be
    // redone.
    doc.UndoLast(FALSE, FALSE, nullptr);
    EXPECT_FALSE(doc.CanRedo());
    ASSERT_EQ(layer->GetLayerMask(), mask);
    // A pointer to a deleted mask would still compare equal, so the pixels are read as well.
    EXPECT_EQ(GreyValues(*mask->GetImage()), Bytes(12, 0));
}

TEST_F(LayerMaskTest, DeletingAMaskKeepsThePixelsAndUndoes)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE);
    layer->AddLayerMask(mask, FALSE);
    doc.OnEditPurgeUndo();
    layer->RemoveLayerMask(MASK_REMOVE_DELETE, TRUE);
    EXPECT_EQ(layer->GetLayerMask(), nullptr);
    // The mask was all 0, so applying it by mistake would have cleared the alpha; unchanged values
    // prove a plain delete.
    EXPECT_EQ(AlphaValues(*layer->GetImage()), kAlpha);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"10 Delete Layer Mask", "31 Delete Layer Mask",
                                                     "11 Delete Layer Mask"}));
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(layer->GetLayerMask(), mask);
    doc.RedoLast();
    EXPECT_EQ(layer->GetLayerMask(), nullptr);

    // Unknown modes and layers without a mask change and record nothing; without undo the
    // mask is gone for good, and an all-0 mask applied makes the layer transparent.
    const std::size_t steps = doc.GetUndoArray().size();
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
    // A successful apply returns 0 too, so only the state of the layer tells whether anything
    // happened.
    EXPECT_EQ(layer->RemoveLayerMask(2, TRUE), 0);
    EXPECT_NE(layer->GetLayerMask(), nullptr);
    EXPECT_EQ(layer->RemoveLayerMask(MASK_REMOVE_APPLY, FALSE), 0);
    EXPECT_EQ(AlphaValues(*layer->GetImage()), Bytes(12, 0));
    // The apply above already took the mask off, so there is nothing left to delete or record.
    EXPECT_EQ(layer->RemoveLayerMask(MASK_REMOVE_DELETE, TRUE), 0);
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
}

TEST_F(LayerMaskTest, MaskTogglesRepaintTheLayerRectangle)
{
    layer->ToggleMaskShown();
    layer->ToggleMaskEnabled();
    EXPECT_FALSE(layer->IsMaskShown() || layer->IsMaskEnabled()) << "no mask, no flags";

    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    RecordingWindow view{"view"};
    doc.AddView(&view);
    // Clears what adding the view may have logged, so that only the toggle is judged.
    MessageLog().clear();
    layer->ToggleMaskEnabled();
    EXPECT_FALSE(layer->IsMaskEnabled());
    bool repainted = false;
    // The rectangle is in canvas coordinates, is not clipped to the canvas and excludes its right
    // and bottom edges: -2 + 4 = 2 and 2 + 3 = 5.
    for (const ReceivedMessage& m : MessageLog())
        if (m.window == "view" && m.hint == 3 && m.hintRect.left == -2 && m.hintRect.top == 2 &&
            m.hintRect.right == 2 && m.hintRect.bottom == 5)
            repainted = true;
    EXPECT_TRUE(repainted);
    layer->ToggleMaskShown();
    EXPECT_TRUE(layer->IsMaskShown());
    // The view is local and dies before the fixture's document, so it must be taken off first.
    doc.RemoveView(&view);
}

TEST_F(LayerMaskTest, SelectionsFromAlphaAndMask)
{
    // Replacing: the selection takes the alpha on the canvas part of the layer.
    layer->AlphaToSelection(TRUE);
    CChannel* selection = doc.GetSelection();
    // Canvas (0, 2) is layer pixel (2, 0) with alpha 64, and (1, 3) is pixel (3, 1) with alpha
    // 100. Canvas (2, 2) lies to the right of the layer and gets 0.
    EXPECT_EQ(selection->GetImage()->GetPixelValue(0, 2), 64);
    EXPECT_EQ(selection->GetImage()->GetPixelValue(1, 3), 100);
    EXPECT_EQ(selection->GetImage()->GetPixelValue(2, 2), 0);
    EXPECT_EQ(doc.GetUndoName(), "Layer Alpha to Select");

    layer->MaskToSelection();
    EXPECT_EQ(doc.GetUndoName(), "Layer Alpha to Select") << "no mask: nothing";
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
    layer->MaskToSelection();
    EXPECT_EQ(doc.GetUndoName(), "Layer Mask to Select");
    // An all-0 mask selects nothing. The empty selection is also the start for the add below,
    // which must then give the plain alpha values.
    EXPECT_TRUE(selection->IsEmpty());

    // Combining: the layer-sized channel lands at the layer's place; replace does nothing.
    layer->CombineAlphaIntoSelection(CHANNEL_OP_REPLACE);
    EXPECT_EQ(doc.GetUndoName(), "Layer Mask to Select");
    layer->CombineAlphaIntoSelection(CHANNEL_OP_ADD);
    EXPECT_EQ(doc.GetUndoName(), "Alpha Select");
    EXPECT_EQ(selection->GetImage()->GetPixelValue(0, 2), 64);
    EXPECT_EQ(selection->GetImage()->GetPixelValue(1, 3), 100);
    layer->CombineMaskIntoSelection(CHANNEL_OP_INTERSECT);
    EXPECT_TRUE(selection->IsEmpty());

    std::unique_ptr<CSprite> opaque(NewImageLayer("Opaque", 2, 2, 9));
    // A layer without alpha counts as fully opaque. The returned channel has the layer's size,
    // uncropped by the canvas, and belongs to the caller.
    std::unique_ptr<CChannel> all(opaque->MakeAlphaSelection());
    EXPECT_EQ(GreyValues(*all->GetImage()), Bytes(4, 255));
    std::unique_ptr<CChannel> alpha(layer->MakeAlphaSelection());
    EXPECT_EQ(GreyValues(*alpha->GetImage()), kAlpha);
}

} // namespace
