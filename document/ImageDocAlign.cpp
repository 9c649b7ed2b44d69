// Lining up one edge of the linked layers with the active layer or with the selection.

#include <algorithm>
#include <cstdio>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "platform/message_box.h"
#include "res/command_ids.h"

namespace {

constexpr UINT kAlignUndoNames[] = {48189, 48191, 48190, 48192}; // left, top, right, bottom

RECT layer_rect(const CSprite& layer)
{
    RECT r{};
    layer.GetRect(&r);
    return r;
}

} // namespace

void CImageDoc::RegisterAlignCommands()
{
    // Both arrays follow the edge numbering of AlignLinkedLayers, 0 left, 1 top, 2 right and 3
    // bottom, because the array index is passed on as the edge.
    const UINT toLayer[] = {ID_LAYER_ALIGN_LEFT, ID_LAYER_ALIGN_TOP, ID_LAYER_ALIGN_RIGHT,
                            ID_LAYER_ALIGN_BOTTOM};
    const UINT toSelection[] = {ID_LINKED_ALIGN_LEFT, ID_LINKED_ALIGN_TOP, ID_LINKED_ALIGN_RIGHT,
                                ID_LINKED_ALIGN_BOTTOM};
    for (int edge = 0; edge < 4; ++edge) {
        // edge is captured by value, since the loop variable is gone by the time a command runs.
        OnCommand(toLayer[edge], [this, edge] { AlignLinkedLayers(edge, ALIGN_TO_ACTIVE_LAYER); });
        OnUpdateCommand(toLayer[edge],
                        [this](CCmdUI* ui) { ui->Enable(GetActiveLayer() != nullptr); });
        OnCommand(toSelection[edge], [this, edge] { AlignLinkedLayers(edge, ALIGN_TO_SELECTION); });
        OnUpdateCommand(toSelection[edge], [this](CCmdUI* ui) { ui->Enable(HasSelection()); });
    }
}

// Takes the target rectangle from the reference first, then shifts each linked layer, and the
// active one, along one axis until the chosen edge matches. Returns 0 when there is nothing to
// align with and 1 otherwise, even if no layer had to move.
int CImageDoc::AlignLinkedLayers(int edge, int reference)
{
    if (edge < 0 || edge > 3)
        return 0;
    RECT target{};
    if (reference == ALIGN_TO_ACTIVE_LAYER) {
        if (!GetActiveLayer() || !GetActiveLayer()->GetImage()) {
            AfxMessageBox("No active layer to align with", MB_OK);
            return 0;
        }
        target = layer_rect(*GetActiveLayer());
    } else if (reference == ALIGN_TO_SELECTION) {
        if (!GetSelection())
            return 0;
        GetSelection()->GetBoundsRect(&target);
    } else {
        bool first = true;
        for (int i = 0; i < m_pLayers->GetCount(); ++i) {
            const CSprite* layer = m_pLayers->GetAt(i);
            if (!layer->IsLinked() || layer->IsPositionLocked())
                continue;
            const RECT r = layer_rect(*layer);
            // The first layer seeds the target. Joining it with the zero rectangle instead would
            // pull the left edge to 0 when the layers start at 40 and 70.
            if (first)
                target = r;
            target = {std::min(target.left, r.left), std::min(target.top, r.top),
                      std::max(target.right, r.right), std::max(target.bottom, r.bottom)};
            first = false;
        }
    }

    BeginUndoGroup(kAlignUndoNames[edge]);
    unsigned locked = 0;
    for (int i = 0; i < m_pLayers->GetCount(); ++i) {
        CSprite* layer = m_pLayers->GetAt(i);
        // The active layer takes part even when it is not linked, so aligning to the selection
        // also works on a single layer.
        if (!layer->IsLinked() && layer != GetActiveLayer())
            continue;
        if (layer->IsPositionLocked()) {
            ++locked;
            continue;
        }
        const RECT r = layer_rect(*layer);
        int dx = 0, dy = 0;
        switch (edge) {
        // With the target's left at 10 and the layer's at 35, dx is -25. The right edge works
        // alike: 200 against 180 gives 20.
        case 0: dx = target.left - r.left; break;
        case 1: dy = target.top - r.top; break;
        case 2: dx = target.right - r.right; break;
        default: dy = target.bottom - r.bottom; break;
        }
        // A layer already in place, such as the active layer when it is the reference itself, gets
        // no undo record.
        if (dx == 0 && dy == 0)
            continue;
        // A text layer's anchor moves with its pixels.
        layer->MoveToWithUndo(r.left + dx, r.top + dy, TRUE, TRUE);
    }
    EndUndoGroup(kAlignUndoNames[edge]);

    if (locked > 0) {
        char text[96];
        std::snprintf(text, sizeof text,
                      locked == 1 ? "Warning: %u layer is locked and is not aligned."
                                  : "Warning: %u layers are locked and are not aligned.",
                      locked);
        AfxMessageBox(text, MB_OK);
    }
    UpdateAll();
    return 1;
}
