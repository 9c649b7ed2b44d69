/*
 * Pins down the rules of the image model used for imports: its defaults, the ranges it accepts,
 * the pixel format of each layer type, and who owns what. Layers and channels added at position 0
 * go to the head of their lists and become active, while metadata is appended. Layers, masks and
 * channels are made for an image first and attached in a second step. An object that is refused,
 * or that a test does not attach, still belongs to the test, which frees it.
 */
#include "formats/ImportImage.h"

#include <gtest/gtest.h>

#include "image/DibImage.h"

namespace {

TEST(ImportImage, NewImageDefaults)
{
    ImportImagePtr image(import_image_new(30, 20, IMPORT_BASE_INDEXED));
    EXPECT_EQ(image->xResolution, 72);
    EXPECT_EQ(image->yResolution, 72);
    ASSERT_TRUE(image->colormap);
    // The map is allocated at full size, 256 entries of 3 bytes, so 767 is its last byte, while
    // colorCount stays 0 until a map is set.
    EXPECT_EQ(image->colormap[767], 0);
    EXPECT_EQ(image->colorCount, 0);
    // There is no list object at all in a new image, so code that walks the layers must allow for
    // a null list.
    EXPECT_FALSE(image->layers);
    EXPECT_TRUE(image->metadata.empty());

    ImportImagePtr rgb(import_image_new(1, 1, IMPORT_BASE_RGB));
    EXPECT_FALSE(rgb->colormap);
}

TEST(ImportImage, ResolutionChangesOnlyWithBothValuesInRange)
{
    struct Case {
        const char* name;
        double x, y;
        double expectX, expectY;
    };
    // The limits 0.005 and 65536 are themselves accepted. One value out of range rejects the pair:
    // with x = 0.001 the valid y = 300 is dropped too, and both stay 72.
    const Case cases[] = {
        {"y differs", 72.000001, 300, 72.000001, 300},
        {"x too small", 0.001, 300, 72, 72},
        {"y too large", 300, 65536.5, 72, 72},
        {"both at the limits", 0.005, 65536, 0.005, 65536},
        {"unchanged", 72, 72, 72, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportImagePtr image(import_image_new(1, 1, IMPORT_BASE_RGB));
        import_image_set_resolution(image.get(), c.x, c.y);
        // Exact comparison works because the value is stored as given; 72.000001 must not end up
        // as 72.
        EXPECT_EQ(image->xResolution, c.expectX);
        EXPECT_EQ(image->yResolution, c.expectY);
    }
}

TEST(ImportImage, ColormapSizeIsChecked)
{
    ImportImagePtr image(import_image_new(1, 1, IMPORT_BASE_RGB));
    // One byte more than the 768 of a full map, so that the size of 769 is refused for its value
    // and not for want of data.
    BYTE bytes[769] = {1, 2, 3, 4, 5, 6, 7};
    import_image_set_colormap(image.get(), 769, bytes);
    EXPECT_FALSE(image->colormap);
    import_image_set_colormap(image.get(), 6, bytes);
    EXPECT_EQ(image->colorCount, 2);
    EXPECT_EQ(image->colormap[5], 6);
    // bytes[6] is 7, so a 0 here shows that only the 6 bytes asked for were copied.
    EXPECT_EQ(image->colormap[6], 0);
    import_image_set_colormap(image.get(), 7, bytes);
    // Seven bytes are two whole colours and one byte over; the count stays at 2.
    EXPECT_EQ(image->colorCount, 2);
}

TEST(ImportImage, LayersGoToTheHeadAndTheLastAddedIsActive)
{
    ImportImagePtr image(import_image_new(8, 8, IMPORT_BASE_RGB));
    ImportLayer* bottom = import_layer_create(image.get(), 8, 8, IMPORT_RGB, 100, 0, "bottom");
    ImportLayer* top = import_layer_create(image.get(), 4, 4, IMPORT_RGBA, 55.9, 3, "top");
    ASSERT_TRUE(bottom && top);
    EXPECT_EQ(import_image_add_layer(image.get(), bottom, 0), bottom);
    EXPECT_EQ(import_image_add_layer(image.get(), top, 0), top);
    EXPECT_EQ(image->layers->front(), top);
    EXPECT_EQ(image->layers->back(), bottom);
    // The fraction of 55.9 is cut off, not rounded.
    EXPECT_EQ(top->opacity, 55);
    EXPECT_EQ(top->owner, image.get());

    // A second add is refused and leaves the active layer alone.
    image->activeLayer = bottom;
    EXPECT_EQ(import_image_add_layer(image.get(), top, 0), nullptr);
    EXPECT_EQ(image->activeLayer, bottom);
    EXPECT_EQ(image->layers->size(), 2u);
}

TEST(ImportImage, DrawableTypesGetTheirPixelFormat)
{
    struct Case {
        int type;
        int bytesPerPixel;
        int bitCount;
        bool alpha;
    };
    // The bit count leaves the alpha out: an RGBA layer takes 4 bytes per pixel, but its pixels
    // report 24 bits and tell of their alpha through HasAlpha.
    const Case cases[] = {{IMPORT_RGB, 3, 24, false},    {IMPORT_RGBA, 4, 24, true},
                          {IMPORT_GREY, 1, 8, false},    {IMPORT_GREYA, 2, 8, true},
                          {IMPORT_INDEXED, 1, 8, false}, {IMPORT_INDEXEDA, 2, 8, true}};
    ImportImagePtr image(import_image_new(3, 2, IMPORT_BASE_RGB));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ImportLayer* layer = import_layer_new(image.get(), 3, 2, c.type, "l", 100, 0);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(layer->pixels->GetBitCount(), c.bitCount);
        EXPECT_EQ(bool(layer->hasAlpha), c.alpha);
        EXPECT_EQ(layer->pixels->HasAlpha(), c.alpha);
        // (2, 1) is the last pixel of the 3 x 2 layer; the alpha of a new layer starts opaque.
        if (c.alpha)
            EXPECT_EQ(layer->pixels->GetAlpha(2, 1), 255);
        // The layer was not added to the image, so it is freed here.
        import_layer_free(layer);
    }
    EXPECT_EQ(import_layer_new(image.get(), 3, 2, 6, "bad type", 100, 0), nullptr);
}

TEST(ImportImage, LayerCreationRefusesBadArguments)
{
    ImportImagePtr image(import_image_new(3, 2, IMPORT_BASE_RGB));
    EXPECT_EQ(import_layer_create(nullptr, 3, 2, IMPORT_RGB, 50, 0, "x"), nullptr);
    EXPECT_EQ(import_layer_create(image.get(), 0, 2, IMPORT_RGB, 50, 0, "x"), nullptr);
    // The range is checked before the fraction is cut off; otherwise 100.5 would become 100 and be
    // accepted.
    EXPECT_EQ(import_layer_create(image.get(), 3, 2, IMPORT_RGB, 100.5, 0, "x"), nullptr);
    EXPECT_EQ(import_layer_create(image.get(), 3, 2, IMPORT_RGB, -1, 0, "x"), nullptr);
}

TEST(ImportImage, OffsetsMoveThePixelsAndTranslateMovesTheMask)
{
    ImportImagePtr image(import_image_new(10, 10, IMPORT_BASE_RGB));
    ImportLayer* layer = import_layer_create(image.get(), 4, 3, IMPORT_RGBA, 100, 0, "l");
    import_image_add_layer(image.get(), layer, 0);
    import_layer_set_offsets(layer, 5, 6);
    int x, y;
    layer->pixels->GetOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);

