#include "controls/gradient_fill.h"

#include <QColor>
#include <QPainter>

namespace {
constexpr int kBands = 255;

int Step(int from, int to, int band) { return from + (to - from) * band / kBands; }
} // namespace

void FillGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end,
                  bool vertical)
{
    const int length = vertical ? rect.height() : rect.width();
    for (int band = 0; band < kBands; ++band) {
        // Band edges spread over the whole length (rounded up, so the first row takes the
        // start colour): a rectangle shorter than the band count is filled too, and no
        // remainder stays blank at its end.
        const int from = (band * length + kBands - 1) / kBands;
        const int to = ((band + 1) * length + kBands - 1) / kBands;
        if (to <= from)
            continue;
        const QColor color(Step(GetRValue(start), GetRValue(end), band),
                           Step(GetGValue(start), GetGValue(end), band),
                           Step(GetBValue(start), GetBValue(end), band));
        const QRect part = vertical ? QRect(rect.left(), rect.top() + from, rect.width(), to - from)
                                    : QRect(rect.left() + from, rect.top(), to - from, rect.height());
        painter.fillRect(part, color);
    }
}
