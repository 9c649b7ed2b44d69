/*
 * Keeps the hover flag in step with the mouse and repaints when it flips.
 */
#include "controls/HoverFace.h"

#include <QMouseEvent>

void HoverFace::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held, moves also arrive from outside the widget.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != m_hover) {
        m_hover = inside;
        repaint();
    }
}

void HoverFace::leaveEvent(QEvent*)
{
    if (m_hover) {
        m_hover = false;
        repaint();
    }
}

void HoverFace::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        repaint();
}
