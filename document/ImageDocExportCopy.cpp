// The flattened working copy that printing composes from: the document itself when its one
// visible layer can be drawn as it is, else a duplicate merged as for saving.

#include <filesystem>

#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "platform/message_box.h"

namespace {

constexpr char kLayersNotVisible[] = "Layers are not visible.";

// The export steps without mode bits: any layer with an alpha plane merges the visible
// layers and ends the deciding; no palette step.
std::optional<std::vector<int>> ExportCopySteps(const CImageDoc& doc)
{
    std::optional<std::vector<int>> steps = DecideExportSteps(doc, 0);
    if (!steps)
        return steps;
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->HasAlpha())
            return std::vector<int>{kExportMergeVisible};
    std::erase(*steps, int(kExportAskPalette));
    return steps;
}

void ApplyVisibleMasks(CImageDoc& doc)
{
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        CSprite* layer = layers.GetAt(i);
        if (layer->IsVisible() && layer->GetLayerMask())
            layer->RemoveLayerMask(MASK_REMOVE_APPLY, FALSE);
    }
}

} // namespace

ExportCopy CImageDoc::PrepareExportCopy()
{
    const std::optional<std::vector<int>> steps = ExportCopySteps(*this);
    if (!steps) {
        AfxMessageBox(kLayersNotVisible);
        return {};
    }
    if (steps->empty())
        return {this, nullptr};
    std::unique_ptr<CImageDoc> copy = Duplicate();
    copy->DisableUndo();
    for (int step : *steps) {
        CSprite* merged = nullptr;
        if (step == kExportFlatten || step == kExportFlattenKeepingTransparency)
            merged = copy->FlattenImage();
        else if (step == kExportMergeVisible)
            merged = copy->MergeVisibleLayers(FALSE);
        else if (step == kExportApplyMasks)
            ApplyVisibleMasks(*copy);
        if (merged)
            copy->SetActiveLayer(merged);
    }
    copy->EnableUndo();
    CImageDoc* document = copy.get();
    return {document, std::move(copy)};
}