    // On success the call returns the mask it attached. The test macro takes both operands by
    // reference, so layer->mask is read after the call has set it.
    ASSERT_EQ(import_layer_add_mask(image.get(), layer,
                                    import_layer_create_mask(layer, IMPORT_MASK_WHITE)),
              layer->mask);
    import_layer_translate(layer, 2, -1);
    // The earlier offsets (5, 6) are not added in: the layer ends at 2, not at 5 + 2 = 7.
    EXPECT_EQ(layer->offsetX, 2);
    EXPECT_EQ(layer->mask->offsetY, -1);
}

TEST(ImportImage, MasksTakeTheirKindsValues)
{
    ImportImagePtr image(import_image_new(4, 4, IMPORT_BASE_RGB));
    ImportLayer* layer = import_layer_create(image.get(), 4, 4, IMPORT_RGBA, 100, 0, "l");
    import_image_add_layer(image.get(), layer, 0);
    // One pixel differs from the opaque rest, so the alpha mask must have copied this very value
    // to pass.
    layer->pixels->SetAlpha(1, 2, 77);
    struct Case {
        int kind;
        DWORD expected;
    };
    for (Case c :
         {Case{IMPORT_MASK_WHITE, 255}, Case{IMPORT_MASK_BLACK, 0}, Case{IMPORT_MASK_ALPHA, 77}}) {
        SCOPED_TRACE(c.kind);
        ImportChannel* mask = import_layer_create_mask(layer, c.kind);
        ASSERT_TRUE(mask);
        // No mask pixel can hold 1234, so a read that stores nothing fails the check.
        DWORD value = 1234;
        mask->pixels->GetPixel(1, 2, &value);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(mask->opacity, 255);
        EXPECT_EQ(mask->owner, image.get());
        import_channel_free(mask);
    }
}

