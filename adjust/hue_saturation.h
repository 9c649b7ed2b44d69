#pragma once
// Hue-saturation: every pixel to hue, lightness and saturation (0..255 each), its hue picks
// one of six sectors, and that sector's tables give the new values; for all colours
// ("Master", channel 0) and per sector (channels 1 red to 6 magenta). Previewed and committed
// through an image map as one undo step "Hue/Saturation".

#include "platform/win_types.h"

class AdjustmentDialog;
class CDibImage;
class CImageDoc;
class ToolView;
struct ImageMap;
struct PixelRegion;

inline constexpr int kHueChannels = 7;

struct HueSaturationState {
    AdjustmentDialog* dialog = nullptr; // null in the headless state
    CDibImage* image = nullptr;         // not owned
    ImageMap* image_map = nullptr;
    double hue[kHueChannels] = {};        // degrees
    double lightness[kHueChannels] = {};  // percent
    double saturation[kHueChannels] = {}; // percent
    int headless = 0;
    int channel = 0; // the channel the setters change
    BYTE preview = 0;
};

// The transfer tables, one row per sector, rebuilt from the state being changed.
struct HueSaturationTransfers {
    int hue[6][256];
    int lightness[6][256];
    int saturation[6][256];
};

extern HueSaturationState* g_hueSaturationHeadless;

HueSaturationState* hue_saturation_state_new(AdjustmentDialog* dialog);
// Frees an open map keeping the pixels as they are.
void hue_saturation_state_free(HueSaturationState* state);

// Starts an adjustment of `image` (null: the document's active image) on `state`: preview
// on, all values 0, the channel kept from before, a map with `undoLabel` (0 records none).
// An adjustment still open is committed first. False, with nothing started, without an
// image or for one with fewer than 3 bytes per pixel: the tables work on colour pixels only.
bool hue_saturation_start(HueSaturationState* state, ToolView* view, CImageDoc* doc,
                          CDibImage* image, UINT undoLabel);
// hue_saturation_start on the headless state (made on first use), with the label
// "Hue/Saturation" only `withUndo`; null when it refused.
HueSaturationState* hue_saturation_begin_without_dialog(ToolView* view, CImageDoc* doc,
                                                        CDibImage* image, BOOL withUndo);
void hue_saturation_end_headless();

// 0..6 become the current channel; other values leave it. Previews nothing.
void hue_saturation_set_channel(int channel, HueSaturationState* state);
// Nothing for a null state or an unchanged value of the current channel; else store and
// preview when the preview flag is set.
void hue_saturation_set_hue(int value, HueSaturationState* state);
void hue_saturation_set_lightness(int value, HueSaturationState* state);
void hue_saturation_set_saturation(int value, HueSaturationState* state);
void hue_saturation_set_preview(HueSaturationState* state, BYTE preview);
// The tables of `state`.
void hue_saturation_calculate_transfers(const HueSaturationState* state,
                                        HueSaturationTransfers* transfers);
void hue_saturation_preview(HueSaturationState* state);
// Applies once more (whatever `force` says) and keeps the result as one step.
void hue_saturation_commit(HueSaturationState* state, BOOL force);
void hue_saturation_cancel(HueSaturationState* state);
// The image map callback; user data is a HueSaturationTransfers.
void hue_saturation_region(const PixelRegion* src, const PixelRegion* dst, void* transfers);
