/*
 * Picks the image that editing should work on. Outside image mode that is the composite; in it, an
 * edited channel comes before the active layer's mask or image.
 */
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"

CDibImage* CImageDoc::GetActiveImage(int* kind)
{
    if (kind)
        *kind = ACTIVE_IMAGE_LAYER;
    if (!IsImageMode())
        return GetCompositeImage();
    if (m_pEditedChannel) {
        if (kind)
            *kind = ACTIVE_IMAGE_CHANNEL;
        return m_pEditedChannel->GetImage();
    }
    if (!m_pActiveLayer)
        return nullptr;
    CChannel* mask = m_pActiveLayer->GetLayerMask();
    // The mask counts only while it is being edited; otherwise kind keeps the ACTIVE_IMAGE_LAYER
    // set above.
    if (!mask || !m_pActiveLayer->IsMaskEdited())
        return m_pActiveLayer->GetImage();
    if (kind)
        *kind = ACTIVE_IMAGE_LAYER_MASK;
    return mask->GetImage();
}

CDibImage* CImageDoc::GetActiveLayerImage()
{
    if (!IsImageMode())
        return GetCompositeImage();
    return m_pActiveLayer ? m_pActiveLayer->GetImage() : nullptr;
}
