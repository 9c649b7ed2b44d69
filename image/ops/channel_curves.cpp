// Tone curves on chosen channels: thresholds, levels, sigmoidal contrast and gamma.

#include <algorithm>
#include <cmath>

#include "image/DibImage.h"
#include "image/ops/byte_map_rows.h"
#include "image/ops/channel_ops.h"

// Changes chosen channels through 256-entry tables, so a curve is worked out once per level and
// not once per pixel. The operations build their tables from their parameters, put pointers to
// them in a ChannelMaps (by select_channels when the channels share one curve) and pass it to
// map_channels, which walks the rows. A null pointer leaves its channel unchanged. ChannelMaps
// only points at the tables, so these must live until map_channels returns.
ChannelMaps select_channels(unsigned channels, const ByteMap* map)
{
    ChannelMaps maps;
    // Byte 0 of a colour pixel is blue, and the grey flag selects it too, so kChannelGrey alone
    // changes the blue of a 24-bit image.
    if (channels & (kChannelBlue | kChannelGrey))
        maps.colour[0] = map;
    if (channels & kChannelGreen)
        maps.colour[1] = map;
    if (channels & kChannelRed)
        maps.colour[2] = map;
    if (channels & kChannelAlpha)
        maps.alpha = map;
    return maps;
}

// Returns FALSE with nothing changed when op_channels gives 0. `progress` may be null, as the
// gamma operations pass it.
BOOL map_channels(CDibImage& image, const ChannelMaps& maps, CProgressCtrl* progress)
{
    const int bytes = op_channels(image);
    if (bytes == 0)
        return FALSE;
    const int width = image.GetWidth();
    // Colour bytes that all go through one table are mapped as one run of bytes.
    const ByteMap* shared = maps.colour[0];
    // Tables are compared by content as well as by address, so the separate but equal tables that
    // ApplyGammaRGB makes for equal gammas still go as one run. A channel without a table rules
    // the run out, because its bytes must stay.
    for (int c = 1; c < bytes && shared; ++c)
        if (!maps.colour[c] || *maps.colour[c] != *shared)
            shared = nullptr;
    return for_each_row(image, progress, [&](BYTE* row, int y) {
        if (shared) {
            map_bytes(row, width * bytes, *shared);
        } else {
            for (int c = 0; c < bytes; ++c) {
                if (const ByteMap* map = maps.colour[c])
                    for (BYTE* p = row + c; p < row + width * bytes; p += bytes)
                        *p = (*map)[*p];
            }
        }
        BYTE* alpha = image.GetAlphaPtr(0, y);
        // Alpha lies in a plane of its own, one byte per pixel, so it is never part of the colour
        // run.
        if (maps.alpha && alpha)
            for (BYTE* a = alpha; a < alpha + width; ++a)
                *a = (*maps.alpha)[*a];
    });
}

namespace {

// Values strictly above the percentage threshold (0 standing for `t`) become `to`.
BOOL threshold_channels(CDibImage& image, CProgressCtrl* progress, unsigned channels, int t,
                        int tGreen, int tBlue, int tAlpha, BYTE to)
{
    const auto make = [&](int percent) {
        // 50 percent gives about 127.5: 127 stays and 128 becomes `to`. If `t` is 0 as well, every
        // value above 0 becomes `to`.
        const float threshold = float(percent == 0 ? t : percent) * 2.55f;
        ByteMap map;
        for (int v = 0; v < 256; ++v)
            map[v] = float(v) > threshold ? to : BYTE(v);
        return map;
    };
    const ByteMap red = make(t);
    const ByteMap green = make(tGreen);
    const ByteMap blue = make(tBlue);
    const ByteMap alpha = make(tAlpha);
    ChannelMaps maps;
    maps.colour[0] = channels & (kChannelBlue | kChannelGrey) ? &blue : nullptr;
    maps.colour[1] = channels & kChannelGreen ? &green : nullptr;
    maps.colour[2] = channels & kChannelRed ? &red : nullptr;
    maps.alpha = channels & kChannelAlpha ? &alpha : nullptr;
    return map_channels(image, maps, progress);
}

// For positive c this rises from 0 towards 1 and passes 0.5 at x = m; a larger c makes it steeper.
double sigmoid(double x, double m, double c)
{
    return 1 / (1 + std::exp(c * (m - x)));
}

// Gamma 0 would leave no exponent 1 / gamma, so it gives a table of zeros and the channel turns
// black. Gamma 2 takes 64 to about 127.7 before the conversion to a byte.
ByteMap gamma_map(double gamma)
{
    ByteMap map{};
    if (gamma == 0)
        return map;
    for (int i = 0; i < 256; ++i)
        map[i] = clamp_to_byte(float(255 * std::pow(i / 255.0, 1 / gamma)));
    return map;
}

} // namespace

