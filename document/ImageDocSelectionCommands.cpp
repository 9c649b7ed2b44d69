// The commands that make the selection from the active layer's alpha or mask, or combine
// them into it.

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/command_ids.h"

namespace {
// Makes the selection from the active layer's alpha or mask, or combines one of them with the
// existing selection. A table gives each combining command its source and operation, and one loop
// registers a handler and an enabling rule for each row. Those handlers meet in
// CombineLayerIntoSelection, which falls back to the plain select commands when there is no
// selection channel. The enabling rules are stricter than the handlers, since they also look at
// the command lock and the image mode.
struct Combination {
    UINT command;
    bool fromMask;
    ChannelOp op;
};

constexpr Combination kCombinations[] = {
    {ID_SELECT_ADD_TO_SELECTION, false, CHANNEL_OP_ADD},
    {ID_SELECT_SUBTRACT_FROM_SELECTION, false, CHANNEL_OP_SUBTRACT},
    {ID_SELECT_INTERSECT_WITH_SELECTION, false, CHANNEL_OP_INTERSECT},
    {ID_MASK_ADD_TO_SELECTION, true, CHANNEL_OP_ADD},
    {ID_MASK_SUBTRACT_FROM_SELECTION, true, CHANNEL_OP_SUBTRACT},
    {ID_MASK_INTERSECT_WITH_SELECTION, true, CHANNEL_OP_INTERSECT},
};
} // namespace

void CImageDoc::RegisterSelectionCommands()
{
    // Scripts run commands without asking their rules: each handler checks its layer.
    OnCommand(ID_SELECT_TRANSPARENCY, [this] {
        if (!m_pActiveLayer)
            return;
        m_pActiveLayer->AlphaToSelection(TRUE);
        RefreshViews(FALSE);
    });
    OnUpdateCommand(ID_SELECT_TRANSPARENCY, [this](CCmdUI* ui) { OnUpdateSelectTransparency(ui); });
    OnCommand(ID_SELECT_MASK, [this] {
        if (!m_pActiveLayer || !m_pActiveLayer->GetLayerMask())
            return;
        m_pActiveLayer->MaskToSelection();
        RefreshViews(FALSE);
    });
    OnUpdateCommand(ID_SELECT_MASK, [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && IsImageMode() && m_pActiveLayer &&
                   m_pActiveLayer->GetLayerMask());
    });
    // The paths palette, where converted selections are listed.
    OnCommand(ID_VIEW_PATHS, [] { ShowDocumentPalette(DocumentPalette::Paths); });
    OnUpdateCommand(ID_VIEW_PATHS, [this](CCmdUI* ui) { ui->Enable(IsImageMode()); });
    for (const Combination& c : kCombinations) {
        OnCommand(c.command, [this, c] { CombineLayerIntoSelection(c.fromMask, c.op); });
        OnUpdateCommand(c.command, [this, c](CCmdUI* ui) {
            // An alpha row needs an image with alpha and no floating layer, a mask row just a
            // layer mask. The rule also wants a selection that is not empty, though the handler
            // copes without one.
            const bool source = c.fromMask ? m_pActiveLayer && m_pActiveLayer->GetLayerMask()
                                           : m_pActiveLayer && !m_pFloatingLayer &&
                                                 m_pActiveLayer->GetImage()->HasAlpha();
            ui->Enable(!IsCommandLocked() && IsImageMode() && source && !IsSelectionEmpty());
        });
    }
}

// A missing layer and a layer without an image both end as a null image, which disables the
// command. Unlike the alpha rows of the table, it is also off while a channel is being edited.
void CImageDoc::OnUpdateSelectTransparency(CCmdUI* ui)
{
    const CDibImage* image = m_pActiveLayer ? m_pActiveLayer->GetImage() : nullptr;
    ui->Enable(!IsCommandLocked() && IsImageMode() && !m_pEditedChannel && !m_pFloatingLayer &&
               image && image->HasAlpha());
}

void CImageDoc::CombineLayerIntoSelection(bool fromMask, ChannelOp op)
{
    if (!m_pActiveLayer)
        return;
    // Without a selection channel there is nothing to combine with: the layer's alpha or
    // mask becomes the selection.
    if (!m_pSelection) {
        // The operation plays no part here, so even a subtract or an intersect selects the alpha
        // or mask. A selection channel that exists but is empty does not come this way: it is
        // combined as usual.
        ExecuteCommand(fromMask ? ID_SELECT_MASK : ID_SELECT_TRANSPARENCY);
        return;
    }
    if (fromMask)
        m_pActiveLayer->CombineMaskIntoSelection(op);
    else
        m_pActiveLayer->CombineAlphaIntoSelection(op);
}
