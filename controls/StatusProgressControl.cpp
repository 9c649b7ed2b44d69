#include "controls/StatusProgressControl.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

CStatusProgressControl::CStatusProgressControl(QWidget* parent) : QWidget(parent) {}

void CStatusProgressControl::SetRange(int lower, int upper)
{
    CProgressCtrl::SetRange(lower, upper);
    SetPos(GetPos());
}

void CStatusProgressControl::SetPos(int pos)
{
    const int low = std::min(GetLower(), GetUpper());
    const int high = std::max(GetLower(), GetUpper());
    CProgressCtrl::SetPos(std::clamp(pos, low, high));
    update();
}

void CStatusProgressControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!(m_style & PROGRESS_SYSTEM)) {
        PaintOwnStyle(painter);
        return;
    }
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.minimum = GetLower();
    option.maximum = GetUpper();
    option.progress = GetPos();
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
}

void CStatusProgressControl::PaintOwnStyle(QPainter& painter)
{
    const int w = width();
    const int h = height();
    const QColor highlight = palette().color(QPalette::Highlight);
    const int filled = progress_filled_width(w, GetLower(), GetUpper(), GetPos());

    QImage bar(w, h, QImage::Format_RGB32);
    bar.fill(palette().color(QPalette::Midlight));
    QPainter barPainter(&bar);
    if (m_style & PROGRESS_BLOCKS) {
        for (const QRect& block : progress_blocks(w, h, m_blockCount, filled))
            barPainter.fillRect(block, highlight);
    } else if (m_style & PROGRESS_SOLID) {
        barPainter.fillRect(0, 0, filled, h, highlight);
    }

    QString text = progress_text(m_style, GetLower(), GetUpper(), GetPos(), m_text);
    if (!text.isEmpty()) {
        const QFontMetrics metrics = fontMetrics();
        text = progress_fit_text(
            text, w, [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
        // Text in the inverse of the highlight colour, laid over the bar by exclusive or:
        // white over the filled part, a contrasting colour over the empty part.
        QImage ink(w, h, QImage::Format_RGB32);
        ink.fill(Qt::black);
        QPainter inkPainter(&ink);
        // Plain (not smoothed) text, so the exclusive or gives exactly two ink colours.
        QFont plain = font();
        plain.setStyleStrategy(QFont::NoAntialias);
        inkPainter.setFont(plain);
        inkPainter.setPen(QColor::fromRgb(~highlight.rgb() | 0xFF000000u));
        const int x = (w >> 1) - (metrics.horizontalAdvance(text) >> 1);
        const int y = (h >> 1) - (metrics.height() >> 1);
        inkPainter.drawText(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                            Qt::AlignLeft | Qt::AlignTop, text);
        inkPainter.end();
        barPainter.end();
        for (int row = 0; row < h; ++row) {
            auto* out = reinterpret_cast<QRgb*>(bar.scanLine(row));
            const auto* in = reinterpret_cast<const QRgb*>(ink.constScanLine(row));
            for (int col = 0; col < w; ++col)
                out[col] ^= in[col] & 0x00FFFFFFu;
        }
    }
    if (barPainter.isActive())
        barPainter.end();
    painter.drawImage(0, 0, bar);
}
