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
// Where a piece `size` long lands along one axis of the view: centred on the part of the
// canvas the window shows (from `scroll`, `visible` canvas pixels long) when it fits there,
// else from that part's start, moved back as far as it takes to end on the canvas, never
// before its start.
int CentredOnVisiblePart(int scroll, int visible, int canvas, int size)
{
    const int half = std::min(visible, canvas - scroll) / 2;
    if (size / 2 < half)
        return scroll + half - size / 2;
    return std::max(0, std::min(scroll, canvas - size));
}

// Where a layer of the size lands: centred on the selection (in the target's canvas place
// when there is a target), else on the visible part of the canvas in the view, else where
// it is.
POINT CentredPosition(CImageDoc& doc, const CDibImage* target, int width, int height, POINT at)
{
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
        return {((x1 + x2) >> 1) - (width >> 1), ((y1 + y2) >> 1) - (height >> 1)};
    }
    HWND view = doc.GetImageView();
    if (!view)
        return at;
    ViewPlacement placement;
    SendMessage(view, WM_VIEW_GET_PLACEMENT, 0, reinterpret_cast<LPARAM>(&placement));
    // The corner's point lies before the canvas while the canvas is centred in a larger
    // window.
    const int scrollX = std::max<int>(placement.origin.x, 0);
    const int scrollY = std::max<int>(placement.origin.y, 0);
    const int visibleX = static_cast<int>(static_cast<float>(placement.client.cx) / placement.zoom);
    const int visibleY = static_cast<int>(static_cast<float>(placement.client.cy) / placement.zoom);
    return {CentredOnVisiblePart(scrollX, visibleX, doc.GetWidth(), width),
            CentredOnVisiblePart(scrollY, visibleY, doc.GetHeight(), height)};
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
        const POINT at = CentredPosition(*doc, target, layer->GetImage()->GetWidth(),
                                         layer->GetImage()->GetHeight(), POINT{sx, sy});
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
