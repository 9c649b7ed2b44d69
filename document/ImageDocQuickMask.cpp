// Quick mask mode: the selection becomes the alpha channel "Qmask", painted on and shown as a
// coloured overlay, and goes back into the selection when the mode ends.

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/document_undo_kinds.h"

namespace {
// Kind 21: the flag value the document does not have at the moment.
struct QuickMaskUndo {
    CImageDoc* doc;
    BOOL flag;
};

// Serves undo and redo alike by exchanging values: after switching on, the record holds FALSE;
// undo applies it and stores TRUE for redo. Only the flag moves here; no channel is made or
// removed.
int SwapQuickMaskFlag(CImageDoc* doc, int, int, void* data)
{
    auto* record = static_cast<QuickMaskUndo*>(data);
    const BOOL current = doc->IsQuickMaskOn();
    doc->SetQuickMaskFlag(record->flag);
    record->flag = current;
    doc->TellQuickPaintOfEditTarget();
    return 1;
}

int FreeQuickMaskUndo(CImageDoc*, int, int, void* data)
{
    delete static_cast<QuickMaskUndo*>(data);
    return 1;
}

// The channel's colour bytes (blue, green, red) of a COLORREF.
void OverlayColorBytes(COLORREF color, BYTE* bytes)
{
    // A COLORREF has red in its lowest byte, so pure red, 0x0000FF, becomes the bytes 0, 0, 255.
    bytes[0] = GetBValue(color);
    bytes[1] = GetGValue(color);
    bytes[2] = GetRValue(color);
}
} // namespace

void CImageDoc::RegisterQuickMaskCommands()
{
    OnCommand(ID_SELECT_QUICK_MASK_MODE, [this] { OnQuickMask(); });
    OnUpdateCommand(ID_SELECT_QUICK_MASK_MODE, [this](CCmdUI* ui) {
        ui->SetCheck(m_bOverlayShown ? 1 : 0);
        if (!IsCommandLocked(ui))
            ui->Enable(IsImageMode() && m_pActiveLayer);
    });
    OnCommand(ID_SELECT_QUICK_MASK_OPTIONS, [this] { OnQuickMaskOptions(); });
    OnUpdateCommand(ID_SELECT_QUICK_MASK_OPTIONS, [this](CCmdUI* ui) {
        // Locked while the mode is on, because the colour and opacity are read only when the
        // channel is created.
        ui->Enable(!m_bOverlayShown && TheDocumentDialogs().askQuickMaskOptions);
    });
}

void CImageDoc::SetOverlayOptions(int opacityPercent, COLORREF color)
{
    m_nOverlayOpacity = opacityPercent;
    m_crOverlayColor = color;
}

void CImageDoc::OnQuickMask()
{
    // The flag must flip first: UpdateQuickMask takes it as the state to reach.
    m_bOverlayShown = !m_bOverlayShown;
    UpdateQuickMask();
}

void CImageDoc::OnQuickMaskOptions()
{
    // The dialog edits copies, so cancelling leaves the stored options alone.
    int opacity = m_nOverlayOpacity;
    COLORREF color = m_crOverlayColor;
    if (TheDocumentDialogs().askQuickMaskOptions &&
        TheDocumentDialogs().askQuickMaskOptions(opacity, color))
        SetOverlayOptions(opacity, color);
}

// Brings the channel in line with the flag and returns it, or null once the mode is off. If the
// channel's presence already matches the flag, no undo group is opened.
CChannel* CImageDoc::UpdateQuickMask()
{
    if (!m_bOverlayShown) {
        CChannel* qmask = FindChannel(kQuickMaskChannelName);
        if (!qmask)
            return nullptr;
        BeginUndoGroup(IDS_UNDO_DISABLE_QUICK_MASK);
        RecordQuickMaskToggle();
        // The painted mask needs a selection to be loaded into, so one is created if there is
        // none.
        if (!m_pSelection)
            SetSelection(CChannel::NewSelection(m_nWidth, m_nHeight, this));
        if (m_pSelection)
            qmask->LoadInto(m_pSelection, TRUE);
        // The channel goes only after its contents have been loaded into the selection.
        RemoveChannel(qmask, TRUE);
        EndUndoGroup(IDS_UNDO_DISABLE_QUICK_MASK);
        RefreshViews(TRUE);
        return nullptr;
    }

    if (CChannel* existing = FindChannel(kQuickMaskChannelName))
        return existing;
    BYTE color[3];
    OverlayColorBytes(m_crOverlayColor, color);
    CChannel* qmask = nullptr;
    BeginUndoGroup(IDS_UNDO_ENABLE_QUICK_MASK);
    // With nothing selected, the mask starts as a cleared new channel, after any floating layer
    // has been made a layer.
    if (!m_pSelection || IsSelectionEmpty()) {
        if (m_pFloatingLayer)
            m_pFloatingLayer->FloatToLayer(TRUE);
        // Percent is scaled to 0 to 255 in whole numbers: 50 gives 12750 / 100 = 127.
        qmask = CChannel::NewChannel(m_nWidth, m_nHeight, kQuickMaskChannelName,
                                     m_nOverlayOpacity * 255 / 100, color, this);
        if (qmask) {
            AddChannel(qmask);
            qmask->Clear(FALSE);
        }
    } else {
        // The copy carries the selected shape into the channel, and the selection itself is then
        // cleared.
        qmask = m_pSelection->Duplicate();
        if (qmask) {
            AddChannel(qmask);
            qmask->SetColor(color);
            qmask->SetName(kQuickMaskChannelName);
            qmask->SetOpacityPercent(m_nOverlayOpacity);
            m_pSelection->Clear(TRUE);
        }
    }
    RecordQuickMaskToggle();
    EndUndoGroup(IDS_UNDO_ENABLE_QUICK_MASK);
    RefreshViews(TRUE);
    TellQuickPaintOfEditTarget();
    return qmask;
}

void CImageDoc::RecordQuickMaskToggle()
{
    // Call this after the flag has changed: it stores the opposite value as the one undo restores.
    // The record is released through FreeQuickMaskUndo.
    RecordUndo(m_bOverlayShown ? IDS_UNDO_ENABLE_QUICK_MASK : IDS_UNDO_DISABLE_QUICK_MASK,
               new QuickMaskUndo{this, !m_bOverlayShown}, 0, UNDO_KIND_QUICK_MASK, 0, TRUE,
               SwapQuickMaskFlag, FreeQuickMaskUndo);
}

// Ends the mode without loading the mask into the selection, unlike UpdateQuickMask.
void CImageDoc::DisableQuickMask(CChannel* qmask)
{
    m_bOverlayShown = FALSE;
    BeginUndoGroup(IDS_UNDO_DISABLE_QUICK_MASK);
    RecordQuickMaskToggle();
    RemoveChannel(qmask, TRUE);
    EndUndoGroup(IDS_UNDO_DISABLE_QUICK_MASK);
    RefreshViews(TRUE);
}

// Leaves channels and undo alone, which lets the undo callback use it without recording a new
// step.
void CImageDoc::SetQuickMaskFlag(BOOL on)
{
    m_bOverlayShown = on;
    RefreshViews(TRUE);
}

// The options are stored even if the mode is already on. Otherwise only the flag is raised;
// creating the channel is left to UpdateQuickMask.
void CImageDoc::SetChannelOverlay(int opacityPercent, COLORREF color)
{
    SetOverlayOptions(opacityPercent, color);
    if (m_bOverlayShown)
        return;
    SetQuickMaskFlag(TRUE);
    TellQuickPaintOfEditTarget();
}
