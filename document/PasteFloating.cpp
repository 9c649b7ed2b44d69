// Pasting a picture as a floating layer over an image, or as a new layer.

#include <algorithm>
#include <memory>
#include <string>

#include "document/Channel.h"
#include "document/ClipboardPicture.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/ViewMessages.h"
#include "image/DibImage.h"
#include "platform/string_table.h"
#include "res/channel_strings.h"
#include "res/layer_strings.h"

namespace {
// A stretch of canvas pixels along one axis, from `from` up to `to` (not included).
struct Span {
    int from;
    int to;
};

// Where a piece `size` long lands in the `area` of a canvas `canvas` long: centred on the
// area when it fits there, else from the area's start, moved back as far as it takes to end
// on the canvas, never before its start.
int PlacedInArea(Span area, int canvas, int size)
{
    const int half = (area.to - area.from) / 2;
    if (size / 2 < half)
        return area.from + half - size / 2;
    return std::max(0, std::min(area.from, canvas - size));
}

// Where a piece pasted over a selection lands along one axis: centred on the selection when
// the window shows all of it, else in the part of it the window shows, else in what the window
// shows, so that the user sees the paste.
int PlacedOnSelection(Span selection, Span visible, int canvas, int size)
{
    if (selection.from >= visible.from && selection.to <= visible.to)
        return ((selection.from + selection.to) >> 1) - (size >> 1);
    const Span shown{std::max(selection.from, visible.from), std::min(selection.to, visible.to)};
    return PlacedInArea(shown.from < shown.to ? shown : visible, canvas, size);
}

// The part of the canvas the document's view shows, in canvas pixels; false without a view.
bool VisibleCanvasPart(CImageDoc& doc, Span& x, Span& y)
{
    HWND view = doc.GetImageView();
    if (!view)
        return false;
    ViewPlacement placement;
    SendMessage(view, WM_VIEW_GET_PLACEMENT, 0, reinterpret_cast<LPARAM>(&placement));
    // The corner's point lies before the canvas while the canvas is centred in a larger
    // window.
    const int scrollX = std::max<int>(placement.origin.x, 0);
    const int scrollY = std::max<int>(placement.origin.y, 0);
    const int visibleX = static_cast<int>(static_cast<float>(placement.client.cx) / placement.zoom);
    const int visibleY = static_cast<int>(static_cast<float>(placement.client.cy) / placement.zoom);
    x = {scrollX, scrollX + std::min(visibleX, doc.GetWidth() - scrollX)};
    y = {scrollY, scrollY + std::min(visibleY, doc.GetHeight() - scrollY)};
    return true;
}

// Where a layer of the size lands: centred on the selection (in the target's canvas place
// when there is a target), kept to the part the window shows when `inView`; without a
// selection on the visible part of the canvas in the view, else where it is.
POINT CentredPosition(CImageDoc& doc, const CDibImage* target, int width, int height, POINT at,
                      bool inView)
{
    Span visibleX{}, visibleY{};
    const bool shown = VisibleCanvasPart(doc, visibleX, visibleY);
    if (doc.HasSelection()) {
        int x1, y1, x2, y2;
        if (target) {
            target->GetSelectionBounds(&doc, &x1, &y1, &x2, &y2);
            int ox, oy;
            target->GetOffset(ox, oy);
            x1 += ox, x2 += ox, y1 += oy, y2 += oy;
        } else {
            doc.GetSelection()->GetBounds(&x1, &y1, &x2, &y2);
        }
        if (inView && shown)
            return {PlacedOnSelection({x1, x2}, visibleX, doc.GetWidth(), width),
                    PlacedOnSelection({y1, y2}, visibleY, doc.GetHeight(), height)};
        return {((x1 + x2) >> 1) - (width >> 1), ((y1 + y2) >> 1) - (height >> 1)};
    }
    if (!shown)
        return at;
    return {PlacedInArea(visibleX, doc.GetWidth(), width),
            PlacedInArea(visibleY, doc.GetHeight(), height)};
}
} // namespace

CSprite* PasteAsFloatingLayer(CImageDoc* doc, CDibImage* target, int pasteMode, CDibImage* source,
                              BOOL deleteSource, BOOL recordUndo)
{
    std::unique_ptr<CDibImage> owned(deleteSource ? source : nullptr);
    int conversion = LAYER_CONVERT_COLOUR_ALPHA;
    if (target) {
        if (target->GetBitCount() == 8)
            conversion = LAYER_CONVERT_GREY;
        else if (target->GetBitCount() != 24)
            return nullptr;
    }
    if (!source) {
        owned.reset(ReadClipboardAsImage(doc));
        source = owned.get();
        if (!source)
            return nullptr;
    }
    const std::string name =
        target ? LoadResString(IDS_FLOATING_LAYER_NAME) : MakeDefaultLayerName(doc);
    CSprite* layer = CreateConvertedLayer(source, doc, conversion, name.c_str(), 100, 0);
    if (!layer)
        return nullptr;
    int sx, sy;
    source->GetOffset(sx, sy);
    owned.reset();

    if (recordUndo)
        doc->BeginUndoGroup(IDS_UNDO_PASTE);
    if (pasteMode != PASTE_AT_SOURCE) {
        // Paste Into keeps to the selection, where its pixels show.
        const POINT at = CentredPosition(*doc, target, layer->GetImage()->GetWidth(),
                                         layer->GetImage()->GetHeight(), POINT{sx, sy},
                                         pasteMode == PASTE_CENTRED);
        sx = at.x;
        sy = at.y;
    }
    layer->SetImageOffset(sx, sy);
    if (pasteMode != PASTE_KEEP_SELECTION && doc->GetSelection())
        doc->GetSelection()->Clear(recordUndo);
    if (target) {
        layer->MakeFloating(target, recordUndo);
        // Channels and masks take pasted pixels at once.
        if (target->IsAlphaChannel() || target->IsLayerMask())
            AnchorFloatingLayer(layer, recordUndo);
    } else {
        if (CSprite* floating = doc->GetFloatingLayer())
            AnchorFloatingLayer(floating, recordUndo);
        doc->AddLayer(layer, -1, recordUndo, TRUE);
    }
    if (recordUndo)
        doc->EndUndoGroup(IDS_UNDO_PASTE);
    return layer;
}
