/*
 * Connects Qt events to a RoundSliderModel and paints what the model computes. Mouse and key
 * handlers pass points and keys to the model, which changes the position and returns trackbar
 * codes; these go out as queued signals, while the dial is repainted at once. The setters change
 * the model and ask for a repaint without signalling. The layout has to follow the widget's size,
 * so it is computed in the constructor and again on each resize, before painting uses it.
 */
#include "controls/RoundSliderCtrl.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace {
COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// Keys the dial has no use for become Other, which the model answers with kKeyDefault, so the
// handlers give them to QWidget.
RoundSliderModel::Key KeyOf(int key)
{
    using K = RoundSliderModel::Key;
    switch (key) {
    case Qt::Key_Left:
        return K::Left;
    case Qt::Key_Up:
        return K::Up;
    case Qt::Key_Right:
        return K::Right;
    case Qt::Key_Down:
        return K::Down;
    case Qt::Key_PageUp:
        return K::PageUp;
    case Qt::Key_PageDown:
        return K::PageDown;
    case Qt::Key_Home:
        return K::Home;
    case Qt::Key_End:
        return K::End;
    default:
        return K::Other;
    }
}

void Plot(QImage& image, const std::vector<RoundSliderModel::Pixel>& pixels)
{
    for (const auto& p : pixels) {
        // On a small widget the circles can reach past the image, where setPixel must not be
        // called, so such pixels are skipped.
        if (image.rect().contains(p.x, p.y))
            image.setPixel(p.x, p.y,
                           qRgb(GetRValue(p.colour), GetGValue(p.colour), GetBValue(p.colour)));
    }
}
} // namespace

CRoundSliderCtrl::CRoundSliderCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // 0..359 spans 360 positions, one for each degree of the dial.
    m_model.SetRange(0, 359);
    m_model.SetLineSize(1);
    m_model.SetPageSize(10);
    RecalcLayout();
}

QSize CRoundSliderCtrl::sizeHint() const
{
    return QSize(64, 64);
}

// Narrowing the range can move the position, and the owner gets no signal for that.
void CRoundSliderCtrl::SetRange(int minimum, int maximum)
{
    m_model.SetRange(minimum, maximum);
    update();
}

void CRoundSliderCtrl::SetPos(int pos)
{
    m_model.SetPos(pos);
    update();
}

void CRoundSliderCtrl::SetZeroAngle(int degrees)
{
    m_model.SetZeroAngle(degrees);
    update();
}

void CRoundSliderCtrl::SetInverted(bool inverted)
{
    m_model.SetInverted(inverted);
    update();
}

void CRoundSliderCtrl::RecalcLayout()
{
    m_model.RecalcLayout(width(), height());
    const int side = m_model.Side();
    // The mask cuts off both painting and mouse input outside the circle, so a click in a corner
    // of the square does not reach the dial.
    setMask(QRegion(0, 0, side, side, QRegion::Ellipse));
}

void CRoundSliderCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CRoundSliderCtrl::Post(const std::vector<int>& codes)
{
    // Each code carries the position at the time it was sent.
    for (int code : codes) {
        // Captured by value, since the model may have moved on by the time the queued call runs.
        // The widget is the context object, so calls still waiting when it is destroyed are
        // dropped.
        const int position = m_model.GetPos();
        QMetaObject::invokeMethod(
            this, [this, code, position] { emit scrolled(code, position); },
            Qt::QueuedConnection);
    }
}

void CRoundSliderCtrl::RedrawNow()
{
    // Unlike update(), repaint() draws before returning. The knob therefore keeps up with a drag
    // and shows its new place before the queued signals reach the owner.
    repaint();
}

void CRoundSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, and a second press during a drag, are left to QWidget.
    if (event->button() != Qt::LeftButton || m_model.IsDragging()) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    Post(m_model.MouseDown(p.x(), p.y()));
    // Redrawn even when no code was returned, because the knob now has to look pressed.
    RedrawNow();
}

void CRoundSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_model.IsDragging()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    const std::vector<int> codes = m_model.MouseMove(p.x(), p.y());
    // A move that stays within the same position neither signals nor redraws.
    if (!codes.empty()) {
        Post(codes);
        RedrawNow();
    }
}

void CRoundSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_model.IsDragging()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    Post(m_model.MouseUp(p.x(), p.y()));
    // The knob has to come up again even if the release changed nothing.
    RedrawNow();
}

void CRoundSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    const int code = m_model.KeyDown(KeyOf(event->key()));
    if (code == RoundSliderModel::kKeyDefault) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A swallowed key is negative too, but not kKeyDefault: it passes both tests, so Home and End
    // do nothing here and do not reach the base class.
    if (code >= 0) {
        RedrawNow();
        Post({code});
    }
}

void CRoundSliderCtrl::keyReleaseEvent(QKeyEvent* event)
{
    const int code = m_model.KeyUp(KeyOf(event->key()));
    if (code == RoundSliderModel::kKeyDefault) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Holding a key down produces releases between the repeated presses; only the real one at the
    // end reports TB_ENDTRACK.
    if (code >= 0 && !event->isAutoRepeat())
        Post({code});
}

void CRoundSliderCtrl::paintEvent(QPaintEvent*)
{
    const QPalette& pal = palette();
    const COLORREF darkShadow = ToColorRef(pal.color(QPalette::Shadow));
    const COLORREF highlight = ToColorRef(pal.color(QPalette::Light));
    const COLORREF shadow = ToColorRef(pal.color(QPalette::Dark));
    const COLORREF light = ToColorRef(pal.color(QPalette::Midlight));

    // Drawn into an image first and copied once, as the dial is made of single pixels.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(pal.color(QPalette::Button));
    const POINT c = m_model.Centre();
    const int r = m_model.DialRadius();
    using M = RoundSliderModel;
    // The two outer rings are dark at the upper left and the two inner ones light there, so the
    // rim looks like a groove around a raised face. The ring at r - 2 keeps the button colour.
    Plot(image, M::ShadedCircle(c.x, c.y, r, darkShadow, highlight));
    Plot(image, M::ShadedCircle(c.x, c.y, r - 1, shadow, light));
    Plot(image, M::ShadedCircle(c.x, c.y, r - 3, highlight, darkShadow));
    Plot(image, M::ShadedCircle(c.x, c.y, r - 4, light, shadow));

    const POINT knob = m_model.KnobCentre();
    const int k = m_model.GetKnobRadius();
    {
        // The filled disk hides the rim where the knob covers it. The block ends this painter
        // before Plot writes to the image directly again.
        QPainter disk(&image);
        disk.setPen(Qt::NoPen);
        disk.setBrush(pal.color(QPalette::Button));
        disk.drawEllipse(QPoint(knob.x, knob.y), k, k);
    }
    // Raised at rest, pressed in while dragged.
    const bool pressed = m_model.IsDragging();
    Plot(image, M::ShadedCircle(knob.x, knob.y, k - 1, pressed ? darkShadow : highlight,
                                pressed ? highlight : darkShadow));
    Plot(image, M::ShadedCircle(knob.x, knob.y, k - 2, pressed ? shadow : light,
                                pressed ? light : shadow));
    // With the default knob radius of 7 the focus ring has radius 3, inside the shading at 6 and
    // 5. A knob radius under 4 gives a negative radius, for which no pixels are produced.
    if (hasFocus())
        Plot(image, M::DottedCircle(knob.x, knob.y, k - 4, RGB(0, 0, 0)));

    QPainter painter(this);
    painter.drawImage(0, 0, image);
    const QString text = QString::fromStdString(m_model.GetText());
    if (text.isEmpty())
        return;
    painter.setFont(window()->font());
    const QFontMetrics metrics(painter.font());
    // The box has exactly the size of the text and is centred on the dial, not on the widget,
    // which may be wider or taller than the dial's square.
    const QRect box(c.x - metrics.horizontalAdvance(text) / 2, c.y - metrics.height() / 2,
                    metrics.horizontalAdvance(text), metrics.height());
    if (isEnabled()) {
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(box, Qt::AlignCenter, text);
        return;
    }
    // Embossed: a light copy below and to the right of a shadow-coloured one.
    painter.setPen(pal.color(QPalette::Light));
    painter.drawText(box.translated(1, 1), Qt::AlignCenter, text);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawText(box, Qt::AlignCenter, text);
}
