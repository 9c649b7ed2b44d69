// Undo steps of a layer's mask coming and going (kinds 30 and 31) and of a channel's mask
// image being replaced (42).

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"

namespace {
void InvalidateWholeImage(CDibImage* image)
{
    if (image)
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

// Whether this call takes the mask away from the layer.
bool TakesMaskAway(int kind, int mode)
{
    return (kind == UNDO_KIND_LAYER_MASK_ADD) == (mode == UNDO_MODE_UNDO);
}

int LayerMaskCallback(CImageDoc*, int mode, int kind, void* data)
{
    auto* record = static_cast<LayerMaskUndo*>(data);
    CSprite* layer = record->layer;
    if (TakesMaskAway(kind, mode)) {
        record->mask = layer->DetachMask();
    } else {
        layer->SetLayerMask(record->mask);
        layer->m_bMaskEnabled = record->maskEnabled;
        layer->m_bMaskShown = record->maskShown;
        layer->SetMaskEdited(record->maskEdited);
    }
    // Adding and removing a mask always shows; undoing a removal or redoing one only with
    // the redraw flag.
    if (kind == UNDO_KIND_LAYER_MASK_ADD || record->redraw)
        InvalidateWholeImage(layer->GetImage());
    return 1;
}

int LayerMaskFree(CImageDoc*, int mode, int kind, void* data)
{
    auto* record = static_cast<LayerMaskUndo*>(data);
    const bool maskIsOut = (kind == UNDO_KIND_LAYER_MASK_ADD) == (mode == UNDO_FREE_FROM_REDO);
    if (maskIsOut)
        delete record->mask;
    delete record;
    return 1;
}

int ChannelImageCallback(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<ChannelImageUndo*>(data);
    CChannel* channel = record->channel;
    InvalidateWholeImage(channel->GetImage());
    CDibImage* current = channel->GetImage();
    channel->SetImage(record->image);
    record->image = current;
    channel->InvalidateBounds();
    channel->InvalidateBoundary();
    InvalidateWholeImage(channel->GetImage());
    return 1;
}

int ChannelImageFree(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<ChannelImageUndo*>(data);
    delete record->image;
    delete record;
    return 1;
}
} // namespace

CUndoDoc* CImageDoc::RecordMaskUndo(int kind, LayerMaskUndo* data, UINT nameId)
{
    return RecordUndo(nameId, data, 0, kind, 0, TRUE, LayerMaskCallback, LayerMaskFree);
}

CUndoDoc* CImageDoc::RecordChannelImageUndo(ChannelImageUndo* data, UINT nameId)
{
    return RecordUndo(nameId, data, 0, UNDO_KIND_CHANNEL_IMAGE, 0, TRUE, ChannelImageCallback,
                      ChannelImageFree);
}
