/*
 * Holds the settings of a hue-saturation adjustment and turns them into lookup tables that
 * recolour pixels. The setters store a value for the current channel and preview it when asked to;
 * a preview or commit builds fresh tables and hands them, with the pixel callback, to the state's
 * image map. A start clears the values and opens that map, and a commit ends it. Runs without a
 * dialog share one global state.
 */
#include "adjust/hue_saturation.h"

#include <algorithm>
#include <memory>

#include "adjust/adjustment_dialog.h"
#include "adjust/colour_pixel_walk.h"
#include "adjust/image_map.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/color.h"
#include "res/adjust_strings.h"

HueSaturationState* g_hueSaturationHeadless = nullptr;

namespace {
// Splits the hue scale into six bands about 42.5 steps wide, so hue 42 gives 0 and hue 43 gives 1.
// The result picks a row of the transfer tables, and row s is built from channel s + 1.
int Sector(int hue)
{
    if (hue < 43)
        return 0;
    if (hue < 85)
        return 1;
    if (hue < 128)
        return 2;
    if (hue < 171)
        return 3;
    if (hue < 213)
        return 4;
    return 5;
}

void SetValue(HueSaturationState* state, double* values, int value)
{
    if (!state || values[state->channel] == value)
        return;
    values[state->channel] = value;
    if (state->preview)
        hue_saturation_preview(state);
}

void Apply(HueSaturationState* state)
{
    // The tables live on this stack frame, which works because image_map_apply runs the callback
    // before it returns and takes a new pointer at each apply.
    HueSaturationTransfers transfers;
    hue_saturation_calculate_transfers(state, &transfers);
    image_map_apply(state->image_map, hue_saturation_region, &transfers);
}
} // namespace

HueSaturationState* hue_saturation_state_new(AdjustmentDialog* dialog)
{
    auto* state = new HueSaturationState;
    state->dialog = dialog;
    state->headless = dialog ? 0 : 1;
    state->preview = 1;
    return state;
}

void hue_saturation_state_free(HueSaturationState* state)
{
    if (!state)
        return;
    image_map_free(state->image_map);
    delete state;
}

bool hue_saturation_start(HueSaturationState* state, ToolView* view, CImageDoc* doc,
                          CDibImage* image, UINT undoLabel)
{
    if (!image)
        image = doc->GetActiveImage();
    // Checked before the open adjustment is committed, so a refused start leaves that one as it
    // was.
    if (!image || image->GetBytesPerPixel() < 3)
        return false;
    // The old map must end first: committing it turns undo recording on and preview off, while the
    // lines below need both the other way round.
    if (state->image_map)
        hue_saturation_commit(state, FALSE);
    state->preview = 1;
    std::fill(std::begin(state->hue), std::end(state->hue), 0.0);
    std::fill(std::begin(state->lightness), std::end(state->lightness), 0.0);
    std::fill(std::begin(state->saturation), std::end(state->saturation), 0.0);
    state->image = image;
    state->image_map = image_map_new(view, doc, image, undoLabel);
    return true;
}

HueSaturationState* hue_saturation_begin_without_dialog(ToolView* view, CImageDoc* doc,
                                                        CDibImage* image, BOOL withUndo)
{
    if (!g_hueSaturationHeadless)
        g_hueSaturationHeadless = hue_saturation_state_new(nullptr);
    HueSaturationState* state = g_hueSaturationHeadless;
    return hue_saturation_start(state, view, doc, image, withUndo ? IDS_UNDO_HUE_SATURATION : 0)
               ? state
               : nullptr;
}

void hue_saturation_end_headless()
{
    hue_saturation_state_free(g_hueSaturationHeadless);
    g_hueSaturationHeadless = nullptr;
}

void hue_saturation_set_channel(int channel, HueSaturationState* state)
{
    if (state && channel >= 0 && channel < kHueChannels)
        state->channel = channel;
}

void hue_saturation_set_hue(int value, HueSaturationState* state)
{
    SetValue(state, state ? state->hue : nullptr, value);
}

void hue_saturation_set_lightness(int value, HueSaturationState* state)
{
    SetValue(state, state ? state->lightness : nullptr, value);
}

void hue_saturation_set_saturation(int value, HueSaturationState* state)
{
    SetValue(state, state ? state->saturation : nullptr, value);
}

void hue_saturation_set_preview(HueSaturationState* state, BYTE preview)
{
    if (state)
        state->preview = preview;
}

void hue_saturation_calculate_transfers(const HueSaturationState* state, HueSaturationTransfers* t)
{
    for (int s = 0; s < 6; ++s) {
        const double h = state->hue[0] + state->hue[s + 1];
        const double l = state->lightness[0] + state->lightness[s + 1];
        const double sat = state->saturation[0] + state->saturation[s + 1];
        // The hue scale has 255 steps per turn: 255 and 0 are the same hue.
        const int n = static_cast<int>(h * 255 / 360);
        const int a = std::clamp(static_cast<int>(l * 127 / 100), -255, 255);
        const int b = std::clamp(static_cast<int>(sat * 255 / 100), -255, 255);
        for (int j = 0; j < 256; ++j) {
            // Sixty degrees make n 42, so hue 230 goes to 272 and wraps to 17. One wrap is enough
            // while n stays within -255..255.
            int v = j + n;
            if (v < 0)
                v += 255;
            else if (v > 255)
                v -= 255;
            t->hue[s][j] = v;
            // A negative a scales towards black and a positive one moves towards white: from j
            // 100, -50 percent (a -63) gives 75 and +50 percent (a 63) gives 138.
            t->lightness[s][j] = a < 0 ? j * (a + 255) / 255 : j + (255 - j) * a / 255;
            // At b 255 the factor is 2, so the clamp holds entries above j 127 at 255; at b -255
            // each entry is 0, a grey.
            t->saturation[s][j] = std::clamp(j * (b + 255) / 255, 0, 255);
        }
    }
}

void hue_saturation_preview(HueSaturationState* state)
{
    if (state && state->image_map)
        Apply(state);
}

void hue_saturation_commit(HueSaturationState* state, BOOL /*force*/)
{
    if (!state)
        return;
    if (state->dialog)
        state->dialog->Hide();
    state->preview = 0;
    if (state->image_map)
        Apply(state);
    image_map_commit(state->image_map);
    adjustment_reset_dialog(state);
    state->image_map = nullptr;
}

void hue_saturation_cancel(HueSaturationState* state)
{
    adjustment_cancel(state);
}

void hue_saturation_region(const PixelRegion* src, const PixelRegion* dst, void* data)
{
    const auto* t = static_cast<const HueSaturationTransfers*>(data);
    walk_colour_pixels(src, dst, [t](const BYTE* s, BYTE* d) {
        // These hold red, green and blue until the conversion, and again after the one back.
        int h = s[2], l = s[1], sat = s[0];
        color_rgb_to_hls_int(h, l, sat);
        // Taken from the source hue, because h is overwritten next and all three tables must use
        // the same row.
        const int sector = Sector(h);
        h = t->hue[sector][h];
        l = t->lightness[sector][l];
        sat = t->saturation[sector][sat];
        color_hls_to_rgb_int(h, l, sat);
        d[0] = static_cast<BYTE>(sat);
        d[1] = static_cast<BYTE>(l);
        d[2] = static_cast<BYTE>(h);
    });
}
