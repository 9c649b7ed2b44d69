#pragma once
// Small images for the transform tests, built pixel by pixel, and their pixels read back.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "image/DibImage.h"

// Blue, green, red and alpha of one pixel.
using Rgba = std::array<int, 4>;

// A 24-bit image whose pixel (x, y) is `colour(x, y)`; with `alpha` it gets a plane from the
// fourth value, else the fourth value is ignored.
std::unique_ptr<CDibImage> MakeColourImage(int width, int height, bool alpha,
                                           const std::function<Rgba(int, int)>& colour);
// An 8-bit grey image (a channel's mask) whose pixel (x, y) is `value(x, y)`.
std::unique_ptr<CDibImage> MakeChannelImage(int width, int height,
                                            const std::function<int(int, int)>& value);
// Pixel (x, y): blue, green, red, alpha (255 without a plane); a grey image gives its value
// four times.
Rgba PixelAt(const CDibImage& image, int x, int y);
// Every pixel, rows from the top.
std::vector<Rgba> AllPixels(const CDibImage& image);
