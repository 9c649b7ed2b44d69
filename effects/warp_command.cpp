// The Warp command of the document: which layer the Warp dialog bends, and the dialog's
// entry that the window side registers.

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effects/curve_bend.h"
#include "document/last_filter.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"

namespace {
constexpr const char* kLayerWithMask = "Can not work on the layer with mask";

// The static is built on the first call, so a runner can be registered during another file's
// static initialisation, whatever the order.
WarpDialogRunner& Runner()
{
    static WarpDialogRunner runner;
    return runner;
}

const CUndoDoc* NewestStep(const CImageDoc& doc)
{
    const auto& steps = doc.GetUndoArray();
    return steps.empty() ? nullptr : steps.back().get();
}
} // namespace

void SetWarpDialogRunner(WarpDialogRunner runner)
{
    Runner() = std::move(runner);
}

const WarpDialogRunner* FindWarpDialogRunner()
{
    return Runner() ? &Runner() : nullptr;
}

// Returns its argument when there is nothing to float or when the copy or paste fails; OnWarp
// compares the two pointers to tell whether a part was floated.
CSprite* FloatSelectedPart(CImageDoc* doc, CSprite* layer)
{
    if (!layer || layer->IsFloating() || doc->IsSelectionEmpty() || !doc->GetSelection())
        return layer;
    CDibImage* image = layer->GetImage();
    doc->BeginUndoGroup(IDS_FLOATING_LAYER_NAME);
    CDibImage* part = doc->CopySelection(image, FALSE, FALSE);
    CSprite* floating =
        part ? PasteAsFloatingLayer(doc, image, PASTE_AT_SOURCE, part, TRUE, TRUE) : nullptr;
    doc->EndUndoGroup(IDS_FLOATING_LAYER_NAME);
    return floating ? floating : layer;
}

void CImageDoc::OnWarp()
{
    BeginImageCommand(0);
    if (!PrepareActiveLayer())
        return;
    CSprite* active = GetActiveLayer();
    const WarpDialogRunner* runner = FindWarpDialogRunner();
    if (!active || !runner)
        return;
    // Tested before FloatSelectedPart, so a refusal leaves no floating layer or undo group behind.
    if (active->GetLayerMask()) {
        AfxMessageBox(kLayerWithMask);
        return;
    }
    g_nLastFilterCommand = ID_FILTER_WARP;
    // The newest step before and after floating is compared by address: if it is unchanged,
    // floating recorded nothing and there is no step to hand over.
    const CUndoDoc* before = NewestStep(*this);
    CSprite* layer = FloatSelectedPart(this, active);
    const CUndoDoc* floated = layer != active ? NewestStep(*this) : nullptr;
    if (floated == before)
        floated = nullptr;
    (*runner)(layer->GetImage());
    // Looked at only after the runner has returned, since the runner may be what sets g_curveBend.
    // It receives the document and the floating step together.
    if (g_curveBend && floated) {
        g_curveBend->floatedDoc = this;
        g_curveBend->floatedGroup = floated;
    }
}
