#include "adjust/histogram_tool.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adjust/histogram_widget.h"
#include "adjust_fixtures.h"
#include "pixel/histogram.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

namespace {

class RecordingStatistics : public HistogramToolDialog {
public:
    void ShowStatistics(const HistogramStatisticsTexts& texts) override { shown.push_back(texts); }
    void ShowDialog() override {}
    void HideDialog() override {}
    std::vector<HistogramStatisticsTexts> shown;
};

// The process's histogram tool over an image, with a dialog that records what it shows.
class HistogramTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_histogramTool = histogram_tool_state_new();
        g_histogramTool->dialog = &dialog;
    }
    void TearDown() override { histogram_tool_state_free(g_histogramTool); }

    const HistogramStatisticsTexts& Last() const { return dialog.shown.back(); }

    RecordingStatistics dialog;
};

// 4 x 2 pixels: red 10, 20, 30, 40 along each row, green 100, blue 200 below 200 elsewhere.
Rgba sample_pixel(int x, int)
{
    return {10 * (x + 1), 100, 200, 255};
}

} // namespace

TEST_F(HistogramTool, FullRangeCountsEveryPixel)
{
    AdjustDocument d(4, 2, sample_pixel, false);
    d.Select(0, 0, 1, 1, 255); // the selection is not taken into account
    histogram_tool_show_image(g_histogramTool, d.image);
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(Last().range, "0..255");
    EXPECT_EQ(Last().pixels, "8");
    EXPECT_EQ(Last().count, "8");
    EXPECT_EQ(Last().percentile, "100.00");
    EXPECT_EQ(Last().mean, "200.0"); // the value channel: every pixel's largest is 200
    EXPECT_EQ(Last().std_dev, "0.0");
    EXPECT_EQ(Last().median, "200.0");
}

TEST_F(HistogramTool, RedResetsTheRangeAndShowsRedStatistics)
{
    AdjustDocument d(4, 2, sample_pixel, false);
    histogram_tool_show_image(g_histogramTool, d.image);
    histogram_tool_set_low(g_histogramTool, 150);
    EXPECT_EQ(dialog.shown.size(), 1u); // typed values wait for a report
    EXPECT_EQ(g_histogramTool->widget->range_start, 150);

    histogram_tool_set_channel(g_histogramTool, 1);
    EXPECT_EQ(g_histogramTool->low, 0);
    EXPECT_EQ(g_histogramTool->high, 255);
    EXPECT_EQ(Last().range, "0..255");
    EXPECT_EQ(Last().mean, "25.0");
    EXPECT_EQ(Last().std_dev, "11.2");
    EXPECT_EQ(Last().median, "30.0");
}

