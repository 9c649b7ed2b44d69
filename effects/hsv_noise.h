#pragma once
// The HSV-noise kernel: every pixel's hue, saturation and value moved by random amounts
// within distances that the whole program shares. The "HSV Noise" filter runs it with the
// settings as they are; the layer styles run it with their own settings to punch holes into
// a style mask.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// What the kernel reads. Distances are in the component's units (hue in degrees).
struct HsvNoiseSettings {
    int holdness = 2; // uniform draws per random amount; the smallest one counts
    int hueDistance = 3;
    int saturationDistance = 10;
    int valueDistance = 10;
};
extern HsvNoiseSettings g_hsvNoiseSettings;

// rand() / 32767.0: 0 and 1 included.
double rand_unit();
// `value` moved by up to `distance` in a random direction, the amount the smallest of the
// holdness draws; outside min..max it wraps round (`wrap`) or sticks to the end. Rounded.
int noise_randomize_value(int value, int min, int max, bool wrap, int distance);
// One pixel (red, green, blue 0..255) in place. A pixel whose new colour does not survive
// the conversion back to HSV within the distances is left as it was.
void hsv_noise_pixel(int& red, int& green, int& blue);
// The same on stored blue, green, red bytes.
void hsv_noise_pixel_bytes(BYTE* bgr);
// The kernel over the selection bounds of a 24-bit image (the whole image without a
// selection); with `withUndo` a whole-image snapshot "Add Noise" first. Other depths are
// left alone.
void hsv_noise_image(CDibImage* image, CImageDoc* doc, BOOL withUndo);
