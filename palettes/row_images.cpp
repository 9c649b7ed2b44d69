/*
 * Composes the cells and rows of the list palettes as Qt images in which magenta marks the pixels
 * to be left out. Icons and labels get no blended edges, since a mix with magenta would no longer
 * equal the key and would stay visible. A row can start in CreateRowImage, take cells through
 * CopyBitmapInto and text through DrawRowLabel, and enter a CImageList through AddRowImage or
 * ReplaceRowImage. SharedRowIcon holds the only lasting state, icons built once and then just
 * read.
 */
#include "palettes/row_images.h"

#include <cairo.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "controls/ImageList.h"
#include "image/DibImage.h"

// The result has alpha 255, which the comparison in CreateKeyMask relies on.
QRgb ToQRgb(COLORREF color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

QImage CreateRowImage()
{
    QImage row(kPaletteRowWidth, kPaletteRowHeight, QImage::Format_RGB32);
    row.fill(ToQRgb(kRowKeyColor));
    return row;
}

void FillBitmapRect(QImage& bitmap, COLORREF color, int x, int y, int width, int height)
{
    QPainter painter(&bitmap);
    painter.fillRect(QRect(x, y, width, height), QColor(ToQRgb(color)));
}

QImage CreateKeyMask(const QImage& bitmap, int width, int height)
{
    QImage mask(width, height, QImage::Format_Mono);
    mask.fill(0);
    const QRgb key = ToQRgb(kRowKeyColor);
    // Pixels of the mask that lie beyond the bitmap stay 0, as if they did not show the key
    // colour.
    for (int y = 0; y < std::min(height, bitmap.height()); ++y)
        for (int x = 0; x < std::min(width, bitmap.width()); ++x)
            if ((bitmap.pixel(x, y) | 0xFF000000u) == key)
                mask.setPixel(x, y, 1);
    return mask;
}

int AddRowImage(CImageList& list, const QImage& row)
{
    return list.Add(row, ToQRgb(kRowKeyColor));
}

void ReplaceRowImage(CImageList& list, int index, const QImage& row)
{
    if (index == -1)
        return;
    list.Replace(index, row, ToQRgb(kRowKeyColor));
}

namespace {
// The coordinates are fixed for one 32 x 32 cell, so the picture does not scale with the size
// asked of CreateIconBitmap.
void DrawIcon(QPainter& p, RowIcon icon)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (icon) {
    case ROW_ICON_EYE: {
        QPainterPath lid;
        lid.moveTo(6, 16);
        lid.quadTo(16, 6, 26, 16);
        lid.quadTo(16, 26, 6, 16);
        p.setBrush(Qt::white);
        p.drawPath(lid);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
        break;
    }
    case ROW_ICON_FRAME:
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 27, 27));
        break;
    case ROW_ICON_LINK:
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(7, 9, 11, 7), 3.5, 3.5);
        p.drawRoundedRect(QRectF(14, 16, 11, 7), 3.5, 3.5);
        break;
    case ROW_ICON_PADLOCK:
        p.setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse. It
        // ends at y = 7 + 12 / 2 = 13, where the two lines take over down to the body at 16.
        p.drawArc(QRectF(11, 7, 10, 12), 0, 180 * 16);
        p.drawLine(QPointF(11, 13), QPointF(11, 16));
        p.drawLine(QPointF(21, 13), QPointF(21, 16));
        p.setBrush(QColor(200, 160, 40));
        p.drawRect(QRectF(9, 16, 14, 10));
        break;
    }
}
} // namespace

QImage CreateIconBitmap(RowIcon icon, int width, int height, BOOL draw)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(ToQRgb(kRowKeyColor));
    if (draw) {
        QImage picture(kPaletteCellSize, kPaletteCellSize, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter iconPainter(&picture);
        DrawIcon(iconPainter, icon);
        iconPainter.end();
        // Only fully covered pixels are kept, so that no blend with magenta fringes the icon.
        for (int y = 0; y < std::min(height, kPaletteCellSize); ++y)
            for (int x = 0; x < std::min(width, kPaletteCellSize); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // Half coverage decides: alpha 128 is kept and made opaque, alpha 127 leaves the
                // key colour in place.
                if (qAlpha(pixel) >= 128)
                    bitmap.setPixel(x, y, pixel | 0xFF000000u);
            }
    }
    return bitmap;
}

