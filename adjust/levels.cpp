/*
 * Turns input, gamma and output settings for each channel into a lookup table and runs that table
 * over an image. Setters change the settings and levels_update rebuilds the table from them; a
 * preview then applies the table as it stands through an image map, and commit or cancel ends the
 * map. Automatic levels take their settings from a histogram, which has to be filled first. The
 * one-call functions make a short-lived state, while a shared headless state serves callers that
 * set values step by step.
 */
#include "adjust/levels.h"

#include <algorithm>
#include <cmath>

#include "adjust/histogram_widget.h"
#include "adjust/image_map.h"
#include "adjust/levels_file.h"
#include "adjust/levels_tool.h"
#include "adjust/lut_builders.h"
#include "document/ImageDoc.h"
#include "document/histogram_document.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "pixel/histogram.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"
#include "platform/status.h"
#include "res/adjust_strings.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

namespace {

// Made by levels_begin_without_dialog on first use, reused by later runs and freed by
// levels_end_without_dialog.
LevelsState* g_levelsHeadless = nullptr;

// A changed input redraws its gradient and handles; a changed output only the handles.
constexpr int kInputRefresh =
    LEVELS_UPDATE_INPUT_GRADIENT | LEVELS_UPDATE_INPUT_HANDLES | LEVELS_UPDATE_DRAW;
constexpr int kOutputRefresh =
    LEVELS_UPDATE_OUTPUT_GRADIENT | LEVELS_UPDATE_OUTPUT_HANDLES | LEVELS_UPDATE_DRAW;

// One table per byte of a pixel and one more for an alpha plane: a 24-bit image with alpha needs
// 4.
int lut_channel_count(const CDibImage* image)
{
    return image->GetBytesPerPixel() + (image->HasAlpha() ? 1 : 0);
}

bool valid_channel(int channel)
{
    return channel >= 0 && channel < kLevelsChannels;
}

// The document's histogram, then a map over the image: what every start of levels does.
void open_map(LevelsState* state, ToolView* view, CImageDoc* document, UINT undoLabel)
{
    state->view = view;
    state->image_map = image_map_new(view, document, state->image, undoLabel);
    histogram_calculate_for_document(state->histogram, document);
}

// The dialog's state is done with the image once it commits or cancels.
void release_current_tool(const LevelsState* state)
{
    if (!state->headless && current_tool) {
        current_tool->view = nullptr;
        current_tool->image = nullptr;
    }
}

// Runs a short-lived state's levels once and keeps them.
void apply_and_free(LevelsState* state)
{
    levels_update(state);
    image_map_apply(state->image_map, lut_apply_region_callback, state->lut);
    image_map_commit(state->image_map);
    // The commit freed the map, so a pointer left here would make levels_state_free free it a
    // second time.
    state->image_map = nullptr;
    levels_state_free(state);
}

// Levels that record no step over a whole colour image the selection takes at full strength:
// the map would save the area, apply the table to a copy and replace the whole image with
// it, which leaves the table's bytes; the table goes straight onto the pixels instead.
bool applies_in_place(CImageDoc* document, CDibImage* image, BOOL withUndo)
{
    if (withUndo || !document || !document->OwnsImage(image) || !image->Is24Bit())
        return false;
    int left, top, right, bottom;
    image->GetSelectionBounds(document, &left, &top, &right, &bottom);
    return left == 0 && top == 0 && right == image->GetWidth() && bottom == image->GetHeight() &&
           image_apply_region_replaces_whole_image(image, document);
}

// levels_stretch_channel with the histogram's count of pixels given.
void stretch_channel(LevelsState* state, const Histogram* histogram, int channel, double total)
{
    state->gamma[channel] = 1.0;
    state->low_output[channel] = 0;
    state->high_output[channel] = 255;
    if (total == 0) {
        state->low_input[channel] = state->high_input[channel] = 0;
        return;
    }
    // Each end stops at the bin whose running share lies nearest 1 %.
    double sum = 0;
    // Stops where the next bin would take the share further from 1 % and makes that next bin the
    // low end. With 1000 pixels and 4, 5 and 20 of them in bins 0 to 2, the share is 0.9 % at bin
    // 1 and would be 2.9 % at bin 2, so the low input is 2. Empty bins leave the share unchanged
    // and are passed over. If no bin stops the loop, the end keeps its earlier value.
    for (int i = 0; i < 255; ++i) {
        sum += histogram_get_value(histogram, channel, i);
        const double here = sum / total;
        const double next = (sum + histogram_get_value(histogram, channel, i + 1)) / total;
        if (std::fabs(next - 0.01) > std::fabs(here - 0.01)) {
            state->low_input[channel] = i + 1;
            break;
        }
    }
    sum = 0;
    // The same from the top down, so the high input is the bin just below the last one counted.
    for (int i = 255; i > 0; --i) {
        sum += histogram_get_value(histogram, channel, i);
        const double here = sum / total;
        const double next = (sum + histogram_get_value(histogram, channel, i - 1)) / total;
        if (std::fabs(next - 0.01) > std::fabs(here - 0.01)) {
            state->high_input[channel] = i - 1;
            break;
        }
    }
}

// The automatic levels' settings from the state's histogram: red, green and blue stretched,
// or set so that `grey` becomes neutral; `gammas` (five, or null) the value and alpha gammas.
void set_auto_levels(LevelsState* state, const BYTE* grey, const double* gammas)
{
    // Copied first because the loop then sets the gammas of channels 1 to 3: stretching makes them
    // 1, and a grey colour replaces them where it yields a usable one. The value and alpha gammas
    // stay as given.
    if (gammas)
        std::copy(gammas, gammas + kLevelsChannels, state->gamma);
    for (int c = 1; c <= 3; ++c) {
        if (grey)
            levels_adjust_by_colors(state, c, nullptr, grey, nullptr);
        else
            levels_stretch_channel(state, state->histogram, c);
    }
}

// Works without a map, so no earlier pixels are saved and nothing can be put back. Meant only for
// images that passed applies_in_place.
void apply_in_place_and_free(LevelsState* state)
{
    levels_update(state);
    CDibImage* image = state->image;
    PixelRegion whole;
    pixel_region_attach_image(&whole, image, 0, 0, image->GetWidth(), image->GetHeight(), true);
    lut_apply_region_in_place(state->lut, &whole);
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    levels_state_free(state);
}

} // namespace

