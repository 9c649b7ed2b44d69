// The enabling rules most document commands share. The order of the tests matters: a
// command outside the layered-image mode may be enabled even while the lock is set.

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/command_router.h"

namespace {
bool IsMaskEdited(const CSprite* layer)
{
    return layer->GetLayerMask() && layer->IsMaskEdited();
}
} // namespace

void CImageDoc::UpdateActiveLayerCommand(CCmdUI* ui)
{
    if (IsCommandLocked(ui))
        return;
    ui->Enable(m_nEditMode != EDIT_MODE_NEW_LAYER_BLOCKED && m_pActiveLayer);
}

// Stricter than UpdateActiveLayerCommand: an edited channel or layer mask also disables the
// command. The layer test must precede IsMaskEdited, which dereferences it.
void CImageDoc::UpdateLayerCommand(CCmdUI* ui)
{
    if (IsCommandLocked(ui))
        return;
    ui->Enable(m_nEditMode != EDIT_MODE_NEW_LAYER_BLOCKED && m_pActiveLayer && !m_pEditedChannel &&
               !IsMaskEdited(m_pActiveLayer));
}

// The mode is tested before the lock, so outside image mode the command is disabled whatever the
// lock says.
void CImageDoc::UpdateLayerPixelCommand(CCmdUI* ui)
{
    if (!IsImageMode()) {
        ui->Enable(FALSE);
        return;
    }
    if (IsCommandLocked(ui))
        return;
    ui->Enable(!m_pEditedChannel && m_pActiveLayer && !IsMaskEdited(m_pActiveLayer));
}

// Can only narrow the pixel rule: a command that rule disabled stays disabled.
void CImageDoc::UpdateLayerAlphaCommand(CCmdUI* ui)
{
    UpdateLayerPixelCommand(ui);
    if (ui->enabled)
        ui->Enable(m_pActiveLayer->GetImage() && m_pActiveLayer->GetImage()->HasAlpha());
}

// Outside image mode copying is enabled before the lock is even asked, so moving the lock test up
// would change that.
void CImageDoc::UpdateCopyCommand(CCmdUI* ui)
{
    if (m_nEditMode == EDIT_MODE_NEW_LAYER_BLOCKED) {
        ui->Enable(FALSE);
        return;
    }
    if (!IsImageMode()) {
        ui->Enable(TRUE);
        return;
    }
    if (IsCommandLocked(ui))
        return;
    // A floating layer can be copied without a selection.
    ui->Enable(HasSelection() || (m_pActiveLayer && m_pActiveLayer->IsFloating()));
}
