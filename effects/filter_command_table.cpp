/*
 * Supplies the rows from which the document builds its dialog commands, and turns a rule into a
 * call on the document. RegisterFilterCommands walks the rows and binds a run handler and an
 * update handler to each. On a run, OpenEffectDialog reads the guard and the two flags of the row;
 * on a menu update, UpdateByRule picks the document method that sets the item's state. Direct
 * filters, presets and finishing commands have no row here but share UpdateByRule.
 */
#include "effects/filter_command_table.h"

#include "document/ImageDoc.h"
#include "res/command_ids.h"

namespace {
using enum FilterRule;
using enum DialogGuard;

// Columns: id, enable rule, becomes the last filter, guard, converts a text layer. The
// shadows/highlights row thus reads: rule L, the last filter stays as it was, a message if there
// is no layer image, text converted first.
constexpr DialogCommand kDialogCommands[] = {
    {ID_FILTER_MEDIAN, P, true, None, true},
    {ID_FILTER_EMBOSS_3D, A, false, None, true},
    {ID_FILTER_TWIRL, A, true, None, true},
    {ID_FILTER_SMOOTH, P, true, None, true},
    {ID_FILTER_OIL_PAINT, P, true, None, true},
    {ID_FILTER_WAVE, A, true, None, true},
    {ID_FILTER_SPREAD, A, true, None, true},
    {ID_FILTER_SELECTIVE_SHARPENING, A, true, None, true},
    {ID_FILTER_GAUSSIAN_BLUR, A, true, None, true},
    {ID_FILTER_SHARPEN, A, true, None, true},
    {ID_FILTER_UNSHARP_MASK, A, true, None, true},
    {ID_FILTER_SOLARIZE, A, true, None, true},
    {ID_FILTER_PINCH, A, true, None, true},
    {ID_FILTER_DETECT_EDGES, A, false, None, true},
    {ID_FILTER_CHARCOAL, P, true, None, true},
    {ID_FILTER_SELECTIVE_BLUR, A, true, None, true},
    {ID_FILTER_MOTION_BLUR, P, true, None, true},
    {ID_FILTER_ADD_NOISE, A, true, None, true},
    {ID_FILTER_EMBOSS, P, true, None, true},
    {ID_FILTER_BUMP_MAP, A, true, None, true},
    {ID_EFFECT_SPHERIZE, A, true, None, true},
    {ID_EFFECT_GLASS, A, true, None, true},
    // The frame routine adds its own layers, so a text layer stays as it is.
    {ID_FILTER_FRAME_AND_BORDER, L, true, None, false},
    {ID_FILTER_BEVEL_FRAME, P, true, None, true},
    {ID_ADJUST_SHADOWS_HIGHLIGHTS, L, false, LayerImageMessage, true},
    {ID_EFFECT_SOFT_ORTON, L, true, LayerImage, true},
    {ID_EFFECT_WATER_PAINT, L, true, LayerImage, true},
    {ID_EFFECT_COLOR_PENCIL_ON_PAPER, L, true, LayerImage, true},
    {ID_EFFECT_SOFT_FOCUS, L, true, LayerImage, true},
    // A texture may go onto an edited mask or channel.
    {ID_EFFECT_TEXTURIZER, L, true, ActiveImage, true},
    {ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE, L, true, LayerImage, true},
    {ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS, L, true, LayerImage, true},
    {ID_EFFECT_WATERMARK, L, true, LayerImage, true},
    {ID_EFFECT_RANDOM_LOMO, L, true, LayerImage, true},
    {ID_EFFECT_VIGNETTE, L, true, LayerImage, true},
    {ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION, L, true, LayerImage, true},
    {ID_EFFECT_RAINBOW_MAPPING, L, true, LayerImage, true},
    {ID_EFFECT_EXPOSURE_BLENDING, L, true, LayerImage, true},
    {ID_EFFECT_PERSPECTIVE_REFLECTION, L, true, LayerImage, true},
    // Its handler leaves a text layer as it is.
    {ID_EFFECT_VELVIA_SATURATION, L, true, LayerImage, false},
    {ID_EFFECT_FILM_GRAIN, L, true, LayerImage, true},
    {ID_EFFECT_RAINBOW_GRADIENT, L, true, LayerImage, true},
    {ID_FILTER_SMART_SHARPEN, L, true, LayerImageMessage, true},
    {ID_EFFECT_LIGHTING, P, true, None, true}, // modal: runs on the active image
    {ID_FILTER_ROUND_CORNERS, A, true, None, true},
    {ID_ADJUST_REMOVE_RED_EYE, P, false, None, true},
};
} // namespace

std::span<const DialogCommand> DialogCommands()
{
    // The span only points at the table. The registered handlers keep references to single rows,
    // so the table must have static storage and must not become a local.
    return kDialogCommands;
}

void UpdateByRule(CImageDoc& doc, FilterRule rule, CCmdUI* ui)
{
    // There is no default branch: a rule added to the enum without a case here would leave the
    // update record untouched.
    switch (rule) {
    case P:
        doc.UpdateLayerPixelCommand(ui);
        break;
    case L:
        doc.UpdateLayerCommand(ui);
        break;
    case A:
        doc.UpdateActiveLayerCommand(ui);
        break;
    }
}