// The state owns its table and histogram until levels_state_free. Image and map are left for the
// caller to set.
LevelsState* levels_state_new(int headless)
{
    auto* state = new LevelsState;
    state->headless = headless;
    state->lut = lut_new();
    state->histogram = histogram_new();
    for (int c = 0; c < kLevelsChannels; ++c)
        levels_channel_defaults(state, c);
    return state;
}

void levels_state_free(LevelsState* state)
{
    if (!state)
        return;
    image_map_free(state->image_map);
    delete state->widget;
    lut_free(state->lut);
    histogram_free(state->histogram);
    delete state;
}

// These settings change nothing: 0..255 maps straight onto 0..255 with gamma 1.
void levels_channel_defaults(LevelsState* state, int channel)
{
    state->low_input[channel] = 0;
    state->gamma[channel] = 1.0;
    state->high_input[channel] = 255;
    state->low_output[channel] = 0;
    state->high_output[channel] = 255;
}

LevelsState* levels_begin_without_dialog(ToolView* view, CImageDoc* document)
{
    if (!g_levelsHeadless)
        g_levelsHeadless = levels_state_new(1);
    LevelsState* state = g_levelsHeadless;
    state->headless = 1;
    state->channel = 0;
    state->preview = 1;
    // Clears what an earlier run left in the shared state.
    for (int c = 0; c < kLevelsChannels; ++c)
        levels_channel_defaults(state, c);
    state->image = document->GetActiveImage();
    state->color = 1;
    open_map(state, view, document, IDS_UNDO_LEVEL);
    return state;
}

void levels_end_without_dialog()
{
    levels_state_free(g_levelsHeadless);
    g_levelsHeadless = nullptr;
}

// Rebuilds the table whatever the flags, which only steer the dialog. Without an image the table
// stays as it was, since its channel count comes from the image.
void levels_update(LevelsState* state, int flags)
{
    if (state->image)
        lut_setup_levels(state->lut, state->gamma, state->low_input, state->high_input,
                         state->low_output, state->high_output, lut_channel_count(state->image));
    if (!state->dialog)
        return;
    if (flags & LEVELS_UPDATE_INPUT_GRADIENT)
        levels_calculate_transfers(state);
    if (flags & (LEVELS_UPDATE_INPUT_HANDLES | LEVELS_UPDATE_OUTPUT_HANDLES))
        levels_place_sliders(state);
    state->dialog->Refresh(flags);
}

