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
    if (!mask || !m_pActiveLayer->IsMaskEdited())
        return m_pActiveLayer->GetImage();
    if (kind)
        *kind = ACTIVE_IMAGE_LAYER_MASK;
    return mask->GetImage();
}

BOOL CImageDoc::PrepareActiveLayerForTool()
{
    // A text layer is drawn from its text: paint on its image would be lost at the next
    // render, and there is no rasterising of text layers to paint on a copy instead.
    return m_pEditedChannel || !m_pActiveLayer || m_pActiveLayer->IsMaskEdited() ||
           !m_pActiveLayer->IsTextLayer();
}
