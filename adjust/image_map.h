#pragma once
// An image map previews a colour adjustment on the real image as often as a control moves,
// then keeps the result as one undo step or puts the earlier pixels back. Every preview starts
// again from the pixels as they were before the first one, so previews never accumulate. The
// document records no undo steps while a map lives.

#include <memory>

#include "pixel/pixel_region.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class ToolView;

// Computes the destination pixels of one area from its source pixels.
using ImageMapCallback = void (*)(const PixelRegion* src, const PixelRegion* dst, void* userData);

struct ImageMap {
    ToolView* view = nullptr; // kept for the owner; the map never uses it
    CImageDoc* document = nullptr;
    CDibImage* image = nullptr;
    ImageMapCallback callback = nullptr;
    void* user_data = nullptr;
    PixelRegion src_region{};
    PixelRegion dest_region{};
    // The area's pixels (and alpha) from before the first apply; null until then.
    CDibImage* saved_area = nullptr;
    // The callback's destination, kept between applies so that a preview allocates nothing.
    CDibImage* result_area = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0; // image pixels, right and bottom exclusive
    int applied = 0;
    UINT undo_label = 0; // string id of the undo step's name; 0 records none
};

// A new map over `image` of `document`; the document's undo recording goes off until the map
// is committed, aborted or freed.
ImageMap* image_map_new(ToolView* view, CImageDoc* document, CDibImage* image, UINT undoLabel);
// Puts back the area from before the first apply, then runs `callback` on it and pastes the
// result through the selection mask. The area is the selection's bounds in the image (the
// whole image without one) at the first apply; later applies reuse it. Nothing happens for a
// null map or when the document no longer holds the image.
void image_map_apply(ImageMap* map, ImageMapCallback callback, void* userData);
// Keeps the current pixels as one undo step named by the label (none for label 0, or when
// the image has left the document), turns undo recording on and frees the map.
void image_map_commit(ImageMap* map);
// Puts back the pixels from before the first apply, turns undo recording on and frees the
// map. A null map does nothing.
void image_map_abort(ImageMap* map);
// Frees the map keeping the current pixels, without an undo step; undo recording goes on
// again. A null map does nothing.
void image_map_free(ImageMap* map);
// Blue, green, red, alpha (255 without an alpha plane) and 0 of pixel (x, y); null outside
// the image or when the document no longer holds it.
std::unique_ptr<BYTE[]> image_map_get_color(const ImageMap* map, int x, int y);
