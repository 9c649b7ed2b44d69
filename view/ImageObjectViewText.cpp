// The text tool's click: edits the text layer under it, or starts a new text there.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "res/command_ids.h"
#include "view/ImageObjectView.h"
#include "view/TextToolHooks.h"

// The hooks are created on the first call and shared by all callers, so a dialog opener set
// through this reference is the one TextToolPress finds.
TextToolHooks& TheTextToolHooks()
{
    static TextToolHooks hooks;
    return hooks;
}

void CImageObjectView::TextToolPress(UINT flags, POINT client)
{
    if (!m_pDoc)
        return;
    const POINT at = m_mapping.ClientToImage(client, true);
    // Shift skips the search for existing text, so a new text can be started on top of an old one.
    // The active layer is tried before the others.
    if (!(flags & MK_SHIFT)) {
        CSprite* hit = m_pDoc->GetActiveLayer();
        if (!hit || !hit->HitTestText(at.x, at.y)) {
            hit = m_pDoc->TextLayerFromPoint(at.x, at.y);
            if (hit)
                m_pDoc->SetActiveLayer(hit);
        }
        if (hit) {
            SendMessage(this, WM_COMMAND, ID_LAYER_EDIT_TEXT);
            return;
        }
    }
    if (TheTextToolHooks().openTextDialog)
        TheTextToolHooks().openTextDialog(this, at.x, at.y);
}
