/*
 * Paints a fixed-size strip through the owner's render handler and passes mouse input on in widget
 * pixels. Each paint draws into a fresh image, so nothing drawn earlier carries over.
 */
#include "dialogs/SliderStripView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kStripWidth = 260, kStripHeight = 29;

} // namespace

SliderStripView::SliderStripView(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers))
{
    setFixedSize(kStripWidth, kStripHeight);
}

void SliderStripView::paintEvent(QPaintEvent*)
{
    QImage picture(size(), QImage::Format_ARGB32);
    // The stride is counted in pixels: 260 pixels of 4 bytes give 1040 bytes a line, so 260.
    const SliderStripPixels strip{reinterpret_cast<uint32_t*>(picture.bits()),
                                  static_cast<int>(picture.bytesPerLine() / 4), picture.width(),
                                  picture.height()};
    const uint32_t face = palette().color(QPalette::Button).rgba();
    // A new QImage holds uninitialised pixels, so the strip is filled before the renderer draws.
    slider_strip_clear(strip, face);
    m_handlers.render(strip, face);
    QPainter(this).drawImage(0, 0, picture);
}

void SliderStripView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_handlers.press(at.x(), at.y());
    }
}

// Mouse tracking is not turned on here, so Qt sends moves only while a button is down.
void SliderStripView::mouseMoveEvent(QMouseEvent* event)
{
    m_handlers.motion(event->position().toPoint().x());
}

void SliderStripView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_handlers.release();
}
