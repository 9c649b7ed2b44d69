// The Layer menu: new, delete, duplicate, anchor, rename, the order and merge commands and
// the layer-mask commands, each with the rule that enables it. The layers palette posts the
// same command ids to the view.

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentPalettes.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"

namespace {
// Each row becomes one handler and one enabling rule in RegisterLayerMenuCommands, so a row is all
// the registration a further mask command needs.
struct MaskCommand {
    UINT command;
    MaskFillMode mode;
};

constexpr MaskCommand kAddMaskCommands[] = {
    {ID_LAYER_ADD_MASK_REVEAL_ALL, MASK_FILL_REVEAL_ALL},
    {ID_LAYER_ADD_MASK_HIDE_ALL, MASK_FILL_HIDE_ALL},
    {ID_LAYER_ADD_MASK_USING_TRANSPARENCY, MASK_FILL_TRANSPARENCY},
    {ID_LAYER_ADD_MASK_USING_SELECTION, MASK_FILL_SELECTION},
    {ID_LAYER_ADD_MASK_USING_GRAYSCALE, MASK_FILL_GRAYSCALE},
};

// SendMessage returns only after the palette has handled the message, so the palette reads the
// document as it stands at the call: make the change first, then call this. When no palette is
// found, nothing is sent.
void SendToLayersPalette()
{
    if (HWND palette = FindDocumentPalette(DocumentPalette::Layers, true))
        SendMessage(palette, WM_DOC_CHANGED, 0, 0);
}
} // namespace