BOOL CDibImage::ThresholdToWhite(CProgressCtrl* progress, unsigned channels, int t, int tGreen,
                                 int tBlue, int tAlpha)
{
    return threshold_channels(*this, progress, channels, t, tGreen, tBlue, tAlpha, 255);
}

BOOL CDibImage::ThresholdToBlack(CProgressCtrl* progress, unsigned channels, int t, int tGreen,
                                 int tBlue, int tAlpha)
{
    return threshold_channels(*this, progress, channels, t, tGreen, tBlue, tAlpha, 0);
}

// Black maps to 0 and white to 1 before the gamma: with 50, 200 and gamma 2, the value 125 gives
// 0.5 and then 0.707. Equal black and white make a step: with both at 100, 100 gives 0 and 101
// gives 1. Values under black skip the power, which has no real result for a negative base and a
// fractional exponent.
double level_value(double v, double black, double white, double gamma)
{
    const double k = black == white ? 1 : 1 / (white - black);
    const double x = (v - black) * k;
    return x < 0 ? x : std::pow(x, 1 / gamma);
}

BOOL CDibImage::Level(CProgressCtrl* progress, unsigned channels, double black, double white,
                      double gamma)
{
    ByteMap map;
    for (int v = 0; v < 256; ++v)
        map[v] = clamp_to_byte(float(255 * level_value(v, black, white, gamma)));
    return map_channels(*this, select_channels(channels, &map), progress);
}

// Undoes the rescaled sigmoid of SigmoidalContrast: x is put back between s0 and s1, and the
// sigmoid is then solved for its argument. With m = 0.5, c = 5 and x = 0.25, h is 0.288 and the
// result 0.319.
double sigmoid_inverse_value(double x, double m, double c)
{
    const double s0 = sigmoid(0, m, c);
    const double s1 = sigmoid(1, m, c);
    double h = s0 + (s1 - s0) * x;
    // A steep curve brings s0 and s1 very close to 0 and 1, where the logarithm below would be
    // infinite.
    h = std::clamp(h, 1e-6, 0.999999);
    return m - std::log(1 / h - 1) / c;
}

BOOL CDibImage::SigmoidalContrast(CProgressCtrl* progress, unsigned channels, BOOL sharpen,
                                  double contrast, double midpoint)
{
    const double m = midpoint / 255;
    const double s0 = sigmoid(0, m, contrast);
    const double s1 = sigmoid(1, m, contrast);
    ByteMap map;
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        // Subtracting s0 and dividing by the span keeps 0 at 0 and 255 at 255, whatever part of
        // the sigmoid lies between them.
        const double y = sharpen ? (sigmoid(x, m, contrast) - s0) / (s1 - s0)
                                 : sigmoid_inverse_value(x, m, contrast);
        map[i] = clamp_to_byte(float(255 * y));
    }
    return map_channels(*this, select_channels(channels, &map), progress);
}

BOOL CDibImage::ApplyGamma(double gamma)
{
    if (op_channels(*this) != 3)
        return FALSE;
    if (gamma == 1)
        return TRUE;
    const ByteMap map = gamma_map(gamma);
    return map_channels(*this, select_channels(kChannelRed | kChannelGreen | kChannelBlue, &map),
                        nullptr);
}

BOOL CDibImage::ApplyGammaRGB(double redGamma, double greenGamma, double blueGamma)
{
    if (op_channels(*this) != 3)
        return FALSE;
    const ByteMap red = gamma_map(redGamma);
    const ByteMap green = gamma_map(greenGamma);
    const ByteMap blue = gamma_map(blueGamma);
    ChannelMaps maps;
    maps.colour[0] = &blue;
    maps.colour[1] = &green;
    maps.colour[2] = &red;
    return map_channels(*this, maps, nullptr);
}
