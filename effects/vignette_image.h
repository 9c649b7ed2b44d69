#pragma once
// The soft vignette the photo finishing recipes lay over a photo (effects/vignette_image.cpp).

#include "platform/progress.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// No colour at that end of the vignette: it is transparent there.
inline constexpr COLORREF kVignetteNoColour = static_cast<COLORREF>(-1);

// The radial ramp of a w x h vignette: from the centre to the middle of the bottom edge of a
// landscape picture (of the right edge otherwise), `reach` times as far.
struct VignetteRamp {
    double cx, cy, ex, ey;
};
VignetteRamp VignetteRampOf(int width, int height, float reach);

// A new w x h 24-bit image (the caller owns it) with a radial ramp from `inner` at the centre
// to `outer` at the ramp's end, blurred by 6 pixels; an end without a colour is transparent.
// Null when memory is short.
CDibImage* make_vignette_image(CImageDoc* doc, CProgressCtrl* progress, COLORREF inner,
                               COLORREF outer, int width, int height, float reach);
