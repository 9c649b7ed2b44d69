// The document's filter and effect commands: direct filters, dialog commands and the colour
// presets, each with the update rule of its table row.

#include <utility>

#include "document/ImageDoc.h"
#include "effects/color_presets.h"
#include "effects/curve_bend.h"
#include "effects/direct_filters.h"
#include "effects/effect_dialogs.h"
#include "effects/filter_command_table.h"
#include "effects/last_filter_command.h"
#include "document/last_filter.h"
#include "effects/wavelet_command.h"
#include "platform/message_box.h"
#include "res/command_ids.h"

namespace {
constexpr const char* kNoActiveLayer = "No active layer!";
// Indexes the float family's table in filter_routines.cpp, where row 1 ignores the stored value
// and derives its parameters from the image width. Reordering that table means changing this
// number.
constexpr UINT kAutoSharpenType = 1; // of the "FilterType1" family

// False when the guard stops the command.
bool PassesGuard(CImageDoc& doc, DialogGuard guard)
{
    // Only LayerImageMessage tells the user why nothing happens; LayerImage and ActiveImage stop
    // the command silently. ActiveImage also accepts an edited mask or channel.
    switch (guard) {
    case DialogGuard::None:
        return true;
    case DialogGuard::LayerImage:
        return doc.GetActiveLayerImage() != nullptr;
    case DialogGuard::ActiveImage:
        return doc.GetActiveImage() != nullptr;
    case DialogGuard::LayerImageMessage:
        if (doc.GetActiveLayerImage())
            return true;
        AfxMessageBox(kNoActiveLayer);
        return false;
    }
    // Reached only by a value outside the enumerators, which stops the command.
    return false;
}

// The order matters: the opener is looked up first, so a command without a dialog shows no guard
// message, and the guard comes before any change, so a stopped command neither converts the layer
// nor becomes the last filter.
void OpenEffectDialog(CImageDoc& doc, const DialogCommand& command)
{
    const EffectDialogOpener* opener = FindEffectDialogOpener(command.id);
    if (!opener || !PassesGuard(doc, command.guard))
        return;
    if (command.prepare)
        doc.PrepareActiveLayer();
    // Set before the opener is called. A row with storesLast false, such as 3D emboss, leaves the
    // previous last filter in place.
    if (command.storesLast)
        g_nLastFilterCommand = command.id;
    (*opener)(doc, command.id);
}

// A command that runs its routine at once, with no status window and no progress control,
// on the prepared layer, and becomes the last filter.
void RegisterRoutineCommand(CImageDoc& doc, UINT id, FilterRule rule, int (*routine)(CImageDoc&))
{
    // The id and the routine pointer are copied because these parameters are gone once
    // registration returns. The document is held by reference, which works because it holds the
    // handler itself.
    doc.OnCommand(id, [&doc, id, routine] {
        doc.PrepareActiveLayer();
        g_nLastFilterCommand = id;
        routine(doc);
    });
    doc.OnUpdateCommand(id, [&doc, rule](CCmdUI* ui) { UpdateByRule(doc, rule, ui); });
}
} // namespace

