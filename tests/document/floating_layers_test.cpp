/*
 * Follows floating pixels through their life on a small document: cut or pasted over a target,
 * shown, moved, anchored, made a layer, removed and undone. A floating layer is shown by writing
 * its pixels into the target's image, so most tests read the target to see what is cut, covered or
 * given back. A move therefore needs RestoreFloatingBackground before it and
 * SaveFloatingBackground after it. The shared layer starts at canvas column 2, so canvas column x
 * is image column x - 2, and its differing colours reveal a misplaced pixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/selection/boundary.h"
#include "image/DibImage.h"
#include "platform/large_blocks.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/image_strings.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Bytes = std::vector<long>;

// Every colour value and alpha of an image, rows from the top.
Bytes Pixels(const CDibImage& image)
{
    // An image without alpha gives -1 for it, so it never compares equal to an opaque image that
    // has alpha.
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
        // Alpha is there from the start, so a cut shows as alpha 0 against 255 around it.
        image->CreateAlpha(255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image->SetPixel(x, y, RGB(10 * x + 1, 40 * y + 2, 3));
        // The document holds the layer from here on, and the fixture keeps only a pointer.
        // PasteModeTest counts undo steps from zero, so this setup must record none.
        doc.AddLayer(layer, -1, FALSE, FALSE);
    }

    // Selects the canvas rectangle fully.
    void Select(int x1, int y1, int x2, int y2)
    {
        CChannel* selection = doc.GetSelection();
        // A new selection replaces the old one. The right and bottom edges are exclusive: 3, 1, 5,
        // 3 selects the four points (3, 1) to (4, 2).
        selection->Clear(FALSE);
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                selection->GetImage()->SetPixel(x, y, 255);
        // The pixels were written straight into the image, so bounds worked out earlier no longer
        // hold.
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
    // In the layer's image this is columns 1 and 2 of rows 1 and 2.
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
    // The piece's first pixel comes from image point (1, 1): red 10 * 1 + 1 = 11, green 40 * 1 + 2
    // = 42.
    EXPECT_EQ(floating->GetImage()->GetPixelValue(0, 0), RGB(11, 42, 3));
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 0) << "cut out of the target";
    EXPECT_EQ(layer->GetImage()->GetAlpha(0, 1), 255);
    EXPECT_EQ(doc.GetUndoName(), "Float layer");
    // The target with its hole, kept to compare with after the move is undone.
    const Bytes floated = Pixels(*layer->GetImage());

    // The target gets its own pixels back while the piece's old place is still known; the pixels
    // under the new place are saved once it has moved. Each of the three calls records an undo
    // step.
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
            // The piece moved two columns, so a landed pixel has the colour from two columns to
            // its left: canvas (5, 1) is image column 3 and expects red 10 * (3 - 2) + 1 = 11. The
            // hole and the landing place do not overlap, so each can be checked by itself.
            const COLORREF want = landed ? RGB(10 * (image - 2) + 1, 40 * y + 2, 3)
                                         : RGB(10 * image + 1, 40 * y + 2, 3);
            EXPECT_EQ(layer->GetImage()->GetAlpha(image, y), cut ? 0 : 255) << x << "," << y;
            // Colour under alpha 0 is not seen, so it is not compared.
            if (!cut)
                EXPECT_EQ(TargetAt(x, y), want) << x << "," << y;
        }

    // Anchor, the three move steps, then the float group.
    doc.OnEditUndo();
    // Undo brings back the same layer object, not a copy, so the pointer held since the float
    // still serves.
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    for (int i = 0; i < 3; ++i)
        doc.OnEditUndo();
    // Takes the piece's pixels out of the target, so that the comparison sees the target's own.
    floating->RestoreFloatingBackground(FALSE);
    EXPECT_EQ(Pixels(*layer->GetImage()), floated);
    // The cut, the added layer and the change of active layer are one group, so a single undo
    // returns all of them.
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
    // Canvas (6, 2) is image point (4, 2), well away from the first piece, so each one's effect
    // can be read separately.
    Select(6, 2, 8, 4);
    CSprite* second = doc.FloatSelection(layer->GetImage(), 0, 0, TRUE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(doc.GetFloatingLayer(), second);
    // Only the target's layer and the second piece remain, as a document holds one floating layer
    // at a time.
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    EXPECT_EQ(TargetAt(3, 0), RGB(11, 2, 3)) << "the first was anchored back in place";
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 0), 255);
    EXPECT_EQ(layer->GetImage()->GetAlpha(4, 2), 0);
}

TEST_F(FloatingLayerTest, NoSelectionFloatsNothing)
{
    EXPECT_EQ(doc.FloatSelection(layer->GetImage(), 0, 0, TRUE), nullptr);
    // A nesting of 0 shows that giving up leaves no undo group open, which would swallow later
    // steps.
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
}

TEST_F(FloatingLayerTest, AnchorOntoLockedLayerWritesAlphaAndKeepsLock)
{
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(layer->GetImage(), 0, 0, FALSE);
    ASSERT_NE(floating, nullptr);
    // Locked only after the cut, when the hole already has alpha 0. A plain locked write would
    // keep that 0 and the anchored pixels would stay invisible.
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
    // Draws the piece into the target first, so that making it a layer has something to take out.
    // Otherwise the pixels would stay in the target as well as in the new layer.
    floating->ApplyFloating(3, 1, 2, 2, FALSE, 0);
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 255) << "shown in the target";
    floating->FloatToLayer(FALSE);
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_FALSE(floating->IsFloating());
    EXPECT_EQ(floating->GetName(), "Floating Selection to Layer");
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 0) << "the target shows its own pixels";
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
}

// Pixels floated off a grey mask float grey, matching it; made a layer they take colour, as
// the document composites layers in colour, and undo floats them grey again in one step.
TEST_F(FloatingLayerTest, MaskPixelsFloatGreyAndBecomeAColourLayer)
{
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CDibImage* mask = layer->GetLayerMask()->GetImage();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            mask->SetPixel(x, y, 30 * x + y);
    // Values run up to 30 * 5 + 3 = 153, so they fit a byte and no two are alike.
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(mask, 0, 0, TRUE);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetImage()->GetBitCount(), 8);

    floating->FloatToLayer(TRUE);
    // Float to Layer goes by the same undo name as anchoring.
    EXPECT_EQ(doc.GetUndoName(), "Anchor");
    const CDibImage* colour = floating->GetImage();
    ASSERT_EQ(colour->GetBitCount(), 24);
    COLORREF pixel = 0;
    // Pixel (1, 0) of the piece was canvas (4, 1), which is (2, 1) in the layer: 30 * 2 + 1 = 61,
    // now in all three channels.
    colour->GetPixelRGB(1, 0, &pixel);
    EXPECT_EQ(pixel, RGB(61, 61, 61)) << "the mask value at (2, 1) of the layer";

    doc.OnEditUndo();
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    // The target must come back along with the grey pixels, or the piece would float over nothing.
    EXPECT_EQ(floating->GetFloatTarget(), mask);
    EXPECT_EQ(floating->GetImage()->GetBitCount(), 8);
    doc.OnEditRedo();
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_EQ(floating->GetImage()->GetBitCount(), 24);
}

// A copied layer's mask is the copy's own: pixels floated off it and anchored make the copy
// active, not the layer it was copied from.
TEST_F(FloatingLayerTest, PixelsFloatedOffACopiedMaskGoBackToTheCopy)
{
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CSprite* copy = layer->DuplicateLayer(TRUE);
    ASSERT_NE(doc.AddLayer(copy, -1, TRUE, TRUE), nullptr);
    CDibImage* mask = copy->GetLayerMask()->GetImage();
    // Anchoring finds the layer to activate through the mask image's owner, so a copied mask still
    // naming the source layer would activate the wrong one.
    EXPECT_EQ(mask->GetOwnerLayer(), copy);
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(mask, 0, 0, TRUE);
    ASSERT_NE(floating, nullptr);
    AnchorFloatingLayer(floating, TRUE);
    EXPECT_EQ(doc.GetActiveLayer(), copy);
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    // Redo has to choose the active layer again, and must come to the copy too.
    doc.OnEditRedo();
    EXPECT_EQ(doc.GetActiveLayer(), copy);
}

// Memory too short for the colour of grey pixels: neither Float to Layer nor adding them as a
// layer changes anything, and the user hears of it once.
TEST_F(FloatingLayerTest, MemoryTooShortForColourChangesNothing)
{
    // This fixture installs no prompter of its own, so the test puts one in and takes it out at
    // the end.
    auto prompter = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompter);
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CDibImage* mask = layer->GetLayerMask()->GetImage();
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(mask, 0, 0, TRUE);
    ASSERT_NE(floating, nullptr);
    // Counted after the float, so that any further step comes from the two refused calls.
    const std::size_t steps = doc.GetUndoArray().size();
    auto* grey = new CDibImage;
    ASSERT_TRUE(grey->CreateGrayDIB(2, 2));
    // The test keeps ownership because AddLayer is expected to refuse the layer.
    std::unique_ptr<CSprite> greyLayer(
        CreateLayerFromImage(nullptr, grey, "Grey", 100, 0, nullptr, &doc));
    {
        // The 2 x 2 colour images (56 bytes) do not fit; their grey ones, with the colour
        // table, were made before.
        LargeAllocationLimit shortMemory(50);
        // A 2 x 2 colour image needs a 40-byte header and two rows of 6 bytes padded to 8, so 56
        // bytes against a limit of 50.
        floating->FloatToLayer(TRUE);
        EXPECT_EQ(doc.AddLayer(greyLayer.get(), -1, TRUE, TRUE), nullptr);
    }
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    EXPECT_EQ(floating->GetFloatTarget(), mask);
    EXPECT_EQ(floating->GetImage()->GetBitCount(), 8);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    EXPECT_EQ(doc.GetActiveLayer(), floating);
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    // The refused layer is still grey, so a failed conversion leaves its image as it was.
    EXPECT_EQ(greyLayer->GetImage()->GetBitCount(), 8);
    const std::string lowMemory = LoadResString(IDS_IMAGE_LOW_MEMORY);
    // Two calls failed and each told the user once.
    ASSERT_EQ(prompter->prompts.size(), 2u);
    EXPECT_EQ(prompter->prompts[0].text, lowMemory);
    EXPECT_EQ(prompter->prompts[1].text, lowMemory);
    SetMessagePrompter(nullptr);
}

TEST_F(FloatingLayerTest, CopyWithoutSelectionTakesTheWholeImage)
{
    int x = 0, y = 0;
    CDibImage* copy = doc.CopySelectionFromImage(layer->GetImage(), FALSE, FALSE, &x, &y, FALSE);
    ASSERT_NE(copy, nullptr);
    // The position handed back is the layer's place on the canvas, so a paste can put the copy
    // where it came from.
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(Pixels(*copy), Pixels(*layer->GetImage()));
    // The copy belongs to the caller.
    delete copy;

    // Cutting the whole layer removes it.
    copy = doc.CopySelectionFromImage(layer->GetImage(), TRUE, FALSE, nullptr, nullptr, TRUE);
    ASSERT_NE(copy, nullptr);
    // With no selection a cut takes the layer itself, not just its pixels, and the undo below has
    // to return it.
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    delete copy;
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
}

TEST_F(FloatingLayerTest, CompositingShowsFloatingPixelsThroughTheTarget)
{
    Select(3, 1, 5, 3);
    CSprite* floating = doc.FloatSelection(layer->GetImage(), 0, 0, FALSE);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 0);

    // A region left of the floating layer's second column applies only its first column.
    doc.CompositeRegion(0, 0, 4, 4);
    // The region ends before canvas column 4, so the piece's column at 3 is drawn (image column
    // 1), while the one at 4 (image column 2) keeps its hole.
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 255);
    EXPECT_EQ(layer->GetImage()->GetAlpha(2, 1), 0);
    EXPECT_EQ(doc.GetCompositeImage()->GetPixelValue(3, 1), static_cast<LONG>(RGB(11, 42, 3)));
    // The target now holds the piece's pixels, and this flag is how later steps know they must be
    // taken out.
    EXPECT_FALSE(floating->IsTargetRestored());

    // Moved one column to the right: the target gets its own pixels back where the layer left.
    floating->RestoreFloatingBackground(FALSE);
    floating->MoveBy(1, 0, FALSE, FALSE);
    floating->SaveFloatingBackground(FALSE);
    doc.CompositeRegion(0, 0, 8, 4);
    // The piece now covers canvas columns 4 and 5, so column 3 is a hole again, and the piece's
    // reds 11 and 21 appear one column further right.
    EXPECT_EQ(layer->GetImage()->GetAlpha(1, 1), 0);
    EXPECT_EQ(TargetAt(4, 1), RGB(11, 42, 3));
    EXPECT_EQ(TargetAt(5, 1), RGB(21, 42, 3));

    RemoveFloatingLayer(floating, FALSE);
    EXPECT_EQ(layer->GetImage()->GetAlpha(2, 1), 0) << "cut";
    // Canvas column 5 is image column 3, outside the cut, so its own red 10 * 3 + 1 = 31 returns.
    EXPECT_EQ(TargetAt(5, 1), RGB(31, 42, 3)) << "the target's own pixel again";
}

// What is saved and printed holds the floating pixels where the window shows them.
TEST_F(FloatingLayerTest, ThePictureHoldsTheFloatingLayerAsShown)
{
    std::unique_ptr<CDibImage> source(NewGreyImage(4, 2, 0x80));
    // With FALSE after the source, the image stays with the test's unique_ptr; PasteModeTest
    // passes TRUE and releases its image.
    CSprite* floating =
        PasteAsFloatingLayer(&doc, layer->GetImage(), PASTE_AT_SOURCE, source.get(), FALSE, FALSE);
    ASSERT_NE(floating, nullptr);
    const std::unique_ptr<CDibImage> picture = doc.ComposePicture();
    ASSERT_NE(picture, nullptr);
    // The piece covers canvas columns 0 to 3 of the first two rows, but the target begins at
    // column 2, so only columns 2 and 3 show it.
    for (const int x : {2, 3})
        EXPECT_EQ(picture->GetPixelValue(x, 1), static_cast<LONG>(RGB(0x80, 0x80, 0x80))) << x;
    EXPECT_EQ(picture->GetPixelValue(4, 1), static_cast<LONG>(RGB(21, 42, 3)));
    EXPECT_EQ(picture->GetPixelValue(2, 2), static_cast<LONG>(RGB(1, 82, 3)));
    // The piece reaches this point too, but it is shown only through its target, which has no
    // pixels here.
    EXPECT_EQ(picture->GetAlpha(1, 1), 0) << "left of the layer";
    RemoveFloatingLayer(floating, FALSE);
}

TEST_F(FloatingLayerTest, PastedPixelsReachingPastTheTargetAreClamped)
{
    std::unique_ptr<CDibImage> source(NewGreyImage(3, 2, 0x80));
    CSprite* floating =
        PasteAsFloatingLayer(&doc, layer->GetImage(), PASTE_AT_SOURCE, source.get(), FALSE, FALSE);
    ASSERT_NE(floating, nullptr);
    doc.CompositeRegion(0, 0, 8, 4);
    // Of the piece's three columns only the last, canvas column 2, meets the target. The other two
    // would fall before its first column and must not be written.
    EXPECT_EQ(TargetAt(2, 1), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(TargetAt(3, 1), RGB(11, 42, 3));
    RemoveFloatingLayer(floating, FALSE);
    // The clamped part was also saved properly, as removing the piece gives the covered pixel
    // back.
    EXPECT_EQ(TargetAt(2, 1), RGB(1, 42, 3));
}

struct PasteCase {
    const char* name;
    int mode;
    POINT at; // where the pasted 2 x 2 layer lands
    bool selectionKept;
};

class PasteModeTest : public FloatingLayerTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteModeTest, PlacesTheLayerAndKeepsOrClearsTheSelection)
{
    const PasteCase& c = GetParam();
    // The selection's centre is (6, 2), so a centred 2 x 2 piece lands at (5, 1). The source
    // carries its own offset (1, 1), which only the paste at source uses.
    Select(4, 0, 8, 4);
    std::unique_ptr<CDibImage> source(NewGreyImage(2, 2, 0x80, 1, 1));
    CSprite* floating =
        PasteAsFloatingLayer(&doc, layer->GetImage(), c.mode, source.release(), TRUE, TRUE);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(doc.GetFloatingLayer(), floating);
    EXPECT_EQ(floating->GetName(), "Floating Layer");
    int x, y;
    floating->GetPosition(&x, &y);
    EXPECT_EQ(x, c.at.x);
    EXPECT_EQ(y, c.at.y);
    EXPECT_EQ(doc.HasSelection(), c.selectionKept);
    EXPECT_EQ(doc.GetUndoName(), "Paste");
    // Adding the layer and clearing the selection count as one step, so the single undo below also
    // brings back a selection that the paste cleared.
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    EXPECT_TRUE(doc.HasSelection());
}

// The names become part of the test names, where gtest takes only letters, digits and underscores,
// so they are written as one word.
INSTANTIATE_TEST_SUITE_P(Modes, PasteModeTest,
                         ::testing::Values(PasteCase{"Centred", 0, {5, 1}, false},
                                           PasteCase{"KeepSelection", 1, {5, 1}, true},
                                           PasteCase{"AtSource", 2, {1, 1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingLayerTest, PastingIntoAChannelOrMaskLeavesNoFloatingLayer)
{
    // The new channel and the hide-all mask both start at 0, so any other value found below was
    // pasted.
    CChannel* channel = doc.AddChannel(CChannel::NewChannel(8, 4, "Alpha", 50, nullptr, &doc));
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
    for (CDibImage* target : {channel->GetImage(), layer->GetLayerMask()->GetImage()}) {
        std::unique_ptr<CDibImage> source(NewGreyImage(2, 2, 0x80, 3, 1));
        CSprite* pasted =
            PasteAsFloatingLayer(&doc, target, PASTE_AT_SOURCE, source.get(), FALSE, TRUE);
        // The layer has already left the list, so the pointer tells only that the paste succeeded
        // and is not followed.
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
        EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
        int ox, oy;
        target->GetOffset(ox, oy);
        // A mask's image need not start at the canvas corner, so its offset is taken off the
        // canvas column. Column 3 is the first of the two pasted, and column 5 is the first beyond
        // them.
        EXPECT_EQ(target->GetPixelValue(3 - ox, 1), 0x80);
        EXPECT_EQ(target->GetPixelValue(5 - ox, 1), 0);
    }
}

TEST_F(FloatingLayerTest, PastingWithoutTargetAddsAnOrdinaryLayer)
{
    std::unique_ptr<CDibImage> source(NewGreyImage(2, 2, 0x80));
    CSprite* pasted =
        PasteAsFloatingLayer(&doc, nullptr, PASTE_AT_SOURCE, source.get(), FALSE, TRUE);
    ASSERT_NE(pasted, nullptr);
    // With no target there is nothing to show the pixels through, so they become a normal, active
    // layer at once.
    EXPECT_FALSE(pasted->IsFloating());
    EXPECT_EQ(doc.GetActiveLayer(), pasted);
    EXPECT_EQ(pasted->GetName(), "Layer#1");
    EXPECT_TRUE(pasted->HasAlpha());

    // Nothing on the clipboard, and a target of another depth.
    EXPECT_EQ(PasteAsFloatingLayer(&doc, nullptr, 0, nullptr, TRUE, TRUE), nullptr);
    CDibImage* deep = new CDibImage;
    ASSERT_TRUE(deep->CreateDIB(2, 2, 32));
    EXPECT_EQ(PasteAsFloatingLayer(&doc, deep, 0, NewGreyImage(2, 2, 0), TRUE, TRUE), nullptr);
    delete deep;
}

TEST_F(FloatingLayerTest, OutlineRectangleOfTheActiveLayer)
{
    using Edge = std::vector<int>;
    auto edges = [](const BoundarySegment* s, int count) {
        std::vector<Edge> all;
        for (int i = 0; i < count; ++i)
            all.push_back({s[i].x1, s[i].y1, s[i].x2, s[i].y2, s[i].open});
        return all;
    };
    // The layer spans 2 to 8 across and 0 to 4 down. The sides come in the order left, top, right,
    // bottom, with the open flag set on the first two.
    const std::vector<Edge> layerEdges = {
        {2, 0, 2, 4, 1}, {2, 0, 8, 0, 1}, {8, 0, 8, 4, 0}, {2, 4, 8, 4, 0}};
    BoundarySegment* segments = nullptr;
    int count = 0;
    ASSERT_TRUE(doc.GetActiveLayerOutline(&segments, &count));
    EXPECT_EQ(edges(segments, count), layerEdges);
    // The caller frees the array, and does so before the next call overwrites the pointer.
    delete[] segments;

    Select(3, 1, 5, 3);
    ASSERT_NE(doc.FloatSelection(layer->GetImage(), 0, 0, FALSE), nullptr);
    ASSERT_TRUE(doc.GetActiveLayerOutline(&segments, &count));
    EXPECT_EQ(edges(segments, count), layerEdges) << "the target's layer";
    delete[] segments;

    // Over an alpha channel there is no layer rectangle.
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(8, 4, "Alpha", 50, nullptr, &doc));
    // This layer is never added to the document, so the test owns it. Its target is cleared below
    // before the channel that holds the image is destroyed.
    std::unique_ptr<CSprite> over(NewImageLayer("Over", 2, 2));
    over->SetFloatTarget(channel->GetImage());
    EXPECT_EQ(over->GetOutlineRect(&count), nullptr);
    EXPECT_EQ(count, 0);
    over->SetFloatTarget(nullptr);

    CImageDoc empty;
    EXPECT_FALSE(empty.GetActiveLayerOutline(&segments, &count));
    // The pointer still held the address of the freed array before the call, so null shows that a
    // failing call also sets its results.
    EXPECT_EQ(segments, nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