// The handlers capture the document by pointer, so they must not run after it is gone. They test
// the active layer themselves instead of relying on the update rules, which only set the state of
// the menu item.
void CImageDoc::RegisterLayerMenuCommands()
{
    // Without its dialog the command has no handler, so the router keeps it disabled.
    if (TheDocumentDialogs().askNewLayer)
        OnCommand(ID_LAYER_NEW, [this] { OnLayerNew(); });
    OnCommand(ID_LAYER_DELETE, [this] { OnLayerDelete(); });
    OnUpdateCommand(ID_LAYER_DELETE, [this](CCmdUI* ui) { UpdateActiveLayerCommand(ui); });
    OnCommand(ID_LAYER_DUPLICATE, [this] { OnLayerDuplicate(); });
    OnUpdateCommand(ID_LAYER_DUPLICATE, [this](CCmdUI* ui) {
        if (IsCommandLocked(ui))
            return;
        // In a mode that is neither the blocked one nor image mode, both branches are passed over
        // and the item keeps the state it came with.
        if (m_nEditMode == EDIT_MODE_NEW_LAYER_BLOCKED)
            ui->Enable(FALSE);
        else if (IsImageMode())
            ui->Enable(m_pActiveLayer && !m_pFloatingLayer);
    });
    OnCommand(ID_LAYER_ANCHOR, [this] {
        if (m_pActiveLayer)
            AnchorFloatingLayer(m_pActiveLayer, TRUE);
    });
    OnUpdateCommand(ID_LAYER_ANCHOR, [this](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(IsImageMode() && m_pFloatingLayer);
    });
    OnCommand(ID_LAYER_RENAME, [this] { OnLayerRename(); });
    OnUpdateCommand(ID_LAYER_RENAME, [this](CCmdUI* ui) {
        UpdateActiveLayerCommand(ui);
        // This test has to come after UpdateActiveLayerCommand, so that a missing dialog has the
        // last word over whatever that call enabled.
        if (!TheDocumentDialogs().askLayerName)
            ui->Enable(FALSE);
    });

    using Worker = CSprite* (CImageDoc::*)(CSprite*);
    // The flag tells OnUpdateLayerOrder which end of the stack rules the command out: index 0 for
    // the two upward commands, the last index for the two downward ones.
    const struct {
        UINT command;
        Worker worker;
        bool up;
    } orders[] = {
        {ID_LAYER_BRING_TO_TOP, &CImageDoc::BringLayerToTop, true},
        {ID_LAYER_MOVE_UP, &CImageDoc::MoveLayerUp, true},
        {ID_LAYER_MOVE_DOWN, &CImageDoc::MoveLayerDown, false},
        {ID_LAYER_BRING_TO_BOTTOM, &CImageDoc::SendLayerToBottom, false},
    };
    for (const auto& order : orders) {
        // The worker is copied into the lambda because the table is local and is gone when the
        // commands arrive.
        OnCommand(order.command, [this, worker = order.worker] {
            if (!m_pActiveLayer)
                return;
            (this->*worker)(m_pActiveLayer);
            // Runs whether or not the worker moved the layer; a refused move returns nullptr,
            // which is not looked at here.
            NotifyPalettes();
        });
        OnUpdateCommand(order.command,
                        [this, up = order.up](CCmdUI* ui) { OnUpdateLayerOrder(ui, up); });
    }

    // Shared by the four merge commands. In image mode a count of 1 disables them and 2 enables
    // them; whether the layers are visible or linked is not asked here.
    const auto updateMerge = [this](CCmdUI* ui) {
        if (IsCommandLocked(ui))
            return;
        if (m_nEditMode == EDIT_MODE_NEW_LAYER_BLOCKED)
            ui->Enable(FALSE);
        else if (IsImageMode())
            ui->Enable(m_pActiveLayer && m_pLayers->GetCount() > 1);
    };
    OnCommand(ID_LAYER_MERGE_DOWN, [this] {
        if (m_pActiveLayer)
            MergeLayerDown(m_pActiveLayer, MERGE_BOUNDS_UNION, TRUE);
    });
    OnCommand(ID_LAYER_MERGE_ALL, [this] { MergeVisibleLayers(TRUE); });
    OnCommand(ID_LAYER_MERGE_VISIBLE, [this] { MergeVisible(MERGE_BOUNDS_UNION_CLAMPED, TRUE); });
    OnCommand(ID_LAYER_MERGE_LINKED, [this] { MergeLinked(MERGE_BOUNDS_UNION_CLAMPED, TRUE); });
    for (UINT id : {ID_LAYER_MERGE_DOWN, ID_LAYER_MERGE_ALL, ID_LAYER_MERGE_VISIBLE,
                    ID_LAYER_MERGE_LINKED})
        OnUpdateCommand(id, updateMerge);

    for (const MaskCommand& c : kAddMaskCommands) {
        OnCommand(c.command, [this, mode = c.mode] { AddMaskToActiveLayer(mode); });
        // Adding needs a layer without a mask, hence the false; only the command that fills from
        // the selection asks for a selection as well.
        OnUpdateCommand(c.command, [this, selection = c.mode == MASK_FILL_SELECTION](CCmdUI* ui) {
            OnUpdateLayerMask(ui, false, selection);
        });
    }
    OnCommand(ID_LAYER_DELETE_MASK, [this] {
        if (!m_pActiveLayer || !m_pActiveLayer->GetLayerMask())
            return;
        // Read before the removal, because afterwards there is no mask left to ask. A mask that
        // was neither enabled nor shown causes no repaint.
        const BOOL visibleChange = m_pActiveLayer->IsMaskEnabled() || m_pActiveLayer->IsMaskShown();
        m_pActiveLayer->RemoveLayerMask(MASK_REMOVE_DELETE, TRUE);
        if (CDibImage* image = m_pActiveLayer->GetImage(); visibleChange && image)
            image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
        SendToLayersPalette();
    });
    OnCommand(ID_LAYER_APPLY_MASK, [this] {
        if (!m_pActiveLayer || !m_pActiveLayer->GetLayerMask())
            return;
        m_pActiveLayer->RemoveLayerMask(MASK_REMOVE_APPLY, TRUE);
        SendToLayersPalette();
    });
    for (UINT id : {ID_LAYER_DELETE_MASK, ID_LAYER_APPLY_MASK})
        OnUpdateCommand(id, [this](CCmdUI* ui) { OnUpdateLayerMask(ui, true, false); });
    OnCommand(ID_LAYER_SHOW_MASK, [this] {
        if (!m_pActiveLayer || !m_pActiveLayer->GetLayerMask())
            return;
        m_pActiveLayer->ToggleMaskShown();
        SendToLayersPalette();
        // Switching the mask's display refreshes the views too, while the edit switch below tells
        // only the layers palette.
        UpdateAll();
    });
    OnUpdateCommand(ID_LAYER_SHOW_MASK, [this](CCmdUI* ui) { OnUpdateMaskToggle(ui, true); });
    OnCommand(ID_LAYER_EDIT_MASK, [this] {
        if (!m_pActiveLayer || !m_pActiveLayer->GetLayerMask())
            return;
        m_pActiveLayer->SetMaskEdited(!m_pActiveLayer->IsMaskEdited());
        SendToLayersPalette();
    });
    OnUpdateCommand(ID_LAYER_EDIT_MASK, [this](CCmdUI* ui) { OnUpdateMaskToggle(ui, false); });
}

// Index 0 is the top of the stack. With three layers, last is 2: the layer at 0 can go down (0 !=
// 2) but not up, and the one at 1 can go both ways. A single layer gives last = 0 and disables all
// four commands.
void CImageDoc::OnUpdateLayerOrder(CCmdUI* ui, bool up)
{
    if (IsCommandLocked(ui))
        return;
    const int index = m_pLayers->IndexOf(m_pActiveLayer);
    const int last = m_pLayers->GetCount() - 1;
    ui->Enable(IsImageMode() && m_pActiveLayer && !m_pFloatingLayer && last >= 1 &&
               index != (up ? 0 : last));
}

// The rule fits adding and removing alike, because the presence of a mask is compared with
// hasMask: false enables the command for a layer without one, true for a layer with one. The
// pointer tests must stay in front, as the later terms dereference the active layer.
void CImageDoc::OnUpdateLayerMask(CCmdUI* ui, bool hasMask, bool needsSelection)
{
    if (IsCommandLocked(ui))
        return;
    ui->Enable(IsImageMode() && m_pActiveLayer && !m_pFloatingLayer &&
               (m_pActiveLayer->GetLayerMask() != nullptr) == hasMask &&
               (!needsSelection || HasSelection()));
}

