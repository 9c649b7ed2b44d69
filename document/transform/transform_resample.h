#pragma once
// The transform resampler: a source image and a projective matrix give a new, transformed
// image. Each result pixel is mapped back into the source and sampled with one of four
// kernels, colour weighted by alpha; a pixel whose footprint covers more than about two
// source pixels averages up to 4^depth fixed-point samples. Pixels outside the source take
// the background: the background colour with alpha 0 on colour images, 0 on channels.

#include "image/DibImage.h"
#include "platform/win_types.h"

struct Matrix3;
struct PixelRegion;

// The setting "Default"/"interpolation".
enum InterpolationKind : int {
    INTERP_NEAREST = 0,
    INTERP_BILINEAR = 1,
    INTERP_BICUBIC = 2,
    INTERP_LANCZOS3 = 3,
};

// The transform tool type whose transformation is a seam-carving scale.
inline constexpr int TRANSFORM_TOOL_CONTENT_SCALE = 6;

// A new image (caller owns it) holding the source, which lies at canvas offset (sourceX,
// sourceY), transformed by the matrix (a TransformDirection says which way it maps); its
// canvas position goes to (outX, outY). `target` decides the background (null: the source).
// The document's paths locked to the image move with it when `movePaths` is set. Tool type 6
// carves instead of resampling. Null, with nothing changed, when the matrix cannot be
// inverted, the result would pass the image limit, memory is short or the carving fails.
CDibImage* transform_image(CDibImage* target, CDibImage* source, int sourceX, int sourceY,
                           const Matrix3* matrix, int direction, int interpolation, int depth,
                           int boundsMode, int toolType, int* outX, int* outY,
                           BOOL movePaths = TRUE);

// Fills the region (over an image of the source's format whose canvas rectangle is x1, y1 ..
// x2, y2) with the source transformed by the forward matrix. FALSE, with the region
// untouched, when the matrix is singular or memory is short.
BOOL transform_region(CDibImage* target, CDibImage* source, int sourceX, int sourceY,
                      const PixelRegion* dest, int x1, int y1, int x2, int y2,
                      const Matrix3* forward, int interpolation, int depth);

// A blank image (caller owns it) of the source's format: 8-bit grey for channels, else 24-bit
// with an opaque alpha plane when the source has one; with `pixels` Unset, for a caller that
// sets every pixel, neither colour nor alpha is set first. Null when memory is short.
CDibImage* transform_new_image(const CDibImage* source, int width, int height,
                               CDibImage::NewPixels pixels = CDibImage::NewPixels::Zeroed);

// The colour bytes of pixel (x, y) to `colour`; its alpha to `alpha`, or after the colour
// bytes when `alpha` is null, when the image has a plane. Nothing outside the image.
void image_get_pixel_bytes(const CDibImage* image, int x, int y, BYTE* colour, BYTE* alpha);

// The fill pixel of a pixel kind (DIB_PIXEL_*) from a colour given as blue, green, red bytes
// (format 0) or one grey byte (format 1): three bytes for colour kinds, one for grey kinds.
// Nothing for other kinds or formats.
void transform_background_pixel(int kind, BYTE* out, int format, const BYTE* colour);
// The same from the current background colour.
void background_fill_pixel(int kind, BYTE* out);
