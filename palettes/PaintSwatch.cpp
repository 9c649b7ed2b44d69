/*
 * Paints a small framed colour button that asks a callback for its colour on each repaint, so it
 * stores no colour that could go stale.
 */
#include "palettes/PaintSwatch.h"

#include <QMouseEvent>
#include <QPainter>

PaintSwatch::PaintSwatch(std::function<COLORREF()> colour, QWidget* parent)
    : QAbstractButton(parent), m_colour(std::move(colour))
{
    setFocusPolicy(Qt::NoFocus);
}

void PaintSwatch::SetEdited(bool edited)
{
    if (edited == m_edited)
        return;
    m_edited = edited;
    update();
}

QSize PaintSwatch::sizeHint() const
{
    return QSize(12, 12);
}

void PaintSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const COLORREF c = m_colour ? m_colour() : 0;
    const QColor colour(GetRValue(c), GetGValue(c), GetBValue(c));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height.
    QRect box = rect().adjusted(0, 0, -1, -1);
    if (m_edited) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        box.adjust(2, 2, -2, -2);
    }
    painter.setPen(Qt::black);
    painter.setBrush(colour);
    painter.drawRect(box);
}

void PaintSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    // Stored before the base handler, which emits clicked; a slot can then read them.
    m_modifiers = event->modifiers();
    QAbstractButton::mouseReleaseEvent(event);
}
