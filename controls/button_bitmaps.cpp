/*
 * Draws small pictures of two overlapping squares on the key colour; LoadButtonBitmap turns an id
 * into the flags that say which parts are filled.
 */
#include "controls/button_bitmaps.h"

#include <QPainter>

#include "res/button_bitmaps.h"

namespace {
constexpr int kSize = 12;

// Two overlapping squares; the operation decides which parts are filled.
QImage OperationPicture(bool first, bool second, bool overlap)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(QColor(GetRValue(kButtonBitmapKey), GetGValue(kButtonBitmapKey),
                      GetBValue(kButtonBitmapKey)));
    // The squares cover pixels 0..7 and 4..11 each way, so they share 4..7 and together span all
    // 12.
    const QRect a(0, 0, 8, 8);
    const QRect b(4, 4, 8, 8);
    const QColor fill(64, 64, 64);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inA = a.contains(x, y);
            const bool inB = b.contains(x, y);
            // A shared pixel follows `overlap` alone: with true, false, false, pixel (5, 5) stays
            // in the key colour although it lies in `a`.
            const bool filled = inA && inB ? overlap : (inA && first) || (inB && second);
            if (filled)
                image.setPixelColor(x, y, fill);
        }
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 0));
    // A one-pixel outline reaches one pixel past the rectangle's size, hence the -1.
    painter.drawRect(a.adjusted(0, 0, -1, -1));
    painter.drawRect(b.adjusted(0, 0, -1, -1));
    return image;
}
} // namespace

QImage LoadButtonBitmap(UINT id)
{
    switch (id) {
    case IDB_SELECT_REPLACE:
        return OperationPicture(false, true, true);
    case IDB_SELECT_ADD:
        return OperationPicture(true, true, true);
    case IDB_SELECT_SUBTRACT:
        return OperationPicture(true, false, false);
    case IDB_SELECT_INTERSECT:
        return OperationPicture(false, false, true);
    default:
        return QImage();
    }
}
