/*
 * Checks how layers of an imported image are painted together into one: which pixels win, how
 * large the result is, and when a merge is refused. Each test builds a small image, stacks layers
 * on it with AddLayer, merges or flattens, and looks at the layer that comes back. Where no layer
 * paints, an opaque result shows the global background colour, so tests that depend on that colour
 * set it through ScopedBackground first.
 */
#include "formats/ImportImageMerge.h"

#include <gtest/gtest.h>

#include "base/state/frame_globals.h"
#include "formats/ImportImage.h"
#include "image/DibImage.h"

namespace {

// Sets the program's background colour for one test.
class ScopedBackground {
public:
    // Must be a named local: a temporary would put the old colour back at the end of its own
    // statement.
    explicit ScopedBackground(COLORREF colour) : m_saved(g_backgroundColor)
    {
        g_backgroundColor = colour;
    }
    ~ScopedBackground() { g_backgroundColor = m_saved; }

private:
    COLORREF m_saved;
};

// A layer added to the image at (x, y), filled with one colour (or grey / index value).
ImportLayer* AddLayer(ImportImage* image, int type, int x, int y, int w, int h, DWORD value,
                      int opacity = 100)
{
    // Sizes must be above 0 and the opacity within 0 to 100, since import_layer_create returns
    // null otherwise and the loop below needs a layer.
    ImportLayer* layer = import_layer_create(image, w, h, type, opacity, 0, "layer");
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            layer->pixels->SetPixel(px, py, value);
    layer->offsetX = x;
    layer->offsetY = y;
    // Position 0 is the head of the list and the top of the stack, so the layer added last covers
    // the earlier ones.
    import_image_add_layer(image, layer, 0);
    return layer;
}

// Coordinates count from the layer's own corner, not from the image's.
DWORD PixelAt(const ImportLayer* layer, int x, int y)
{
    // The values expected from PixelAt are all non-zero, so a read that stores nothing cannot pass
    // for a match.
    DWORD value = 0;
    layer->pixels->GetPixel(x, y, &value);
    return value;
}

TEST(ImportImageMerge, FlattenPaintsOverTheBackgroundAndLeavesOneLayer)
{
    ScopedBackground background(RGB(10, 20, 30));
    ImportImagePtr image(import_image_new(4, 4, IMPORT_BASE_RGB));
    AddLayer(image.get(), IMPORT_RGB, 0, 0, 3, 4, RGB(255, 0, 0));
    AddLayer(image.get(), IMPORT_RGBA, 1, 1, 2, 2, RGB(0, 0, 255));

    ImportLayer* result = import_image_flatten(image.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(image->layers->size(), 1u);
    EXPECT_EQ(image->activeLayer, result);
    EXPECT_EQ(result->width, 4);
    // (0, 0) has only red, (2, 2) lies in the blue square over it, and column 3 is beyond the red
    // layer's width of 3.
    EXPECT_EQ(PixelAt(result, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(result, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(result, 3, 0), RGB(10, 20, 30));
}

TEST(ImportImageMerge, FlattenWithoutVisibleLayersChangesNothing)
{
    ImportImagePtr image(import_image_new(4, 4, IMPORT_BASE_RGB));
    ImportLayer* hidden = AddLayer(image.get(), IMPORT_RGB, 0, 0, 4, 4, 0);
    hidden->visible = 0;
    EXPECT_EQ(import_image_flatten(image.get()), nullptr);
    EXPECT_EQ(image->layers->front(), hidden);
}

TEST(ImportImageMerge, BoundsFollowTheKind)
{
    struct Case {
        const char* name;
        int kind;
        RECT expected;
    };
    const Case cases[] = {
        {"expand", IMPORT_MERGE_EXPAND, {-2, 1, 5, 6}},
        {"clip to canvas", IMPORT_MERGE_CLIP_TO_CANVAS, {0, 1, 4, 4}},
        {"clip to bottom", IMPORT_MERGE_CLIP_TO_BOTTOM, {1, 1, 5, 6}},
        {"flatten", IMPORT_MERGE_FLATTEN, {0, 0, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportImagePtr image(import_image_new(4, 4, IMPORT_BASE_RGB));
        ImportLayer* bottom = AddLayer(image.get(), IMPORT_RGB, 1, 1, 4, 5, RGB(1, 1, 1));
        ImportLayer* top = AddLayer(image.get(), IMPORT_RGB, -2, 2, 3, 1, RGB(2, 2, 2));
        // The list runs from top to bottom. The bottom layer covers (1, 1) to (5, 6) and the top
        // one (-2, 2) to (1, 3), so expanding gives their union, (-2, 1) to (5, 6), and clipping
        // that to the 4 x 4 canvas gives (0, 1) to (4, 4).
        ImportLayer* result = import_image_merge_layers(image.get(), {top, bottom}, c.kind);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->offsetX, c.expected.left);
        EXPECT_EQ(result->offsetY, c.expected.top);
        EXPECT_EQ(result->width, RectWidth(c.expected));
        EXPECT_EQ(result->height, RectHeight(c.expected));
        EXPECT_EQ(image->layers->front(), result);
        // The merge leaves the source layers to its caller to free.
        import_layer_free(top);
        import_layer_free(bottom);
    }
}

TEST(ImportImageMerge, BottomWithAlphaGivesATransparentMergedLayer)
{
    ImportImagePtr image(import_image_new(3, 1, IMPORT_BASE_RGB));
    ImportLayer* bottom = AddLayer(image.get(), IMPORT_RGBA, 0, 0, 2, 1, RGB(9, 9, 9));
    bottom->mode = 3;
    ImportLayer* result = import_image_merge_layers(image.get(), {bottom}, IMPORT_MERGE_FLATTEN);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->name, "merged layer");
    EXPECT_EQ(result->type, IMPORT_RGBA);
    EXPECT_EQ(result->pixels->GetAlpha(0, 0), 255);
    EXPECT_EQ(PixelAt(result, 0, 0), RGB(9, 9, 9));
    // Column 2 lies outside the layer, which is 2 wide, and stays transparent instead of taking
    // the background colour.
    EXPECT_EQ(result->pixels->GetAlpha(2, 0), 0);
    EXPECT_EQ(bottom->mode, 3);
    import_layer_free(bottom);
}

TEST(ImportImageMerge, OpaqueBackgroundIsConvertedToTheImagesType)
{
    ScopedBackground background(RGB(100, 150, 200));
    ImportImagePtr grey(import_image_new(2, 1, IMPORT_BASE_GREY));
    // The layer covers only the first pixel, so the second shows the background: 30 + 88.5 + 22 +
    // 0.001 = 140.501, stored as 140.
    AddLayer(grey.get(), IMPORT_GREY, 0, 0, 1, 1, 7);
    ImportLayer* result = import_image_flatten(grey.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(PixelAt(result, 1, 0), 140u); // 0.30 R + 0.59 G + 0.11 B + 0.001, truncated

    ImportImagePtr indexed(import_image_new(2, 1, IMPORT_BASE_INDEXED));
    // Entries 1 and 2 are the same colour, off by 1 in red and in green from the background, while
    // entry 0 is black.
    const BYTE map[9] = {0, 0, 0, 101, 149, 200, 101, 149, 200};
    import_image_set_colormap(indexed.get(), 9, map);
    AddLayer(indexed.get(), IMPORT_INDEXED, 0, 0, 1, 1, 0);
    ImportLayer* indexedResult = import_image_flatten(indexed.get());
    ASSERT_NE(indexedResult, nullptr);
    EXPECT_EQ(indexedResult->type, IMPORT_INDEXED);
    DWORD index = 0;
    indexedResult->pixels->GetPixel(1, 0, &index);
    EXPECT_EQ(index, 1u); // the first of the two nearest entries
}

TEST(ImportImageMerge, LayerTheResultCannotTakeRefusesTheWholeMerge)
{
    ImportImagePtr image(import_image_new(2, 2, IMPORT_BASE_RGB));
    ImportLayer* bottom = AddLayer(image.get(), IMPORT_RGB, 0, 0, 2, 2, 0);
    ImportLayer* grey = AddLayer(image.get(), IMPORT_GREY, 0, 0, 2, 2, 0);
    // A grey layer cannot go into a colour result, and the refusal leaves both layers in the list.
    EXPECT_EQ(import_image_merge_layers(image.get(), {grey, bottom}, IMPORT_MERGE_FLATTEN),
              nullptr);
    EXPECT_EQ(image->layers->size(), 2u);
}

} // namespace
