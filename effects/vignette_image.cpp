/*
 * Paints a radial gradient into a new image and blurs it. make_vignette_image chooses the gradient
 * kind from which end lacks a colour, passes the colours through the global foreground and
 * background, takes the geometry from VignetteRampOf and hands the finished image to its caller.
 */
#include "effects/vignette_image.h"

#include <memory>

#include "base/state/frame_globals.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "tools/blend_fill.h"

VignetteRamp VignetteRampOf(int width, int height, float reach)
{
    // Integer division: a width of 5 puts the centre at 2, not 2.5. With reach 1, 600 x 400 runs
    // from (300, 200) to (300, 400).
    const double cx = width / 2;
    const double cy = height / 2;
    if (width > height)
        return {cx, cy, reach * width / 2, static_cast<double>(reach * height)};
    return {cx, cy, static_cast<double>(reach * width), reach * height / 2};
}

CDibImage* make_vignette_image(CImageDoc* /*doc*/, CProgressCtrl* progress, COLORREF inner,
                               COLORREF outer, int width, int height, float reach)
{
    auto image = std::make_unique<CDibImage>();
    const bool oneColour = inner == kVignetteNoColour || outer == kVignetteNoColour;
    if (!image->CreateDIB(width, height, 24) || (oneColour && !image->CreateAlpha(0)))
        return nullptr;
    const ScopedPaintColours colours;
    int kind = BLEND_FG_BG_RGB;
    int reverse = 0;
    if (outer == kVignetteNoColour) {
        kind = BLEND_FG_TRANSPARENT;
        g_foregroundColor = inner;
    } else if (inner == kVignetteNoColour) {
        kind = BLEND_FG_TRANSPARENT;
        // This kind has its colour at the start, so a transparent centre needs the ramp turned
        // round.
        reverse = 1;
        g_foregroundColor = outer;
    } else {
        g_foregroundColor = inner;
        g_backgroundColor = outer;
    }
    const VignetteRamp ramp = VignetteRampOf(width, height, reach);
    blend_gradient_fill(image.get(), nullptr, kind, 0, BLEND_SHAPE_RADIAL, 100, 0,
                        BLEND_REPEAT_NONE, reverse, 0, 0, 0, ramp.cx, ramp.cy, ramp.ex, ramp.ey, 0,
                        progress);
    if (!image->GaussianBlur(nullptr, progress, 6.0, 6.0, 1))
        return nullptr;
    return image.release();
}
