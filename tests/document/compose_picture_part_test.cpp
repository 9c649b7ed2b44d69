// A part of the picture the visible layers make, composed alone, holds exactly the bytes of the
// whole picture cut there, whatever the stack and wherever the part lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TextLayers.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "test_support_layers.h"

namespace {

// The width is odd on purpose for row handling: 23 pixels of 24 bits take 69 bytes, which a DIB
// pads to 72, and narrower parts have other row lengths.
constexpr int kWidth = 23;
constexpr int kHeight = 17;

// A layer of the size at (x, y) whose colours and alpha all vary, on top of the stack.
CSprite* AddPattern(CImageDoc& doc, int width, int height, int x, int y, int mode, int opacity,
                    int seed)
{
    CSprite* layer = NewImageLayer("pattern", width, height, 0, x, y);
    CDibImage* image = layer->GetImage();
    image->CreateAlpha(255);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            // The mask with 255 wraps the sums into a byte. With seed 5, pixel (1, 0) gets red 5 +
            // 37 = 42, green 15 and blue 5, and its alpha below is 35 + 29 = 64.
            image->SetPixelRGB(px, py, RGB((seed + 37 * px) & 255, (seed * 3 + 23 * py) & 255,
                                           (seed + 11 * px * py) & 255));
            image->SetAlpha(px, py, static_cast<BYTE>((seed * 7 + 29 * px + 13 * py) & 255));
        }
    layer->StoreBlendMode(mode);
    layer->StoreOpacity(opacity);
    doc.GetLayerList().AddTop(layer);
    return layer;
}

// A mask over the layer that hides its left columns and fades elsewhere.
void AddMask(CSprite* layer)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
    CDibImage* grey = mask->GetImage();
    // Columns 0 to 2 get 0 and hide the layer. From there the value rises by 40 a column and
    // wraps: in row 0 column 3 holds 120 and column 7 holds 280 - 256 = 24.
    for (int y = 0; y < grey->GetHeight(); ++y)
        for (int x = 0; x < grey->GetWidth(); ++x)
            grey->SetPixel(x, y, x < 3 ? 0 : static_cast<DWORD>((40 * x + 9 * y) & 255));
    layer->AddLayerMask(mask, FALSE);
}

// An opaque layer over the whole canvas, so the first layer put down writes every byte.
void AddOpaqueCanvas(CImageDoc& doc)
{
    CSprite* layer = AddPattern(doc, kWidth, kHeight, 0, 0, LAYER_MODE_NORMAL, 100, 5);
    // Replaces the varying alpha from AddPattern with 255 and leaves the colours varied, so a
    // misplaced pixel still shows.
    layer->GetImage()->SetAlphaRect(0, 0, kWidth, kHeight, 255);
}

TextLayerSettings TextSettings()
{
    TextLayerSettings settings;
    // A negative height asks for the character height, without the internal leading, rather than
    // the cell height.
    settings.font.lfHeight = -12;
    std::snprintf(settings.font.lfFaceName, sizeof settings.font.lfFaceName, "DejaVu Sans");
    settings.color = RGB(200, 30, 90);
    return settings;
}

using Bytes = std::vector<int>;

// The colour and alpha bytes of the image's w x h block at (x, y).
Bytes BlockOf(const CDibImage& image, int x, int y, int w, int h)
{
    // Each pixel adds two entries, the packed colour and then the alpha, row by row, so two blocks
    // compare equal only if they agree in both at every position.
    Bytes bytes;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            COLORREF colour = 0;
            image.GetPixelRGB(px, py, &colour);
            bytes.push_back(static_cast<int>(colour));
            bytes.push_back(image.GetAlpha(px, py));
        }
    return bytes;
}

} // namespace

