/*
 * Changes brightness and contrast through a lookup table applied to an image map, for a dialog's
 * state or for the one shared dialog-less state. Starting makes the map, the setters store a value
 * and preview it while the preview flag is on, and commit or cancel ends the map and clears its
 * pointer. Values set without a running map are stored but draw nothing.
 */
#include "adjust/brightness_contrast.h"

#include "adjust/adjustment_dialog.h"
#include "adjust/image_map.h"
#include "adjust/lut_builders.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "res/adjust_strings.h"

BrightnessContrastState* g_brightnessContrastHeadless = nullptr;

BrightnessContrastState* brightness_contrast_state_new(AdjustmentDialog* dialog)
{
    auto* state = new BrightnessContrastState;
    state->dialog = dialog;
    state->headless = dialog ? 0 : 1;
    state->lut = lut_new();
    return state;
}

void brightness_contrast_state_free(BrightnessContrastState* state)
{
    if (!state)
        return;
    image_map_free(state->image_map);
    lut_free(state->lut);
    delete state;
}

ImageMap* brightness_contrast_start(BrightnessContrastState* state, ToolView* view, CImageDoc* doc,
                                    CDibImage* image, UINT undoLabel)
{
    // A map still running is committed first, so its result is kept and the values below start
    // from 0.
    if (state->image_map)
        brightness_contrast_commit(state, FALSE);
    state->preview = 1;
    state->brightness = 0;
    state->contrast = 0;
    state->image = image ? image : doc->GetActiveImage();
    // Without an image there is no map, and the null returned tells the caller that nothing began.
    state->image_map = state->image ? image_map_new(view, doc, state->image, undoLabel) : nullptr;
    return state->image_map;
}

ImageMap* brightness_contrast_begin(ToolView* view, CImageDoc* doc, CDibImage* image, BOOL withUndo)
{
    if (!g_brightnessContrastHeadless)
        g_brightnessContrastHeadless = brightness_contrast_state_new(nullptr);
    return brightness_contrast_start(g_brightnessContrastHeadless, view, doc, image,
                                     withUndo ? IDS_UNDO_BRIGHTNESS_CONTRAST : 0);
}

void brightness_contrast_end_headless()
{
    brightness_contrast_state_free(g_brightnessContrastHeadless);
    g_brightnessContrastHeadless = nullptr;
}

void brightness_contrast_set_brightness(int value, BrightnessContrastState* state)
{
    // An unchanged value returns early and saves a redraw.
    if (!state || state->brightness == value)
        return;
    state->brightness = value;
    if (state->preview)
        brightness_contrast_preview(state);
}

void brightness_contrast_set_contrast(int value, BrightnessContrastState* state)
{
    if (!state || state->contrast == value)
        return;
    state->contrast = value;
    if (state->preview)
        brightness_contrast_preview(state);
}

void brightness_contrast_set_preview(BrightnessContrastState* state, BYTE preview)
{
    if (state)
        state->preview = preview;
}

void brightness_contrast_preview(BrightnessContrastState* state)
{
    // The preview flag is not tested here, because commit turns it off and still needs this pass.
    if (!state || !state->image || !state->image_map)
        return;
    // Alpha counts as one more channel: 3 bytes per pixel plus alpha give 4.
    const int count = state->image->GetBytesPerPixel() + (state->image->HasAlpha() ? 1 : 0);
    // Floating divisors keep the fraction: brightness 51 becomes 0.2 and contrast 127 becomes 1.0.
    lut_setup_brightness_contrast(state->lut, state->brightness / 255.0, state->contrast / 127.0,
                                  count);
    image_map_apply(state->image_map, lut_apply_region_callback, state->lut);
}

void brightness_contrast_commit(BrightnessContrastState* state, BOOL /*force*/)
{
    if (!state)
        return;
    if (state->dialog)
        state->dialog->Hide();
    state->preview = 0;
    // The table is applied once more whatever `force` says: the last values are the ones kept.
    brightness_contrast_preview(state);
    // Follows the last apply, which needs the map that this ends.
    image_map_commit(state->image_map);
    state->image_map = nullptr;
    adjustment_reset_dialog(state);
}

void brightness_contrast_cancel(BrightnessContrastState* state)
{
    adjustment_cancel(state);
}