// Uses the table as last built, so levels_update must come first. The preview flag is left to the
// callers.
void levels_preview(LevelsState* state)
{
    if (!state->image_map)
        return;
    BeginWaitCursor();
    image_map_apply(state->image_map, lut_apply_region_callback, state->lut);
    EndWaitCursor();
}

void levels_commit(LevelsState* state, BOOL force)
{
    if (!state)
        return;
    // With preview on and no force, the pixels are kept as last previewed. The setters that return
    // BOOL do not preview, so a change made after the last preview needs force to get in.
    if (state->preview == 0 || force) {
        levels_update(state);
        image_map_apply(state->image_map, lut_apply_region_callback, state->lut);
    }
    image_map_commit(state->image_map);
    state->image_map = nullptr;
    release_current_tool(state);
}

void levels_cancel(LevelsState* state)
{
    if (!state)
        return;
    image_map_abort(state->image_map);
    state->image_map = nullptr;
    release_current_tool(state);
}

void levels_set_preview(LevelsState* state, BYTE preview)
{
    state->preview = preview;
}

void levels_set_gamma_first_three(double gamma, LevelsState* state)
{
    if (!state)
        return;
    state->gamma[1] = state->gamma[2] = state->gamma[3] = gamma;
    levels_update(state);
    if (state->preview)
        levels_preview(state);
}

// Keeps the low end from passing the high one. The comparison follows the clamp, so pushing on
// beyond the limit returns FALSE; TRUE means the table was rebuilt and the caller can preview.
BOOL levels_set_low_input(LevelsState* state, int value)
{
    const int c = state->channel;
    value = std::clamp(value, 0, levels_usable_level(state->high_input[c]));
    if (value == state->low_input[c])
        return FALSE;
    state->low_input[c] = value;
    levels_update(state, kInputRefresh);
    return TRUE;
}

BOOL levels_set_high_input(LevelsState* state, int value)
{
    const int c = state->channel;
    value = std::clamp(value, levels_usable_level(state->low_input[c]), 255);
    if (value == state->high_input[c])
        return FALSE;
    state->high_input[c] = value;
    levels_update(state, kInputRefresh);
    return TRUE;
}

BOOL levels_set_gamma(LevelsState* state, double value)
{
    // Compared in the form in which it is stored, so a value that comes out the same counts as no
    // change.
    value = levels_file_gamma(value);
    if (value == state->gamma[state->channel])
        return FALSE;
    state->gamma[state->channel] = value;
    levels_update(state, kInputRefresh);
    return TRUE;
}

BOOL levels_set_low_output(LevelsState* state, int value)
{
    if (value == state->low_output[state->channel])
        return FALSE;
    state->low_output[state->channel] = value;
    levels_update(state, kOutputRefresh);
    return TRUE;
}

BOOL levels_set_high_output(LevelsState* state, int value)
{
    if (value == state->high_output[state->channel])
        return FALSE;
    state->high_output[state->channel] = value;
    levels_update(state, kOutputRefresh);
    return TRUE;
}

void levels_stretch_channel(LevelsState* state, const Histogram* histogram, int channel)
{
    stretch_channel(state, histogram, channel, histogram_count_range(histogram, 0, 255));
}

// Channel 0 goes back to its defaults so that it does not add to the stretched colour channels;
// the alpha settings stay. The pixels change only when the caller previews or commits.
void levels_auto(LevelsState* state)
{
    levels_channel_defaults(state, 0);
    for (int c = 1; c <= 3; ++c)
        levels_stretch_channel(state, state->histogram, c);
    levels_update(state, LEVELS_UPDATE_ALL);
}

void levels_reset(LevelsState* state)
{
    for (int c = 0; c <= 3; ++c)
        levels_channel_defaults(state, c);
    levels_update(state, LEVELS_UPDATE_ALL);
}

// The colour's bytes are blue, green, red, alpha. For blue 10, green 200 and red 90, channel 0
// takes the largest, 200, and channel 1 takes 90.
int levels_input_from_color(int channel, const BYTE* color)
{
    switch (channel) {
    case 0:
        return std::max({color[0], color[1], color[2]});
    case 1:
        return color[2];
    case 2:
        return color[1];
    case 3:
        return color[0];
    default:
        return color[3];
    }
}

