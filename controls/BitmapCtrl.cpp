/*
 * Shows a bitmap through an off-screen picture the size of the client area. SetBitmap has the
 * layout compute view, origin and bars, then Draw renders into the picture and paintEvent copies
 * the view part to the screen. Scrolling and dragging change the origin in the layout, which
 * limits it; the bars are then set from that origin and Draw runs again. The layout, not the bars,
 * holds the true scroll position.
 */
#include "controls/BitmapCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

CBitmapCtrl::CBitmapCtrl(QWidget* parent)
    : QWidget(parent), m_hbar(new QScrollBar(Qt::Horizontal, this)),
      m_vbar(new QScrollBar(Qt::Vertical, this)),
      m_barSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this))
{
    // Qt no longer clears the background, so paintEvent must fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hbar->hide();
    m_vbar->hide();
    connect(m_hbar, &QScrollBar::actionTriggered, this, [this](int a) { OnScroll(m_hbar, a); });
    connect(m_vbar, &QScrollBar::actionTriggered, this, [this](int a) { OnScroll(m_vbar, a); });
    m_layout.Lay(size(), QSize(), m_barSize, false);
    m_memory = QImage(size(), QImage::Format_RGB32);
    m_memory.fill(QColor(0x80, 0x80, 0x80));
}

void CBitmapCtrl::resizeEvent(QResizeEvent*)
{
    // The off-screen picture follows the client size; a bitmap is laid out again.
    m_memory = QImage(size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels. It must exist in the new size before SetBitmap draws into
    // it; laying out again also returns the scroll position to the start.
    m_memory.fill(QColor(0x80, 0x80, 0x80));
    if (!m_bitmap.isNull())
        SetBitmap(m_bitmap);
}

void CBitmapCtrl::SetBitmap(const QImage& bitmap)
{
    // Clears what the last bitmap left, as a smaller one does not cover the whole view.
    m_memory.fill(Qt::white);
    m_bitmap = bitmap;
    if (bitmap.isNull()) {
        update();
        return;
    }
    m_layout.Lay(size(), bitmap.size(), m_barSize, m_bCenter);
    ShowBar(m_hbar, m_layout.Horizontal());
    ShowBar(m_vbar, m_layout.Vertical());
    const QRect view = m_layout.View();
    m_hbar->setGeometry(0, view.height(), view.width(), m_barSize);
    m_vbar->setGeometry(view.width(), 0, m_barSize, view.height());
    Draw();
}

void CBitmapCtrl::ReplaceBitmap(const QImage& bitmap)
{
    m_bitmap = bitmap;
    if (bitmap.isNull()) {
        update();
        return;
    }
    // Neither the layout nor the white background is renewed, which is why the size has to stay
    // the same.
    Draw();
}

void CBitmapCtrl::ShowBar(QScrollBar* bar, const BitmapScrollBar& layout)
{
    // Qt's maximum is the last top-left position: the range end less the page, plus one.
    QSignalBlocker quiet(bar);
    // A bitmap 500 wide in a view of 200 has maximum 499 and page 200, so Qt's maximum is 300, the
    // origin that shows the last column.
    bar->setRange(0, layout.shown ? layout.maximum + 1 - layout.page : 0);
    bar->setPageStep(layout.page);
    bar->setValue(0);
    bar->setVisible(layout.shown);
}

void CBitmapCtrl::Draw()
{
    QPainter painter(&m_memory);
    const QPoint origin = m_layout.Origin();
    // A centred bitmap has a negative origin: -50 draws it 50 pixels in from the edge.
    painter.drawImage(-origin.x(), -origin.y(), m_bitmap);
    painter.end();
    update();
}

void CBitmapCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The corner between two scroll bars belongs to no bar.
    painter.fillRect(rect(), palette().window());
    painter.drawImage(QPoint(0, 0), m_memory, m_layout.View());
}

void CBitmapCtrl::OnScroll(QScrollBar* bar, int action)
{
    const bool horizontal = bar == m_hbar;
    // Qt has already moved the slider by its own step when this signal arrives, so the start is
    // read from the layout.
    const int current = horizontal ? m_layout.Origin().x() : m_layout.Origin().y();
    int target = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderToMinimum:
        target = current - 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderToMaximum:
        target = current + 1;
        break;
    case QAbstractSlider::SliderPageStepSub:
        target = current - 20;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        target = current + 20;
        break;
    case QAbstractSlider::SliderMove:
        target = bar->sliderPosition();
        break;
    default:
        return;
    }
    const int position =
        horizontal ? m_layout.ScrollHorizontal(target) : m_layout.ScrollVertical(target);
    // Qt turns the slider position into the bar's value after this signal, so setting it here
    // replaces Qt's step with the clamped one, such as 20 pixels for a page.
    bar->setSliderPosition(position);
    Draw();
}

void CBitmapCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_last = event->position().toPoint();
        setCursor(Qt::PointingHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void CBitmapCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint now = event->position().toPoint();
        m_layout.Drag(m_last, now);
        m_hbar->setSliderPosition(m_layout.Origin().x());
        m_vbar->setSliderPosition(m_layout.Origin().y());
        Draw();
        // Each move is measured from the one before, even if the layout refused the step at an
        // edge.
        m_last = now;
    }
    QWidget::mouseMoveEvent(event);
}

void CBitmapCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        unsetCursor();
    }
    QWidget::mouseReleaseEvent(event);
}
