#pragma once
// The histogram view of the histogram, levels and threshold dialogs: one channel of a
// histogram as bars, the selected range as an inverted band over them, and the range handed
// to the owner when the user has chosen it. The record draws into 32-bit pixels; the dialogs'
// widgets show them.

#include <cstdint>

struct Histogram;

inline constexpr int kHistogramOwnerThreshold = 27;
inline constexpr int kHistogramOwnerLevels = 29;
inline constexpr int kHistogramOwnerTool = 30;

struct HistogramWidget {
    int left = 2, top = 2, right = 0, bottom = 0; // drawing rectangle inside a 2-pixel border
    int channel = 0;
    const Histogram* histogram = nullptr; // not owned; null draws nothing
    int range_start = 0; // either end may be the larger; a negative start hides the band
    int range_end = 255;
    int linear = 1; // 0: logarithmic scale
    int owner_kind = kHistogramOwnerTool;
};

// A widget drawing into (2, 2)-(width + 2, height + 2): channel 0, no histogram, range from
// 127 for the threshold dialog and 0 for the others, to 255. Freed with delete.
HistogramWidget* histogram_widget_new(int width, int height, int linear, int ownerKind);
// Stores the histogram; a channel beyond it falls back to 0. Reports the range.
void histogram_widget_set_histogram(HistogramWidget* widget, const Histogram* histogram);
// Stores the channel and reports the range.
void histogram_widget_set_channel(HistogramWidget* widget, int channel);
// Stores the range; reports nothing.
void histogram_widget_set_range(HistogramWidget* widget, int start, int end);
// Hands the smaller and larger end of the range to the owner.
void histogram_widget_report_range(const HistogramWidget* widget);

// Draws bars and band into `pixels` (0xAARRGGBB, `stride` pixels a row, width x height),
// clipped to the drawing rectangle. `face` fills the background.
void histogram_widget_render(const HistogramWidget* widget, uint32_t* pixels, int stride, int width,
                             int height, uint32_t face);

// One channel's bars into a bitmap of any size (0xAARRGGBB, `stride` pixels a row) filled
// with `face`: no border, no band. A null histogram leaves only the fill.
void histogram_widget_draw_bitmap(uint32_t* pixels, int stride, int width, int height,
                                  const Histogram* histogram, int channel, int linear,
                                  uint32_t face);
