// The text tool's click: edits the text layer under it, or starts a new text there.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "view/ImageObjectView.h"
#include "view/TextToolHooks.h"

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
    if (!(flags & MK_SHIFT)) {
        CSprite* hit = m_pDoc->GetActiveLayer();
        if (!hit || !hit->HitTestText(at.x, at.y)) {
            hit = nullptr;
            const CSpriteList& layers = m_pDoc->GetLayerList();
            for (int i = 0; i < layers.GetCount() && !hit; ++i)
                if (layers.GetAt(i)->HitTestText(at.x, at.y))
                    hit = layers.GetAt(i);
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
