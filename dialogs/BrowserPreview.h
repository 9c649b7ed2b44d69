#pragma once
// The picture work of the filters and styles browser: the base image scaled once to the
// preview area, and the pictures shown there (transparency over the checkerboard).

#include <memory>

#include "platform/win_types.h"

class CDibImage;

// The image's size shrunk to fit the client area: its own size when it fits both ways, else
// both sides divided by the larger of the two ratios (single precision) and truncated.
// Images are never enlarged.
SIZE FitPreviewSize(int width, int height, SIZE client);

// A copy of the whole image resampled to width x height (an alpha plane where the image has
// one); null for an empty size or an image that cannot be scaled.
std::unique_ptr<CDibImage> ScalePreviewImage(const CDibImage& image, int width, int height);

// The picture that shows the image: an image with alpha composited over the transparency
// checkerboard into a new 24-bit image, one without alpha copied; null without pixels.
std::unique_ptr<CDibImage> CreateDisplayImage(const CDibImage& image);
