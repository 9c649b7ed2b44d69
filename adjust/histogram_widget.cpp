/*
 * Draws one histogram channel as bars into a caller's 32-bit pixels and passes the selected range
 * on to the tool that owns the widget. Both drawing entry points build a Canvas, which clips every
 * write, and share draw_bars; only the widget version adds a base line and the range band. Setting
 * a histogram or channel reports the range at once, while setting the range stays silent until
 * histogram_widget_report_range is called.
 */
#include "adjust/histogram_widget.h"

#include <algorithm>
#include <cmath>

#include "adjust/histogram_tool.h"
#include "adjust/threshold.h"
#include "pixel/histogram.h"

namespace {

constexpr uint32_t kBarColour = 0xFF000000;

struct Canvas {
    uint32_t* pixels;
    int stride;
    // The clip: the widget's rectangle within the buffer.
    int left, top, right, bottom;

    // Both yFrom and yTo are included, unlike the right and bottom edges of FillOrInvert.
    void VerticalLine(int x, int yFrom, int yTo, uint32_t colour) const
    {
        if (x < left || x >= right)
            return;
        for (int y = std::max(yFrom, top); y <= std::min(yTo, bottom - 1); ++y)
            pixels[y * stride + x] = colour;
    }
    // A null colour inverts red, green and blue and leaves the alpha byte as it is.
    void FillOrInvert(int x1, int y1, int x2, int y2, const uint32_t* colour) const
    {
        for (int y = std::max(y1, top); y < std::min(y2, bottom); ++y)
            for (int x = std::max(x1, left); x < std::min(x2, right); ++x) {
                uint32_t& p = pixels[y * stride + x];
                p = colour ? *colour : (p ^ 0x00FFFFFF);
            }
    }
};

// Bars for levels 0..255 over x = left + w * i / 256, standing on row `baseline`, the largest
// bin `h` rows high.
void draw_bars(const Histogram* histogram, int channel, int linear, int left, int w, int h,
               int baseline, const Canvas& canvas)
{
    double top = histogram_channel_maximum(histogram, channel);
    if (!linear)
        top = top > 0 ? std::log(top) : 1;
    // A largest bin of 1 has a logarithm of 0; with nothing above it every bar is empty.
    if (top <= 0)
        top = 1;
    for (int i = 0; i < 256; ++i) {
        // At a width of 256 each level has its own column. In a narrower drawing several levels
        // share one, and the tallest bar shows; a wider one leaves gaps between bars.
        const int x = left + w * i / 256;
        const double v = histogram_get_value(histogram, channel, i);
        int y = 0;
        // With a largest bin of 200 and h = 150, a linear bin of 50 gives 37.5, cut to 37 rows. On
        // the logarithmic scale a bin of 1 gives 0. The test keeps log away from empty bins.
        if (v > 0)
            y = static_cast<int>((linear ? v : std::log(v)) * h / top);
        canvas.VerticalLine(x, baseline - y, baseline, kBarColour);
    }
}

void draw_widget_bars(const HistogramWidget* widget, const Canvas& canvas)
{
    const int w = widget->right - widget->left, h = widget->bottom - widget->top;
    const int baseline = widget->bottom - 1;
    // The base line is drawn over the full width, so it shows even where no bar stands.
    for (int x = widget->left; x < widget->right; ++x)
        canvas.VerticalLine(x, baseline, baseline, kBarColour);
    draw_bars(widget->histogram, widget->channel, widget->linear, widget->left, w, h, baseline,
              canvas);
}

void draw_band(const HistogramWidget* widget, const Canvas& canvas)
{
    if (widget->range_start < 0)
        return;
    const int w = widget->right - widget->left, h = widget->bottom - widget->top;
    const int x1 = w * std::min(widget->range_start, widget->range_end) / 256;
    const int x2 = w * std::max(widget->range_start, widget->range_end) / 256;
    // At a width of 256 the full range 0..255 gives exactly these columns, and the bars then stay
    // without a band.
    if (x1 == 0 && x2 == 255)
        return;
    // The 2 is the border. For 64..127 at a width of 256 this inverts columns 66 to 128. The rows
    // end at h, just above the base line on row h + 1.
    canvas.FillOrInvert(x1 + 2, 2, x2 + 2, h + 1, nullptr);
}

} // namespace

HistogramWidget* histogram_widget_new(int width, int height, int linear, int ownerKind)
{
    auto* widget = new HistogramWidget;
    // Both edges are exclusive and the drawing starts at 2, so the bars get the full width and
    // height asked for.
    widget->right = width + 2;
    widget->bottom = height + 2;
    widget->linear = linear;
    widget->owner_kind = ownerKind;
    widget->range_start = ownerKind == kHistogramOwnerThreshold ? 127 : 0;
    return widget;
}

void histogram_widget_set_histogram(HistogramWidget* widget, const Histogram* histogram)
{
    widget->histogram = histogram;
    if (!histogram)
        return;
    // Checked before the report, so that the widget does not keep channel 3, for example, when the
    // new histogram ends at channel 1.
    if (widget->channel > histogram_last_channel(histogram))
        widget->channel = 0;
    histogram_widget_report_range(widget);
}

void histogram_widget_set_channel(HistogramWidget* widget, int channel)
{
    widget->channel = channel;
    histogram_widget_report_range(widget);
}

void histogram_widget_set_range(HistogramWidget* widget, int start, int end)
{
    widget->range_start = start;
    widget->range_end = end;
}

void histogram_widget_report_range(const HistogramWidget* widget)
{
    // The ends may have crossed, so they are put in order first. An owner of the levels kind gets
    // no call.
    const int low = std::min(widget->range_start, widget->range_end);
    const int high = std::max(widget->range_start, widget->range_end);
    if (widget->owner_kind == kHistogramOwnerTool)
        histogram_tool_update_range(low, high);
    else if (widget->owner_kind == kHistogramOwnerThreshold)
        threshold_set_range(low, high);
}

void histogram_widget_render(const HistogramWidget* widget, uint32_t* pixels, int stride, int width,
                             int height, uint32_t face)
{
    // The clip is the overlap of the widget's rectangle and the buffer, so the border pixels are
    // left untouched.
    const Canvas canvas{pixels,
                        stride,
                        std::max(widget->left, 0),
                        std::max(widget->top, 0),
                        std::min(widget->right, width),
                        std::min(widget->bottom, height)};
    canvas.FillOrInvert(widget->left, widget->top, widget->right, widget->bottom, &face);
    if (!widget->histogram)
        return;
    draw_widget_bars(widget, canvas);
    // The band comes last because it inverts what is already drawn, bars and background alike.
    draw_band(widget, canvas);
}

void histogram_widget_draw_bitmap(uint32_t* pixels, int stride, int width, int height,
                                  const Histogram* histogram, int channel, int linear,
                                  uint32_t face)
{
    const Canvas canvas{pixels, stride, 0, 0, width, height};
    canvas.FillOrInvert(0, 0, width, height, &face);
    // The base line lies on the row just below the bitmap.
    if (histogram)
        draw_bars(histogram, channel, linear, 0, width, height, height, canvas);
}
