/*
 * Turns a picture on the Qt clipboard into a cairo surface or into a bare size, and registers the
 * objects that do this with the program's clipboard hooks. Every query goes back to the live
 * clipboard and nothing is cached, so two calls in a row can see different contents. The hooks
 * receive plain pointers to two file-scope objects, which need no freeing when they are removed.
 */
#include "app/commands/desktop_clipboard.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "document/ClipboardPicture.h"
#include "view/ClipboardTransfer.h"

namespace {

// The clipboard's picture; a null image when there is none.
QImage ClipboardPicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return QImage();
    // The stored image may still be null here, so callers test isNull() and do not rely on
    // hasImage() alone.
    return qvariant_cast<QImage>(data->imageData());
}

DesktopImageClipboard g_imageClipboard;
DesktopClipboardAccess g_clipboardAccess;

} // namespace

// Copies the picture into a new surface and keeps no reference to it, so the receiver has to
// destroy it.
cairo_surface_t* DesktopImageClipboard::GetBitmap()
{
    const QImage picture = ClipboardPicture();
    if (picture.isNull())
        return nullptr;
    // This format has cairo's ARGB32 layout, 32-bit native-endian pixels with premultiplied alpha,
    // so rows can be copied as bytes without converting each pixel.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb.width(), argb.height());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface instead of null, hence the status test.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const qsizetype rowBytes = qsizetype(argb.width()) * 4;
    // The two images may pad their rows differently, so each row is copied on its own: 3 pixels
    // are 12 bytes, whatever the stride.
    for (int y = 0; y < argb.height(); ++y)
        std::copy_n(argb.constScanLine(y), rowBytes, rows + qsizetype(y) * stride);
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool DesktopImageClipboard::HasImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Looks only at the offered types and decodes nothing, so GetBitmap can still return null
    // after a true answer here.
    return data && data->hasImage();
}

// Fetches the whole image to learn its size; `out` stays untouched when the result is false.
bool DesktopClipboardAccess::GetBitmapSize(SIZE* out)
{
    const QImage picture = ClipboardPicture();
    if (picture.isNull())
        return false;
    *out = SIZE{picture.width(), picture.height()};
    return true;
}

void InstallDesktopClipboard()
{
    SetImageClipboard(&g_imageClipboard);
    SetClipboardAccess(&g_clipboardAccess);
    SetOwnClipboardImageReader(&ReadDesktopClipboardImage);
}

void RemoveDesktopClipboard()
{
    SetImageClipboard(nullptr);
    SetClipboardAccess(nullptr);
    SetOwnClipboardImageReader(nullptr);
}