TEST(ImportImage, MaskIsRefusedByLayersThatCannotTakeOne)
{
    ImportImagePtr image(import_image_new(4, 4, IMPORT_BASE_GREY));
    struct Case {
        const char* name;
        int type;
        int maskWidth;
    };
    // The first three are refused for the layer's type. The last has a type that can take a mask,
    // but the mask is 3 wide on a layer 4 wide.
    const Case cases[] = {{"grey layer", IMPORT_GREYA, 4},
                          {"indexed layer", IMPORT_INDEXEDA, 4},
                          {"colour without alpha", IMPORT_RGB, 4},
                          {"mask of another size", IMPORT_RGBA, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportLayer* layer = import_layer_create(image.get(), 4, 4, c.type, 100, 0, "l");
        import_image_add_layer(image.get(), layer, 0);
        ImportChannel* mask = import_channel_new_blank(image.get(), c.maskWidth, 4, "m", nullptr);
        EXPECT_EQ(import_layer_add_mask(image.get(), layer, mask), nullptr);
        EXPECT_EQ(layer->mask, nullptr);
        EXPECT_EQ(layer->applyMask, 0);
        // A refused mask is not taken over, so it is still the caller's to free.
        import_channel_free(mask);
    }
}

TEST(ImportImage, ChannelsAndMetadataKeepTheirOrder)
{
    ImportImagePtr image(import_image_new(2, 2, IMPORT_BASE_RGB));
    const BYTE red[3] = {255, 0, 51};
    ImportChannel* first = import_channel_new(image.get(), 2, 2, "Alpha 1", 0, red);
    ImportChannel* second = import_channel_new(image.get(), 2, 2, "Alpha 2", 0, red);
    import_image_add_channel(image.get(), first, 0);
    import_image_add_channel(image.get(), second, 0);
    // The channel added second comes first in the list; metadata, further down, keeps the order in
    // which it was added.
    EXPECT_EQ(image->channels->front(), second);
    EXPECT_EQ(image->activeChannel, second);
    // Colour bytes are stored as fractions of 255: 51 / 255 = 0.2.
    EXPECT_DOUBLE_EQ(first->color.b, 0.2);
    EXPECT_EQ(first->color.a, 0);
    EXPECT_EQ(first->bytesPerPixel, 1);

    import_image_add_metadata(image.get(), metadata_block_new("tif_icc_profile", 0, 2, "ab", 0));
    import_image_add_metadata(image.get(), metadata_block_new("comment", 1, 2, "c", 0));
    EXPECT_STREQ(image->metadata.back()->name, "comment");
}

TEST(ImportImage, ReleaseLeavesTakenOverPartsAlone)
{
    // A plain pointer, because the test gives the image up itself through import_image_release.
    ImportImage* image = import_image_new(2, 2, IMPORT_BASE_RGB);
    ImportLayer* layer = import_layer_create(image, 2, 2, IMPORT_RGB, 100, 0, "l");
    import_image_add_layer(image, layer, 0);
    MetadataBlock* block = metadata_block_new("comment", 1, 2, "c", 0);
    import_image_add_metadata(image, block);

    import_image_release(image);
    // Reading the name after the release shows that the layer outlived the image. The layer and
    // the metadata block are then the caller's to free.
    EXPECT_STREQ(layer->name, "l");
    import_layer_free(layer);
    metadata_block_free(block);
}

} // namespace
