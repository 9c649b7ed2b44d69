/*
 * Runs one levels dialog over the view's active image and does the arithmetic behind its two
 * strips. levels_tool_init fills a LevelsState and publishes it in g_levelsTool, through which the
 * halt and destroy hooks find the dialog; levels_tool_dialog_destroyed clears that pointer and
 * frees the state. A press or motion turns a strip pixel into a level or gamma of the current
 * channel and hands over to levels_update. The render functions only read the state, so its
 * transfer tables and handle positions must be current before they draw.
 */
#include "adjust/levels_tool.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "adjust/adjustment_dialog.h"
#include "adjust/histogram_widget.h"
#include "adjust/image_map.h"
#include "adjust/levels_file.h"
#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/histogram_document.h"
#include "image/DibImage.h"
#include "pixel/histogram.h"
#include "res/adjust_strings.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

// While this is null, levels_tool_init sets up a state that has no dialog.
LevelsDialogMaker g_levelsDialogMaker = nullptr;
LevelsState* g_levelsTool = nullptr;

namespace {

constexpr int kHistogramWidth = 256, kHistogramHeight = 150;
constexpr int kTransferRows = 7; // of the input gradient; a grey ramp fills the rest

int strip_position(int value)
{
    // Dividing by 255 and multiplying by 256 lets the last level reach the far end of the strip: 0
    // stands at 0, 128 at 128 and 255 at 256.
    return static_cast<int>(levels_usable_level(value) / 255.0 * 256);
}

// The gamma handle between the input handles at `low` and `high`: log10(1 / gamma) of half
// their distance from the middle, kept between them; a gamma without a logarithm (0 or below)
// stands in the middle.
int gamma_position(int low, int high, double gamma)
{
    // Negative when the inputs stand in reverse order, which a loaded file can bring; the clamp
    // below therefore sorts its two ends.
    const int width = (high - low) / 2;
    const int mid = low + width;
    if (width == 0 || !(gamma > 0))
        return mid;
    // With the ends at 0 and 256, gamma 1 gives 128, 0.1 gives 256 and 10 gives 0. The clamp comes
    // before the cast because a gamma so small that 1 / gamma overflows makes this infinite, which
    // no int can hold.
    const double at = mid + width * std::log10(1.0 / gamma) + 0.5;
    return static_cast<int>(
        std::clamp(at, double(std::min(low, high)), double(std::max(low, high))));
}

int value_at(int x)
{
    // Truncates, so pixel 256 gives 255 and pixel 128 gives 127. A pixel left of the strip gives a
    // negative value, which the callers clamp.
    return static_cast<int>(x / 256.0 * 255);
}

uint32_t grey(int v)
{
    const auto g = static_cast<uint32_t>(v);
    return 0xFF000000 | g << 16 | g << 8 | g;
}

// The gamma handle at x between the input handles; equal inputs leave no room to drag in.
void set_gamma_from(LevelsState* state, int x)
{
    const int* pos = state->slider_positions;
    const int width = (pos[kHighInputSlider] - pos[kLowInputSlider]) / 2;
    // Also true for handles one pixel apart; the division by width below needs this exit.
    if (width == 0)
        return;
    const int mid = pos[kLowInputSlider] + width;
    x = std::clamp(x, pos[kLowInputSlider], pos[kHighInputSlider]);
    char text[32];
    // The inverse of gamma_position, rounded to two decimals by way of text. With the ends at 0
    // and 256, pixel 192 lies half a width above the middle: 1 / 10^0.5 = 0.316, kept as 0.32.
    std::snprintf(text, sizeof text, "%2.2f",
                  1.0 / std::pow(10.0, static_cast<double>(x - mid) / width));
    state->gamma[state->channel] = std::atof(text);
}

void set_slider_from(LevelsState* state, int x)
{
    const int c = state->channel;
    switch (state->active_slider) {
    case kLowInputSlider:
        // The stored high input may lie outside 0..255, so it is limited first; that keeps the
        // clamp's bounds in order and stops the low handle at the high one.
        state->low_input[c] = std::clamp(value_at(x), 0, levels_usable_level(state->high_input[c]));
        break;
    case kGammaSlider:
        set_gamma_from(state, x);
        break;
    case kHighInputSlider:
        state->high_input[c] =
            std::clamp(value_at(x), levels_usable_level(state->low_input[c]), 255);
        break;
    case kLowOutputSlider:
        state->low_output[c] = std::clamp(value_at(x), 0, 255);
        break;
    default:
        state->high_output[c] = std::clamp(value_at(x), 0, 255);
        break;
    }
    // Depends on LevelsSlider listing the three input handles before the output ones.
    const bool input = state->active_slider <= kHighInputSlider;
    levels_update(state, input ? LEVELS_UPDATE_INPUT_GRADIENT | LEVELS_UPDATE_INPUT_HANDLES |
                                     LEVELS_UPDATE_DRAW
                               : LEVELS_UPDATE_OUTPUT_HANDLES | LEVELS_UPDATE_DRAW);
}

// The nearest of the handles first..last (the lower one on a tie).
int nearest_slider(const LevelsState* state, int x, int first, int last)
{
    int best = first;
    // Only a strictly smaller distance replaces the choice: x 64 between handles at 0 and 128
    // stays with the first.
    for (int s = first + 1; s <= last; ++s)
        if (std::abs(x - state->slider_positions[s]) < std::abs(x - state->slider_positions[best]))
            best = s;
    return best;
}

void halt(LevelsState* state)
{
    if (state && state->dialog)
        state->dialog->CancelDialog();
}

} // namespace

