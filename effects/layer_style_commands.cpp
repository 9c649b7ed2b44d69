/*
 * Ties each layer style command id to its routine on the document and connects the commands to
 * their dialogs. One constant table feeds both the lookups and the registration, so a new row is
 * registered without further code here. Choosing a command looks up its dialog opener, checks the
 * active image and then opens the dialog.
 */
#include "effects/layer_style_commands.h"

#include "document/ImageDoc.h"
#include "effects/effect_dialogs.h"
#include "effects/layer_style_frame.h"
#include "res/command_ids.h"

namespace {
constexpr LayerStyleCommand kLayerStyles[] = {
    {ID_LAYER_STYLE_COLOR_OVERLAY, &CImageDoc::ApplyColorOverlay},
    {ID_LAYER_STYLE_GRADIENT_OVERLAY, &CImageDoc::ApplyGradientOverlay},
    {ID_LAYER_STYLE_PATTERN_OVERLAY, &CImageDoc::ApplyPatternOverlay},
    {ID_LAYER_STYLE_STROKE, &CImageDoc::ApplyStroke},
    {ID_LAYER_STYLE_OUTER_GLOW, &CImageDoc::ApplyOuterGlow},
    {ID_LAYER_STYLE_INNER_GLOW, &CImageDoc::ApplyInnerGlow},
    {ID_LAYER_STYLE_INNER_SHADOW, &CImageDoc::ApplyInnerShadow},
    {ID_LAYER_STYLE_DROP_SHADOW, &CImageDoc::ApplyDropShadowStyle},
    {ID_LAYER_STYLE_SATIN, &CImageDoc::ApplySatin},
    {ID_LAYER_STYLE_BEVEL_AND_EMBOSS, &CImageDoc::ApplyBevelEmboss},
    {ID_LAYER_STYLE_3D_PATTERN_BORDER, &CImageDoc::Apply3DPatternBorder},
};

// Without an active image nothing happens; without alpha the refusal is shown.
void OpenStyleDialog(CImageDoc& doc, UINT id)
{
    // The opener is looked up first, so the message about missing alpha does not appear for a
    // style that has no dialog.
    const EffectDialogOpener* opener = FindEffectDialogOpener(id);
    if (opener && LayerStyleFrame::StyleImage(doc))
        (*opener)(doc, id);
}
} // namespace

std::span<const LayerStyleCommand> LayerStyleCommands()
{
    // The span views a static table, so callers may keep it.
    return kLayerStyles;
}

const LayerStyleCommand* FindLayerStyleCommand(UINT id)
{
    for (const LayerStyleCommand& command : kLayerStyles) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

void CImageDoc::OnUpdateLayerStyle(CCmdUI* ui)
{
    UpdateLayerAlphaCommand(ui);
}

void CImageDoc::RegisterLayerStyleCommands()
{
    for (const LayerStyleCommand& command : kLayerStyles) {
        // The id is copied because the handlers run long after the loop variable is gone.
        const UINT id = command.id;
        OnCommand(id, [this, id] { OpenStyleDialog(*this, id); });
        // A style whose dialog the window side has not registered stays off.
        OnUpdateCommand(id, [this, id](CCmdUI* ui) {
            if (!FindEffectDialogOpener(id)) {
                ui->Enable(FALSE);
                return;
            }
            OnUpdateLayerStyle(ui);
        });
    }
}
