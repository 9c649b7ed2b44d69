// A copy of a whole document, for the Duplicate command, export and previews.

#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/status.h"
#include "res/command_ids.h"

void CImageDoc::RegisterDuplicateCommand()
{
    OnCommand(ID_IMAGE_DUPLICATE, [this] {
        if (TheDocumentDialogs().openDocumentWindow)
            TheDocumentDialogs().openDocumentWindow(Duplicate());
    });
    OnUpdateCommand(ID_IMAGE_DUPLICATE, [this](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(IsImageMode() && TheDocumentDialogs().openDocumentWindow);
    });
}

std::unique_ptr<CImageDoc> CImageDoc::Duplicate()
{
    CWaitCursor wait;
    auto copy = std::make_unique<CImageDoc>();
    copy->SetCanvasSize(m_nWidth, m_nHeight);
    copy->SetBitDepth(m_nBitDepth);
    copy->DisableUndo();
    copy->SetResolution(m_nResolutionX, m_nResolutionY);

    CDibImage* floatTarget = m_pFloatingLayer ? m_pFloatingLayer->GetFloatTarget() : nullptr;
    // The copies of the layers by their place in this stack.
    std::vector<CSprite*> layerCopies;
    CSprite* floatingCopy = nullptr;
    int floatingIndex = -1;
    CDibImage* floatTargetCopy = nullptr;
    int index = 0;
    for (int i = 0; i < m_pLayers->GetCount(); ++i) {
        const CSprite* layer = m_pLayers->GetAt(i);
        CSprite* layerCopy = layer->DuplicateLayer(FALSE);
        layerCopies.push_back(layerCopy);
        // The copy belongs to the new stack, not to this one.
        layerCopy->SetNotifyLink(copy->GetLayerList().GetNotifyObject());
        layerCopy->SetDocument(copy.get());
        layerCopy->SetName(layer->GetName());
        if (CChannel* mask = layerCopy->GetLayerMask())
            mask->SetName(layer->GetLayerMask()->GetName().c_str());
        if (layer->GetImage() == floatTarget)
            floatTargetCopy = layerCopy->GetImage();
        // Pixels floated off a layer mask float over the copy's mask.
        if (const CChannel* mask = layer->GetLayerMask();
            mask && mask->GetImage() == floatTarget && layerCopy->GetLayerMask())
            floatTargetCopy = layerCopy->GetLayerMask()->GetImage();
        if (layer == m_pFloatingLayer) {
            floatingCopy = layerCopy;
            floatingIndex = i;
            floatingCopy->SetFloatTarget(nullptr);
            continue;
        }
        copy->AddLayer(layerCopy, index++, TRUE, TRUE);
    }

    CChannel* editedCopy = nullptr;
    // AddChannel puts each channel at the head: the last first keeps the order.
    for (auto it = m_alphaChannels.rbegin(); it != m_alphaChannels.rend(); ++it) {
        CChannel* channelCopy = (*it)->Duplicate();
        if (!channelCopy)
            continue;
        channelCopy->SetDocument(copy.get());
        channelCopy->GetImage()->SetOwnerKind(kOwnerChannel);
        channelCopy->SetName((*it)->GetName().c_str());
        copy->AddChannel(channelCopy);
        if (*it == m_pEditedChannel)
            editedCopy = channelCopy;
        if ((*it)->GetImage() == floatTarget)
            floatTargetCopy = channelCopy->GetImage();
    }

    if (CChannel* selection = CChannel::NewSelection(m_nWidth, m_nHeight, copy.get())) {
        if (m_pSelection)
            m_pSelection->CombineInto(selection, CHANNEL_OP_REPLACE, 0, 0);
        selection->InvalidateBounds();
        selection->InvalidateBoundary();
        copy->SetSelection(selection);
    }

    if (floatingCopy) {
        // The floating pixels go back to their own place in the stack, over their own target.
        if (floatTargetCopy) {
            // The target's copy may hold the floating pixels lent to it for the window: it
            // takes back its own from the floating layer's copy of them. This document keeps
            // its own state.
            floatingCopy->SetFloatTarget(floatTargetCopy);
            floatingCopy->RestoreFloatingBackground(FALSE);
            floatingCopy->MakeFloating(floatTargetCopy, FALSE, floatingIndex);
        } else if (!copy->AddLayer(floatingCopy, floatingIndex, FALSE, TRUE)) {
            // Without its target in the copy the floating pixels stay as an ordinary layer.
            // Grey floating pixels that cannot take colour: no copy rather than one without
            // them (the user was told).
            delete floatingCopy;
            return nullptr;
        }
    }
    // The stack is whole only now. The copy remembers the layers in the order they were made
    // active, as this document does, so that a removal falls back to the same layer.
    copy->m_activationList.clear();
    for (const CSprite* layer : m_activationList)
        if (const int at = m_pLayers->IndexOf(layer); at >= 0)
            copy->m_activationList.push_back(layerCopies[at]);
    const int activeAt = m_pLayers->IndexOf(m_pActiveLayer);
    copy->SetActiveLayer(activeAt >= 0 ? layerCopies[activeAt] : nullptr);
    copy->m_pEditedChannel = editedCopy;

    if (m_pGuides)
        for (auto it = m_pGuides->rbegin(); it != m_pGuides->rend(); ++it)
            copy->AddGuide((*it)->orientation, (*it)->position, FALSE);

    for (int i = 0; i < 4; ++i) {
        copy->m_channelVisible[i] = m_channelVisible[i];
        copy->m_channelActive[i] = m_channelActive[i];
    }
    copy->m_bOverlayShown = m_bOverlayShown;
    copy->m_crOverlayColor = m_crOverlayColor;
    copy->m_nOverlayOpacity = m_nOverlayOpacity;
    CopyMetadataBlocksTo(copy->m_metadata);
    // The blocks come with the user's choice to keep them in a JPEG.
    copy->m_bSoundBlock = m_bSoundBlock;
    for (const PathRecord* path : m_paths)
        copy->m_paths.push_back(path_copy(copy.get(), path));
    copy->m_nActivePath = m_nActivePath;
    copy->EnableUndo();
    return copy;
}
