#pragma once
// The histogram tool's state and its statistics: for the channel the user picks and the range
// of levels chosen under the histogram, the mean, deviation and median of the active image's
// pixels, their total, the count in the range and its share.

#include <string>

class CDibImage;
class ToolView;
struct Histogram;
struct HistogramWidget;
struct ToolRecord;

// The seven texts the dialog shows.
struct HistogramStatisticsTexts {
    std::string pixels;     // "%.0f"
    std::string mean;       // "%3.1f"
    std::string std_dev;    // "%3.1f"
    std::string median;     // "%3.1f"
    std::string range;      // "%d..%d"
    std::string count;      // "%.0f"
    std::string percentile; // "%2.2f" of the share times 100
};

struct HistogramToolState;

// The histogram dialog as the tool drives it; the window side implements it.
class HistogramToolDialog {
public:
    virtual ~HistogramToolDialog() = default;
    virtual void ShowStatistics(const HistogramStatisticsTexts& texts) = 0;
    // Shows the window with its controls taken from the state: the channel list at "Value",
    // the range edits, the histogram and the marker strip.
    virtual void ShowDialog() = 0;
    virtual void HideDialog() = 0;
};

// Makes the process's one histogram dialog over the state at the tool's first show; the
// window side installs it. The dialog lives until the application ends and then frees the
// state with histogram_tool_state_free.
using HistogramDialogMaker = HistogramToolDialog* (*)(HistogramToolState* state);
extern HistogramDialogMaker g_histogramDialogMaker;

struct HistogramToolState {
    HistogramToolDialog* dialog = nullptr; // null when the tool runs without one
    HistogramWidget* widget = nullptr;     // owned
    Histogram* histogram = nullptr;        // owned; recomputed at every show
    double mean = 0;
    double std_dev = 0;
    double median = 0;
    double pixels = 0;
    double count = 0;
    double percentile = 0; // count / pixels, 0..1
    CDibImage* image = nullptr;
    // The view the user opened the dialog on, which gets its tool back when the dialog closes;
    // null while the dialog is hidden or after that view closed.
    ToolView* view = nullptr;
    int channel = 0; // 0 value, 1 red, 2 green, 3 blue
    int low = 0;
    int high = 255;
    int active_marker = 0; // 1 low, 2 high: picked by the last press on the marker strip
    int low_marker_x = 0;  // strip positions of the two markers
    int high_marker_x = 256;
};

// The one state of the process while the tool exists; null before its first show.
extern HistogramToolState* g_histogramTool;

// A state with a new empty histogram and a 256 x 150 linear widget reporting to this tool;
// freed with histogram_tool_state_free.
HistogramToolState* histogram_tool_state_new();
void histogram_tool_state_free(HistogramToolState* state);
// Shows the histogram of the whole image (the selection is not taken into account) over the
// full range of the value channel.
void histogram_tool_show_image(HistogramToolState* state, CDibImage* image);
// Low 0, high 255, the widget on the new channel, the statistics of the full range.
void histogram_tool_set_channel(HistogramToolState* state, int channel);

// Typed range ends: the marker and the band follow; the statistics wait for the next report.
void histogram_tool_set_low(HistogramToolState* state, int value);
void histogram_tool_set_high(HistogramToolState* state, int value);
// The marker strip under the histogram, x in strip pixels (the 256 levels start at 2). A
// press takes the nearer marker (the low one on a tie) to x; motion drags it, never past the
// other marker; the band follows both. A release reports the range, which shows the
// statistics.
void histogram_tool_strip_press(HistogramToolState* state, int x);
void histogram_tool_strip_motion(HistogramToolState* state, int x);
void histogram_tool_strip_release(HistogramToolState* state);

// Tool registry row 30. The tool record has no private data; halting or destroying the tool
// hides the dialog, and starting it on a view shows the histogram of the view's active image.
ToolRecord* histogram_tool_new();
void histogram_tool_destroy(ToolRecord* tool);
void histogram_tool_control(ToolRecord* tool, int action, ToolView* view);
void histogram_tool_init(ToolView* view);
// Hides the dialog; the current tool forgets its view and image.
void histogram_tool_hide(HistogramToolState* state);
// The user closed the dialog: it hides, the tool ends, and the view it was opened on gives back
// the tool chosen before the histogram, as after the other adjustments.
void histogram_tool_close(HistogramToolState* state);
// The view is closing: the dialog no longer gives a tool back to it.
void histogram_tool_forget_view(ToolView* view);

// Statistics of g_histogramTool's channel over bins start..end (inclusive), shown by its
// dialog when it has one. Nothing happens without a state, a histogram, or with fewer than two
// histogram channels. A histogram without pixels gives the share 0.
void histogram_tool_update_range(int start, int end);
HistogramStatisticsTexts histogram_tool_statistics_texts(const HistogramToolState* state, int start,
                                                         int end);