void CopyBitmapInto(QImage& dest, const QImage& src, int x, int y, int width, int height)
{
    QPainter painter(&dest);
    // Source mode overwrites the destination pixels instead of blending with them, so key-coloured
    // pixels of src replace what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), src, QRect(0, 0, width, height));
}

void DrawImageCentered(QImage& dest, const CDibImage* image, int width, int height)
{
    FillBitmapRect(dest, RGB(0, 0, 0), 0, 0, width, height);
    if (!image || image->GetWidth() < 1 || image->GetHeight() < 1)
        return;
    // Each side is limited on its own, so proportions can change. A 100 x 20 image in a 32 x 32
    // area gets w = 32 and h = 20, and the target runs from (0, 6) to (32, 26).
    const int w = std::min(image->GetWidth(), width);
    const int h = std::min(image->GetHeight(), height);
    const RECT target{(width - w) / 2, (height - h) / 2, (width - w) / 2 + w, (height - h) / 2 + h};
    // Cairo paints straight into the memory of this copy, whose 32-bit pixels match its RGB24
    // layout. The copy must outlive the surface, and dest gets the result only at the end, as an
    // RGB32 image whatever its format was.
    QImage rgb = dest.convertToFormat(QImage::Format_RGB32);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        rgb.bits(), CAIRO_FORMAT_RGB24, rgb.width(), rgb.height(),
        static_cast<int>(rgb.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    image->Draw(cr, &target);
    cairo_destroy(cr);
    // Pending drawing has to reach the memory before the loop below reads it.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // Cairo leaves the unused byte of its RGB24 pixels undefined; Qt reads it as alpha when it
    // copies the picture into one with an alpha channel.
    for (int y = 0; y < rgb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    dest = rgb;
}

const QImage& SharedRowIcon(RowIcon icon)
{
    // The first call builds all four, whichever icon it asks for, and the returned references stay
    // valid afterwards.
    static const QImage eye = CreateIconBitmap(ROW_ICON_EYE, 32, 32, TRUE);
    static const QImage link = CreateIconBitmap(ROW_ICON_LINK, 32, 32, TRUE);
    static const QImage padlock = CreateIconBitmap(ROW_ICON_PADLOCK, 32, 32, TRUE);
    static const QImage blank = CreateIconBitmap(ROW_ICON_FRAME, 32, 32, FALSE);
    switch (icon) {
    case ROW_ICON_EYE:
        return eye;
    case ROW_ICON_LINK:
        return link;
    case ROW_ICON_PADLOCK:
        return padlock;
    default:
        return blank;
    }
}

void DrawRowLabel(QImage& row, int x, bool locked, const std::string& name, COLORREF textColor)
{
    // Clearing up to the row's end removes an earlier padlock or a longer earlier name.
    FillBitmapRect(row, kRowKeyColor, x, 0, kPaletteRowWidth - x, kPaletteRowHeight);
    if (locked) {
        CopyBitmapInto(row, SharedRowIcon(ROW_ICON_PADLOCK), x, 0, kPaletteCellSize,
                       kPaletteCellSize);
        x += kPaletteCellSize;
    }
    QPainter painter(&row);
    // Text drawn without antialiasing, so no pixel blends with the key colour.
    QFont font = painter.font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(ToQRgb(textColor)));
    // In a row 350 wide, a locked label at x = 64 has its text start at 64 + 32 + 2 = 98 and
    // leaves it 252 pixels.
    const QRect area(x + 2, 0, kPaletteRowWidth - x - 2, kPaletteRowHeight);
    const QString text = QFontMetrics(font).elidedText(QString::fromStdString(name),
                                                       Qt::ElideMiddle, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
