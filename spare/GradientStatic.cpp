/*
 * Each paint fills the whole widget with the gradient and draws the caption over it from the
 * stored members. Only SetWindowText asks for a repaint; after a change of colours, alignment or
 * direction the caller has to call update() to show it.
 */
#include "spare/GradientStatic.h"

#include <QPainter>

#include <utility>

#include "spare/spare_drawing.h"

namespace {

COLORREF ColorRefOf(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

}  // namespace

CGradientStatic::CGradientStatic(QWidget* parent)
    : QWidget(parent), m_start(ColorRefOf(palette().color(QPalette::Active, QPalette::Highlight))),
      m_end(ColorRefOf(palette().color(QPalette::Button)))
{
}

void CGradientStatic::SetWindowText(const QString& text)
{
    m_text = text;
    update();
}

void CGradientStatic::SwapColors()
{
    std::swap(m_start, m_end);
}

void CGradientStatic::SetColors(COLORREF start, COLORREF end)
{
    m_start = start;
    m_end = end;
}

void CGradientStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawGradientBands(painter, rect(), m_start, m_end, m_vertical);
    if (m_text.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    QRect area = rect();
    Qt::Alignment align = Qt::AlignVCenter;
    // The margin applies only on the side the text leans on; centred text uses the full width. In
    // a widget 200 wide, left text starts at 10 and right text ends at 189.
    if (m_alignment == 1) {
        align |= Qt::AlignHCenter;
    } else if (m_alignment != 0) {
        align |= Qt::AlignRight;
        area.setRight(area.right() - m_margin);
    } else {
        align |= Qt::AlignLeft;
        area.setLeft(area.left() + m_margin);
    }
    painter.drawText(area, static_cast<int>(align) | Qt::TextSingleLine, m_text);
}
