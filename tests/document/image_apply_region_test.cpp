/*
 * Checks painting a source region onto an image of a document: clipping, matching of source and
 * image kinds, the transparency lock, the selection and the brush mask's colour test. Most tests
 * paste black onto white, so a changed pixel shows at once, and probe pixels on both sides of an
 * expected border. The colour test reads its settings from a global, which has to be set before
 * the paste and is reset after each test.
 */
#include "document/image_apply_region.h"

#include <gtest/gtest.h>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "tests/pixel/pixel_fixtures.h"

namespace {

// A white 24-bit layer image of the document, optionally with an opaque alpha plane.
struct LayerFixture {
    // Declared before the image, so it is destroyed after it and the image's document pointer
    // stays valid for the image's whole life.
    CImageDoc doc;
    CDibImage image;

    LayerFixture(int w, int h, bool alpha)
    {
        image.CreateDIB(w, h, 24);
        image.FillRGB(255, 255, 255);
        if (alpha)
            image.CreateAlpha(255);
        image.SetDocument(&doc);
    }

    // A selection of the canvas size with the rectangle set to `value`.
    void Select(int canvasW, int canvasH, int x1, int y1, int x2, int y2, BYTE value)
    {
        // Each call installs a fresh selection, so a second call in one test does not add to the
        // first. x2 and y2 are exclusive.
        doc.SetSelection(CChannel::NewSelection(canvasW, canvasH, &doc));
        CDibImage* mask = doc.GetSelection()->GetImage();
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                mask->SetPixel(x, y, value);
        // The pixels were written straight into the mask image, past the channel, so its bounds
        // have to be worked out again.
        doc.GetSelection()->InvalidateBounds();
    }

    COLORREF Pixel(int x, int y)
    {
        COLORREF c = 0;
        image.GetPixelRGB(x, y, &c);
        return c;
    }
};

// Pastes a w x h black source at (x, y) in normal mode at full opacity.
void paste_black(LayerFixture& f, int w, int h, int x, int y, int maskType = 0)
{
    // The buffer must live until the paste is done, because the region refers to its pixels.
    TempBufferPtr src = make_filled_buffer(w, h, 3, false, {0, 0, 0});
    const PixelRegion pr = whole_region(src.get());
    image_apply_region(&f.image, &f.doc, &pr, FALSE, 0, 255, LAYER_MODE_NORMAL, x, y, nullptr,
                       maskType);
}

class ImageApplyRegion : public ::testing::Test {
protected:
    // The settings outlive a test, so a colour or tolerance left behind could change what a later
    // one paints.
    void TearDown() override { g_brushMaskSettings = {}; }
};

} // namespace

// At x = -5 the source columns 5, 6 and 7 land on image columns 0, 1 and 2. The marked column 5
// must show up at column 0; clipping the image side without moving the source start would put
// column 0 there instead.
TEST_F(ImageApplyRegion, ClippingKeepsSourceAndImageAligned)
{
    LayerFixture f(10, 4, false);
    TempBufferPtr src = make_filled_buffer(8, 1, 3, false, {0, 0, 0});
    // Three bytes per pixel with blue first, so byte 15 is the blue of column 5.
    src->data[5 * 3] = 7; // source column 5 is blue 7
    const PixelRegion pr = whole_region(src.get());
    image_apply_region(&f.image, &f.doc, &pr, FALSE, 0, 255, LAYER_MODE_NORMAL, -5, 1, nullptr, 0);
    EXPECT_EQ(f.Pixel(0, 1), RGB(0, 0, 7));
    EXPECT_EQ(f.Pixel(2, 1), RGB(0, 0, 0));
    EXPECT_EQ(f.Pixel(3, 1), RGB(255, 255, 255));
    EXPECT_EQ(f.Pixel(0, 0), RGB(255, 255, 255));
}

