/*
 * Turns colours into the pixel bytes of a given image. The foreground and background functions
 * read the global colours and pass through ConvertColorToPixel, which picks one or three bytes by
 * bit 1 of GetDibPixelKind.
 */
#include "document/ColorToPixel.h"

#include "base/state/frame_globals.h"
#include "image/DibImage.h"

namespace {

constexpr int kConvertColor = 0;
constexpr int kConvertGrey = 2;

void color_pixel(const CDibImage* image, COLORREF color, BYTE* out)
{
    const BYTE bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    ConvertColorToPixel(image, bgr, out, kConvertColor);
}

} // namespace

int GetDibPixelKind(const CDibImage* image)
{
    if (!image)
        return 1;
    // An 8-bit image with alpha gives 2 | 1 = 3, a 24-bit one without gives 0.
    return (image->GetBitCount() <= 8 ? 2 : 0) | (image->HasAlpha() ? 1 : 0);
}

void ConvertColorToPixel(const CDibImage* image, const BYTE* bgr, BYTE* out, int mode)
{
    const bool grey = (GetDibPixelKind(image) & 2) != 0;
    if (mode == kConvertColor) {
        if (grey) {
            // The cast truncates, so 0.001 keeps white at 255 despite rounding errors in the sum;
            // pure red gives 76.
            out[0] = static_cast<BYTE>(0.30 * bgr[2] + 0.59 * bgr[1] + 0.11 * bgr[0] + 0.001);
        } else {
            out[0] = bgr[0];
            out[1] = bgr[1];
            out[2] = bgr[2];
        }
    } else if (mode == kConvertGrey) {
        out[0] = bgr[0];
        if (!grey)
            out[1] = out[2] = bgr[0];
    }
}

void GetForegroundPixel(const CDibImage* image, BYTE* out)
{
    color_pixel(image, g_foregroundColor, out);
}

void GetBackgroundPixel(const CDibImage* image, BYTE* out)
{
    color_pixel(image, g_backgroundColor, out);
}
