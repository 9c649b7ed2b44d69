/*
 * Turns an image into a QImage for previews by way of a temporary picture; no picture gives a null
 * QImage.
 */
#include "dialogs/DisplayBitmap.h"

#include <memory>

#include "controls/DibPicture.h"
#include "dialogs/BrowserPreview.h"
#include "image/DibImage.h"

QImage CreateDisplayBitmap(const CDibImage& image)
{
    const std::unique_ptr<CDibImage> picture = CreateDisplayImage(image);
    return picture ? DibPicture(*picture) : QImage();
}
