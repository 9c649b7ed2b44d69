/*
 * Paints gradients, disabled-looking pictures and a small arrow. The gradient splits a length into
 * bands and interpolates the colour of each one channel by channel. The embossing works on the
 * image's pixels in two passes over a mask taken beforehand, and the arrow is placed around a
 * centre point. No state is kept between calls.
 */
#include "spare/spare_drawing.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <vector>

namespace {

constexpr int kBands = 255;

int BandChannel(int start, int end, int band)
{
    // From 200 to 100, band 51 gives 200 - 100 x 51 / 255 = 180. The last band is 254 while the
    // divisor is 255, so a rise from 0 to 255 ends at 254.
    return static_cast<int>(start + (end - start) * static_cast<double>(band) / kBands);
}

}  // namespace

QColor GradientBandColor(COLORREF start, COLORREF end, int band)
{
    return QColor(BandChannel(GetRValue(start), GetRValue(end), band),
                  BandChannel(GetGValue(start), GetGValue(end), band),
                  BandChannel(GetBValue(start), GetBValue(end), band));
}

void DrawGradientBands(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end,
                       bool vertical)
{
    const int length = vertical ? rect.height() : rect.width();
    const float step = static_cast<float>(length) / kBands;
    for (int band = 0; band < kBands; ++band) {
        const int from = static_cast<int>(band * step);
        // The last band reaches the end, whatever the rounding of the step left over.
        const int to = band == kBands - 1 ? length : static_cast<int>((band + 1) * step);
        // A length under 255 leaves some bands empty: at 100 pixels the step is about 0.39, so
        // bands 0 and 1 both run from 0 to 0 and are skipped.
        if (to <= from)
            continue;
        const QRect part = vertical ? QRect(rect.left(), rect.top() + from, rect.width(), to - from)
                                    : QRect(rect.left() + from, rect.top(), to - from, rect.height());
        painter.fillRect(part, GradientBandColor(start, end, band));
    }
}

void DrawEmbossedArea(QImage& area, const QRect& rect, const ButtonColors& colors)
{
    const QRect inside = rect & area.rect();
    if (inside.isEmpty())
        return;
    // Dark pixels: those that are neither face nor highlight.
    const QRgb face = colors.face.rgb();
    const QRgb highlight = colors.highlight.rgb();
    // The mask is taken before painting, because the highlight pass overwrites pixels that the
    // shadow pass must still know as dark.
    std::vector<bool> dark(static_cast<size_t>(inside.width()) * inside.height());
    for (int y = 0; y < inside.height(); ++y)
        for (int x = 0; x < inside.width(); ++x) {
            // Forcing the alpha bits on makes the comparison depend on red, green and blue alone.
            const QRgb pixel = area.pixel(inside.left() + x, inside.top() + y) | 0xFF000000u;
            dark[static_cast<size_t>(y) * inside.width() + x] = pixel != (face | 0xFF000000u) &&
                                                                 pixel != (highlight | 0xFF000000u);
        }
    auto paint = [&](int dx, int dy, const QColor& color) {
        for (int y = 0; y < inside.height(); ++y)
            for (int x = 0; x < inside.width(); ++x) {
                const QPoint at(inside.left() + x + dx, inside.top() + y + dy);
                if (dark[static_cast<size_t>(y) * inside.width() + x] && inside.contains(at))
                    area.setPixelColor(at, color);
            }
    };
    // The shadow comes second so that it wins where a dark pixel lies one right and down of
    // another.
    paint(1, 1, colors.highlight);
    paint(0, 0, colors.shadow);
}

void DrawDownloadArrow(QPainter& painter, const QRect& rect)
{
    const int x = rect.left() + rect.width() / 2;
    const int y = rect.top() + rect.height() / 2;
    const QPolygon outline({QPoint(x - 1, y - 4), QPoint(x - 1, y - 1), QPoint(x - 3, y - 1), QPoint(x, y + 2),
                            QPoint(x + 3, y - 1), QPoint(x + 1, y - 1), QPoint(x + 1, y - 4)});
    painter.save();
    painter.setBrush(Qt::black);
    painter.setPen(Qt::black);
    painter.drawPolygon(outline);
    painter.restore();
    painter.drawLine(x - 3, y + 4, x + 3, y + 4);  // up to x + 4, that end left out
}
