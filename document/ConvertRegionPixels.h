#pragma once
// Copies a region's pixels into another region in the pixel type of an image: grey images
// take the luminance of colour pixels, colour images the colour bytes (a grey byte repeated).

struct PixelRegion;
class CDibImage;

// Every pixel of the source window, up to the smaller of the two windows, is written into the
// destination converted to `image`'s pixel type (grey: (int)(0.30 R + 0.59 G + 0.11 B +
// 0.001)); the alpha byte comes along when both regions have alpha. `mode` is not used.
void ConvertRegionPixels(PixelRegion* dest, PixelRegion* source, CDibImage* image, int mode);
