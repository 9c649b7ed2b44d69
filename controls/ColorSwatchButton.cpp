/*
 * Paints the whole button in one colour in place of the style's button face.
 */
#include "controls/ColorSwatchButton.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

void ColorSwatchButton::SetColor(COLORREF colour)
{
    m_color = colour;
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Two pixels in, so the colour stays visible around the focus frame.
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
