#pragma once
// Whether an image covers everything below it: a test the compositing shortcuts make before
// they treat an image's alpha as absent.

class CDibImage;

// Whether every pixel of the image is opaque: no alpha plane, or one of 255 only.
bool image_all_opaque(const CDibImage& image);
