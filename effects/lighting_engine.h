#pragma once
// Re-renders an image as a flat surface lit by one light with Phong shading, seen from a
// viewpoint above it. One engine state (the image being lit, its selection bounds and the
// settings) serves the full render and the dialog's preview, one at a time.
//
// Lighting space: x and y run over 0..1 across the larger image dimension, the smaller one
// centred in that square; z is the height above the image.

#include <memory>

#include "platform/progress.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

struct LightingVector {
    double x, y, z;
};

// Red, green, blue, alpha in 0..1.
struct LightingColor {
    double r, g, b, a;
};

// The values the dialog's reset gives.
struct LightingSettings {
    LightingVector viewpoint{0.5, 0.5, 0.25};
    LightingVector surfaceNormal{0, 0, 1};
    int lightType = 0; // 0 point light, 1 directional
    LightingVector lightPosition{1, 0, 1};
    LightingVector lightDirection{-1, -1, 1}; // toward the light
    LightingColor lightColor{1, 1, 1, 1};
    double ambientIntensity = 0.3;
    double diffuseIntensity = 1.0;
    double diffuseReflectivity = 0.4;
    double specularReflectivity = 0.6;
    double highlight = 27; // specular exponent
};

// The engine's settings; they persist between uses.
LightingSettings& lighting_settings();

// Makes `image` the source and destination, with its selection bounds in `doc`; with
// `preview` also a new 24-bit preview image of the given size. Returns 1.
int lighting_init_image(CDibImage* image, CImageDoc* doc, BOOL preview, int previewWidth,
                        int previewHeight);
// The preview image of the last init with preview; null otherwise.
CDibImage* lighting_preview_image();
// The size of the image of the last init.
void lighting_image_size(int* width, int* height);

// Bracket every render: room for `height` rendered rows of `width` pixels, released after.
void lighting_alloc_buffers(int width, int height);
void lighting_free_buffers();

LightingVector lighting_pixel_to_position(int x, int y);
LightingVector lighting_point_to_position(double x, double y);
// Image coordinates of a position (scaled by (size - 1) / size from the pixel it came from).
void lighting_position_to_image(const LightingVector& position, double* xf, double* yf);

// The source pixel; alpha is not read (1).
LightingColor lighting_read_pixel(int x, int y);
bool lighting_in_bounds(int x, int y);
// Bilinear inside the selection bounds, the nearest pixel at their far edges, clear outside.
LightingColor lighting_image_color(double xf, double yf);

LightingColor lighting_shade(const LightingVector& position, const LightingVector& viewpoint,
                             const LightingVector& normal, const LightingVector& light,
                             const LightingColor& color, const LightingColor& lightColor,
                             int lightType);

LightingColor lighting_ray_color(const LightingVector& position);
// With the nearest source pixel (clamped into the image), for the preview.
LightingColor lighting_ray_color_nearest(const LightingVector& position);

// The full render of `image` with the current settings. Pixels outside the selection's
// bounds keep their values: the render there would be bare specular light with alpha 0.
// The progress control, when given, counts the rendered rows. FALSE, with nothing changed,
// for an image that is not 24-bit, empty bounds, or settings that are not all finite.
BOOL lighting_render_image(CDibImage* image, CImageDoc* doc, CProgressCtrl* progress = nullptr);