void CImageDoc::RegisterFilterCommands()
{
    // The handlers capture the row by reference, so the rows of DirectFilters must stay in place
    // as long as the document can run commands.
    for (const DirectFilter& filter : DirectFilters()) {
        OnCommand(filter.id, [this, &filter] { RunDirectFilter(*this, filter); });
        OnUpdateCommand(filter.id,
                        [this, &filter](CCmdUI* ui) { UpdateByRule(*this, filter.rule, ui); });
    }
    for (const DialogCommand& command : DialogCommands()) {
        OnCommand(command.id, [this, &command] { OpenEffectDialog(*this, command); });
        // A dialog that does not exist yet keeps its command off.
        OnUpdateCommand(command.id, [this, &command](CCmdUI* ui) {
            // Asked at every menu update, not once at registration, so the item follows the
            // current answer of the lookup.
            if (!FindEffectDialogOpener(command.id)) {
                ui->Enable(FALSE);
                return;
            }
            UpdateByRule(*this, command.rule, ui);
        });
    }
    OnCommand(ID_EFFECT_WAVELET_DECOMPOSE, [this] { RunWaveletDecompose(*this); });
    OnUpdateCommand(ID_EFFECT_WAVELET_DECOMPOSE, [this](CCmdUI* ui) {
        // Same pattern as the dialog commands: without an asker for the scales the item is off,
        // otherwise rule L decides.
        if (!FindWaveletScalesAsker()) {
            ui->Enable(FALSE);
            return;
        }
        UpdateByRule(*this, FilterRule::L, ui);
    });
    RegisterFinishingCommands();
    RegisterLastFilterDialogCommand(*this);
    RegisterApplyLastFilterCommand(*this);
    // The braced list lives only as long as this loop, so the handler copies id and mode by init
    // capture; a reference would dangle. Mode 0 goes with the colour command, mode 1 with the
    // luminosity command.
    for (const auto& [id, mode] :
         {std::pair{ID_EFFECT_INVERT_COLOR_ONLY, 0}, std::pair{ID_EFFECT_INVERT_LUMINOSITY, 1}}) {
        // No guard: the routine does nothing without an active layer image.
        OnCommand(id, [this, id = id, mode = mode] {
            g_nLastFilterCommand = id;
            ApplyInvertChannel(mode);
        });
        OnUpdateCommand(id, [this](CCmdUI* ui) { UpdateByRule(*this, FilterRule::L, ui); });
    }
    OnCommand(ID_EFFECT_BLEACH_BYPASS, [this] {
        // Tested before the two steps below, so without a layer image the last filter stays what
        // it was.
        if (!GetActiveLayerImage())
            return;
        PrepareActiveLayer();
        g_nLastFilterCommand = ID_EFFECT_BLEACH_BYPASS;
        ApplyBleachBypass(nullptr, nullptr);
    });
    OnUpdateCommand(ID_EFFECT_BLEACH_BYPASS,
                    [this](CCmdUI* ui) { UpdateByRule(*this, FilterRule::L, ui); });
    OnCommand(ID_FILTER_WARP, [this] { OnWarp(); });
    OnUpdateCommand(ID_FILTER_WARP, [this](CCmdUI* ui) {
        // Only the menu item depends on the runner; the command itself goes straight to OnWarp.
        if (!FindWarpDialogRunner()) {
            ui->Enable(FALSE);
            return;
        }
        UpdateByRule(*this, FilterRule::P, ui);
    });
    OnCommand(ID_EFFECT_TILE, [this] { OnMakeTile(); });
    OnUpdateCommand(ID_EFFECT_TILE, [this](CCmdUI* ui) { OnUpdateMakeTile(ui); });
    // The lambda captures nothing, so it converts to the plain function pointer that
    // RegisterRoutineCommand takes. A capture added here would no longer compile.
    RegisterRoutineCommand(*this, ID_ADJUST_AUTO_SHARPEN, FilterRule::A, [](CImageDoc& doc) {
        return doc.ApplyOneValueFloatFilter(nullptr, kAutoSharpenType, nullptr);
    });
    RegisterRoutineCommand(*this, ID_FILTER_HSV_NOISE, FilterRule::P, [](CImageDoc& doc) {
        return doc.ApplyHsvNoise(nullptr, nullptr);
    });
    // Each preset is captured by reference and needs the same lifetime as the table rows above.
    // The run order is that of bleach bypass: check, prepare, record, apply, with no status window
    // or progress control.
    for (const ColorPreset& preset : ColorPresets()) {
        OnCommand(preset.commandId, [this, &preset] {
            if (!GetActiveLayerImage())
                return;
            PrepareActiveLayer();
            g_nLastFilterCommand = preset.commandId;
            ApplyColorPreset(*this, preset, nullptr, nullptr);
        });
        OnUpdateCommand(preset.commandId,
                        [this](CCmdUI* ui) { UpdateByRule(*this, FilterRule::L, ui); });
    }
}
