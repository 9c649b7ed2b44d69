#pragma once
// Threshold: every pixel whose value (its largest colour byte) lies in low..high becomes
// white, every other black, alpha kept. The threshold tool (registry row 27) previews it
// through an image map with its dialog and commits one undo step "Threshold";
// threshold_apply does it at once.

#include "adjust/slider_strip.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class ToolView;
struct Histogram;
struct HistogramWidget;
struct ImageMap;
struct PixelRegion;
struct ToolRecord;

// What threshold_update refreshes: the two edits, the strip's gradient and markers, the band.
inline constexpr int THRESHOLD_UPDATE_LOW = 0x1;
inline constexpr int THRESHOLD_UPDATE_HIGH = 0x4;
inline constexpr int THRESHOLD_UPDATE_GRADIENT = 0x20;
inline constexpr int THRESHOLD_UPDATE_MARKERS = 0x80;
inline constexpr int THRESHOLD_UPDATE_DRAW = 0x200;
inline constexpr int THRESHOLD_UPDATE_BAND = 0x400;
inline constexpr int THRESHOLD_UPDATE_ALL = 0xFFF;

// The threshold dialog as the tool drives it; the window side implements it.
class ThresholdToolDialog {
public:
    virtual ~ThresholdToolDialog() = default;
    // Takes the parts named by `flags` (THRESHOLD_UPDATE_*) from the state and repaints.
    virtual void Refresh(int flags) = 0;
    // A new range waits for the preview (the dialog's UpdatePreview without force).
    virtual void RangeChanged() = 0;
    // Ends the dialog as its Cancel does.
    virtual void CancelDialog() = 0;
};

struct ThresholdState {
    ThresholdToolDialog* dialog = nullptr;
    HistogramWidget* widget = nullptr; // owned; 256 x 150, owner kind threshold
    Histogram* histogram = nullptr;    // owned; the document's, weighted by the selection
    CDibImage* image = nullptr;
    ImageMap* image_map = nullptr; // null after commit or cancel
    int low = 127;
    int high = 255;
    int active_marker = 0; // 1 low, 2 high
    int low_marker_x = 0;
    int high_marker_x = 256;
    ToolView* view = nullptr;
};

using ThresholdDialogMaker = ThresholdToolDialog* (*)(ThresholdState* state);
extern ThresholdDialogMaker g_thresholdDialogMaker;
// The state of the moment; null when no threshold dialog is open.
extern ThresholdState* g_thresholdTool;

ToolRecord* threshold_tool_new();
void threshold_tool_destroy(ToolRecord* tool);
void threshold_tool_control(ToolRecord* tool, int action, ToolView* view);
// Starts a state on the view's active image with range 127..255 and previews.
void threshold_tool_init(ToolView* view);
// The dialog is going: the state is freed, the tool ends and the rectangle marquee follows.
void threshold_tool_dialog_destroyed(ThresholdState* state);

// The operations below work on the current state and do nothing without one.
void threshold_update(int flags);
void threshold_preview();
// Applies the final range and keeps it as one undo step.
void threshold_commit();
// Puts the pixels back.
void threshold_cancel();
// Typed ends: stored when they differ, then a preview.
void threshold_set_low(int value);
void threshold_set_high(int value);
// The histogram's report of a range chosen by the markers: stored, then a preview.
void threshold_set_range(int low, int high);
// 127..255 again, then a preview.
void threshold_reset();
// The marker strip, x in strip pixels; the release reports the range.
void threshold_strip_press(int x);
void threshold_strip_motion(int x);
void threshold_strip_release();
// The strip drawn into 32-bit pixels: a grey ramp and both markers.
void threshold_render_strip(const SliderStripPixels& strip, uint32_t face);

// Thresholds the image at once with the range given, whatever a dialog holds; one undo step
// "Threshold" with `withUndo`.
void threshold_apply(ToolView* view, CImageDoc* document, CDibImage* image, int low, int high,
                     BOOL withUndo);
// The image map's function; `state` is a ThresholdState.
void threshold_region(const PixelRegion* src, const PixelRegion* dst, void* state);
