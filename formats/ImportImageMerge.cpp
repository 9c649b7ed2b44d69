// Merging layers of an import image into one: by bounds kind, or flattening the visible ones.

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/state/frame_globals.h"
#include "formats/ImportImage.h"
#include "formats/ImportImageMerge.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_combine.h"

namespace {
// Combine types of pixel_region_combine by result drawable type and source bytes per pixel.
constexpr int kNoCombine = -1;
// Rows follow ImportDrawableType, columns are 0 to 4 source bytes per pixel, and -1 marks a pair
// that cannot be combined. An RGB result (row 0) takes a 4-byte layer with type 9 but refuses a
// 1-byte grey layer.
constexpr int import_merge_combine_table[6][5] = {
    {-1, -1, -1, 8, 9},   {-1, -1, -1, 10, 11}, {-1, 8, 9, -1, -1},
    {-1, 10, 11, -1, -1}, {-1, 1, 2, -1, -1},   {-1, -1, 3, -1, -1},
};

int CombineTypeFor(int resultType, int bytesPerPixel)
{
    // Only the column is checked. The row comes from a result made by import_layer_new, which has
    // already limited the type to 0..5.
    if (bytesPerPixel < 0 || bytesPerPixel > 4)
        return kNoCombine;
    return import_merge_combine_table[resultType][bytesPerPixel];
}

// In canvas coordinates, with right and bottom just past the last pixel: offset 10 and width 100
// give 10 to 110.
RECT DrawableRect(const ImportDrawable* drawable)
{
    return {drawable->offsetX, drawable->offsetY, drawable->offsetX + drawable->width,
            drawable->offsetY + drawable->height};
}

// The list must not be empty, which import_image_merge_layers checks first. Flattening takes the
// canvas and clipping to the bottom takes the last layer's rectangle; other kinds take the union
// of all rectangles.
RECT MergeBounds(const ImportImage* image, const std::vector<ImportLayer*>& topFirst, int kind)
{
    if (kind == IMPORT_MERGE_FLATTEN)
        return {0, 0, image->width, image->height};
    if (kind == IMPORT_MERGE_CLIP_TO_BOTTOM)
        return DrawableRect(topFirst.back());
    RECT bounds = DrawableRect(topFirst.front());
    for (const ImportLayer* layer : topFirst) {
        const RECT r = DrawableRect(layer);
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
    }
    // Each edge is clamped by itself. On a canvas 100 wide, -20..130 becomes 0..100, while
    // 120..150 becomes 100..100, an empty rectangle that the merge then refuses.
    if (kind == IMPORT_MERGE_CLIP_TO_CANVAS)
        bounds = {
            std::clamp(bounds.left, 0, image->width), std::clamp(bounds.top, 0, image->height),
            std::clamp(bounds.right, 0, image->width), std::clamp(bounds.bottom, 0, image->height)};
    return bounds;
}

// The colour-map entry nearest to the colour; the first of equal distances wins.
BYTE NearestColormapIndex(const ImportImage* image, BYTE r, BYTE g, BYTE b)
{
    int best = 0;
    // The largest possible distance is 3 * 255 * 255 = 195075, so even the farthest entry beats
    // this start value. With no colour map or no colours the loop does not run and index 0 is
    // returned.
    long bestDistance = 195076; // above any distance of two RGB colours
    for (int i = 0; image->colormap && i < image->colorCount; ++i) {
        const BYTE* entry = &image->colormap[i * 3];
        const long dr = entry[0] - r, dg = entry[1] - g, db = entry[2] - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<BYTE>(best);
}

// Fills an opaque result with the background colour converted to its type.
void FillWithBackground(const ImportImage* image, ImportLayer* result)
{
    const COLORREF colour = g_backgroundColor;
    const BYTE r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    if (result->type == IMPORT_RGB) {
        result->pixels->FillRGB(r, g, b);
        return;
    }
    // The added 0.001 keeps a sum that rounding left just under a whole number from being
    // truncated to one less: white gives 255.001 and so 255. Any type other than RGB or grey is
    // treated as indexed.
    const BYTE value = result->type == IMPORT_GREY
                           ? static_cast<BYTE>(0.30 * r + 0.59 * g + 0.11 * b + 0.001)
                           : NearestColormapIndex(image, r, g, b);
    BYTE* bits = result->pixels->GetBits();
    if (!bits)
        return;
    // One byte per pixel holds for both grey and indexed results, so the width is also the number
    // of bytes to set in a row.
    for (int y = 0; y < result->height; ++y)
        std::memset(result->pixels->GetPixelPtr(0, y, bits), value, std::size_t(result->width));
    GlobalUnlock(result->pixels->GetHandle());
}

// The layer that receives the merge, filled with its starting pixels; null without memory.
ImportLayer* NewMergeResult(ImportImage* image, const ImportLayer* bottom, const RECT& bounds)
{
    const int width = RectWidth(bounds), height = RectHeight(bounds);
    // The bottom layer decides whether the result has alpha. An indexed bottom counts as opaque
    // even with alpha, so an IMPORT_INDEXEDA bottom in an indexed image gives a plain
    // IMPORT_INDEXED result over the background colour.
    const bool opaque =
        !bottom->hasAlpha || bottom->type == IMPORT_INDEXED || bottom->type == IMPORT_INDEXEDA;
    ImportLayer* result = nullptr;
    if (opaque) {
        static constexpr int kOpaqueTypeOfBase[] = {IMPORT_RGB, IMPORT_GREY, IMPORT_INDEXED};
        // The opaque type follows the image's base type, not the bottom layer's; the clamp keeps
        // an odd base type inside the table.
        const int base = std::clamp(image->baseType, 0, 2);
        result = import_layer_new(image, width, height, kOpaqueTypeOfBase[base], "", 100, 0);
        if (result)
            FillWithBackground(image, result);
    } else {
        result = import_layer_new(image, width, height, bottom->type, "merged layer", 100, 0);
        // Starts fully transparent, so places that no layer covers stay transparent in the merged
        // layer.
        if (result && result->pixels->HasAlpha())
            std::memset(result->pixels->GetAlphaPlane(), 0, result->pixels->GetAlphaSize());
    }
    if (result) {
        // import_layer_new leaves the offsets at 0. CombineInto needs the real place, because it
        // works out the overlap from them.
        result->offsetX = bounds.left;
        result->offsetY = bounds.top;
    }
    return result;
}

// Composites the part of `layer` inside the result's rectangle over the result.
void CombineInto(ImportLayer* result, ImportLayer* layer, int combineType)
{
    // The overlap is found on the canvas and then converted to each drawable's own pixels by
    // subtracting its offsets. With the result at 0 and the layer at 30, the copy starts at x 30
    // in the result and x 0 in the layer.
    const RECT part = IntersectRects(DrawableRect(layer), DrawableRect(result));
    if (IsRectEmpty(part))
        return;
    const int w = RectWidth(part), h = RectHeight(part);
    PixelRegion src1, src2, mask;
    pixel_region_attach_image(&src1, result->pixels, part.left - result->offsetX,
                              part.top - result->offsetY, w, h, true);
    pixel_region_attach_image(&src2, layer->pixels, part.left - layer->offsetX,
                              part.top - layer->offsetY, w, h, false);
    const PixelRegion* maskRegion = nullptr;
    if (layer->mask && layer->mask->pixels) {
        // The mask is placed by its own offsets, so they have to move with the layer, as
        // import_layer_translate makes them do.
        pixel_region_attach_image(&mask, layer->mask->pixels, part.left - layer->mask->offsetX,
                                  part.top - layer->mask->offsetY, w, h, false);
        maskRegion = &mask;
    }
    // The result is both first source and destination, so each call builds on the layers combined
    // before it. Opacity goes from 0..100 to 0..255 in whole numbers: 50 becomes 127.
    pixel_region_combine(&src1, &src2, &src1, maskRegion, nullptr, layer->opacity * 255 / 100,
                         layer->mode, kAffectAll, combineType);
}
} // namespace

// Expects the layers top first, as the image's list holds them. On success they are unlinked from
// the image but not freed: they pass to the caller, while the image holds the result. Null means
// nothing was merged.
ImportLayer* import_image_merge_layers(ImportImage* image, const std::vector<ImportLayer*>& layers,
                                       int kind)
{
    if (!image || layers.empty())
        return nullptr;
    const RECT bounds = MergeBounds(image, layers, kind);
    if (bounds.left == bounds.right || bounds.top == bounds.bottom)
        return nullptr;
    ImportLayer* bottom = layers.back();
    ImportLayer* result = NewMergeResult(image, bottom, bounds);
    if (!result)
        return nullptr;
    // Every layer must fit the result before anything changes: a refused merge leaves the
    // image as it was.
    for (const ImportLayer* layer : layers)
        if (CombineTypeFor(result->type, layer->bytesPerPixel) == kNoCombine) {
            import_layer_free(result);
            return nullptr;
        }

    const int bottomMode = bottom->mode;
    // The bottom layer lands on an empty, transparent result, so any mode but 1 is replaced by 0
    // for its pass. The old mode is put back after the loop, because the layer outlives the merge.
    if (result->hasAlpha && bottom->mode != 1)
        bottom->mode = 0;
    // Runs from the back of the list, so the bottom layer is combined first and each higher one
    // goes over it.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        CombineInto(result, *it, CombineTypeFor(result->type, (*it)->bytesPerPixel));
        import_image_remove_layer(image, *it);
    }
    bottom->mode = bottomMode;

    // Hidden layers were not in the merge and are still listed. Clearing unlinks them without
    // freeing, so whoever flattens must already hold their pointers.
    if (kind == IMPORT_MERGE_FLATTEN && image->layers)
        image->layers->clear();
    import_image_add_layer(image, result, 0);
    result->visible = 1;
    return result;
}

ImportLayer* import_image_flatten(ImportImage* image)
{
    if (!image || !image->layers)
        return nullptr;
    // Copied before the merge, which empties the image's list; without the copy the hidden layers
    // could no longer be reached to be freed.
    std::vector<ImportLayer*> all(image->layers->begin(), image->layers->end());
    std::vector<ImportLayer*> visible;
    for (ImportLayer* layer : all)
        if (layer->visible)
            visible.push_back(layer);
    if (visible.empty())
        return nullptr;
    ImportLayer* result = import_image_merge_layers(image, visible, IMPORT_MERGE_FLATTEN);
    // Frees merged and hidden layers alike, with their masks. The result is not in this copy and
    // survives. After a failed merge nothing is freed, as the image still lists its layers.
    if (result)
        for (ImportLayer* layer : all)
            import_layer_free(layer);
    return result;
}
