// Moving what the user edits by whole canvas pixels: the selection outline, an edited alpha
// channel or layer mask, the selected pixels (floated first), the floating layer, or the
// active layer with the layers linked to it, as one "Move" group.

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/float_target_work.h"
#include "platform/message_box.h"
#include "res/view_strings.h"
#include "view/ImageObjectView.h"

namespace {

// Both messages belong to the mode that moves the outline, and each one ends the move before an
// undo group is opened.
const char kCannotMoveFloating[] = "Can not move floating layer with Move Selection option";
const char kNoSelectionToMove[] = "No selection to be moved";

void MoveFloatingLayer(CImageDoc* doc, CSprite* layer, int dx, int dy)
{
    // A named local, so it lives until MoveBy has returned.
    const FloatTargetWork floatWork(*doc, TRUE);
    layer->MoveBy(dx, dy, TRUE, TRUE);
}

// Needs an active layer, as it is used unchecked. One FloatTargetWork spans the whole loop.
void MoveLinkedLayers(CImageDoc* doc, int dx, int dy)
{
    CSprite* active = doc->GetActiveLayer();
    const FloatTargetWork floatWork(*doc, TRUE);
    const CSpriteList& layers = doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        CSprite* layer = layers.GetAt(i);
        // Links count only when the active layer is linked itself: with layers A and B linked and
        // C active, C moves alone.
        if (layer == active || (active->IsLinked() && layer->IsLinked()))
            layer->MoveBy(dx, dy, TRUE, TRUE);
    }
}

} // namespace

void CImageObjectView::MoveSelectionBy(int dx, int dy)
{
    if ((dx == 0 && dy == 0) || !m_pDoc)
        return;
    // The refusals come before BeginUndoGroup, so no early return leaves a group open.
    const bool moveOutline = GetProfileInt("move", "moveselect", 0) != 0;
    if (moveOutline) {
        if (m_pDoc->HasFloatingLayer()) {
            AfxMessageBox(kCannotMoveFloating, MB_OK);
            return;
        }
        if (!m_pDoc->HasSelection()) {
            AfxMessageBox(kNoSelectionToMove, MB_OK);
            return;
        }
    }
    m_pDoc->BeginUndoGroup(IDS_UNDO_NUDGE_MOVE);
    int kind = ACTIVE_IMAGE_LAYER;
    m_pDoc->GetActiveImage(&kind);
    CSprite* active = m_pDoc->GetActiveLayer();
    CChannel* selection = m_pDoc->GetSelection();
    // The order of the cases decides what moves: the outline if asked for, then an edited channel
    // or mask, and only then pixels.
    if (moveOutline && selection) {
        selection->Translate(dx, dy, 0, 0, TRUE);
    } else if (kind == ACTIVE_IMAGE_CHANNEL && m_pDoc->GetEditedChannel()) {
        m_pDoc->GetEditedChannel()->Translate(dx, dy, 0, 0, TRUE);
    } else if (kind == ACTIVE_IMAGE_LAYER_MASK && active && active->GetLayerMask()) {
        active->GetLayerMask()->Translate(dx, dy, 0, 0, TRUE);
    } else if (m_pDoc->HasSelection() && !m_pDoc->HasFloatingLayer()) {
        // The pixels must float before they can move apart from their layer. If no floating layer
        // results, nothing moves, but the group is still closed below.
        FloatActiveImage();
        if (CSprite* floating = m_pDoc->GetFloatingLayer())
            MoveFloatingLayer(m_pDoc, floating, dx, dy);
    } else if (active && active->IsFloating()) {
        MoveFloatingLayer(m_pDoc, active, dx, dy);
    } else if (active) {
        MoveLinkedLayers(m_pDoc, dx, dy);
    }
    m_pDoc->EndUndoGroup(IDS_UNDO_NUDGE_MOVE);
    // Done after every case, since each may shift what the outline is drawn from.
    m_pDoc->InvalidateSelectionOutline();
    RefreshSelectionOutline();
}
