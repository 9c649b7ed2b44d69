/*
 * Copies a document's content into plain values, so that two moments can be compared with ==.
 * CaptureDocument walks layers, masks, channels, selection and guides and passes each image
 * through CaptureImage; the result holds no pointers and stays valid when the document changes.
 */
#include "test_support_state.h"

#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"

ImageState CaptureImage(const CDibImage* image)
{
    ImageState state;
    // A null image gives the default state of zeros, which is how a missing mask is recorded.
    if (!image)
        return state;
    image->GetOffset(state.x, state.y);
    state.width = image->GetWidth();
    state.height = image->GetHeight();
    for (int y = 0; y < state.height; ++y)
        for (int x = 0; x < state.width; ++x) {
            state.pixels.push_back(image->GetPixelValue(x, y));
            if (image->HasAlpha())
                state.alpha.push_back(image->GetAlpha(x, y));
        }
    return state;
}

DocumentState CaptureDocument(CImageDoc& doc)
{
    DocumentState state;
    state.width = doc.GetWidth();
    state.height = doc.GetHeight();
    for (int i = 0; i < doc.GetLayerList().GetCount(); ++i) {
        const CSprite* layer = doc.GetLayerList().GetAt(i);
        state.layers.push_back(CaptureImage(layer->GetImage()));
        const CChannel* mask = layer->GetLayerMask();
        // An entry is added even without a mask, so masks[i] always belongs to layers[i].
        state.masks.push_back(CaptureImage(mask ? mask->GetImage() : nullptr));
    }
    for (const CChannel* channel : doc.GetAlphaChannels())
        state.channels.push_back(CaptureImage(channel->GetImage()));
    if (doc.GetSelection())
        state.selection = CaptureImage(doc.GetSelection()->GetImage());
    // Orientation and position share one number: orientation 1 at position 50 gives 100050. Pairs
    // stay distinct while positions lie between 0 and 99999.
    if (doc.GetGuideList())
        for (const GuideRecord* guide : *doc.GetGuideList())
            state.guides.push_back(guide->orientation * 100000 + guide->position);
    return state;
}