void CImageDoc::OnUpdateMaskToggle(CCmdUI* ui, bool shown)
{
    const bool enabled = IsImageMode() && m_pActiveLayer && !m_pFloatingLayer &&
                         m_pActiveLayer->GetLayerMask();
    ui->Enable(enabled);
    // The check mark is set only when enabled, since otherwise there may be no active layer to
    // ask.
    if (enabled)
        ui->SetCheck(shown ? m_pActiveLayer->IsMaskShown() : m_pActiveLayer->IsMaskEdited());
}

// Builds the picture, wraps it in a layer and hands that to AddLayer with undo. The image belongs
// to this function until CreateLayerFromImage succeeds, so both earlier failures delete it and
// return nullptr.
CSprite* CImageDoc::AddNewLayer(const NewLayerRequest& request)
{
    auto* image = new CDibImage;
    if (!image->CreateDIB(request.width, request.height, 24)) {
        delete image;
        return nullptr;
    }
    const int fill = request.content == NEW_LAYER_FOREGROUND   ? FILL_FOREGROUND
                     : request.content == NEW_LAYER_BACKGROUND ? FILL_BACKGROUND
                                                               : FILL_WHITE;
    // Transparent content is filled as well, with white, and then gets an alpha plane of 0. That
    // case is tested first below, so even a first layer has an alpha plane when it is transparent.
    FillImage(image, fill);
    // The first layer of a document stays without an alpha plane.
    if (request.content == NEW_LAYER_TRANSPARENT)
        image->CreateAlpha(0);
    else if (!m_pLayers->IsEmpty())
        image->CreateAlpha(255);
    CSprite* layer = CreateLayerFromImage(GetImageView(), image, request.name.c_str(), 100, 0,
                                          nullptr, this);
    if (!layer) {
        delete image;
        return nullptr;
    }
    // The index -1 makes AddLayer use the active layer's index, which puts the new layer directly
    // above it; with no active layer in the stack it goes on top.
    return AddLayer(layer, -1, TRUE, TRUE);
}

// An unchanged name returns FALSE before anything is recorded, so it leaves no undo step. The undo
// is recorded while the layer still has its old name.
BOOL CImageDoc::RenameLayer(CSprite* layer, const std::string& name)
{
    if (!layer || layer->GetName() == name)
        return FALSE;
    RecordRenameUndo(layer);
    layer->SetName(name);
    return TRUE;
}

void CImageDoc::OnLayerNew()
{
    // While a piece floats, the command turns that piece into a layer and opens no dialog.
    if (m_pFloatingLayer) {
        m_pFloatingLayer->FloatToLayer(TRUE);
        return;
    }
    NewLayerRequest request;
    request.width = m_nWidth;
    request.height = m_nHeight;
    // The callback is tested again because the check at registration tells nothing about the time
    // of the call.
    if (TheDocumentDialogs().askNewLayer && TheDocumentDialogs().askNewLayer(*this, request))
        AddNewLayer(request);
}

void CImageDoc::OnLayerDelete()
{
    if (!m_pActiveLayer)
        return;
    // A floating layer has its own removal. For other layers RemoveLayerWithPiece also takes out a
    // piece floating over the layer, as one undo step.
    if (m_pActiveLayer == m_pFloatingLayer) {
        RemoveFloatingLayer(m_pActiveLayer, TRUE);
        return;
    }
    RemoveLayerWithPiece(m_pActiveLayer, TRUE);
}

void CImageDoc::OnLayerDuplicate()
{
    if (!m_pActiveLayer)
        return;
    BeginUndoGroup(kUndoDuplicateLayer);
    if (CSprite* copy = m_pActiveLayer->DuplicateLayer(TRUE))
        AddLayer(copy, -1, TRUE, TRUE);
    // Reached also when no copy could be made, so the group opened above is closed in either case.
    EndUndoGroup(kUndoDuplicateLayer);
}

void CImageDoc::OnLayerRename()
{
    if (!m_pActiveLayer || !TheDocumentDialogs().askLayerName)
        return;
    // The dialog works on a copy of the name, so the layer is unchanged when the callback returns
    // false.
    std::string name = m_pActiveLayer->GetName();
    if (TheDocumentDialogs().askLayerName(name))
        RenameLayer(m_pActiveLayer, name);
}

// A layer that already has a mask is left alone. An alpha plane of 255 is added first where there
// is none, and it stays even if the mask channel cannot be made afterwards.
void CImageDoc::AddMaskToActiveLayer(MaskFillMode mode)
{
    if (!m_pActiveLayer || m_pActiveLayer->GetLayerMask())
        return;
    if (!m_pActiveLayer->HasAlpha())
        m_pActiveLayer->AddAlpha(255, TRUE);
    if (CChannel* mask = m_pActiveLayer->CreateMaskChannel(mode, TRUE))
        m_pActiveLayer->AddLayerMask(mask, TRUE);
}
