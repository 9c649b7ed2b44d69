/*
 * Shifts red, green and blue by nine stored values, one per axis and tonal range, through three
 * 256-entry tables. The setters write one slot and, while the preview flag is set, have the tables
 * rebuilt and color_balance_region run through the open image map. A start opens that map, and a
 * commit or cancel ends the adjustment. The headless path keeps one shared state in
 * g_colorBalanceHeadless from its first use until color_balance_end_headless.
 */
#include "adjust/color_balance.h"

#include <algorithm>

#include "adjust/adjustment_dialog.h"
#include "adjust/colour_pixel_walk.h"
#include "adjust/image_map.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/color.h"
#include "res/adjust_strings.h"

ColorBalanceState* g_colorBalanceHeadless = nullptr;

namespace {
// First slot of each axis in values; adding the range 0..2 gives the slot, so magenta-green in the
// midtones is 3 + 1 = 4.
constexpr int kCyanRed = 0, kMagentaGreen = 3, kYellowBlue = 6;

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// The weights of the three ranges over the levels, made once.
struct TransferCurves {
    double shadows[256];
    double midtones[256];
    double highlights[256];

    // Shadows weigh the full 1.785 up to level 53 and fall to 0 at 117. Midtones rise over that
    // same span, hold from 117 to 138 and reach 0 at 202. Highlights mirror the shadows, rising
    // from 138 to 202.
    TransferCurves()
    {
        for (int i = 0; i < 256; ++i) {
            const double low = clamp01((i - 85) / -64.0 + 0.5) * 1.785;
            const double mid =
                clamp01((i - 85) / 64.0 + 0.5) * clamp01((i + 85 - 255) / -64.0 + 0.5) * 1.785;
            shadows[i] = low;
            midtones[i] = mid;
            highlights[255 - i] = low;
        }
    }
};

const TransferCurves& Transfers()
{
    static const TransferCurves curves;
    return curves;
}

// The weights are read at the original level i, not at the shifted v, and v is clamped only after
// the last shift. With values 20, 10, 0, level 100 has weights of about 0.474, 1.311 and 0, so it
// goes 100, 109, 122.
void FillTable(BYTE* table, const double* values)
{
    const TransferCurves& t = Transfers();
    for (int i = 0; i < 256; ++i) {
        // Each range's shift drops its fraction before the next is added.
        int v = i;
        v = static_cast<int>(v + values[0] * t.shadows[i]);
        v = static_cast<int>(v + values[1] * t.midtones[i]);
        v = static_cast<int>(v + values[2] * t.highlights[i]);
        table[i] = static_cast<BYTE>(std::clamp(v, 0, 255));
    }
}

void SetAxis(ColorBalanceState* state, int axis, int value)
{
    if (!state)
        return;
    double& slot = state->values[axis + std::clamp(state->range, 0, 2)];
    if (slot == value)
        return;
    slot = value;
    if (state->preview)
        color_balance_preview(state);
}
} // namespace

ColorBalanceState* color_balance_state_new(AdjustmentDialog* dialog)
{
    auto* state = new ColorBalanceState;
    state->dialog = dialog;
    state->headless = dialog ? 0 : 1;
    return state;
}

void color_balance_state_free(ColorBalanceState* state)
{
    if (!state)
        return;
    image_map_free(state->image_map);
    delete state;
}

bool color_balance_start(ColorBalanceState* state, ToolView* view, CImageDoc* doc, CDibImage* image)
{
    // The refusal comes before the commit below, so a refused image leaves an adjustment that is
    // still open untouched.
    if (!image || image->GetBytesPerPixel() < 3)
        return false;
    // This has to run before the values are cleared, because the commit may still build tables
    // from them. It also zeroes the preview flag, which is therefore set only afterwards.
    if (state->image_map)
        color_balance_commit(state, FALSE);
    state->preserve_luminosity = 1;
    state->range = COLOR_BALANCE_MIDTONES;
    state->preview = 1;
    std::fill(std::begin(state->values), std::end(state->values), 0.0);
    state->image = image;
    state->image_map = image_map_new(view, doc, image, IDS_UNDO_COLOR_BALANCE);
    return true;
}

