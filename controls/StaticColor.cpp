/*
 * Shows a label in red through its palette and emits clicked() when the left button is released
 * over it.
 */
#include "controls/StaticColor.h"

#include <QMouseEvent>

CStaticColor::CStaticColor(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    setPalette(colours);
    setAutoFillBackground(false);
}

void CStaticColor::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release after dragging off the label does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
