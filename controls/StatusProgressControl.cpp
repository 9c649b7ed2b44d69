/*
 * Keeps the bar's position inside its range and paints it, through the system style or by its own
 * drawing. CProgressCtrl holds range and position; both setters end in update(), so the next
 * paintEvent reads the new values.
 */
#include "controls/StatusProgressControl.h"

#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

CStatusProgressControl::CStatusProgressControl(QWidget* parent) : QWidget(parent) {}

void CStatusProgressControl::SetRange(int lower, int upper)
{
    CProgressCtrl::SetRange(lower, upper);
    // Setting the position again clamps it to the new range and repaints: position 80 under a new
    // range 0..50 becomes 50.
    SetPos(GetPos());
}

void CStatusProgressControl::SetPos(int pos)
{
    // The range may run downwards, and std::clamp requires a low bound that is not above the high
    // one.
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

    const QColor empty = palette().color(QPalette::Midlight);
    // Stays empty when neither flag is set, so the bar then shows only the empty colour and its
    // text. Blocks win when both flags are set.
    QRegion filledPart;
    if (m_style & PROGRESS_BLOCKS) {
        for (const QRect& block : progress_blocks(w, h, m_blockCount, filled))
            filledPart += block;
    } else if (m_style & PROGRESS_SOLID) {
        filledPart = QRect(0, 0, filled, h);
    }

    painter.fillRect(rect(), empty);
    for (const QRect& part : filledPart)
        painter.fillRect(part, highlight);

    QString text = progress_text(m_style, GetLower(), GetUpper(), GetPos(), m_text);
    if (!text.isEmpty()) {
        const QFontMetrics metrics = fontMetrics();
        text = progress_fit_text(
            text, w, [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
        // Plain (not smoothed) text in one colour for each part of the bar, black or white,
        // whichever stands out from that part.
        QFont plain = font();
        plain.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(plain);
        const int x = (w >> 1) - (metrics.horizontalAdvance(text) >> 1);
        const int y = (h >> 1) - (metrics.height() >> 1);
        const QRect place(x, y, metrics.horizontalAdvance(text), metrics.height());
        // The text is drawn twice at the same place: whole in the ink for the empty part, then
        // clipped to the filled region in the other ink. A letter across the edge changes colour
        // exactly there.
        painter.setPen(progress_text_ink(empty));
        painter.drawText(place, Qt::AlignLeft | Qt::AlignTop, text);
        painter.setClipRegion(filledPart);
        painter.setPen(progress_text_ink(highlight));
        painter.drawText(place, Qt::AlignLeft | Qt::AlignTop, text);
    }
}
