/*
 * Turns pixels white or black by whether their brightest channel lies in a range, either in one
 * interactive session on a global state or in a single direct call. In a session, setters, strip
 * and histogram widget change the range, then markers and dialog are refreshed; the setters also
 * tell the dialog of the new range, while strip drags wait for the release. Commit or cancel
 * finishes the image map, and the dialog's destruction frees the remaining state.
 */
#include "adjust/threshold.h"


#include <algorithm>

#include "adjust/adjustment_dialog.h"
#include "adjust/histogram_widget.h"
#include "adjust/image_map.h"
#include "adjust/range_markers.h"
#include "document/ImageDoc.h"
#include "document/histogram_document.h"
#include "image/DibImage.h"
#include "pixel/histogram.h"
#include "pixel/pixel_region.h"
#include "platform/status.h"
#include "res/adjust_strings.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

ThresholdDialogMaker g_thresholdDialogMaker = nullptr;
ThresholdState* g_thresholdTool = nullptr;

namespace {

constexpr int kDefaultLow = 127, kDefaultHigh = 255;

// The map is already null here after a commit or cancel. The widget goes before the histogram it
// was given.
void free_state(ThresholdState* state)
{
    image_map_free(state->image_map);
    delete state->widget;
    histogram_free(state->histogram);
    delete state;
}

// Clears the tool's view and image once the map is finished, so the tool no longer refers to them
// while the dialog closes.
void release_current_tool()
{
    if (current_tool) {
        current_tool->view = nullptr;
        current_tool->image = nullptr;
    }
}

void apply_map(ThresholdState* state)
{
    image_map_apply(state->image_map, threshold_region, state);
}

void range_changed(ThresholdState* state)
{
    if (state->dialog)
        state->dialog->RangeChanged();
}

} // namespace

ToolRecord* threshold_tool_new()
{
    ToolRecord* tool = tool_new(TOOL_TYPE_THRESHOLD);
    tool->flag = 1;
    tool->keep = 0;
    tool->control = threshold_tool_control;
    return tool;
}

// Frees nothing itself: the state goes when the dialog reports its destruction.
void threshold_tool_destroy(ToolRecord*)
{
    // Another tool ends the dialog as its Cancel does, so no hidden dialog keeps the lock.
    if (g_thresholdTool && g_thresholdTool->dialog)
        g_thresholdTool->dialog->CancelDialog();
}

void threshold_tool_control(ToolRecord* tool, int action, ToolView*)
{
    if (action == TOOL_ACTION_HALT)
        threshold_tool_destroy(tool);
}

void threshold_tool_init(ToolView* view)
{
    if (g_thresholdTool || !view || !view->GetActiveImage())
        return;
    CImageDoc* document = view->GetImageDoc();
    auto* state = new ThresholdState;
    // Set before the dialog and histogram are attached, because the range functions find the state
    // only through this pointer and ignore calls without it.
    g_thresholdTool = state;
    state->histogram = histogram_new();
    state->widget = histogram_widget_new(256, 150, 1, kHistogramOwnerThreshold);
    state->view = view;
    state->image = view->GetActiveImage();
    state->image_map = image_map_new(view, document, state->image, IDS_UNDO_THRESHOLD);
    // Made before the histogram is handed over, so the dialog exists when the first range is
    // reported.
    if (g_thresholdDialogMaker)
        state->dialog = g_thresholdDialogMaker(state);
    histogram_calculate_for_document(state->histogram, document);
    // Reports 127..255 to threshold_set_range, which previews.
    histogram_widget_set_histogram(state->widget, state->histogram);
    // That report refreshes only the low and high values, so everything else still needs a first
    // update.
    threshold_update(THRESHOLD_UPDATE_ALL);
}

void threshold_tool_dialog_destroyed(ThresholdState* state)
{
    if (!state)
        return;
    if (g_thresholdTool == state)
        g_thresholdTool = nullptr;
    // Kept in a local because the state is gone by the time the tool ends.
    ToolView* view = state->view;
    free_state(state);
    adjustment_tool_end(view);
}

void threshold_update(int flags)
{
    ThresholdState* state = g_thresholdTool;
    if (!state)
        return;
    // Either flag moves both markers and the band, as they are placed together. This happens even
    // without a dialog.
    if (flags & (THRESHOLD_UPDATE_MARKERS | THRESHOLD_UPDATE_BAND))
        range_markers_place(state);
    if (state->dialog)
        state->dialog->Refresh(flags);
}

void threshold_preview()
{
    ThresholdState* state = g_thresholdTool;
    // The map is null once committed or cancelled, and a late preview request then does nothing.
    if (!state || !state->image_map)
        return;
    BeginWaitCursor();
    apply_map(state);
    EndWaitCursor();
}

void threshold_commit()
{
    ThresholdState* state = g_thresholdTool;
    if (!state)
        return;
    // Applied once more so that the kept pixels match the current range, whether or not it was
    // previewed.
    apply_map(state);
    image_map_commit(state->image_map);
    state->image_map = nullptr;
    release_current_tool();
}

void threshold_cancel()
{
    ThresholdState* state = g_thresholdTool;
    if (!state)
        return;
    image_map_abort(state->image_map);
    state->image_map = nullptr;
    release_current_tool();
}