ToolRecord* levels_tool_new()
{
    // The record holds no levels state; the hooks ignore the record they are given and go through
    // g_levelsTool.
    ToolRecord* tool = tool_new(TOOL_TYPE_LEVELS);
    tool->flag = 1;
    tool->keep = 0;
    tool->control = levels_tool_control;
    return tool;
}

void levels_tool_destroy(ToolRecord*)
{
    // Another tool ends the dialog as its Cancel does, so no hidden dialog keeps the lock.
    halt(g_levelsTool);
}

void levels_tool_control(ToolRecord*, int action, ToolView*)
{
    if (action == TOOL_ACTION_HALT)
        halt(g_levelsTool);
}

void levels_tool_init(ToolView* view)
{
    // A start while a state is open is ignored, so the open state's pointer is not overwritten.
    if (g_levelsTool || !view || !view->GetActiveImage())
        return;
    CImageDoc* document = view->GetImageDoc();
    LevelsState* state = levels_state_new(0);
    g_levelsTool = state;
    state->widget = histogram_widget_new(kHistogramWidth, kHistogramHeight, 1,
                                         kHistogramOwnerLevels);
    state->view = view;
    state->image = view->GetActiveImage();
    state->image_map = image_map_new(view, document, state->image, IDS_UNDO_LEVEL);
    // The maker gets the state with its widget, image and map in place, but before the document's
    // histogram has been calculated.
    if (g_levelsDialogMaker)
        state->dialog = g_levelsDialogMaker(state);
    histogram_calculate_for_document(state->histogram, document);
    histogram_widget_set_histogram(state->widget, state->histogram);
    histogram_widget_set_range(state->widget, -1, -1);
    // A state without a dialog stays in g_levelsTool with its Lut built, and no colour picking
    // begins.
    if (!state->dialog) {
        levels_update(state);
        return;
    }
    state->dialog->SetPreview(state->preview);
    levels_update(state, LEVELS_UPDATE_ALL & ~LEVELS_UPDATE_OUTPUT_GRADIENT);
    // The channel to select comes from the profile, or is 0 (value) when there is no entry.
    state->dialog->FillChannels(state->image->HasAlpha(),
                                GetProfileInt("levels", "channel", 0));
    state->dialog->ShowDialog();
    view->BeginPointPick(state->dialog->PickReceiver(), 1);
}

void levels_tool_dialog_destroyed(LevelsState* state)
{
    if (!state)
        return;
    // Copied out because the state is already freed when adjustment_tool_end needs the view.
    ToolView* view = state->view;
    if (view)
        view->EndPointPick();
    // Cleared before the state is freed, so a later halt finds null instead of a dangling pointer.
    if (g_levelsTool == state)
        g_levelsTool = nullptr;
    state->dialog = nullptr;
    levels_state_free(state);
    adjustment_tool_end(view);
}

void levels_calculate_transfers(LevelsState* state)
{
    // All five tables are filled, not just the current one, because the input strip mixes red,
    // green and blue.
    for (int c = 0; c < kLevelsChannels; ++c) {
        const int low = levels_usable_level(state->low_input[c]);
        const int range = levels_usable_level(state->high_input[c]) - low;
        const double gamma = state->gamma[c];
        for (int j = 0; j < 256; ++j) {
            // Inputs 50 and 200 put level 125 at 0.5, which gamma 1 stores as 128 and gamma 2 as
            // 180. Equal inputs make a step: levels up to the input become 0, those above it 255.
            // A low input above the high one gives a falling ramp.
            double t = range != 0 ? static_cast<double>(j - low) / range : j - low;
            t = std::clamp(t, 0.0, 1.0);
            // A negative gamma lifts t above 1 (to infinity at 0), which shows as white.
            if (gamma != 0)
                t = std::min(std::pow(t, 1.0 / gamma), 1.0);
            state->transfers[c][j] = static_cast<BYTE>(std::trunc(255 * t + 0.5));
        }
    }
}

