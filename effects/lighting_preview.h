#pragma once
// The lighting dialog's preview without a window: where the lit image sits in the preview
// area, the preview image rendered from sample tables at the area's size, and the handle of
// the light, which a drag moves over the preview. The engine must have been set up with
// lighting_init_image and a preview image of the area's size.

#include "platform/win_types.h"

// The part of the preview area the image fills, in area pixels.
struct LightingPreviewRect {
    int x, y, width, height;
};

// A tall image (width below height) fills the area's height less 40 pixels, any other its
// width less 40, keeping its proportions, centred.
LightingPreviewRect lighting_preview_rect(int imageWidth, int imageHeight, int areaWidth,
                                          int areaHeight);

// Renders the engine's preview image: grey 200 around the rectangle, inside it the lit image
// sampled at the nearest pixel, with transparent parts over a 16-pixel checker of greys.
void lighting_compute_preview(const LightingPreviewRect& rect);

// The light's handle in the preview area and what is drawn for it.
struct LightingHandle {
    POINT at;      // where a press grabs the light
    RECT ellipse;  // an 8 x 8 disc; empty when it lies off the area
    bool line;     // a directional light: a line from the handle to the rectangle's centre
    POINT centre;
};

LightingHandle lighting_handle(const LightingPreviewRect& rect, int areaWidth, int areaHeight);
// A press at (x, y) grabs the handle when it lies less than 8 pixels away, rounded.
bool lighting_handle_hit(const LightingHandle& handle, int x, int y);
// Moves the point light's position, or the directional light's direction, under the area
// point (x, y), held inside the rectangle; the light's height stays.
void lighting_move_light(const LightingPreviewRect& rect, int x, int y);
