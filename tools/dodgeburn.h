#pragma once
// The dodge and burn tools (tool types 19 and 20, one record with the variant in it): at the
// start of a stroke a lookup table is built from the exposure and the tonal range; every dab
// maps the pixels as they were when the stroke started through it and puts them back through
// the brush mask, so going over a place again within one stroke does not compound.

#include "platform/win_types.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct Lut;
struct PaintCore;
struct ToolRecord;

inline constexpr int DODGEBURN_DODGE = 0;
inline constexpr int DODGEBURN_BURN = 1;

inline constexpr int DODGEBURN_HIGHLIGHTS = 0;
inline constexpr int DODGEBURN_MIDTONES = 1;
inline constexpr int DODGEBURN_SHADOWS = 2;

struct DodgeBurnOptions {
    PaintOptions paint;                                               // "brushmask" switches
    int variant = DODGEBURN_DODGE, variant_default = DODGEBURN_DODGE; // of the load that ran last
    int tonal_range = DODGEBURN_HIGHLIGHTS, tonal_range_default = DODGEBURN_HIGHLIGHTS; // "mode"
    double exposure = 50.0, exposure_default = 50.0; // "db%u"/"exposure", 0..100
    Lut* lut = nullptr;                              // the table of the stroke that runs, else null
};

extern DodgeBurnOptions* dodgeburn_options;
// Opacity in percent from "qpaint" or "db".
extern int dodgeburn_opacity;

void dodgeburn_options_load(DodgeBurnOptions* options, int variant);
DodgeBurnOptions* dodgeburn_options_new_dodge();
DodgeBurnOptions* dodgeburn_options_new_burn();
void dodgeburn_options_reset();
void dodgeburn_options_free();

ToolRecord* dodge_new();
ToolRecord* burn_new();
void dodgeburn_free(ToolRecord* tool);
void dodge_init(ToolView* view);
void burn_init(ToolView* view);

void dodgeburn_paint(PaintCore* core, CDibImage* image, int phase);
// Fills `lut` for the image's channels (colour bytes, plus its alpha plane) with the tone
// curve of the tonal range (other values than highlights and shadows act as midtones), the
// exposure in percent lightening for dodge and darkening for burn.
void dodgeburn_make_lut(double exposure, int variant, int tonalRange, Lut* lut,
                        const CDibImage* image);
// The tone curves as table callbacks: `exposure` points to a float, signed (negative
// darkens); the alpha table (the last of 2 or 4) keeps its values.
double dodgeburn_highlights(void* exposure, int count, int channel, float value);
double dodgeburn_midtones(void* exposure, int count, int channel, float value);
double dodgeburn_shadows(void* exposure, int count, int channel, float value);
// One dab from the stroke's starting pixels through the table. Paints nothing without an
// image, at scale 0 or off the image.
void dodgeburn_motion(PaintCore* core, const PressureOptions* pressure, const Lut* lut,
                      CDibImage* image);

// Polylines: with the record reloaded for the variant, or with the values given; the caller
// records undo.
BYTE dodgeburn_stroke(ToolView* view, CDibImage* image, int count, const double* points,
                      int variant);
BYTE dodgeburn_stroke_with(ToolView* view, CDibImage* image, double exposure, int variant,
                           int tonalRange, int count, const double* points);
