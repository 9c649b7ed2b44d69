/*
 * Renders the dialog's state and bent image into QImages, with no widget involved. The graph is
 * painted in layers: background, dotted grid, both curves, then the dots of the current outline.
 * The preview is computed pixel by pixel, blending the image by its alpha over a computed
 * checkerboard. Neither function keeps anything between calls.
 */
#include "dialogs/CurveBendPictures.h"

#include <QPainter>
#include <QPolygon>

#include "effects/curve_bend.h"
#include "image/DibImage.h"

namespace {
constexpr int kMargin = 3;
constexpr int kGridStep = 64;
constexpr int kPointSize = 6;
constexpr int kLightSquare = 156;
constexpr int kDarkSquare = 108;

void DrawCurve(QPainter& p, const BYTE* heights)
{
    QPolygon line(kCurveBendColumns);
    // Rows grow downward, so height 0 lies on row 258 and height 255 on row 3.
    for (int i = 0; i < kCurveBendColumns; ++i)
        line[i] = QPoint(i + kMargin, 258 - heights[i]);
    p.drawPolyline(line);
}

// The pattern repeats every 32 pixels: (0, 0) is light, (16, 0) dark and (16, 16) light again.
int Checker(int k, int j)
{
    const bool topHalf = j % 32 < 16;
    if (k % 32 > 15)
        return topHalf ? kDarkSquare : kLightSquare;
    return topHalf ? kLightSquare : kDarkSquare;
}
} // namespace

QImage curve_bend_graph_image(const CurveBendState& s, const CurveGraphColours& colours)
{
    QImage image(kCurveGraphSide, kCurveGraphSide, QImage::Format_RGB32);
    image.fill(colours.face);
    QPainter p(&image);
    p.setPen(QPen(colours.shadow, 1, Qt::DotLine));
    for (int i = 0; i <= 4; ++i) {
        // Gives lines at 3, 67, 131, 195 and 259.
        const int at = kMargin + kGridStep * i;
        p.drawLine(kMargin, at, 259, at);
        p.drawLine(at, kMargin, at, 259);
    }
    p.setPen(QPen(colours.darkShadow, 1, Qt::SolidLine));
    // 1 - currentOutline picks the other of two outlines, so currentOutline must be 0 or 1.
    DrawCurve(p, s.heights[1 - s.currentOutline]);
    DrawCurve(p, s.heights[s.currentOutline]);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const auto& slot : s.points[s.currentOutline]) {
        if (slot[0] == kCurveBendFreeSlot)
            continue;
        // Coordinates run from 0 to 1 with y upward. The margin is left out on purpose: it is half
        // the dot's size, so the dot is centred on the curve. For x = 0.5 the box starts at 127
        // and its middle is near 130, where the curve draws column 127.
        p.drawEllipse(QRect(int(slot[0] * 255), int(255 - slot[1] * 255), kPointSize, kPointSize));
    }
    return image;
}

QImage curve_bend_render_preview(const CDibImage* bent)
{
    QImage image(kCurvePreviewSide, kCurvePreviewSide, QImage::Format_RGB32);
    const int w = bent ? bent->GetWidth() : 0, h = bent ? bent->GetHeight() : 0;
    const BYTE* bits = bent ? bent->GetBits() : nullptr;
    const int bpp = bent ? bent->GetBytesPerPixel() : 0;
    for (int j = 0; j < kCurvePreviewSide; ++j) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(j));
        // Centres the image: with h = 100, rows 0 to 99 land on j = 78 to 177; with h = 400, rows
        // 72 to 327 are shown.
        const int y = j + h / 2 - 128;
        for (int k = 0; k < kCurvePreviewSide; ++k) {
            const int x = k + w / 2 - 128;
            int c[3] = {0, 0, 0}, a = 0;
            if (bits && x >= 0 && y >= 0 && x < w && y < h) {
                // Rows are stored bottom up, so y = 0 is the last one. The offset is widened to 64
                // bits before multiplying so that it cannot overflow int on a large image.
                const BYTE* px = bits + std::int64_t(h - 1 - y) * bent->GetStride() + x * bpp;
                // Colour pixels are stored blue, green, red; with fewer than three bytes the first
                // one serves as grey.
                if (bpp >= 3) {
                    c[0] = px[2];
                    c[1] = px[1];
                    c[2] = px[0];
                } else {
                    c[0] = c[1] = c[2] = px[0];
                }
                a = bent->GetAlpha(x, y);
            }
            // Outside the image a is still 0, which leaves the pure checkerboard. Inside, a
            // channel of 200 with a = 128 over a light square gives (200 * 128 + 156 * 127) / 255
            // = 178.
            if (a != 255) {
                const int v = Checker(k, j);
                for (int& channel : c)
                    channel = (channel * a + v * (255 - a)) / 255;
            }
            row[k] = qRgb(c[0], c[1], c[2]);
        }
    }
    return image;
}
