#pragma once
// A CDibImage as a QImage, for the controls that show images in dialogs.

#include <QImage>

class CDibImage;

// The image drawn on black at its own size (alpha blended over the black).
QImage DibPicture(const CDibImage& image);
