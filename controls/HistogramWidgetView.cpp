/*
 * Renders a HistogramWidget record into a temporary image at each paint, then draws that image and
 * a thin outline over it.
 */
#include "controls/HistogramWidgetView.h"

#include <QImage>
#include <QPainter>

#include "adjust/histogram_widget.h"

HistogramWidgetView::HistogramWidgetView(HistogramWidget* widget, QWidget* parent)
    : QWidget(parent), m_widget(widget)
{
    setFixedSize(widget->right + 2, widget->bottom + 2);
}

void HistogramWidgetView::paintEvent(QPaintEvent*)
{
    QImage picture(size(), QImage::Format_ARGB32);
    const QColor face = palette().color(QPalette::Button);
    picture.fill(face);
    // The stride is passed in pixels, hence the division by the 4 bytes of an ARGB32 pixel.
    histogram_widget_render(m_widget, reinterpret_cast<uint32_t*>(picture.bits()),
                            static_cast<int>(picture.bytesPerLine() / 4), picture.width(),
                            picture.height(), face.rgba());
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
    painter.setPen(palette().color(QPalette::Mid));
    // Shrunk by one because drawRect reaches one pixel past the rectangle's width and height.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
