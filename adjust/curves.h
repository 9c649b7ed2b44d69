#pragma once
// Curves: each channel remapped through a smooth curve through up to 17 control points,
// previewed and committed through an image map as one undo step "Curve". Channels are
// numbered 0 value (applied after the colour curve), 1 red, 2 green, 3 blue, 4 alpha.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CurvesToolDialog;
struct Histogram;
class ToolView;
struct ImageMap;
struct Lut;

inline constexpr int kCurvesChannels = 5;
inline constexpr int kCurvesSlots = 17;

// A control point; x = -1 marks an empty slot. Slots keep the points in order along the curve.
struct CurvePoint {
    int x;
    int y;
};

struct CurvesState {
    CurvesToolDialog* dialog = nullptr; // null without a dialog
    CDibImage* image = nullptr;    // the image being changed
    ImageMap* image_map = nullptr; // open map; null after commit or cancel
    int color = 1;
    int channel = 0;  // the channel the editor shows
    BYTE preview = 0; // the commit always applies the final Lut
    int grab_point = -1;
    int leftmost = -1;  // x of the nearest used slots below and above the grabbed one
    int rightmost = 256;
    CurvePoint points[kCurvesChannels][kCurvesSlots];
    BYTE curve[kCurvesChannels][256];
    int picked_value[kCurvesChannels] = {}; // components of the last pixel read in the image
    Lut* lut = nullptr;
    Histogram* histogram = nullptr; // the whole active image's at tool start; owned
    ToolView* view = nullptr;
};

// A state with identity curves, default points and its own Lut; freed with curves_state_free,
// which also frees an open map without restoring anything.
CurvesState* curves_state_new();
void curves_state_free(CurvesState* state);
// Every slot of the channel empty, then (0, 0) in slot 0 and (255, 255) in slot 16.
void curves_reset_points(CurvesState* state, int channel);

// The current channel's curve from its points, then the Lut for the image's bytes per pixel
// plus one with an alpha plane. A single point gives a constant curve; none leaves the curve.
void curves_calculate_curve(CurvesState* state);
// The Lut function (lut_build) over the state's curves.
double curves_lut_func(void* state, int count, int index, float value);
// The current channel back to the identity and its default points.
void curves_reset_channel(CurvesState* state);

// Reads the pixel at (x, y) of the image into the picked values (value: the largest of red,
// green and blue); nothing outside the image.
void curves_color_update(CurvesState* state, int x, int y);
// Pins a point on the present curve at the channel's picked value: an existing point within
// 8 moves there, else slot (x + 8) / 16 takes it.
void curves_add_point(CurvesState* state, int channel);
// A release in the image at (x, y): reads the colour; with Shift pins a point on the current
// channel, with Ctrl on all five; then recomputes the current curve. `keyState` holds the
// TOOL_STATE_ key flags.
void curves_pick_release(CurvesState* state, int x, int y, int keyState);

void curves_preview(CurvesState* state);
// Applies the final Lut and keeps it as one undo step. A null state does nothing.
void curves_commit(CurvesState* state);
// Puts the pixels back. A null state does nothing.
void curves_cancel(CurvesState* state);

// Fixed curves without a dialog: `values` holds `count` ints x0, y0, x1, y1, ... for the
// first slots of `channel`; the whole selection bounds are mapped, without an undo step.
// 0 when refused: no image, a channel outside 0..4, an odd count or one outside 4..34, a
// coordinate outside -1..255, or a colour channel on a mask or channel image.
int curves_apply_points(CImageDoc* document, CDibImage* image, int channel, const int* values,
                        int count);
