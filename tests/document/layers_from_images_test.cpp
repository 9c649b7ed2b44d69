/*
 * Checks how layers are made from images, duplicated, resized, scaled and loaded from files,
 * mostly by reading single pixels of tiny images whose results can be worked out by hand. Many
 * tests use a loose layer without a document, and those that look at undo steps, names or stack
 * order add the layer to a document first. The loading tests share a fixture that sets up the
 * program state, a temporary folder and a recording prompter. Two of them swap the PSD reader for
 * one that returns a fixed result, and must put the old reader back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "base/files/FileTypeGroups.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/UndoDoc.h"
#include "formats/ImportImage.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "pixel/pixel_region_scale.h"
#include "platform/message_box.h"
#include "res/document_undo_kinds.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

// A 1 x 1 source of each kind: colour R 200, G 100, B 50 or grey 90, alpha 77 where it has
// alpha.
std::unique_ptr<CDibImage> Source(int kind)
{
    auto image = std::make_unique<CDibImage>();
    // Kinds below 2 are colour and odd kinds have alpha: 0 is colour, 1 colour with alpha, 2 grey
    // and 3 grey with alpha. The columns of the conversion table follow this order.
    if (kind < 2) {
        image->CreateDIB(1, 1, 24);
        image->SetPixel(0, 0, RGB(200, 100, 50));
    } else {
        image->CreateGrayDIB(1, 1);
        image->SetPixel(0, 0, 90);
    }
    if (kind % 2)
        image->CreateAlpha(77);
    return image;
}

// Holds a pixel and its alpha as one value, so that a single comparison covers both. An alpha of
// -1 cannot be confused with a real one, which lies between 0 and 255.
struct Pixel {
    long value;
    int alpha; // -1: no alpha plane
    bool operator==(const Pixel&) const = default;
};

// Lets the test framework print readable values on a failure. The switch to hex would stick to the
// stream, so decimal is restored before the alpha is written.
std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "{" << std::hex << p.value << std::dec << ", " << p.alpha << "}";
}

Pixel PixelOf(const CDibImage* image)
{
    return {image->GetPixelValue(0, 0), image->HasAlpha() ? image->GetAlpha(0, 0) : -1};
}

// Takes the low byte, which is the grey level both in an 8-bit image and in a 24-bit pixel whose
// three colours are equal.
int Grey(const CDibImage* image, int x, int y)
{
    return static_cast<int>(image->GetPixelValue(x, y) & 0xFF);
}

} // namespace

// Every conversion from every source kind, as the conversion table gives it.
TEST(ConvertedLayer, ConversionTable)
{
    const long colour = RGB(200, 100, 50), grey = RGB(90, 90, 90);
    // Rows are the conversions 0 to 3. Row 0 keeps a plain colour source and gives black for the
    // others. Rows 1 and 3 keep an existing alpha of 77 and add 255 where there was none. The grey
    // of (200, 100, 50) is 118, a weighted sum and not the plain mean of 116.7.
    const Pixel expected[4][4] = {
        // sources: colour, colour + alpha, grey, grey + alpha
        {{colour, -1}, {0, -1}, {0, -1}, {0, -1}},
        {{colour, 255}, {colour, 77}, {grey, 255}, {grey, 77}},
        {{118, -1}, {118, -1}, {90, -1}, {90, -1}},
        {{118, 255}, {118, 77}, {90, 255}, {90, 77}},
    };
    for (int conversion = 0; conversion < 4; ++conversion) {
        for (int kind = 0; kind < 4; ++kind) {
            auto source = Source(kind);
            // The opacity of 50.7 is cut to 50, not rounded to 51.
            std::unique_ptr<CSprite> layer(
                CreateConvertedLayer(source.get(), nullptr, conversion, "Pasted", 50.7, 3));
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(PixelOf(layer->GetImage()), expected[conversion][kind])
                << "conversion " << conversion << " from kind " << kind;
            // Conversions 0 and 1 give 24-bit layers, 2 and 3 give 8-bit ones, whatever the source
            // was.
            EXPECT_EQ(layer->GetImage()->GetBitCount(), conversion < 2 ? 24 : 8);
            EXPECT_EQ(layer->GetOpacity(), 50);
            EXPECT_EQ(layer->GetBlendMode(), 3);
        }
    }
    auto source = Source(0);
    // Conversions run from 0 to 3, so 4 gives null and no layer.
    EXPECT_EQ(CreateConvertedLayer(source.get(), nullptr, 4, "x", 100, 0), nullptr);

    std::unique_ptr<CDibImage> converted(ConvertImageToGray(source.get()));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(PixelOf(converted.get()), (Pixel{118, -1}));
}

TEST(DuplicateLayer, NamesTheCopyAndCanMakeItOpaque)
{
    CImageDoc doc;
    CSprite* background = doc.AddLayer(NewImageLayer("Background"), 0, FALSE, TRUE);
    // This layer takes the name the copy would otherwise get, which forces the "#1" ending.
    doc.AddLayer(NewImageLayer("Background Copy"), 0, FALSE, TRUE);
    // The copy is not put into the document's stack. The caller owns it.
    std::unique_ptr<CSprite> copy(background->DuplicateLayer(TRUE));
    EXPECT_EQ(copy->GetName(), "Background Copy#1");
    EXPECT_TRUE(copy->GetImage()->HasAlpha());
    EXPECT_EQ(copy->GetImage()->GetAlpha(1, 1), 255);
    EXPECT_FALSE(background->GetImage()->HasAlpha()) << "the original keeps its pixels";

    // A layer without a document has no stack to search for a clashing name, so it simply gets "
    // Copy". Passing FALSE leaves it without an alpha plane.
    std::unique_ptr<CSprite> loose(NewImageLayer("Sky"));
    std::unique_ptr<CSprite> plain(loose->DuplicateLayer(FALSE));
    EXPECT_EQ(plain->GetName(), "Sky Copy");
    EXPECT_FALSE(plain->GetImage()->HasAlpha());
}

TEST(DuplicateLayer, AnUnsetCopyIsTheCopyOnceItsPixelsAreWritten)
{
    // Opaque and with an alpha plane of its own, at an offset, with a mask: everything but
    // the pixel bytes matches the full copy, whose pixels the caller then writes.
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        CImageDoc doc;
        // The layer is 5 x 3 pixels of grey 40 at (2, 1). The offset check and the 15 alpha bytes
        // compared below follow from these numbers.
        CSprite* layer = doc.AddLayer(NewImageLayer("Sky", 5, 3, 40, 2, 1), 0, FALSE, TRUE);
        if (alpha)
            layer->GetImage()->CreateAlpha(90);
        layer->GetImage()->SetPixel(4, 2, RGB(7, 8, 9));
        std::unique_ptr<CChannel> mask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
        // The layer takes the mask over, so the pointer is released and not freed here.
        ASSERT_TRUE(layer->AddLayerMask(mask.release(), FALSE));

        const std::unique_ptr<CSprite> copy(layer->DuplicateLayer(TRUE));
        const std::unique_ptr<CSprite> unset(layer->DuplicateLayerUnset(TRUE));
        CDibImage* image = unset->GetImage();
        ASSERT_NE(image->GetHandle(), nullptr);
        EXPECT_EQ(unset->GetName(), copy->GetName());
        EXPECT_EQ(image->GetOwnerLayer(), unset.get());
        EXPECT_NE(unset->GetLayerMask(), nullptr);
        int x = 0, y = 0;
        image->GetOffset(x, y);
        EXPECT_EQ((std::pair{x, y}), (std::pair{2, 1}));
        ASSERT_TRUE(image->HasAlpha());
        // The alpha plane must be filled before any pixel is written, because the caller of an
        // unset copy supplies just the colours.
        EXPECT_EQ(std::memcmp(image->GetAlphaPlane(), copy->GetImage()->GetAlphaPlane(), 15), 0);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 5; ++col)
                image->SetPixel(col, row, layer->GetImage()->GetPixelValue(col, row));
        const std::size_t size = GlobalSize(image->GetHandle());
        // Equal sizes are required first, since the comparison below reads that many bytes from
        // both blocks.
        ASSERT_EQ(size, GlobalSize(copy->GetImage()->GetHandle()));
        EXPECT_EQ(std::memcmp(image->LockBits(), copy->GetImage()->LockBits(), size), 0);
        // Each LockBits call above is matched by one unlock.
        GlobalUnlock(image->GetHandle());
        GlobalUnlock(copy->GetImage()->GetHandle());
    }
}

// Enlarges 4 x 3 to 8 x 5 with the old pixels moved by (2, 1) inside the new image. The layer's
// position moves back by the same amount, from (5, 5) to (3, 4), so the picture stays where it was
// on the canvas.
TEST(ResizeLayerCanvas, GrowsWithTheFillColourAndKeepsPixelsInPlace)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 4, 3, 10, 5, 5), 0, FALSE, TRUE);
    layer->GetImage()->SetPixel(0, 0, RGB(7, 7, 7));
    CDibImage* old = layer->GetImage();

    layer->ResizeLayerCanvas(8, 5, 2, 1, RGB(1, 2, 3), TRUE);
    CDibImage* image = layer->GetImage();
    ASSERT_EQ(image->GetWidth(), 8);
    ASSERT_EQ(image->GetHeight(), 5);
    EXPECT_EQ(image->GetPixelValue(2, 1), LONG(RGB(7, 7, 7)));
    // (5, 3) is the old last pixel (3, 2) after the shift. The two corners checked next are new
    // area and hold the fill colour.
    EXPECT_EQ(image->GetPixelValue(5, 3), LONG(RGB(10, 10, 10)));
    EXPECT_EQ(image->GetPixelValue(0, 0), LONG(RGB(1, 2, 3)));
    EXPECT_EQ(image->GetPixelValue(7, 4), LONG(RGB(1, 2, 3)));
    int x, y;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(doc.GetUndoName(), "Layer Resize");

    doc.UndoLast(TRUE, TRUE, nullptr);
    // Undo gives back the very same image object, so the step must keep the old image alive and
    // not just a copy of its pixels.
    EXPECT_EQ(layer->GetImage(), old);
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
}

TEST(ResizeLayerCanvas, CropsAndPadsLayersWithAlphaTransparently)
{
    std::unique_ptr<CSprite> layer(NewImageLayer("Layer", 4, 3, 10, 5, 5));
    layer->GetImage()->CreateAlpha(200);
    layer->GetImage()->SetPixel(1, 1, RGB(7, 7, 7));

    // A negative shift crops: old pixel (1, 1) becomes (0, 0), and the position grows from (5, 5)
    // to (6, 6) to match.
    layer->ResizeLayerCanvas(2, 2, -1, -1, RGB(1, 2, 3), FALSE);
    CDibImage* image = layer->GetImage();
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetPixelValue(0, 0), LONG(RGB(7, 7, 7)));
    EXPECT_EQ(image->GetAlpha(1, 1), 200);
    int x, y;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 6);

    layer->ResizeLayerCanvas(3, 3, 0, 0, RGB(1, 2, 3), FALSE);
    EXPECT_EQ(layer->GetImage()->GetAlpha(2, 2), 0) << "new area is transparent";
    // The fill colour is ignored for a layer with alpha. The new area is zero in both colour and
    // alpha.
    EXPECT_EQ(layer->GetImage()->GetPixelValue(2, 2), 0);
}

// The layer's name selects this case. Its size stays 4 x 3, and the offset is added to the
// position, 5 + 3 = 8 and 5 - 2 = 3, where an ordinary resize subtracts it.
TEST(ResizeLayerCanvas, DropShadowLayersOnlyMove)
{
    std::unique_ptr<CSprite> layer(NewImageLayer("Text Drop Shadow 2", 4, 3, 10, 5, 5));
    layer->ResizeLayerCanvas(20, 20, 3, -2, RGB(1, 2, 3), FALSE);
    EXPECT_EQ(layer->GetWidth(), 4);
    int x, y;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 3);
}

TEST(ResizeToCanvas, CoversTheCanvasWithTheBackgroundColour)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    doc.SetCanvasSize(10, 8);
    // The background colour is global and is read during the resize, so it is saved here and
    // restored straight after the call.
    const COLORREF savedBackground = g_backgroundColor;
    g_backgroundColor = RGB(9, 8, 7);
    CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 4, 3, 10, 2, 3), 0, FALSE, TRUE);
    layer->ResizeToCanvas(TRUE);
    g_backgroundColor = savedBackground;

    CDibImage* image = layer->GetImage();
    EXPECT_EQ(image->GetWidth(), 10);
    EXPECT_EQ(image->GetHeight(), 8);
    int x, y;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The layer stood at (2, 3), so its first pixel is now at that point of an image that starts
    // at the canvas origin.
    EXPECT_EQ(image->GetPixelValue(2, 3), LONG(RGB(10, 10, 10)));
    EXPECT_EQ(image->GetPixelValue(0, 0), LONG(RGB(9, 8, 7)));
    EXPECT_EQ(doc.GetUndoName(), "Layer Resize To Image");
}

// A floating layer gives its target's pixels back before the resize and keeps them again
// after it, all in the one group.
TEST(ResizeToCanvas, FloatingLayerRestoresAndSavesItsBackground)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    doc.SetCanvasSize(6, 6);
    CSprite* target = doc.AddLayer(NewImageLayer("Target", 6, 6, 50), 0, FALSE, TRUE);
    CSprite* floating = doc.AddLayer(NewImageLayer("Float", 2, 2, 200, 1, 1), 0, FALSE, TRUE);
    // The floating state is put together by hand: document, target image, the document's floating
    // layer, then the saved background. The last flag says that the target does not currently have
    // its own pixels back, so the resize has to restore them first.
    floating->SetDocument(&doc);
    floating->SetFloatTarget(target->GetImage());
    doc.SetFloatingLayer(floating);
    floating->SaveFloatingBackground(FALSE);
    floating->SetTargetRestored(FALSE);

    floating->ResizeToCanvas(TRUE);
    // The kinds are compared in order, because undo depends on it: the background is restored
    // before the image changes and stored again after, inside one group.
    std::vector<int> kinds;
    for (const auto& step : doc.GetUndoArray())
        kinds.push_back(step->m_nKind);
    EXPECT_EQ(kinds, (std::vector<int>{UNDO_KIND_GROUP_BEGIN, UNDO_KIND_FLOAT_RESTORE_BACKGROUND,
                                       UNDO_KIND_LAYER_IMAGE, UNDO_KIND_FLOAT_STORE_BACKGROUND,
                                       UNDO_KIND_GROUP_END}));
    EXPECT_TRUE(floating->IsTargetRestored());
    EXPECT_EQ(floating->GetWidth(), 6);
    // The links between the floating layer and its target are cut before the document is
    // destroyed.
    doc.SetFloatingLayer(nullptr);
    floating->SetFloatTarget(nullptr);
}

TEST(ScaleLayer, ByFactorsRoundsSizeAndPlace)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 3, 4, 10, 3, 5), 0, FALSE, TRUE);
    // Halves round up: the width 3 x 0.5 = 1.5 becomes 2, and the position (1.5, 2.5) becomes (2,
    // 3).
    EXPECT_TRUE(layer->ScaleLayerBy(0.5, 0.5, INTERPOLATION_LINEAR));
    EXPECT_EQ(layer->GetWidth(), 2);
    EXPECT_EQ(layer->GetHeight(), 2);
    int x, y;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(Grey(layer->GetImage(), 1, 1), 10);
    EXPECT_EQ(doc.GetUndoName(), "Layer Resize");
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(layer->GetWidth(), 3);

    // A factor of zero is refused, and so is one that would leave a side with no pixels. The layer
    // keeps its size in both cases.
    EXPECT_FALSE(layer->ScaleLayerBy(0, 1, INTERPOLATION_LINEAR));
    EXPECT_FALSE(layer->ScaleLayerBy(0.1, 1, INTERPOLATION_LINEAR)) << "0.3 rounds to 0";
    EXPECT_EQ(layer->GetWidth(), 3);
}

TEST(ScaleLayer, ScalesTheMaskAlongAndPlacesIt)
{
    std::unique_ptr<CSprite> layer(NewImageLayer("Layer", 2, 2, 10));
    layer->GetImage()->CreateAlpha(255);
    // One transparent pixel at the top right and a mask over the left column make it visible where
    // each source pixel goes.
    layer->GetImage()->SetAlpha(1, 0, 0);
    layer->SetLayerMask(CChannel::NewLayerMask(nullptr, 2, 2, "", 255, nullptr, nullptr));
    layer->GetLayerMask()->CombineRect(CHANNEL_OP_ADD, 0, 0, 1, 2);

    // Doubling with nearest sampling turns each pixel into a 2 x 2 block, so (3, 0) comes from (1,
    // 0) and (0, 3) from (0, 1). The layer grows around its centre: (2 - 4) / 2 = -1 on both axes.
    // The mask must take the same size and offset to stay aligned.
    layer->ScaleLayerTo(4, 4, TRUE, INTERPOLATION_NEAREST);
    CDibImage* image = layer->GetImage();
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetAlpha(3, 0), 0);
    EXPECT_EQ(image->GetAlpha(0, 3), 255);
    int x, y;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    CChannel* mask = layer->GetLayerMask();
    EXPECT_EQ(mask->GetWidth(), 4);
    EXPECT_EQ(mask->GetValueAt(1, 3), 255);
    EXPECT_EQ(mask->GetValueAt(2, 0), 0);
    int mx, my;
    mask->GetImage()->GetOffset(mx, my);
    EXPECT_EQ(mx, -1);
    EXPECT_EQ(my, -1);
}

TEST(ScaleLayer, CanScaleWithCanvas)
{
    CImageDoc doc;
    doc.SetCanvasSize(100, 100);
    CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 3, 40), 0, FALSE, TRUE);
    // Going from 100 to 20 gives 3 x 0.2 = 0.6, which rounds to 1, so the layer survives.
    EXPECT_TRUE(layer->CanScaleWithCanvas(20, 20));
    EXPECT_FALSE(layer->CanScaleWithCanvas(10, 100)) << "3 x 0.1 rounds to 0";
}

TEST(ScaledImageCopy, ResamplesWithTheInterpolation)
{
    CDibImage source;
    ASSERT_TRUE(source.CreateGrayDIB(2, 1));
    source.SetPixel(1, 0, 200);
    std::unique_ptr<CDibImage> copy(
        CreateScaledImageCopy(&source, 4, 1, 0, 0, INTERPOLATION_LINEAR));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBitCount(), 8);
    // Nearest sampling could give just 0 or 200 here. The 100 shows that the two pixels were
    // blended.
    EXPECT_EQ(Grey(copy.get(), 2, 0), 100);
    EXPECT_EQ(Grey(copy.get(), 3, 0), 200);
}

// Prepares what loading by file name relies on: the program state, the file type groups and the
// BMP format. The process id in the folder name keeps test processes running at the same time out
// of each other's files.
class LayerFileLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateProgramState());
        BuildFileTypeGroups();
        RegisterBmpFormat();
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
        folder = std::filesystem::temp_directory_path() /
                 ("velmora-layer-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        DestroyProgramState();
        std::filesystem::remove_all(folder);
    }

    std::shared_ptr<RecordingPrompter> prompts;
    std::filesystem::path folder;
};

TEST_F(LayerFileLoading, LoadsAnImageAtTheOrigin)
{
    CDibImage picture;
    ASSERT_TRUE(picture.CreateDIB(5, 2, 24));
    picture.FillRGB(30, 20, 10);
    const std::string path = (folder / "picture.bmp").string();
    ASSERT_TRUE(WriteBmpFile(picture.GetHandle(), path.c_str(), nullptr));

    CImageDoc doc;
    // The layer starts as 2 x 2 at (4, 4), so both its size and its position must change for the
    // checks to pass.
    std::unique_ptr<CSprite> layer(NewImageLayer("Layer", 2, 2, 0, 4, 4));
    layer->SetDocument(&doc);
    EXPECT_TRUE(layer->LoadImageFile(path.c_str(), nullptr, 0));
    EXPECT_EQ(layer->GetWidth(), 5);
    // The loaded image replaces the old one and must point to the same document and layer.
    EXPECT_EQ(layer->GetImage()->GetDocument(), &doc);
    EXPECT_EQ(layer->GetImage()->GetOwnerLayer(), layer.get());
    EXPECT_EQ(layer->GetImage()->GetPixelValue(4, 1), LONG(RGB(30, 20, 10)));
    int x, y;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(LayerFileLoading, AFailedLoadKeepsTheOldImage)
{
    std::unique_ptr<CSprite> layer(NewImageLayer("Layer", 2, 2, 40));
    CDibImage* old = layer->GetImage();
    // The file is missing but its type is known, so the user is told. An unknown extension or an
    // empty path fails without a message, and the old image stays in each case.
    EXPECT_FALSE(layer->LoadImageFile((folder / "missing.bmp").string().c_str(), nullptr, 0));
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "Failed to load image object");
    EXPECT_EQ(layer->GetImage(), old);

    EXPECT_FALSE(layer->LoadImageFile((folder / "notes.txt").string().c_str(), nullptr, 0));
    EXPECT_FALSE(layer->LoadImageFile("", nullptr, 0));
    EXPECT_EQ(prompts->prompts.size(), 1u) << "unknown types fail silently";
    EXPECT_EQ(layer->GetImage(), old);
}

namespace {

// A reader of a layered file: the image gets one layer, the import record holds another.
ImageReadResult ReadTwoLayers(const char*, CDibImage& target)
{
    target.CreateDIB(3, 2, 24);
    ImportImage* import = import_image_new(3, 2, IMPORT_BASE_RGB);
    import_image_add_layer(import, import_layer_new(import, 3, 2, IMPORT_RGB, "Extra", 100, 0), 0);
    ImageReadResult result;
    // The import record travels as a pointer inside an integer field of the result, and the
    // layer's loading code picks it up from there.
    result.finished = reinterpret_cast<LRESULT>(import);
    return result;
}

} // namespace

TEST_F(LayerFileLoading, LayeredFilesBringTheirOtherLayersIntoTheDocument)
{
    const ImageFileReader saved = RegisterImageReader(FILETYPE_PSD, &ReadTwoLayers);
    CImageDoc doc;
    CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 2, 2), 0, FALSE, TRUE);
    EXPECT_TRUE(layer->LoadImageFile((folder / "layers.psd").string().c_str(), nullptr, 0));
    RegisterImageReader(FILETYPE_PSD, saved);
    EXPECT_EQ(layer->GetWidth(), 3);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    // The loading layer takes the image from the file, and the record's extra layer goes above it.
    EXPECT_EQ(StackNames(doc.GetLayerList()).front(), "Extra");
}

TEST_F(LayerFileLoading, ALayerNotYetStackedEntersBelowTheFilesOtherLayers)
{
    const ImageFileReader saved = RegisterImageReader(FILETYPE_PSD, &ReadTwoLayers);
    CImageDoc doc;
    CSprite* below = doc.AddLayer(NewImageLayer("Below", 2, 2), 0, FALSE, TRUE);
    doc.AddLayer(NewImageLayer("Above", 2, 2), 0, FALSE, TRUE);
    // The active layer decides where the new ones enter. With "Below" active they go between the
    // two existing layers, not on top of the stack.
    doc.SetActiveLayer(below);
    // The layer is held by a plain pointer because loading puts it into the document's stack.
    CSprite* layer = NewImageLayer("Layer", 2, 2);
    layer->SetDocument(&doc);
    EXPECT_TRUE(layer->LoadImageFile((folder / "layers.psd").string().c_str(), nullptr, 0));
    RegisterImageReader(FILETYPE_PSD, saved);
    EXPECT_EQ(StackNames(doc.GetLayerList()),
              (std::vector<std::string>{"Above", "Extra", "Layer", "Below"}));
}
