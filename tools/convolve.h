#pragma once
// The blur and sharpen tools (tool types 17 and 18, one record with the variant in it): the
// pixels under the brush are convolved with a 5 x 5 kernel whose centre follows the rate and
// put back through the brush mask. Near the image's edges the area is padded with the colour
// under the pointer first.

#include "platform/win_types.h"
#include "tools/tool_options.h"

class CDibImage;
class ToolView;
struct PaintCore;
struct ToolRecord;

inline constexpr int CONVOLVE_BLUR = 0;
inline constexpr int CONVOLVE_SHARPEN = 1;
inline constexpr int CONVOLVE_KERNEL_SIZE = 5;

struct ConvolveOptions {
    PaintOptions paint;                                     // "brushmask" switches
    int variant = CONVOLVE_BLUR, variant_default = CONVOLVE_BLUR; // of the load that ran last
    double rate = 50.0, rate_default = 50.0;                // "bss%u"/"rate value", 0..100
};

extern ConvolveOptions* convolve_options;
// Opacity in percent from "qpaint" or "bss"; the smudge load writes it too.
extern int bss_opacity;

// The kernel of the last dab: its size (0 before the first), integer entries and divisor.
struct ConvolveKernel {
    int size;
    int entries[CONVOLVE_KERNEL_SIZE * CONVOLVE_KERNEL_SIZE];
    int divisor;
};
const ConvolveKernel& convolve_kernel();

void convolve_options_load(ConvolveOptions* options, int variant);
ConvolveOptions* convolve_options_new_blur();
ConvolveOptions* convolve_options_new_sharpen();
void convolve_options_reset();
void convolve_options_free();

ToolRecord* blur_new();
ToolRecord* sharpen_new();
void convolve_free(ToolRecord* tool);
void blur_init(ToolView* view);
void sharpen_init(ToolView* view);

void convolve_paint(PaintCore* core, CDibImage* image, int phase);
// One dab. Paints nothing without an image, with a brush smaller than the kernel once a
// kernel exists, at scale 0 or off the image.
void convolve_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                     int variant, double rate);
// The kernel for the variant at a rate in percent (100 and above alike).
void convolve_calculate_kernel(int variant, double rate);
void convolve_kernel_to_int(const float* kernel, int* entries, int size);
void convolve_kernel_copy(const float* from, float* to, int size);
int convolve_kernel_sum(const int* entries, int size);

// Polylines: with the record reloaded for the variant (1 sharpen, else blur), or with the
// values given; the caller records undo.
BYTE convolve_stroke(ToolView* view, CDibImage* image, int count, const double* points,
                     int variant);
BYTE convolve_stroke_with(ToolView* view, CDibImage* image, double rate, int variant, int count,
                          const double* points);
