#pragma once
// The channel operations: tone curves applied to chosen channels of every pixel (thresholds,
// levels, sigmoidal contrast, histogram stretch, gamma), the HSB contrast curve, the channel
// mixer and the per-channel automatic stretch. The operations are CDibImage members; this
// header holds their channel flags, their curve functions and the row walk they share.

#include <array>

#include "image/ops/op_frame.h"
#include "platform/win_types.h"

// Channel flags. Blue and grey both select byte 0 (the only byte of an 8-bit image).
constexpr unsigned kChannelRed = 0x1;
constexpr unsigned kChannelGreen = 0x2;
constexpr unsigned kChannelBlue = 0x4;
constexpr unsigned kChannelAlpha = 0x8;
constexpr unsigned kChannelGrey = 0x20;
// StretchHistogram only: count each pixel's intensity in every colour histogram.
constexpr unsigned kChannelIntensity = 0x100;
constexpr unsigned kChannelAll = 0xFF;

// y = x below 0, else x^(1 / gamma), where x = (v - black) / (white - black) (times 1 when
// black equals white).
double level_value(double v, double black, double white, double gamma);
// The input of the normalised sigmoid that gives x (0..1), for midpoint m (0..1) and
// contrast c.
double sigmoid_inverse_value(double x, double m, double c);
// Hue (0..1), saturation and brightness of a colour; all 0 for black.
void rgb_to_hsb(int r, int g, int b, double* hue, double* saturation, double* brightness);
void hsb_to_rgb(double hue, double saturation, double brightness, BYTE* r, BYTE* g, BYTE* b);
// The mean grey that CDibImage::GrayscaleMean finds, read without turning the image grey;
// false where GrayscaleMean refuses the image or its pixels cannot be locked.
bool grayscale_mean_of(const CDibImage& image, double* mean);

// A table per stored colour byte (blue or grey, green, red) and for alpha; null leaves it.
struct ChannelMaps {
    const ByteMap* colour[3] = {};
    const ByteMap* alpha = nullptr;
};
// The maps that `channels` selects, all of them `map`.
ChannelMaps select_channels(unsigned channels, const ByteMap* map);
// Every pixel of the whole image through the maps, rows reported by the row scheme. 0 for
// depths the operations do not handle or when the pixels cannot be locked.
BOOL map_channels(CDibImage& image, const ChannelMaps& maps, CProgressCtrl* progress);
