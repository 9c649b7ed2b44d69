// The Edit menu's clipboard commands: copies of the active image or of the picture the layers
// make go to the clipboard; pastes become floating layers, preferring the private format.

#include <memory>

#include "base/helpers/clipboard_image_size.h"
#include "document/CommandLock.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "res/view_strings.h"
#include "view/ClipboardTransfer.h"
#include "view/ImageObjectView.h"

void CImageObjectView::CopyToClipboard(CDibImage* copy)
{
    std::unique_ptr<CDibImage> owned(copy);
    if (!owned) {
        AfxMessageBox(IDS_COPY_FAILED, MB_OK);
        return;
    }
    CopyImageToClipboard(owned.get());
}

void CImageObjectView::OnEditCut()
{
    CWaitCursor wait;
    m_pDoc->BeginUndoGroup(IDS_UNDO_CUT_CLEAR);
    CDibImage* cut = m_pDoc->CutSelection(m_pDoc->GetActiveImage(), FALSE, TRUE);
    m_pDoc->EndUndoGroup(IDS_UNDO_CUT_CLEAR);
    if (!cut) {
        m_pDoc->UndoLast(TRUE, TRUE, nullptr);
        AfxMessageBox(IDS_CUT_FAILED, MB_OK);
        return;
    }
    CopyToClipboard(cut);
}

void CImageObjectView::Paste(int mode)
{
    SIZE size{};
    if (!GetClipboardImageSize(&size, this))
        return;
    CDibImage* pasted = ReadDesktopClipboardImage(m_pDoc);
    // A private record that cannot be read stops the paste: the picture beside it would be
    // a lesser copy of the same image.
    if (!pasted && ClipboardHasPrivateImage())
        return;
    CDibImage* target = nullptr;
    int kind = ACTIVE_IMAGE_LAYER;
    CDibImage* active = m_pDoc->GetActiveImage(&kind);
    if (mode == PASTE_KEEP_SELECTION || (mode == PASTE_CENTRED && kind != ACTIVE_IMAGE_LAYER))
        target = active;
    PasteAsFloatingLayer(m_pDoc, target, mode, pasted, TRUE, TRUE);
}

void CImageObjectView::RegisterClipboardCommands()
{
    const auto copyRule = [this](CCmdUI* ui) {
        if (m_pDoc)
            m_pDoc->UpdateCopyCommand(ui);
        else
            ui->Enable(FALSE);
    };
    OnCommand(ID_EDIT_COPY, [this] {
        CWaitCursor wait;
        CopyToClipboard(m_pDoc->CopySelection(m_pDoc->GetActiveImage(), FALSE, FALSE));
    });
    OnUpdateCommand(ID_EDIT_COPY, copyRule);
    OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnUpdateCommand(ID_EDIT_CUT, copyRule);
    // Both merged copies take the picture saving writes, not the window's composite, which
    // holds the display aids (veils, a layer shown as its mask, colour channels turned off).
    OnCommand(ID_EDIT_COPY_MERGED, [this] {
        CWaitCursor wait;
        CopyToClipboard(m_pDoc->CopyMergedSelection());
    });
    OnUpdateCommand(ID_EDIT_COPY_MERGED, copyRule);
    OnCommand(ID_EDIT_COPY_VISIBLE, [this] {
        CWaitCursor wait;
        CopyToClipboard(m_pDoc->ComposePicture().release());
    });
    OnUpdateCommand(ID_EDIT_COPY_VISIBLE, [this](CCmdUI* ui) {
        if (m_pDoc)
            m_pDoc->UpdateActiveLayerCommand(ui);
        else
            ui->Enable(FALSE);
    });

    OnCommand(ID_EDIT_PASTE, [this] { Paste(PASTE_CENTRED); });
    OnUpdateCommand(ID_EDIT_PASTE, [](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && (ClipboardHasPrivateImage() || IsImageOnClipboard()));
    });
    OnCommand(ID_EDIT_PASTE_INTO, [this] { Paste(PASTE_KEEP_SELECTION); });
    OnUpdateCommand(ID_EDIT_PASTE_INTO, [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && m_pDoc && m_pDoc->HasSelection() &&
                   (ClipboardHasPrivateImage() || IsImageOnClipboard()));
    });
    OnCommand(ID_EDIT_PASTE_TO_SAME_LOCATION, [this] { Paste(PASTE_AT_SOURCE); });
    OnUpdateCommand(ID_EDIT_PASTE_TO_SAME_LOCATION, [](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && ClipboardHasPrivateImage());
    });
}
