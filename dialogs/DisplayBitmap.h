#pragma once
// An image as a preview area shows it: transparency over the checkerboard.

#include <QImage>

class CDibImage;

// A null QImage when the image has no pixels.
QImage CreateDisplayBitmap(const CDibImage& image);
