#include "adjust/image_map.h"

#include "document/ImageDoc.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "pixel/region_ops.h"

namespace {

bool image_in_document(const ImageMap* map)
{
    return map->image && map->document && map->document->OwnsImage(map->image);
}

// The saved pixels can go back into the image: it is still the document's and keeps its depth.
bool saved_area_fits(const ImageMap* map)
{
    return map->saved_area && image_in_document(map) &&
           map->saved_area->GetBytesPerPixel() == map->image->GetBytesPerPixel();
}

int area_width(const ImageMap* map)
{
    return map->right - map->left;
}

int area_height(const ImageMap* map)
{
    return map->bottom - map->top;
}

// A new image of the area's size and depth, with an alpha plane when the image has one;
// null when memory is short.
CDibImage* new_area_image(const ImageMap* map)
{
    auto area = std::make_unique<CDibImage>();
    if (!area->CreateDIB(area_width(map), area_height(map),
                         static_cast<WORD>(map->image->GetBitCount())))
        return nullptr;
    if (map->image->HasAlpha() && !area->CreateAlpha(255))
        return nullptr;
    return area.release();
}

void copy_area(CDibImage* from, int fromX, int fromY, CDibImage* to, int toX, int toY,
               const ImageMap* map)
{
    PixelRegion src, dst;
    pixel_region_attach_image(&src, from, fromX, fromY, area_width(map), area_height(map), false);
    pixel_region_attach_image(&dst, to, toX, toY, area_width(map), area_height(map), true);
    pixel_region_copy(&src, &dst);
}

// The saved area and the callback's destination, made at the first apply.
bool make_area_images(ImageMap* map)
{
    map->saved_area = new_area_image(map);
    map->result_area = map->saved_area ? new_area_image(map) : nullptr;
    if (!map->result_area) {
        delete map->saved_area;
        map->saved_area = nullptr;
        return false;
    }
    copy_area(map->image, map->left, map->top, map->saved_area, 0, 0, map);
    return true;
}

void restore_area(const ImageMap* map)
{
    copy_area(map->saved_area, 0, 0, map->image, map->left, map->top, map);
}

// Runs the callback and pastes its result through the selection.
void image_map_process(ImageMap* map)
{
    map->callback(&map->src_region, &map->dest_region, map->user_data);
    // The result lies at the result area's origin; it goes back to the area.
    image_apply_region(map->image, map->document, &map->dest_region, FALSE, 0, 255,
                       LAYER_MODE_REPLACE, map->left, map->top, nullptr, 0);
    map->image->InvalidateRect(map->left, map->top, area_width(map), area_height(map));
}

} // namespace

ImageMap* image_map_new(ToolView* view, CImageDoc* document, CDibImage* image, UINT undoLabel)
{
    auto* map = new ImageMap;
    map->view = view;
    map->document = document;
    map->image = image;
    map->undo_label = undoLabel;
    if (document)
        document->DisableUndo();
    return map;
}

void image_map_apply(ImageMap* map, ImageMapCallback callback, void* userData)
{
    if (!map)
        return;
    map->callback = callback;
    map->user_data = userData;
    if (!callback || !image_in_document(map))
        return;
    if (!map->saved_area) {
        int left, top, right, bottom;
        map->image->GetSelectionBounds(map->document, &left, &top, &right, &bottom);
        if (right <= left || bottom <= top)
            return;
        map->left = left;
        map->top = top;
        map->right = right;
        map->bottom = bottom;
        if (!make_area_images(map))
            return;
    } else if (saved_area_fits(map)) {
        restore_area(map);
    } else {
        return;
    }
    // The destination starts as the area's own pixels, as a duplicate of the image would,
    // without copying the rest of the image.
    copy_area(map->saved_area, 0, 0, map->result_area, 0, 0, map);
    pixel_region_attach_image(&map->src_region, map->image, map->left, map->top, area_width(map),
                              area_height(map), false);
    pixel_region_attach_image(&map->dest_region, map->result_area, 0, 0, area_width(map),
                              area_height(map), true);
    map->applied = 1;
    image_map_process(map);
}

void image_map_commit(ImageMap* map)
{
    if (!map)
        return;
    if (map->document)
        map->document->EnableUndo();
    if (map->saved_area) {
        if (map->undo_label != 0 && saved_area_fits(map))
            map->document->RecordRegionSnapshot(map->image, map->left, map->top, map->right,
                                                map->bottom, map->saved_area, 0, map->undo_label);
        else
            delete map->saved_area;
        map->saved_area = nullptr;
    }
    delete map->result_area;
    delete map;
}

void image_map_abort(ImageMap* map)
{
    if (!map)
        return;
    map->applied = 0;
    if (saved_area_fits(map)) {
        restore_area(map);
        map->image->InvalidateRect(map->left, map->top, area_width(map), area_height(map));
    }
    image_map_free(map);
}

void image_map_free(ImageMap* map)
{
    if (!map)
        return;
    // Undo recording would otherwise stay off for the document's whole life.
    if (map->document)
        map->document->EnableUndo();
    delete map->saved_area;
    delete map->result_area;
    delete map;
}

std::unique_ptr<BYTE[]> image_map_get_color(const ImageMap* map, int x, int y)
{
    if (!map || !image_in_document(map))
        return nullptr;
    const CDibImage* image = map->image;
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return nullptr;
    COLORREF color = 0;
    image->GetPixelRGB(x, y, &color);
    std::unique_ptr<BYTE[]> out(new BYTE[5]);
    if (image->GetBitCount() == 8) {
        // A grey image's byte comes in bits 16-23; it stands for all three components.
        out[0] = out[1] = out[2] = static_cast<BYTE>(color >> 16);
    } else {
        out[0] = GetBValue(color);
        out[1] = GetGValue(color);
        out[2] = GetRValue(color);
    }
    out[3] = image->GetAlpha(x, y);
    out[4] = 0;
    return out;
}