void levels_place_sliders(LevelsState* state)
{
    const int c = state->channel;
    int* pos = state->slider_positions;
    pos[kLowInputSlider] = strip_position(state->low_input[c]);
    pos[kHighInputSlider] = strip_position(state->high_input[c]);
    // Must follow both input handles, since the gamma handle is placed between their new
    // positions.
    pos[kGammaSlider] =
        gamma_position(pos[kLowInputSlider], pos[kHighInputSlider], state->gamma[c]);
    pos[kLowOutputSlider] = strip_position(state->low_output[c]);
    pos[kHighOutputSlider] = strip_position(state->high_output[c]);
}

void levels_input_slider_press(LevelsState* state, int x)
{
    // The search covers the input handles only, and the choice stays in active_slider for the
    // motions that follow.
    state->active_slider = nearest_slider(state, x - 2, kLowInputSlider, kHighInputSlider);
    set_slider_from(state, x - 2);
}

void levels_output_slider_press(LevelsState* state, int x)
{
    state->active_slider = nearest_slider(state, x - 2, kLowOutputSlider, kHighOutputSlider);
    set_slider_from(state, x - 2);
}

void levels_slider_motion(LevelsState* state, int x)
{
    // The nearest handle is not looked up again, so a drag that passes another handle keeps its
    // own.
    set_slider_from(state, x - 2);
}

void levels_render_input_strip(const LevelsState* state, const SliderStripPixels& strip,
                               uint32_t face)
{
    slider_strip_clear(strip, face);
    const int c = state->channel;
    uint32_t colours[256];
    for (int x = 0; x < 256; ++x) {
        // For a colour channel each column shows what all three tables make of that grey level, so
        // a tint appears where they differ; value and alpha show their own table as grey.
        if (c >= 1 && c <= 3)
            colours[x] = 0xFF000000 | uint32_t{state->transfers[1][x]} << 16 |
                         uint32_t{state->transfers[2][x]} << 8 | state->transfers[3][x];
        else
            colours[x] = grey(state->transfers[c][x]);
    }
    slider_strip_fill_rows(strip, colours, 0, kTransferRows);
    for (int x = 0; x < 256; ++x)
        colours[x] = grey(x);
    slider_strip_fill_rows(strip, colours, kTransferRows, 15 - kTransferRows);
    // The handles go on last because they would otherwise be painted over by the rows.
    levels_draw_slider(strip, state->slider_positions[kLowInputSlider], kSliderBlack);
    levels_draw_slider(strip, state->slider_positions[kGammaSlider], kSliderGrey);
    levels_draw_slider(strip, state->slider_positions[kHighInputSlider], kSliderWhite);
}

void levels_render_output_strip(const LevelsState* state, const SliderStripPixels& strip,
                                uint32_t face)
{
    slider_strip_clear(strip, face);
    // Alpha has no colour of its own and borrows the value channel's ramp.
    slider_strip_draw_ramp(strip, state->channel == 4 ? 0 : state->channel);
    levels_draw_slider(strip, state->slider_positions[kLowOutputSlider], kSliderBlack);
    levels_draw_slider(strip, state->slider_positions[kHighOutputSlider], kSliderWhite);
}

void levels_apply_picked_color(LevelsState* state, int mode, const BYTE* color)
{
    const BYTE* black = mode == 0 ? color : nullptr;
    const BYTE* grey = mode == 1 ? color : nullptr;
    const BYTE* white = mode == 2 ? color : nullptr;
    // The value channel runs after the colour channels, so its old setting would distort the pick:
    // a value low input of 20 would still turn levels up to 20 black.
    if (black)
        state->low_input[0] = 0;
    if (grey)
        state->gamma[0] = 1.0;
    if (white)
        state->high_input[0] = 255;
    for (int c = 1; c <= 3; ++c) {
        levels_adjust_by_colors(state, c, black, grey, white);
        if (grey)
            state->gamma[c] = levels_file_gamma(state->gamma[c]);
    }
    levels_update(state, LEVELS_UPDATE_ALL);
}