TEST_F(ImageApplyRegion, SourceKindsMustMatchTheImage)
{
    // A colour source onto a channel image changes nothing and records no step.
    CImageDoc doc;
    CDibImage channel;
    channel.CreateGrayDIB(4, 4);
    // The owner kind makes this grey image a channel, which takes a one-byte source but not a
    // three-byte one.
    channel.SetOwnerKind(kOwnerChannel);
    TempBufferPtr src = make_filled_buffer(4, 4, 3, false, {9, 9, 9});
    const PixelRegion pr = whole_region(src.get());
    image_apply_region(&channel, &doc, &pr, TRUE, 0, 255, LAYER_MODE_NORMAL, 0, 0, nullptr, 0);
    EXPECT_EQ(channel.GetPixelValue(1, 1), 0);
    EXPECT_FALSE(doc.CanUndo());

    // A grey source onto it is painted.
    TempBufferPtr grey = make_filled_buffer(4, 4, 1, false, {200});
    const PixelRegion greyRegion = whole_region(grey.get());
    image_apply_region(&channel, &doc, &greyRegion, TRUE, 0, 255, LAYER_MODE_NORMAL, 0, 0, nullptr,
                       0);
    EXPECT_EQ(channel.GetPixelValue(1, 1), 200);
    // The same call with a matching source does record a step, so the earlier check did not pass
    // merely because undo was off.
    EXPECT_TRUE(doc.CanUndo());
}

TEST_F(ImageApplyRegion, WriteFlagsFollowOwnerAndTransparencyLock)
{
    CImageDoc doc;
    CSprite layer;
    CDibImage image;
    image.CreateDIB(2, 2, 24);
    image.CreateAlpha(255);
    image.SetOwnerLayer(&layer);
    // One write flag per channel, with alpha at index 3. The array starts out unset and relies on
    // the call to fill the entries read below.
    int flags[4];
    paint_get_active_channels(&image, &doc, flags);
    EXPECT_EQ(flags[3], 1);
    layer.StoreLockTransparency(TRUE);
    paint_get_active_channels(&image, &doc, flags);
    // The lock takes away the alpha flag alone; colour can still be written, as flags[1] shows.
    EXPECT_EQ(flags[3], 0);
    EXPECT_EQ(flags[1], 1);

    CDibImage mask;
    mask.CreateGrayDIB(2, 2);
    mask.SetOwnerKind(kOwnerLayerMask);
    paint_get_active_channels(&mask, &doc, flags);
    EXPECT_EQ(flags[0], 1);
    // A layer mask has a single channel, so just the first flag is on.
    EXPECT_EQ(flags[1], 0);
}

// An opaque paste in normal mode would otherwise raise the alphas 0 and 90 to 255. The probes
// cover a transparent, a partly transparent and an opaque pixel, and the last check shows that
// colour was painted all the same.
TEST_F(ImageApplyRegion, TransparencyLockKeepsEveryAlpha)
{
    LayerFixture f(4, 4, true);
    CSprite layer;
    layer.StoreLockTransparency(TRUE);
    f.image.SetOwnerLayer(&layer);
    f.image.SetAlpha(1, 1, 0);
    f.image.SetAlpha(2, 1, 90);
    TempBufferPtr src = make_filled_buffer(4, 4, 3, true, {0, 0, 0, 255});
    const PixelRegion pr = whole_region(src.get());
    image_apply_region(&f.image, &f.doc, &pr, FALSE, 0, 255, LAYER_MODE_NORMAL, 0, 0, nullptr, 0);
    EXPECT_EQ(f.image.GetAlpha(1, 1), 0);
    EXPECT_EQ(f.image.GetAlpha(2, 1), 90);
    EXPECT_EQ(f.image.GetAlpha(0, 0), 255);
    EXPECT_EQ(f.Pixel(0, 0), RGB(0, 0, 0));
}

