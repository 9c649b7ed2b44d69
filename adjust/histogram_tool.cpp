/*
 * Holds the histogram tool's state and turns a range of levels into the statistics its dialog
 * shows. Showing an image, choosing a channel or releasing a marker makes the widget report its
 * range, and that report comes back to histogram_tool_update_range, which works on
 * g_histogramTool. The state's channel must therefore be set before the widget reports. Typed ends
 * and marker drags only move the range.
 */
#include "adjust/histogram_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "adjust/histogram_widget.h"
#include "adjust/range_markers.h"
#include "image/DibImage.h"
#include "pixel/histogram.h"
#include "pixel/pixel_region.h"

HistogramToolState* g_histogramTool = nullptr;

namespace {

template <class... Args> std::string format_text(const char* format, Args... args)
{
    // Longer text is cut to 63 characters and still terminated.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}


} // namespace

HistogramToolState* histogram_tool_state_new()
{
    auto* state = new HistogramToolState;
    state->histogram = histogram_new();
    state->widget = histogram_widget_new(256, 150, 1, kHistogramOwnerTool);
    return state;
}

void histogram_tool_state_free(HistogramToolState* state)
{
    if (!state)
        return;
    // The global is cleared only if it points to this state, so freeing another one leaves it
    // alone.
    if (g_histogramTool == state)
        g_histogramTool = nullptr;
    // The widget goes first, as it points to the histogram without owning it.
    delete state->widget;
    histogram_free(state->histogram);
    delete state;
}

void histogram_tool_show_image(HistogramToolState* state, CDibImage* image)
{
    state->image = image;
    state->low = 0;
    state->high = 255;
    range_markers_place(state);
    // The channel list shows "Value" again, so the statistics follow it.
    state->channel = 0;
    state->widget->channel = 0;
    if (image) {
        PixelRegion whole;
        pixel_region_attach_image(&whole, image, 0, 0, image->GetWidth(), image->GetHeight(),
                                  false);
        histogram_calculate(state->histogram, &whole, nullptr);
    } else {
        state->histogram->bins.clear();
    }
    // This reports the range, so it comes last, when channel, markers and bins all belong to the
    // new image.
    histogram_widget_set_histogram(state->widget, state->histogram);
}

void histogram_tool_set_channel(HistogramToolState* state, int channel)
{
    // Stored before the widget's report below, which computes the statistics from this field and
    // not from the widget's channel.
    state->channel = channel;
    state->low = 0;
    state->high = 255;
    range_markers_place(state);
    histogram_widget_set_channel(state->widget, channel);
}

void histogram_tool_set_low(HistogramToolState* state, int value)
{
    if (value == state->low)
        return;
    state->low = value;
    range_markers_place(state);
}

void histogram_tool_set_high(HistogramToolState* state, int value)
{
    if (value == state->high)
        return;
    state->high = value;
    range_markers_place(state);
}

void histogram_tool_strip_press(HistogramToolState* state, int x)
{
    range_markers_press(state, x);
}

void histogram_tool_strip_motion(HistogramToolState* state, int x)
{
    range_markers_motion(state, x);
}

void histogram_tool_strip_release(HistogramToolState* state)
{
    // Press and motion report nothing, so the statistics are computed once, at the end of a drag.
    histogram_widget_report_range(state->widget);
}

void histogram_tool_update_range(int start, int end)
{
    HistogramToolState* state = g_histogramTool;
    if (!state || !state->histogram || histogram_last_channel(state->histogram) < 1)
        return;
    const Histogram* hist = state->histogram;
    const int c = state->channel;
    // The total covers all 256 levels whatever the chosen range, which makes it the base for the
    // share.
    state->pixels = histogram_count_range(hist, 0, 255);
    state->count = histogram_count_range(hist, start, end);
    state->mean = histogram_mean(hist, c, start, end);
    state->std_dev = histogram_std_dev(hist, c, start, end);
    state->median = histogram_median(hist, c, start, end);
    // An image without pixels has no share to give.
    state->percentile = state->pixels > 0 ? state->count / state->pixels : 0;
    if (state->dialog)
        state->dialog->ShowStatistics(histogram_tool_statistics_texts(state, start, end));
}

HistogramStatisticsTexts histogram_tool_statistics_texts(const HistogramToolState* state, int start,
                                                         int end)
{
    // The order must match the fields of HistogramStatisticsTexts. With 250 of 1000 pixels in the
    // range the share is 0.25 and the last text "25.00".
    return {format_text("%.0f", state->pixels),
            format_text("%3.1f", state->mean),
            format_text("%3.1f", state->std_dev),
            format_text("%3.1f", state->median),
            format_text("%d..%d", start, end),
            format_text("%.0f", state->count),
            format_text("%2.2f", state->percentile * 100)};
}
