/*
 * Turns a click into one fill. The press only stores the seed point in the tool's BucketToolData;
 * the release reads the options and calls bucket_fill_region, which changes the image. A
 * contiguous fill hands over the seed and lets the region grow from it, while the other kind first
 * builds a mask of matching pixels with global_mask. Opacity, paint mode, tolerance and the two
 * switches are globals read at release, so a change made between press and release still counts.
 * The options object must exist by then, which is why both making and initialising the tool load
 * it.
 */
#include "tools/bucket_tool.h"

#include <algorithm>
#include <memory>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/selection/select_shapes.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "tools/bucket_fill.h"
#include "tools/patterns.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

int g_bFillAntialias = 1;
int g_nFillTolerance = 15;
int g_bFillContiguous = 1;
BucketOptions* bucket_options = nullptr;
int bucket_opacity = 100;
int bucket_paint_mode = 0;

namespace {

constexpr char kSection[] = "fill";

// Reading the settings again into the existing object picks up changed values while the pointer in
// `bucket_options` stays the same.
void load_or_create_options()
{
    if (bucket_options)
        bucket_options_load(bucket_options);
    else
        bucket_options = bucket_options_new();
}

BucketToolData* data_of(ToolRecord* tool)
{
    return static_cast<BucketToolData*>(tool->private_data);
}

// The right and bottom edges are outside: a rectangle from 10 to 20 contains x = 10 and x = 19 but
// not x = 20.
bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void bucket_tool_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    CImageDoc* doc = view->GetImageDoc();
    CDibImage* image = view->GetActiveImage();
    const POINT p = view->Mapping().ClientToImage(POINT{event->x, event->y}, true);
    RECT selection{};
    BucketToolData* data = data_of(tool);
    // Inside the selection the seed is a point of the active image, else of the canvas.
    const bool inside = doc && doc->GetSelectionBounds(&selection) && contains(selection, p);
    // A null document counts as outside, so the seed is then taken in canvas coordinates. The
    // point is not clamped and may lie off the image; global_mask checks for that.
    view->ClientToImageInt(event->x, event->y, &data->x, &data->y, inside ? image : nullptr);
    tool->view = view;
    tool->state = TOOL_ACTIVE;
}

// The mask of a fill that is not contiguous: every pixel like the seed (or every nearly
// transparent one), within the selection; null when the seed lies outside the image.
CChannel* global_mask(CImageDoc* doc, CDibImage* image, int x, int y, int* maskKind)
{
    // This must come before the pixel and alpha reads below, which use the point as it is.
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return nullptr;
    // The alpha is stored right behind the colour bytes, at colour[1] for an indexed image and at
    // colour[3] otherwise, so four bytes are enough for both.
    const int bytes = image->IsIndexed() ? 1 : 3;
    BYTE colour[4] = {};
    {
        // The inner block ends the life of `bits` once the seed is copied, before GetAlpha and the
        // mask builders use the image.
        LockedBits bits(*image);
        const BYTE* seed = bits ? image->GetPixelPtr(x, y, bits.get()) : nullptr;
        if (!seed)
            return nullptr;
        std::copy(seed, seed + bytes, colour);
    }
    // An image without alpha counts as opaque, so its seed is matched by colour and never by
    // transparency.
    colour[bytes] = image->HasAlpha() ? image->GetAlpha(x, y) : 255;

    CChannel* selection = doc->GetSelection();
    const bool selected = selection && !selection->IsEmpty();
    int x1 = 0, y1 = 0, x2 = image->GetWidth(), y2 = image->GetHeight();
    if (selected)
        image->GetSelectionBounds(doc, &x1, &y1, &x2, &y2);
    std::unique_ptr<CChannel> mask;
    // Only an alpha of exactly 0 looks for transparent pixels. A seed with alpha 1 is still
    // matched by its colour.
    if (colour[bytes] == 0) {
        *maskKind = BUCKET_MASK_TRANSPARENT;
        mask.reset(selected
                       ? bucket_mask_transparent_in_rect(image, g_bFillAntialias, g_nFillTolerance,
                                                         doc, x1, y1, x2, y2)
                       : bucket_mask_transparent(image, g_bFillAntialias, g_nFillTolerance, doc));
    } else {
        *maskKind = BUCKET_MASK_COLOR;
        mask.reset(selected
                       ? BuildColorMaskInRect(image, colour, g_bFillAntialias, g_nFillTolerance,
                                              doc, x1, y1, x2, y2)
                       : BuildColorMask(image, colour, g_bFillAntialias, g_nFillTolerance, doc));
    }
    // The search above was limited only to the selection's bounding rectangle. The intersection
    // cuts the mask to the real shape, without which the corners around a round selection would be
    // filled too. It is left out while there is a floating layer.
    if (mask && !doc->GetFloatingLayer() && doc->HasSelection()) {
        selection->CombineInto(mask.get(), CHANNEL_OP_INTERSECT, 0, 0);
        mask->InvalidateBoundary();
    }
    // The caller owns the mask from here on.
    return mask.release();
}

