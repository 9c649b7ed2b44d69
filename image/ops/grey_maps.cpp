// Grey maps of a colour image: its HSV value and saturation as pictures, and grey by
// lightness or by luminance in place.

#include <algorithm>
#include <memory>
#include <new>

#include "image/DibImage.h"
#include "image/color_models.h"
#include "image/ops/op_frame.h"

void PixelToHsv(const BYTE rgb[3], double& hue, double& saturation, double& value)
{
    const double r = rgb[0] / 255.0;
    const double g = rgb[1] / 255.0;
    const double b = rgb[2] / 255.0;
    const double max = std::max({r, g, b});
    const double delta = max - std::min({r, g, b});
    value = max;
    saturation = max == 0 ? 0 : delta / max;
    hue = 0;
    if (saturation == 0)
        return;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = 2 + (b - r) / delta;
    else
        hue = 4 + (r - g) / delta;
    hue /= 6;
    if (hue < 0)
        hue += 1;
    else if (hue > 1)
        hue -= 1;
}

namespace {

// Scales a 0..1 map value to a byte, as both maps do.
BYTE map_byte(double unit)
{
    return static_cast<BYTE>(unit * 255.999);
}

// Greys every pixel of a 24-bit image by `grey` (blue, green, red in, grey out), with the
// optional undo step and the change notice of the whole image.
template <class GreyFn> BOOL desaturate_by(CDibImage& image, UINT undoNameId, GreyFn&& grey)
{
    if (op_channels(image) != 3)
        return FALSE;
    if (undoNameId && !image.SaveUndo(undoNameId, TRUE, RECT{}))
        return FALSE;
    const int width = image.GetWidth();
    const BOOL done = for_each_row(image, nullptr, [&](BYTE* row, int) {
        for (BYTE* p = row; p < row + 3 * width; p += 3)
            p[0] = p[1] = p[2] = grey(p);
    });
    image.InvalidateRect(0, 0, width, image.GetHeight());
    return done;
}

} // namespace

CDibImage* CDibImage::CreateValueMap() const
{
    if (op_channels(*this) != 3)
        return nullptr;
    auto value = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage(*this, TRUE));
    if (!value || op_channels(*value) != 3)
        return nullptr;
    const int width = m_nWidth;
    // truncate(value x 255.999) of a byte maximum is that maximum.
    const BOOL made = for_each_row(*value, nullptr, [width](BYTE* row, int) {
        for (BYTE* p = row; p < row + 3 * width; p += 3)
            p[0] = p[1] = p[2] = std::max({p[0], p[1], p[2]});
    });
    return made ? value.release() : nullptr;
}

CDibImage* CDibImage::CreateSaturationMask() const
{
    if (op_channels(*this) != 3)
        return nullptr;
    auto mask = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!mask || !mask->CreateGrayDIB(m_nWidth, m_nHeight))
        return nullptr;
    LockedBits src(*this);
    LockedBits dst(*mask);
    if (!src || !dst)
        return nullptr;
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* s = src.Row(y);
        BYTE* d = dst.Row(y);
        for (int x = 0; x < m_nWidth; ++x, s += 3) {
            // PixelToHsv's saturation, computed the same way, without the hue.
            const double max = std::max({s[0], s[1], s[2]}) / 255.0;
            const double min = std::min({s[0], s[1], s[2]}) / 255.0;
            d[x] = max == 0 ? 0 : map_byte((max - min) / max);
        }
    }
    return mask.release();
}

BOOL CDibImage::DesaturateLightness(CImageDoc*, UINT undoNameId)
{
    return desaturate_by(*this, undoNameId, [](const BYTE* p) {
        return static_cast<BYTE>((std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2);
    });
}

BOOL CDibImage::DesaturateLuminance(CImageDoc*, UINT undoNameId)
{
    return desaturate_by(*this, undoNameId, [](const BYTE* p) {
        return static_cast<BYTE>(0.2126 * p[2] + 0.7152 * p[1] + 0.0722 * p[0] + 0.5);
    });
}
