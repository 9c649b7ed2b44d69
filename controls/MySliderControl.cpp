/*
 * Takes over the slider's painting and notifications and leaves the value and the input handling
 * to QSlider. The style supplies the handle and groove rectangles, so the thumb is drawn where the
 * mouse grabs it. Moves go out through `scrolled`: the connection made in the constructor reports
 * each slider action, and the two release handlers add the closing codes.
 */
#include "controls/MySliderControl.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionSlider>

#include "controls/SliderShapes.h"
#include "res/trackbar_codes.h"

namespace {

QColor FromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The outline of a rectangle with round corners of `radius`.
QPainterPath RoundRectPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

CMySliderControl::CMySliderControl(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    // actionTriggered comes after sliderPosition() has moved but before value() follows, so the
    // position sent is the new one.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        emit scrolled(slider_action_code(static_cast<SliderAction>(action)), sliderPosition());
    });
}

void CMySliderControl::SetThumbColors(COLORREF normal, COLORREF selected)
{
    m_normalThumb = normal;
    m_selectedThumb = selected;
}

QRect CMySliderControl::ThumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QRect CMySliderControl::ChannelRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return slider_channel_rect(
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this));
}

QColor CMySliderControl::ThumbColor() const
{
    // Zero picks the palette colour, so pure black (0x000000) cannot be set as a thumb colour.
    if (isSliderDown())
        return m_selectedThumb ? FromColorRef(m_selectedThumb) : palette().color(QPalette::Light);
    return m_normalThumb ? FromColorRef(m_normalThumb) : palette().color(QPalette::Button);
}

void CMySliderControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Grey at both edges, white at 35 % across the channel.
    const QRectF channel = ChannelRect();
    const bool vertical = channel.height() > channel.width();
    // The gradient runs left to right when the channel is taller than wide, top to bottom
    // otherwise.
    QLinearGradient shade(channel.topLeft(), vertical ? channel.topRight() : channel.bottomLeft());
    const QColor grey(102, 102, 102, 202);
    shade.setColorAt(0.0, grey);
    shade.setColorAt(0.35, Qt::white);
    shade.setColorAt(1.0, grey);
    const QPainterPath groove = RoundRectPath(channel, 2.0);
    painter.fillPath(groove, shade);
    painter.setPen(QPen(QColor(112, 112, 112), 1.0));
    painter.drawPath(groove);

    const QRect thumbRect = ThumbRect();
    QPainterPath thumb;
    if (slider_thumb_is_pentagon(thumbRect)) {
        QPolygonF corners;
        for (const QPoint& corner : slider_thumb_pentagon(thumbRect))
            corners << corner;
        thumb.addPolygon(corners);
        thumb.closeSubpath();
    } else {
        // One pixel less each way keeps the outline's far edge inside thumbRect: a width of 11 at
        // left 0 gives an ellipse from 0 to 10, whose 1-pixel pen reaches 10.5.
        thumb.addEllipse(QRectF(thumbRect.left(), thumbRect.top(), thumbRect.width() - 1,
                                thumbRect.height() - 1));
    }
    painter.fillPath(thumb, ThumbColor());
    painter.setPen(QPen(QColor(52, 52, 52), 1.0));
    painter.drawPath(thumb);
}

void CMySliderControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base handler, which clears the slider-down state.
    const bool dragging = isSliderDown();
    QSlider::mouseReleaseEvent(event);
    // A finished drag sends TB_THUMBPOSITION and then TB_ENDTRACK; a release without a drag sends
    // TB_ENDTRACK alone.
    if (dragging)
        emit scrolled(TB_THUMBPOSITION, sliderPosition());
    emit scrolled(TB_ENDTRACK, sliderPosition());
}

void CMySliderControl::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    // Only keys that can move the slider end a track; releasing Tab or a letter reports nothing.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        emit scrolled(TB_ENDTRACK, sliderPosition());
        break;
    default:
        break;
    }
}
