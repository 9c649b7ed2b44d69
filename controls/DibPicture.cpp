/*
 * Lets cairo draw an image straight into a QImage's pixels.
 */
#include "controls/DibPicture.h"

#include <cairo.h>

#include "image/DibImage.h"

QImage DibPicture(const CDibImage& image)
{
    QImage picture(image.GetWidth(), image.GetHeight(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        picture.bits(), CAIRO_FORMAT_RGB24, picture.width(), picture.height(),
        static_cast<int>(picture.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    image.Draw(cr);
    cairo_destroy(cr);
    // The surface borrows the pixels of `picture`, so the drawing is flushed and the surface
    // destroyed before the return.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return picture;
}
