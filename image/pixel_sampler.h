#pragma once
// Reads and writes single pixels of an image by coordinates, with a rule for coordinates
// outside the image. Neighbourhood filters that look a pixel beyond the area they change read
// through it. A read gives the colour bytes as the image stores them, then the alpha byte when
// the image has an alpha plane.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
struct ColorRGBA;

// What a read outside the image gives.
enum PixelSamplerEdgeMode {
    // Reads outside the working rectangle write nothing at all, even inside the image.
    PIXEL_SAMPLER_EDGE_SKIP = 0,
    PIXEL_SAMPLER_EDGE_WRAP = 1,
    PIXEL_SAMPLER_EDGE_CLAMP = 2,
    // Colour bytes 0; the alpha byte of the buffer is left as it was.
    PIXEL_SAMPLER_EDGE_BLACK = 3,
    // Colour bytes from the background; the alpha byte is left as it was.
    PIXEL_SAMPLER_EDGE_BACKGROUND = 4,
};

struct PixelSampler {
    CDibImage* image; // not owned
    BYTE* bits;       // the image's pixels, locked while the sampler lives
    int width, height;
    int bytes; // colour bytes per pixel
    // Working rectangle, right and bottom exclusive.
    int x1, y1, x2, y2;
    BYTE background[4];
    int edge_mode;
};

// A sampler over the image whose working rectangle is the image's selection bounds in `doc`
// (the whole image without one). The image's pixels stay locked until the sampler is freed.
// Null when the pixels cannot be locked or memory is short.
PixelSampler* pixel_sampler_new(CDibImage* image, CImageDoc* doc);
// Unlocks the pixels and frees the record (not the image); nothing for null.
void pixel_sampler_free(PixelSampler* sampler);
PixelSampler* pixel_sampler_set_edge_mode(PixelSampler* sampler, int mode);
// The background bytes from a colour, by the image's bytes per pixel: 1 and 2 bytes take its
// luminance, 3 and 4 its red, green and blue in that order; 2 and 4 add an opaque alpha.
void pixel_sampler_set_background(PixelSampler* sampler, const ColorRGBA* color);
// Pixel (x, y) into `out`: bytes per pixel, plus one alpha byte when the image has a plane.
void pixel_sampler_get(const PixelSampler* sampler, int x, int y, BYTE* out);
// Writes pixel (x, y) from colour bytes then alpha; nothing outside the working rectangle.
void pixel_sampler_put(const PixelSampler* sampler, int x, int y, const BYTE* in);