// Stores the value as given, without clamping. A low end above the high end matches no level, so
// the result would be all black.
void threshold_set_low(int value)
{
    ThresholdState* state = g_thresholdTool;
    // An unchanged value stops here, which also ends an echo from a control reporting back the
    // value it was just given.
    if (!state || value == state->low)
        return;
    state->low = value;
    threshold_update(THRESHOLD_UPDATE_LOW | THRESHOLD_UPDATE_MARKERS | THRESHOLD_UPDATE_BAND);
    range_changed(state);
}

void threshold_set_high(int value)
{
    ThresholdState* state = g_thresholdTool;
    if (!state || value == state->high)
        return;
    state->high = value;
    threshold_update(THRESHOLD_UPDATE_HIGH | THRESHOLD_UPDATE_MARKERS | THRESHOLD_UPDATE_BAND);
    range_changed(state);
}

void threshold_set_range(int low, int high)
{
    ThresholdState* state = g_thresholdTool;
    if (!state)
        return;
    state->low = low;
    state->high = high;
    // Unlike the single setters, this leaves out the markers and band, so a range reported by the
    // widget is not written back to it.
    threshold_update(THRESHOLD_UPDATE_LOW | THRESHOLD_UPDATE_HIGH);
    range_changed(state);
}

// Notifies the dialog even when the range already has its default values.
void threshold_reset()
{
    ThresholdState* state = g_thresholdTool;
    if (!state)
        return;
    state->low = kDefaultLow;
    state->high = kDefaultHigh;
    threshold_update(THRESHOLD_UPDATE_ALL);
    range_changed(state);
}

void threshold_strip_press(int x)
{
    if (ThresholdState* state = g_thresholdTool) {
        // With 127..255 the markers stand at 127 and 256. A press at 66 is 61 from the low one and
        // 190 from the high one, so low becomes (66 - 2) / 256 * 255 = 63, rounded down.
        range_markers_press(state, x);
        threshold_update(THRESHOLD_UPDATE_MARKERS | THRESHOLD_UPDATE_DRAW);
    }
}

void threshold_strip_motion(int x)
{
    if (ThresholdState* state = g_thresholdTool) {
        range_markers_motion(state, x);
        // Only the display follows the drag; the dialog's range notice is not sent from here,
        // which spares work on each mouse move.
        threshold_update(THRESHOLD_UPDATE_MARKERS | THRESHOLD_UPDATE_DRAW);
    }
}

// Ends a drag by having the widget report the range that the drag left in its band.
void threshold_strip_release()
{
    if (ThresholdState* state = g_thresholdTool)
        histogram_widget_report_range(state->widget);
}

void threshold_render_strip(const SliderStripPixels& strip, uint32_t face)
{
    // Channel 0 selects the grey ramp.
    if (const ThresholdState* state = g_thresholdTool)
        range_markers_render(state, strip, 0, face);
}

void threshold_apply(ToolView* view, CImageDoc* document, CDibImage* image, int low, int high,
                     BOOL withUndo)
{
    if (!image)
        return;
    // A local state that carries only the range to the pixel routine; the global session is
    // neither read nor changed.
    ThresholdState state;
    state.low = low;
    state.high = high;
    ImageMap* map = image_map_new(view, document, image, withUndo ? IDS_UNDO_THRESHOLD : 0);
    image_map_apply(map, threshold_region, &state);
    image_map_commit(map);
}

void threshold_region(const PixelRegion* src, const PixelRegion* dst, void* data)
{
    const auto* state = static_cast<const ThresholdState*>(data);
    // Clipping alters the regions, so it works on copies of the const input.
    PixelRegion s = *src;
    PixelRegion d = *dst;
    PixelRegion* both[] = {&s, &d};
    // Clipped together so that both cover the same width and height; the loops below rely on the
    // source's size for both.
    if (!pixel_regions_clip_together(both, 2))
        return;
    PixelRegionAccess srcAccess(&s);
    PixelRegionAccess dstAccess(&d);
    if (!srcAccess.ok() || !dstAccess.ok())
        return;
    PixelRegionRows srcRows = srcAccess.rows();
    PixelRegionRows dstRows = dstAccess.rows();
    const int bytes = s.bytes;
    for (int r = 0; r < s.h; ++r, srcRows.next(), dstRows.next()) {
        const BYTE* in = srcRows.colour;
        BYTE* out = dstRows.colour;
        for (int x = 0; x < s.w; ++x, in += bytes, out += d.bytes) {
            // The brightest channel decides, and both limits count as inside. With 127..255, (40,
            // 200, 90) has 200 and turns white; (40, 100, 90) has 100 and turns black.
            const int v = *std::max_element(in, in + bytes);
            const BYTE level = state->low <= v && v <= state->high ? 255 : 0;
            // Source and destination may differ in bytes a pixel: only the channels both have are
            // written, and each pointer advances by its own size.
            std::fill_n(out, std::min(bytes, d.bytes), level);
        }
        // Transparency passes through unchanged, and only when both sides have an alpha row.
        if (srcRows.alpha && dstRows.alpha)
            std::copy_n(srcRows.alpha, s.w, dstRows.alpha);
    }
}