TEST_F(HistogramTool, StatisticsOfRanges)
{
    AdjustDocument d(4, 2, sample_pixel, false);
    histogram_tool_show_image(g_histogramTool, d.image);
    g_histogramTool->channel = 1;
    struct Case {
        int start, end;
        std::string mean, std_dev, median, count, percentile;
    };
    // The count and the share always come from the value channel, whose pixels all lie at
    // 200: without a count the mean is the plain sum and the deviation divides by 1.
    const std::vector<Case> cases = {
        {150, 255, "0.0", "0.0", "-1.0", "8", "100.00"},
        {0, 199, "200.0", "496.0", "10.0", "0", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        histogram_tool_update_range(c.start, c.end);
        EXPECT_EQ(Last().mean, c.mean);
        EXPECT_EQ(Last().std_dev, c.std_dev);
        EXPECT_EQ(Last().median, c.median);
        EXPECT_EQ(Last().count, c.count);
        EXPECT_EQ(Last().percentile, c.percentile);
    }
}

TEST_F(HistogramTool, EmptyOrMissingHistogramsDivideByNothing)
{
    g_histogramTool->histogram->bins.assign(4, {});
    histogram_tool_update_range(0, 255);
    EXPECT_EQ(Last().percentile, "0.00");
    EXPECT_EQ(Last().pixels, "0");

    // With one channel nothing is computed and the texts stay.
    g_histogramTool->histogram->bins.assign(1, {});
    histogram_tool_update_range(3, 9);
    EXPECT_EQ(dialog.shown.size(), 1u);
}

TEST_F(HistogramTool, MarkersStopAtEachOther)
{
    AdjustDocument d(4, 2, sample_pixel, false);
    histogram_tool_show_image(g_histogramTool, d.image);
    HistogramToolState* s = g_histogramTool;
    const size_t shown = dialog.shown.size();

    // Press near the high marker, drag it left past the low one.
    histogram_tool_strip_press(s, 250);
    EXPECT_EQ(s->active_marker, 2);
    histogram_tool_strip_motion(s, 200);
    EXPECT_EQ(s->high, 197); // (200 - 2) / 256 x 255
    histogram_tool_set_low(s, 120);
    histogram_tool_strip_motion(s, 40);
    EXPECT_EQ(s->high, 120);
    EXPECT_EQ(dialog.shown.size(), shown); // nothing reported while dragging
    histogram_tool_strip_release(s);
    EXPECT_EQ(Last().range, "120..120");

    // The low marker stops at the high one; the band follows.
    histogram_tool_set_high(s, 180);
    histogram_tool_strip_press(s, 100);
    EXPECT_EQ(s->active_marker, 1);
    histogram_tool_strip_motion(s, 255);
    EXPECT_EQ(s->low, 180);
    EXPECT_EQ(s->widget->range_start, 180);
    EXPECT_EQ(s->low_marker_x, 180 * 256 / 255);
    // A drag past the left end stops at 0.
    histogram_tool_strip_motion(s, -30);
    EXPECT_EQ(s->low, 0);
}

namespace {

constexpr uint32_t kFace = 0xFFF0F0F0;
constexpr int kWidth = 260, kHeight = 154;

std::vector<uint32_t> render(const HistogramWidget* widget)
{
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xFF123456);
    histogram_widget_render(widget, pixels.data(), kWidth, kWidth, kHeight, kFace);
    return pixels;
}

int bar_height(const std::vector<uint32_t>& pixels, int x)
{
    int height = 0;
    for (int y = kHeight - 3; y >= 2 && pixels[y * kWidth + x] == 0xFF000000; --y)
        ++height;
    return height;
}

} // namespace

TEST(HistogramWidget, BarsAndBand)
{
    Histogram hist;
    hist.bins.assign(4, {});
    hist.bins[0][10] = 30;
    hist.bins[0][100] = 15;
    std::unique_ptr<HistogramWidget> widget(histogram_widget_new(256, 150, 1, 29));
    histogram_widget_set_histogram(widget.get(), &hist);

    histogram_widget_set_range(widget.get(), 0, 255);
    std::vector<uint32_t> full = render(widget.get());
    EXPECT_EQ(bar_height(full, 2 + 10), 150); // the largest bar fills the height
    EXPECT_EQ(bar_height(full, 2 + 100), 76);
    EXPECT_EQ(bar_height(full, 2 + 50), 1); // the base line alone
    EXPECT_EQ(full[0], 0xFF123456u);        // the border is left alone
    EXPECT_EQ(full[20 * kWidth + 150], kFace);

    histogram_widget_set_range(widget.get(), 200, 100); // either end may come first
    std::vector<uint32_t> band = render(widget.get());
    EXPECT_EQ(band[20 * kWidth + 150], kFace ^ 0x00FFFFFFu);
    EXPECT_EQ(band[20 * kWidth + 101], kFace);
    EXPECT_EQ(band[20 * kWidth + 102], kFace ^ 0x00FFFFFFu);
    EXPECT_EQ(band[20 * kWidth + 201], kFace ^ 0x00FFFFFFu);
    EXPECT_EQ(band[20 * kWidth + 202], kFace);
    EXPECT_EQ(band[(kHeight - 2) * kWidth + 102], full[(kHeight - 2) * kWidth + 102]);

    widget->range_start = -1; // hidden
    EXPECT_EQ(render(widget.get()), full);
}