ColorBalanceState* color_balance_begin_without_dialog(ToolView* view, CImageDoc* doc)
{
    if (!g_colorBalanceHeadless)
        g_colorBalanceHeadless = color_balance_state_new(nullptr);
    ColorBalanceState* state = g_colorBalanceHeadless;
    // A refusal returns null but keeps the shared state for the next call. The document is
    // dereferenced here, so it must not be null.
    return color_balance_start(state, view, doc, doc->GetActiveImage()) ? state : nullptr;
}

void color_balance_end_headless()
{
    color_balance_state_free(g_colorBalanceHeadless);
    g_colorBalanceHeadless = nullptr;
}

void color_balance_set_range(int range, ColorBalanceState* state)
{
    if (state)
        state->range = range == 0 || range == 1 ? range : COLOR_BALANCE_HIGHLIGHTS;
}

void color_balance_set_cyan_red(int value, ColorBalanceState* state)
{
    SetAxis(state, kCyanRed, value);
}

void color_balance_set_magenta_green(int value, ColorBalanceState* state)
{
    SetAxis(state, kMagentaGreen, value);
}

void color_balance_set_yellow_blue(int value, ColorBalanceState* state)
{
    SetAxis(state, kYellowBlue, value);
}

void color_balance_set_preserve_luminosity(BYTE flag, ColorBalanceState* state)
{
    if (!state)
        return;
    state->preserve_luminosity = flag;
    if (state->preview)
        color_balance_preview(state);
}

void color_balance_set_preview(ColorBalanceState* state, BYTE preview)
{
    // Only the flag changes; no pixels are drawn or put back here.
    if (state)
        state->preview = preview;
}

void color_balance_create_lookup_tables(ColorBalanceState* state)
{
    FillTable(state->red_table, state->values + kCyanRed);
    FillTable(state->green_table, state->values + kMagentaGreen);
    FillTable(state->blue_table, state->values + kYellowBlue);
}

void color_balance_preview(ColorBalanceState* state)
{
    if (!state || !state->image_map)
        return;
    // The setters change only values, so the tables lag behind until they are rebuilt here.
    color_balance_create_lookup_tables(state);
    image_map_apply(state->image_map, color_balance_region, state);
}

void color_balance_commit(ColorBalanceState* state, BOOL force)
{
    if (!state)
        return;
    if (state->dialog)
        state->dialog->Hide();
    if (!state->preview || force) {
        color_balance_create_lookup_tables(state);
        image_map_apply(state->image_map, color_balance_region, state);
    }
    image_map_commit(state->image_map);
    adjustment_reset_dialog(state);
    state->preview = 0;
    state->image_map = nullptr;
}

void color_balance_cancel(ColorBalanceState* state)
{
    adjustment_cancel(state);
}

void color_balance_region(const PixelRegion* src, const PixelRegion* dst, void* data)
{
    const auto* state = static_cast<const ColorBalanceState*>(data);
    const bool keepLightness = state->preserve_luminosity;
    walk_colour_pixels(src, dst, [state, keepLightness](const BYTE* s, BYTE* d) {
        int r = state->red_table[s[2]];
        int g = state->green_table[s[1]];
        int b = state->blue_table[s[0]];
        if (keepLightness) {
            // The conversion works in place and leaves the lightness in g. Replacing it with the
            // source pixel's lightness keeps only the hue and saturation of the shifted colour.
            color_rgb_to_hls_int(r, g, b);
            g = color_rgb_to_lightness_int(s[2], s[1], s[0]);
            color_hls_to_rgb_int(r, g, b);
        }
        d[0] = static_cast<BYTE>(b);
        d[1] = static_cast<BYTE>(g);
        d[2] = static_cast<BYTE>(r);
    });
}