// Each stack is composed once as a whole, then once more for each part. The part is compared with
// the same block read out of the whole, so no expected pixel values have to be written down.
TEST(ComposePicturePart, HoldsTheBytesOfTheWholePictureCutThere)
{
    // The build function gets an empty document whose canvas size is already set. Layers are added
    // bottom first, because AddPattern puts each one on top.
    const struct Stack {
        const char* name;
        std::function<void(CImageDoc&)> build;
    } stacks[] = {
        {"an opaque layer over the canvas, one above", [](CImageDoc& doc) {
             AddOpaqueCanvas(doc);
             AddPattern(doc, 9, 7, 4, 3, LAYER_MODE_NORMAL, 100, 40);
         }},
        {"masks, modes and opacity, layers past the edges", [](CImageDoc& doc) {
             // This bottom layer covers columns 1 to 21 and rows 1 to 16, so columns 0 and 22 and
             // row 0 have nothing of it beneath the layers above.
             AddPattern(doc, kWidth - 2, kHeight - 1, 1, 1, LAYER_MODE_NORMAL, 100, 1);
             AddMask(AddPattern(doc, 14, 12, -3, -2, LAYER_MODE_MULTIPLY, 80, 70));
             // Spans x 15 to 27 and y 10 to 19, past the right and bottom edges of the canvas, as
             // the layer before it passes the left and top ones.
             AddPattern(doc, 12, 9, 15, 10, LAYER_MODE_SCREEN, 50, 120);
             AddMask(AddPattern(doc, 10, 20, 8, -1, LAYER_MODE_HUE, 100, 200));
         }},
        {"hidden layers and a display aid", [](CImageDoc& doc) {
             // The hidden layer lies at the very bottom, so the first layer that gets composed is
             // not the first in the stack.
             AddPattern(doc, 5, 5, 20, 14, LAYER_MODE_NORMAL, 100, 3)->SetVisible(FALSE, FALSE);
             AddOpaqueCanvas(doc);
             AddPattern(doc, kWidth, kHeight, 0, 0, LAYER_MODE_OVERLAY, 100, 60)
                 ->SetVisible(FALSE, FALSE);
             AddPattern(doc, 7, 7, 2, 9, LAYER_MODE_DIFFERENCE, 70, 99);
             doc.SetChannelFlag(2, 0);
         }},
        {"dissolve over the bottom", [](CImageDoc& doc) {
             // Dissolve keeps or drops whole pixels, so a part can match the whole only if that
             // choice follows the position on the canvas and not the position within the part.
             AddOpaqueCanvas(doc);
             AddPattern(doc, 19, 13, 2, 2, LAYER_MODE_DISSOLVE, 60, 17);
         }},
        {"dissolve at the bottom", [](CImageDoc& doc) {
             // Here the dissolving layer is itself the first one put down, with bare canvas around
             // it.
             AddPattern(doc, 20, 15, 3, 1, LAYER_MODE_DISSOLVE, 70, 17);
             AddPattern(doc, 6, 6, 10, 8, LAYER_MODE_NORMAL, 100, 33);
         }},
        {"a floating piece over a layer", [](CImageDoc& doc) {
             CSprite* bottom = AddPattern(doc, kWidth, kHeight, 0, 0, LAYER_MODE_NORMAL, 100, 8);
             doc.SetActiveLayer(bottom);
             // The piece carries its own offset (12, 9), which pasting at the source position
             // relies on, and partial alpha lets the layer below show through.
             std::unique_ptr<CDibImage> piece(NewGreyImage(8, 6, 0x90, 12, 9));
             piece->CreateAlpha(160);
             ASSERT_NE(PasteAsFloatingLayer(&doc, bottom->GetImage(), PASTE_AT_SOURCE,
                                            piece.get(), FALSE, FALSE),
                       nullptr);
         }},
        {"a text layer", [](CImageDoc& doc) {
             CSprite* bottom = AddPattern(doc, kWidth, kHeight, 0, 0, LAYER_MODE_NORMAL, 100, 9);
             doc.SetActiveLayer(bottom);
             ASSERT_NE(doc.CreateTextLayer(TextSettings(), "Wq", 2, 1, FALSE), nullptr);
         }},
    };
    // Inside, at each edge and corner, one pixel wide, past the canvas, and the whole canvas.
    const RECT parts[] = {
        {5, 4, 14, 11}, {0, 0, 6, 5},     {17, 12, kWidth, kHeight}, {0, 7, kWidth, 8},
        {9, 0, 10, kHeight}, {-4, -3, 3, 30}, {20, -2, 40, 4},       {22, 16, 23, 17},
        {0, 0, kWidth, kHeight},
    };
    for (const Stack& stack : stacks) {
        SCOPED_TRACE(stack.name);
        CImageDoc doc;
        doc.SetCanvasSize(kWidth, kHeight);
        // A failed ASSERT inside a build function leaves only that function, so this check is what
        // ends the test before a half-built stack is composed.
        ASSERT_NO_FATAL_FAILURE(stack.build(doc));
        const std::unique_ptr<CDibImage> whole = doc.ComposePicture();
        ASSERT_NE(whole, nullptr);
        for (const RECT& part : parts) {
            SCOPED_TRACE(testing::Message() << part.left << "," << part.top << " to "
                                            << part.right << "," << part.bottom);
            // Clips the part to the canvas as the composition is expected to. For {-4, -3, 3, 30}
            // this gives x 0, y 0, width 3 and height 17.
            const int x = std::max<int>(part.left, 0);
            const int y = std::max<int>(part.top, 0);
            const int w = std::min<int>(part.right, kWidth) - x;
            const int h = std::min<int>(part.bottom, kHeight) - y;
            const std::unique_ptr<CDibImage> alone = doc.ComposePicture(part);
            ASSERT_NE(alone, nullptr);
            // Preset to -1, which no clipped part can have as its origin, so an offset that is not
            // filled in fails the checks.
            int ox = -1, oy = -1;
            alone->GetOffset(ox, oy);
            EXPECT_EQ(ox, x);
            EXPECT_EQ(oy, y);
            ASSERT_EQ(alone->GetWidth(), w);
            ASSERT_EQ(alone->GetHeight(), h);
            ASSERT_TRUE(alone->HasAlpha());
            // The part is read from its own origin, the whole picture from the place of the part
            // on the canvas.
            EXPECT_EQ(BlockOf(*alone, 0, 0, w, h), BlockOf(*whole, x, y, w, h));
        }
        // The right edge is exclusive, so a part that starts at x = 23 touches no pixel of the
        // canvas.
        EXPECT_EQ(doc.ComposePicture(RECT{kWidth, 0, kWidth + 5, 5}), nullptr) << "off the canvas";
        EXPECT_EQ(doc.ComposePicture(RECT{4, 4, 4, 9}), nullptr) << "empty";
    }
}