void levels_adjust_by_colors(LevelsState* state, int channel, const BYTE* black, const BYTE* grey,
                             const BYTE* white)
{
    // Black and white come first because the gamma for the grey colour is measured between the two
    // input ends.
    if (black)
        state->low_input[channel] = levels_input_from_color(channel, black);
    if (white)
        state->high_input[channel] = levels_input_from_color(channel, white);
    if (!grey)
        return;
    // The 0.001 makes up for rounding in the sum, so that an equal grey of 100 is not cut to 99.
    const auto lightness = static_cast<BYTE>(
        static_cast<int>(0.30 * grey[2] + 0.59 * grey[1] + 0.11 * grey[0] + 0.001));
    const int input = levels_input_from_color(channel, grey);
    const int low = levels_usable_level(state->low_input[channel]);
    const int range = levels_usable_level(state->high_input[channel]) - low;
    // A range below 1 cannot be divided by, and a colour below the low end has no place in the
    // range; the old gamma stays.
    if (range < 1 || input - low < 0)
        return;
    // Gamma is chosen so that intensity raised to 1 / gamma gives out. With inputs 0 and 255 and a
    // colour of red 150, green and blue 100, the lightness is 115; red has intensity 0.588 and out
    // 0.451, so its gamma is about 0.67.
    const double intensity = static_cast<double>(input - low) / range;
    const double out = static_cast<double>(lightness) / range;
    if (out <= 0)
        return;
    // A logarithm of 0 (or of 0 itself) gives a gamma of 0, infinity or no number at all.
    const double gamma = std::log(intensity) / std::log(out);
    if (!std::isfinite(gamma) || gamma == 0)
        return;
    state->gamma[channel] = gamma;
}

void levels_auto_apply(ToolView* view, CImageDoc* document, const BYTE* grey, const double* gammas,
                       CDibImage* image, BOOL withUndo)
{
    LevelsState* state = levels_state_new(1);
    state->preview = 1;
    state->image = image ? image : document->GetActiveImage();
    if (!state->image) {
        levels_state_free(state);
        return;
    }
    // Decided before a map is opened, because the direct way needs none and leaves undo recording
    // as it is.
    const bool inPlace = applies_in_place(document, state->image, withUndo);
    if (inPlace) {
        state->view = view;
        histogram_calculate_for_document(state->histogram, document);
    } else {
        open_map(state, view, document, withUndo ? IDS_UNDO_LEVEL : 0);
    }
    set_auto_levels(state, grey, gammas);
    if (inPlace)
        apply_in_place_and_free(state);
    else
        apply_and_free(state);
}

// Works out the table alone and leaves the pixels as they are; on false, lut is not touched.
bool levels_auto_table(CImageDoc* document, CDibImage* image, Lut* lut)
{
    if (image != document->GetActiveImage() || !applies_in_place(document, image, FALSE))
        return false;
    LevelsState* state = levels_state_new(1);
    state->image = image;
    // Every pixel of the image counts once, as through a selection of 255 or none: red, green
    // and blue alone give the document histogram's bins of them, and each channel's sum is
    // the count of its value channel (whole numbers, exact in any order).
    PixelRegion whole;
    pixel_region_attach_image(&whole, image, 0, 0, image->GetWidth(), image->GetHeight(), false);
    histogram_calculate_colours(state->histogram, &whole);
    for (int c = 1; c <= 3; ++c) {
        double total = 0;
        for (int bin = 0; bin < 256; ++bin)
            total += histogram_get_value(state->histogram, c, bin);
        stretch_channel(state, state->histogram, c, total);
    }
    levels_update(state);
    *lut = *state->lut;
    levels_state_free(state);
    return true;
}

// Channels other than the given one keep the defaults from levels_state_new, which change nothing.
// No histogram is needed, so the map is opened directly instead of through open_map.
void levels_apply_channel(ToolView* view, CImageDoc* document, CDibImage* image, int channel,
                          int lowInput, int highInput, double gamma, int lowOutput, int highOutput,
                          BOOL withUndo)
{
    if (!image || !valid_channel(channel))
        return;
    LevelsState* state = levels_state_new(1);
    state->preview = 1;
    state->image = image;
    state->low_input[channel] = lowInput;
    state->high_input[channel] = highInput;
    state->gamma[channel] = gamma;
    state->low_output[channel] = lowOutput;
    state->high_output[channel] = highOutput;
    state->view = view;
    state->image_map = image_map_new(view, document, image, withUndo ? IDS_UNDO_LEVEL : 0);
    apply_and_free(state);
}