TEST_F(ImageApplyRegion, SelectionOfAnOffsetLayerMasksAndBounds)
{
    LayerFixture f(40, 40, false);
    // Canvas position is image position plus this offset, so image pixel (4, 4) is canvas (14,
    // 24), the last one selected, and (5, 4) is canvas (15, 24), just outside.
    f.image.SetOffset(10, 20);
    // Canvas 30 x 30: selected canvas (10, 20) .. (15, 25); image pixel (0, 0) is canvas (10, 20).
    f.Select(30, 30, 10, 20, 15, 25, 255);
    paste_black(f, 40, 40, 0, 0);
    EXPECT_EQ(f.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(f.Pixel(4, 4), RGB(0, 0, 0));
    EXPECT_EQ(f.Pixel(5, 4), RGB(255, 255, 255));

    // Everything selected: nothing at or beyond column 30 - 10 or row 30 - 20.
    f.Select(30, 30, 0, 0, 30, 30, 255);
    paste_black(f, 40, 40, 0, 0);
    // The canvas ends at 30, which leaves image columns 0 to 19 and rows 0 to 9. All three probes
    // lie outside the 5 x 5 block painted above, so that first paste cannot affect them.
    EXPECT_EQ(f.Pixel(19, 9), RGB(0, 0, 0));
    EXPECT_EQ(f.Pixel(20, 0), RGB(255, 255, 255));
    EXPECT_EQ(f.Pixel(0, 10), RGB(255, 255, 255));
}

// Type 1 protects pixels of the set colour and type 2 paints nothing but them. The near red is 10
// away from red: it counts as a different colour at tolerance 0 and is painted in full at
// tolerance 20.
TEST_F(ImageApplyRegion, BrushMaskColourTests)
{
    const COLORREF red = RGB(255, 0, 0), nearRed = RGB(245, 0, 0);
    struct Case {
        const char* name;
        int type, tolerance, antialias;
        COLORREF expectRed, expectNearRed, expectWhite;
    };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const Case cases[] = {
        {"protect exact", 1, 0, 0, red, black, black},
        {"only on exact", 2, 0, 0, black, nearRed, white},
        {"only on, soft within tolerance 20", 2, 20, 1, black, black, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerFixture f(3, 1, false);
        f.image.SetPixelRGB(0, 0, red);
        f.image.SetPixelRGB(1, 0, nearRed);
        // The type goes in twice, in the global settings and as the argument of the paste, and
        // both have to agree.
        g_brushMaskSettings = {c.type, red, c.tolerance, c.antialias};
        paste_black(f, 3, 1, 0, 0, c.type);
        EXPECT_EQ(f.Pixel(0, 0), c.expectRed);
        EXPECT_EQ(f.Pixel(1, 0), c.expectNearRed);
        EXPECT_EQ(f.Pixel(2, 0), c.expectWhite);
    }
}

// Column 0 is selected but protected by its colour, column 1 is selected and painted, and column 3
// is not selected. The combined mask must be built apart from the selection, or the protected
// column would be deselected for good.
TEST_F(ImageApplyRegion, ColourTestWithSelectionLeavesTheSelectionAlone)
{
    LayerFixture f(4, 1, false);
    f.image.SetPixelRGB(0, 0, RGB(255, 0, 0));
    f.Select(4, 1, 0, 0, 3, 1, 255);
    CDibImage* mask = f.doc.GetSelection()->GetImage();
    g_brushMaskSettings = {1, RGB(255, 0, 0), 0, 0};
    paste_black(f, 4, 1, 0, 0, 1);
    EXPECT_EQ(f.Pixel(0, 0), RGB(255, 0, 0)); // protected colour
    EXPECT_EQ(f.Pixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(f.Pixel(3, 0), RGB(255, 255, 255)); // not selected
    // The selection must still read 255, 255, 255, 0, including column 0, where the colour test
    // blocked the paint.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(mask->GetPixelValue(x, 0), x < 3 ? 255 : 0);
}

// With a full brush mask the selection alone sets the share replaced: 255 turns white to black,
// 128 leaves 255 - 128 = 127, and 0 leaves white.
TEST_F(ImageApplyRegion, ReplaceUnderSelectionAndBrushMaskInProportion)
{
    LayerFixture f(3, 1, true);
    f.Select(3, 1, 0, 0, 2, 1, 255);
    // Overwrites one pixel of the selection made above, so the bounds are invalidated once more
    // before use.
    f.doc.GetSelection()->GetImage()->SetPixel(1, 0, 128);
    f.doc.GetSelection()->InvalidateBounds();
    TempBufferPtr src = make_filled_buffer(3, 1, 3, true, {0, 0, 0, 255});
    TempBufferPtr brush = make_filled_buffer(3, 1, 1, false, {255});
    brush->data[0] = 255;
    brush->data[1] = 255;
    brush->data[2] = 255;
    const PixelRegion pr = whole_region(src.get());
    const PixelRegion brushRegion = whole_region(brush.get());
    image_replace_region(&f.image, &f.doc, &pr, 0, 255, &brushRegion, 0, 0);
    // The small tolerances here and at the half-selected pixel leave room for rounding.
    EXPECT_LE(GetRValue(f.Pixel(0, 0)), 2);
    const int half = GetRValue(f.Pixel(1, 0));
    EXPECT_NEAR(half, 127, 2);
    EXPECT_EQ(f.Pixel(2, 0), RGB(255, 255, 255));
}
