/*
 * Produces the pictures of scroll buttons from packed glyph bits and from style images that hold
 * four states. A glyph is drawn by copying its zero bits as ink onto a transparent image. A face
 * is made by cutting one state out of a strip and stretching it as nine pieces, and the arrow
 * colours come from scanning each quarter of a glyph image.
 */
#include "spare/tab_button_faces.h"

#include <QPainter>

namespace {

// Four 8 x 7 glyphs side by side, four bytes a row, top row first, leftmost pixel in the
// highest bit.
constexpr unsigned char kGlyphBits[28] = {
    0xbd, 0xfb, 0xdf, 0xbd, 0xb9, 0xf3, 0xcf, 0x9d, 0xb1, 0xe3, 0xc7, 0x8d, 0xa3, 0xc7,
    0xe3, 0xc5, 0xb1, 0xe3, 0xc7, 0x8d, 0xb9, 0xf3, 0xcf, 0x9d, 0xbd, 0xfb, 0xdf, 0xbd,
};

COLORREF ToColorRef(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

} // namespace

const QImage& TabGlyphBitmap()
{
    // Built on the first call and shared by later ones, so the returned reference does not dangle
    // after the call.
    static const QImage bitmap = [] {
        QImage image(32, 7, QImage::Format_Mono);
        // 32 pixels at one bit each fill exactly the four bytes written to a scan line.
        for (int y = 0; y < 7; ++y)
            for (int b = 0; b < 4; ++b)
                image.scanLine(y)[b] = kGlyphBits[y * 4 + b];
        return image;
    }();
    return bitmap;
}

void DrawTabGlyph(QPainter& painter, int glyph, QPoint at, COLORREF color)
{
    QImage ink(8, 7, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    const QRgb inkColor = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    const QImage& bits = TabGlyphBitmap();
    // Glyph 2 covers columns 16 to 23 of the bitmap. A 1 bit leaves the transparent fill, so what
    // was painted before shows through.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
            if (bits.pixelIndex(glyph * 8 + x, y) == 0)
                ink.setPixel(x, y, inkColor);
    painter.drawImage(at, ink);
}

QImage ButtonStateImage(const QImage& image, int state, bool horizontal)
{
    if (horizontal) {
        // The division drops a remainder: a strip 30 pixels wide gives states of 7 pixels, and its
        // last 2 columns belong to none.
        const int w = image.width() / 4;
        return image.copy(state * w, 0, w, image.height());
    }
    const int h = image.height() / 4;
    return image.copy(0, state * h, image.width(), h);
}

void DrawNineGrid(QPainter& painter, const QImage& source, const MARGINS& m, const QRect& face)
{
    const int sw = source.width(), sh = source.height();
    const int l = m.cxLeftWidth, r = m.cxRightWidth, t = m.cyTopHeight, b = m.cyBottomHeight;
    // Columns and rows of the source and of the face: near edge, middle, far edge.
    const int sx[4] = {0, l, sw - r, sw};
    const int sy[4] = {0, t, sh - b, sh};
    // QRect's right() is the last pixel inside, so + 1 makes the edge exclusive: left 10 and width
    // 20 give right() 29 and an edge at 30.
    const int dx[4] = {face.left(), face.left() + l, face.right() + 1 - r, face.right() + 1};
    const int dy[4] = {face.top(), face.top() + t, face.bottom() + 1 - b, face.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect from(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRect to(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            // A zero margin, or margins that use up the whole size, leave a piece empty.
            if (from.isEmpty() || to.isEmpty())
                continue;
            painter.drawImage(to, source, from);
        }
    }
}

bool ScanGlyphColors(const QImage& glyphs, bool horizontal, COLORREF transparent,
                     std::array<COLORREF, 4>* colors)
{
    const QImage image = glyphs.convertToFormat(QImage::Format_RGB32);
    const int length = horizontal ? image.width() : image.height();  // along the quarters
    const int across = horizontal ? image.height() : image.width();
    const int quarter = length / 4;
    if (quarter == 0)
        return false;
    for (int q = 0; q < 4; ++q) {
        bool found = false;
        for (int line = q * quarter; line < (q + 1) * quarter && !found; ++line) {
            for (int i = 0; i < across && !found; ++i) {
                const COLORREF c = ToColorRef(horizontal ? image.pixel(line, i) : image.pixel(i, line));
                if (c != transparent) {
                    (*colors)[q] = c;
                    found = true;
                }
            }
        }
        // Colours of earlier quarters are already written when a later one fails, so the array is
        // complete only on true.
        if (!found)
            return false;
    }
    return true;
}
