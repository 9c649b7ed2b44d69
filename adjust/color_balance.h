#pragma once
// Colour balance: red, green and blue shifted separately in the shadows, midtones and
// highlights (three axes times three ranges), optionally keeping each pixel's lightness;
// previewed and committed through an image map as one undo step "Color Balance".

#include "platform/win_types.h"

class AdjustmentDialog;
class CDibImage;
class CImageDoc;
class ToolView;
struct ImageMap;
struct PixelRegion;

inline constexpr int COLOR_BALANCE_SHADOWS = 0;
inline constexpr int COLOR_BALANCE_MIDTONES = 1;
inline constexpr int COLOR_BALANCE_HIGHLIGHTS = 2;

struct ColorBalanceState {
    AdjustmentDialog* dialog = nullptr; // null in the headless state
    CDibImage* image = nullptr;         // not owned
    int headless = 0;
    ImageMap* image_map = nullptr;
    // Axis-major: cyan-red for shadows, midtones, highlights, then magenta-green, then
    // yellow-blue.
    double values[9] = {};
    BYTE red_table[256] = {};
    BYTE green_table[256] = {};
    BYTE blue_table[256] = {};
    BYTE preserve_luminosity = 1;
    BYTE preview = 0;
    int range = COLOR_BALANCE_MIDTONES;
};

extern ColorBalanceState* g_colorBalanceHeadless;

ColorBalanceState* color_balance_state_new(AdjustmentDialog* dialog);
// Frees an open map keeping the pixels as they are.
void color_balance_state_free(ColorBalanceState* state);

// Starts an adjustment of `image` on `state` (preserve luminosity on, midtones, preview on,
// values 0), always with the undo label. An adjustment still open on the state is committed
// first. False, with nothing started, for a null image or one with fewer than 3 bytes per
// pixel: the tables work on colour pixels only.
bool color_balance_start(ColorBalanceState* state, ToolView* view, CImageDoc* doc,
                         CDibImage* image);
// color_balance_start on the headless state (made on first use) and the document's active
// image; null when it refused.
ColorBalanceState* color_balance_begin_without_dialog(ToolView* view, CImageDoc* doc);
void color_balance_end_headless();

// 0 shadows, 1 midtones, any other value highlights; previews nothing.
void color_balance_set_range(int range, ColorBalanceState* state);
// Nothing for a null state or an unchanged value of the current range; else store and
// preview when the preview flag is set.
void color_balance_set_cyan_red(int value, ColorBalanceState* state);
void color_balance_set_magenta_green(int value, ColorBalanceState* state);
void color_balance_set_yellow_blue(int value, ColorBalanceState* state);
void color_balance_set_preserve_luminosity(BYTE flag, ColorBalanceState* state);
void color_balance_set_preview(ColorBalanceState* state, BYTE preview);
// The three channel tables from the nine values.
void color_balance_create_lookup_tables(ColorBalanceState* state);
void color_balance_preview(ColorBalanceState* state);
// With preview on the image already shows the values; otherwise (or with `force`) they are
// applied once more. Then one undo step.
void color_balance_commit(ColorBalanceState* state, BOOL force);
void color_balance_cancel(ColorBalanceState* state);
// The image map callback: every pixel through the tables (and back to its lightness).
void color_balance_region(const PixelRegion* src, const PixelRegion* dst, void* state);