TEST(HistogramWidget, LogScaleWithLargestBinOneAndEmptyHistograms)
{
    Histogram hist;
    hist.bins.assign(4, {});
    std::unique_ptr<HistogramWidget> widget(histogram_widget_new(256, 150, 0, 29));
    histogram_widget_set_histogram(widget.get(), &hist);
    // Nothing counted: the base line only.
    std::vector<uint32_t> empty = render(widget.get());
    for (int x = 2; x < 258; ++x)
        ASSERT_EQ(bar_height(empty, x), 1) << x;
    // Largest bin 1: its logarithm is 0, so every bar is empty rather than undefined.
    hist.bins[0][40] = 1;
    EXPECT_EQ(render(widget.get()), empty);
    hist.bins[0][41] = std::exp(1.0) * std::exp(1.0);
    EXPECT_EQ(bar_height(render(widget.get()), 2 + 41), 150);
}

namespace {

// The one dialog the registry's histogram tool makes, recording what the tool asks of it.
class RecordingDialog : public RecordingStatistics {
public:
    void ShowDialog() override { events.push_back("show"); }
    void HideDialog() override { events.push_back("hide"); }
    std::vector<std::string> events;
};

RecordingDialog* g_made = nullptr;

HistogramToolDialog* make_recording_dialog(HistogramToolState*)
{
    g_made = new RecordingDialog;
    return g_made;
}

// A view on a document, for starting the tool through the registry.
class ActiveImageView : public ToolView {
public:
    explicit ActiveImageView(AdjustDocument& d) : m_doc(d) {}
    CImageDoc* GetImageDoc() const override { return &m_doc.doc; }
    CDibImage* GetActiveImage() override { return m_doc.image; }
    BOOL PrepareActiveLayerForTool() override { return TRUE; }
    const ViewMapping& Mapping() const override { return m_mapping; }
    void InvalidateView() override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    void PauseSelectionOutline() override {}
    void ResumeSelectionOutline() override {}
    void SetPickerCursor() override {}
    void SetRefusalCursor() override {}
    int SetToolCursor() override { return 0; }

private:
    AdjustDocument& m_doc;
    ViewMapping m_mapping;
};

} // namespace

TEST(HistogramToolRecord, RegistryRowShowsAndHidesTheOneDialog)
{
    AdjustDocument d(4, 2, sample_pixel, false);
    ActiveImageView view(d);
    g_histogramDialogMaker = make_recording_dialog;

    ToolRecord* tool = tools_select(TOOL_TYPE_HISTOGRAM);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->flag, 1);
    EXPECT_EQ(tool->keep, 0);
    tools_init_on_view(TOOL_TYPE_HISTOGRAM, &view, d.image);
    ASSERT_NE(g_histogramTool, nullptr);
    RecordingDialog* dialog = g_made;
    EXPECT_EQ(dialog->events, (std::vector<std::string>{"show"}));
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].pixels, "8");

    tool->view = &view;
    tools_control(TOOL_ACTION_HALT, &view);
    EXPECT_EQ(dialog->events.back(), "hide");
    EXPECT_EQ(current_tool->view, nullptr);

    // A later show keeps the dialog and the state; another tool hides it again.
    tools_select(TOOL_TYPE_HISTOGRAM);
    tools_init_on_view(TOOL_TYPE_HISTOGRAM, &view, d.image);
    EXPECT_EQ(g_made, dialog);
    tools_select(TOOL_TYPE_PENCIL);
    EXPECT_EQ(dialog->events, (std::vector<std::string>{"show", "hide", "hide", "show", "hide"}));

    tools_destroy_current();
    g_histogramDialogMaker = nullptr;
    histogram_tool_state_free(g_histogramTool);
    delete dialog;
}
