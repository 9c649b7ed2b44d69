/*
 * Converts colours to the byte layout of a given image. The foreground, background and in-place
 * functions all pass blue, green, red bytes to ConvertColorToPixel, which asks GetDibPixelKind
 * whether to write one byte or three.
 */
#include "image/pixel_colors.h"

#include "base/state/frame_globals.h"
#include "image/DibImage.h"

namespace {
void ColorToPixel(const CDibImage* image, COLORREF color, BYTE* out)
{
    // A COLORREF keeps red in its lowest byte, so the order is turned round here.
    const BYTE bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    ConvertColorToPixel(image, bgr, out, PIXEL_SOURCE_COLOR);
}
} // namespace

int GetDibPixelKind(const CDibImage* image)
{
    if (!image)
        return DIB_PIXEL_RGB_ALPHA;
    return (image->IsIndexed() ? DIB_PIXEL_GREY : DIB_PIXEL_RGB) |
           (image->HasAlpha() ? DIB_PIXEL_RGB_ALPHA : 0);
}

void ConvertColorToPixel(const CDibImage* image, const BYTE* input, BYTE* out, int mode)
{
    const bool grey = (GetDibPixelKind(image) & DIB_PIXEL_GREY) != 0;
    if (mode == PIXEL_SOURCE_COLOR) {
        if (grey) {
            // The cast truncates, so the 0.001 keeps a sum such as white's 76.5 + 150.45 + 28.05
            // from dropping to 254 through rounding.
            out[0] = static_cast<BYTE>(0.30 * input[2] + 0.59 * input[1] + 0.11 * input[0] + 0.001);
        } else {
            out[0] = input[0];
            out[1] = input[1];
            out[2] = input[2];
        }
    } else if (mode == PIXEL_SOURCE_GREY) {
        out[0] = input[0];
        if (!grey)
            out[1] = out[2] = input[0];
    }
}

void GetForegroundPixel(const CDibImage* image, BYTE* out)
{
    ColorToPixel(image, g_foregroundColor, out);
}

void GetBackgroundPixel(const CDibImage* image, BYTE* out)
{
    ColorToPixel(image, g_backgroundColor, out);
}

void ConvertPixelInPlace(const CDibImage* image, BYTE* bgr)
{
    // The copy keeps input and output apart. For a grey image only bgr[0] changes.
    const BYTE input[3] = {bgr[0], bgr[1], bgr[2]};
    ConvertColorToPixel(image, input, bgr, PIXEL_SOURCE_COLOR);
}
