/*
 * Ties effect commands to their dialogs: the callback set for each command makes that command's
 * dialog for the given document and hands it to a new window.
 */
#include "dialogs/EffectDlgOpeners.h"

#include <QPointer>

#include "dialogs/EffectDlgView.h"
#include "effects/effect_dialogs.h"

void RegisterEffectDlgOpeners(std::span<const UINT> commands, EffectDlgMaker make, QWidget* parent,
                              bool (*parentless)(UINT commandId))
{
    // The callbacks may outlive the parent widget; the guarded pointer then reads null and the
    // dialog opens without a parent.
    QPointer<QWidget> owner(parent);
    for (const UINT id : commands) {
        SetEffectDialogOpener(id, [owner, make, parentless](CImageDoc& doc, UINT commandId) {
            const char* caption = "";
            if (std::unique_ptr<CEffectDlg> dlg = make(commandId, &doc, &caption))
                EffectDlgView::Open(std::move(dlg), caption,
                                    parentless && parentless(commandId) ? nullptr : owner.data());
        });
    }
}
