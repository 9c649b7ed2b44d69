#include "dialogs/DisplayBitmap.h"

#include <memory>

#include <cairo.h>

#include "dialogs/BrowserPreview.h"
#include "image/DibImage.h"

QImage CreateDisplayBitmap(const CDibImage& image)
{
    const std::unique_ptr<CDibImage> picture = CreateDisplayImage(image);
    if (!picture)
        return {};
    QImage bitmap(picture->GetWidth(), picture->GetHeight(), QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        bitmap.bits(), CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height(),
        static_cast<int>(bitmap.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    picture->Draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}