// Where the button is released does not matter: the seed is the point of the press. The state is
// reset first so that the early returns leave the tool inactive as well.
void bucket_tool_button_release(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    tool->state = TOOL_INACTIVE;
    CImageDoc* doc = view->GetImageDoc();
    if (!doc || !doc->PrepareActiveLayer())
        return;
    // The active image is fetched after PrepareActiveLayer, not kept from the press, so the fill
    // works on the image that is active once that call has succeeded.
    CDibImage* image = view->GetActiveImage();
    if (!image)
        return;
    const BucketToolData* data = data_of(tool);
    int kind = 0;
    COLORREF colour = 0;
    bucket_fill_kind_of_choice(bucket_options->fill_choice, &kind, &colour);
    CDibImage* pattern = current_pattern_image();
    if (g_bFillContiguous) {
        bucket_fill_region(doc, image, kind, bucket_paint_mode, bucket_opacity, g_nFillTolerance,
                           data->x, data->y, colour, 1, pattern, nullptr, BUCKET_MASK_COLOR,
                           g_bFillAntialias);
        return;
    }
    int maskKind = BUCKET_MASK_COLOR;
    // No mask, as with a seed off the image, means nothing is filled. The fill below only borrows
    // the mask, which is deleted when this function returns.
    std::unique_ptr<CChannel> mask(global_mask(doc, image, data->x, data->y, &maskKind));
    if (!mask)
        return;
    bucket_fill_region(doc, image, kind, bucket_paint_mode, bucket_opacity, g_nFillTolerance,
                       data->x, data->y, colour, 0, pattern, mask.get(), maskKind,
                       g_bFillAntialias);
}

void bucket_tool_modifier_key(ToolRecord*, ToolKeyEvent*, ToolView*) {}

void bucket_tool_cursor_update(ToolRecord*, ToolMouseEvent* event, ToolView* view)
{
    CImageDoc* doc = view->GetImageDoc();
    int x = 0, y = 0;
    // The null image asks for canvas coordinates, which are then used to look up the selection
    // value. Any value other than 0 allows the fill, so a partly selected pixel shows the tool
    // cursor too.
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    CChannel* selection = doc ? doc->GetSelection() : nullptr;
    if (doc && doc->GetActiveLayer() &&
        (doc->IsSelectionEmpty() || (selection && selection->GetValueAt(x, y) != 0)))
        view->SetToolCursor();
    else
        view->SetRefusalCursor();
}

} // namespace

void bucket_fill_values_load()
{
    // The fallbacks equal the initial values of the globals, so missing settings leave the tool as
    // it is before the first load.
    g_bFillAntialias = GetProfileInt(kSection, "antialias", 1);
    g_nFillTolerance = GetProfileInt(kSection, "fuzz", 15);
    g_bFillContiguous = GetProfileInt(kSection, "contiguous", 1);
}

void bucket_options_load(BucketOptions* options)
{
    paint_options_load_shared(&options->paint, kSection, &bucket_opacity, &bucket_paint_mode,
                              false);
    options->fill_choice = GetProfileInt(kSection, "fill", BUCKET_CHOICE_FOREGROUND);
}

// The new object is only returned; load_or_create_options stores it in `bucket_options`.
BucketOptions* bucket_options_new()
{
    return new_paint_tool_options(TOOL_TYPE_BUCKET_FILL, bucket_options_reset,
                                  &bucket_options_load);
}

void bucket_options_reset()
{
    reset_paint_tool_options(bucket_options);
}

void bucket_options_free()
{
    free_paint_tool_options(bucket_options);
}

// Choices and fill kinds agree only from 0 to 2, so the rest must be translated. Black (3) and
// white (4) both become kind 3 with their own colour, and transparency (5) becomes kind 4. Passing
// white on unchanged would clear the area instead.
void bucket_fill_kind_of_choice(int choice, int* kind, COLORREF* color)
{
    *color = RGB(0, 0, 0);
    switch (choice) {
    case BUCKET_CHOICE_BLACK:
        *kind = BUCKET_FILL_COLOR;
        break;
    case BUCKET_CHOICE_WHITE:
        *kind = BUCKET_FILL_COLOR;
        *color = RGB(255, 255, 255);
        break;
    case BUCKET_CHOICE_TRANSPARENCY:
        *kind = BUCKET_FILL_CLEAR;
        break;
    default:
        *kind = choice; // foreground, background and pattern share their numbers
        break;
    }
}

ToolRecord* bucket_tool_new()
{
    load_or_create_options();
    ToolRecord* tool = tool_new(TOOL_TYPE_BUCKET_FILL);
    tool->flag = 1;
    // The seed storage belongs to the tool and is deleted in bucket_tool_free.
    tool->private_data = new BucketToolData;
    tool->button_press = bucket_tool_button_press;
    tool->button_release = bucket_tool_button_release;
    tool->modifier_key = bucket_tool_modifier_key;
    tool->cursor_update = bucket_tool_cursor_update;
    return tool;
}

void bucket_tool_free(ToolRecord* tool)
{
    delete data_of(tool);
    // With the pointer cleared, a second call deletes null, which does nothing. The ToolRecord
    // itself is not deleted here.
    tool->private_data = nullptr;
}

void bucket_tool_init(ToolView*)
{
    load_or_create_options();
}
