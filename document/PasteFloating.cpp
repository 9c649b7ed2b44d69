// Pasting a picture as a floating layer over an image, or as a new layer.

#include <algorithm>
#include <memory>
#include <string>

#include "document/Channel.h"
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
// The clipboard's picture with alpha, or null. Clipboard metafiles are not read here.
std::unique_ptr<CDibImage> ClipboardPicture()
{
    auto picture = std::make_unique<CDibImage>();
    if (!picture->PasteFromClipboard())
        return nullptr;
    if (!picture->HasAlpha() && !picture->CreateAlpha(255))
        return nullptr;
    return picture;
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
    const POINT scroll = placement.origin;
    const int hx = std::min<int>(placement.client.cx, doc.GetWidth() - scroll.x) / 2;
    const int hy = std::min<int>(placement.client.cy, doc.GetHeight() - scroll.y) / 2;
    return {scroll.x + (width / 2 < hx ? hx - width / 2 : 0),
            scroll.y + (height / 2 < hy ? hy - height / 2 : 0)};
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
        owned = ClipboardPicture();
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
