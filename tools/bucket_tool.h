#pragma once
// The bucket fill tool (tool type 9): a click fills the area around the pixel with the
// foreground or background colour, the current pattern, black, white or transparency. With
// "contiguous" the area is the connected region like the clicked pixel; without it, every
// such pixel of the image (or of the selection).

#include "tools/tool_options.h"

struct ToolRecord;
class ToolView;

// Fill choices of the options page ("fill"/"fill").
inline constexpr int BUCKET_CHOICE_FOREGROUND = 0;
inline constexpr int BUCKET_CHOICE_BACKGROUND = 1;
inline constexpr int BUCKET_CHOICE_PATTERN = 2;
inline constexpr int BUCKET_CHOICE_BLACK = 3;
inline constexpr int BUCKET_CHOICE_WHITE = 4;
inline constexpr int BUCKET_CHOICE_TRANSPARENCY = 5;

struct BucketOptions {
    PaintOptions paint;
    int fill_choice = BUCKET_CHOICE_FOREGROUND; // value only
};

// The values the fill's options page keeps up to date ("fill"/"antialias", "fuzz" and
// "contiguous"); the tool reads them at every fill.
extern int g_bFillAntialias;  // default 1
extern int g_nFillTolerance;  // default 15, 0..255
extern int g_bFillContiguous; // default 1
// The three from the settings, as the page does when it is made.
void bucket_fill_values_load();

// The options of the run, created on first use; null before.
extern BucketOptions* bucket_options;
// Opacity in percent and paint mode (LayerMode), from "qpaint" or "fill".
extern int bucket_opacity;
extern int bucket_paint_mode;

BucketOptions* bucket_options_new();
void bucket_options_load(BucketOptions* options);
// The paint-option head only.
void bucket_options_reset();
void bucket_options_free();

// The fill kind and colour of bucket_fill_region for a fill choice.
void bucket_fill_kind_of_choice(int choice, int* kind, COLORREF* color);

// The seed point of the last press, in image coordinates.
struct BucketToolData {
    int x = 0;
    int y = 0;
};

// The registry's entries.
ToolRecord* bucket_tool_new();
void bucket_tool_free(ToolRecord* tool);
void bucket_tool_init(ToolView* view);
