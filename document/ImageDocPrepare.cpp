// Making the active layer ready for pixel work: a text layer is drawn from its text, so
// pixels painted or filtered onto it would be lost at its next render. It is hidden instead,
// and an image copy of it takes the pixels.

#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/layer_strings.h"

namespace {
// A text layer that pixel work would change: it is active and neither an alpha channel nor
// its mask is the edited target.
bool IsTextLayerReadyForPixels(const CImageDoc& doc, const CSprite* active)
{
    return !doc.GetEditedChannel() && active &&
           !(active->GetLayerMask() && active->IsMaskEdited()) && active->IsTextLayer();
}

// A copy of the text layer goes above the active layer and becomes active; the text layer
// is hidden. Both with undo.
CSprite* AddCopyAboveActive(CImageDoc& doc, CSprite* text)
{
    CSprite* copy = text->DuplicateLayer(FALSE);
    text->SetVisible(FALSE, TRUE);
    doc.AddLayer(copy, -1, TRUE, TRUE);
    return copy;
}
} // namespace

BOOL CImageDoc::PrepareActiveLayer(int)
{
    CSprite* layer = m_pActiveLayer;
    if (!IsTextLayerReadyForPixels(*this, layer))
        return TRUE;
    BeginUndoGroup(IDS_UNDO_ADD_TEXT_IMAGE);
    AddCopyAboveActive(*this, layer)->ConvertTextToImage(this);
    EndUndoGroup(IDS_UNDO_ADD_TEXT_IMAGE);
    return TRUE;
}

BOOL CImageDoc::PrepareActiveLayerForTool(int)
{
    return PrepareActiveLayer();
}

BOOL CImageDoc::PrepareDrawingLayer(BOOL addLayer)
{
    if (!addLayer || !IsTextLayerReadyForPixels(*this, m_pActiveLayer))
        return TRUE;
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(m_nWidth, m_nHeight, 24) || !image->CreateAlpha(0))
        return TRUE;
    const std::string name = MakeDefaultLayerName(this);
    CDibImage* pixels = image.get();
    CSprite* layer =
        CreateLayerFromImage(GetImageView(), image.release(), name.c_str(), 100, 0, nullptr, this);
    if (!layer) {
        delete pixels;
        return TRUE;
    }
    AddLayer(layer, -1, FALSE, TRUE);
    return TRUE;
}

BOOL CImageDoc::RasterizeAllTextLayers(int)
{
    // Only the text layers there were at the start: a copy landing below the one in hand is
    // not copied again in its turn.
    std::vector<CSprite*> textLayers;
    for (int i = 0; i < m_pLayers->GetCount(); ++i)
        if (m_pLayers->GetAt(i)->IsTextLayer())
            textLayers.push_back(m_pLayers->GetAt(i));
    for (CSprite* layer : textLayers) {
        BeginUndoGroup(IDS_UNDO_ADD_TEXT_IMAGE);
        AddCopyAboveActive(*this, layer);
        layer->ConvertTextToImage(this);
        EndUndoGroup(IDS_UNDO_ADD_TEXT_IMAGE);
    }
    return TRUE;
}

void CImageDoc::ConvertTextLayersToImages()
{
    for (int i = 0; i < m_pLayers->GetCount(); ++i)
        m_pLayers->GetAt(i)->ConvertTextToImage(this);
}
