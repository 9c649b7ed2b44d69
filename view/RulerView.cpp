#include "view/RulerView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/settings/app_settings.h"

namespace {

constexpr int kPointerMoved = 3;

QFont RulerFont(int pixelSize)
{
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

CRulerView::CRulerView(int orientation, std::function<double()> pixelsPerInch, QWidget* parent)
    : QWidget(parent), m_pixelsPerInch(std::move(pixelsPerInch)), m_orientation(orientation)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keyboard stays with the image view.
    setFocusPolicy(Qt::NoFocus);
    RefreshUnits();
}

void CRulerView::Update(int kind, int scrollX, int scrollY, int cursorX, int cursorY,
                        int canvasWidth, int canvasHeight, float zoom, int marginX, int marginY,
                        BOOL force)
{
    bool repaint = force != FALSE;
    if (zoom != m_zoom) {
        m_zoom = zoom;
        repaint = true;
    }
    m_canvasWidth = canvasWidth;
    m_canvasHeight = canvasHeight;
    m_scrollX = scrollX;
    m_scrollY = scrollY;
    m_marginX = marginX;
    m_marginY = marginY;
    // A pointer move only moves the pointer line; anything else redraws the scale.
    if (kind == kPointerMoved)
        MovePointerLine(cursorX, cursorY);
    else
        repaint = true;
    RefreshUnits();
    if (repaint)
        update();
}

void CRulerView::RefreshUnits()
{
    const double pixelsPerInch = m_pixelsPerInch ? m_pixelsPerInch() : 0.0;
    m_units = RulerUnitsFor(g_appSettings.rulerUnit, pixelsPerInch);
}

RulerMarks CRulerView::Marks() const
{
    RulerLayout layout;
    layout.units = m_units;
    layout.zoom = m_zoom;
    layout.bandEnd = static_cast<int>(m_zoom * (Horizontal() ? m_canvasWidth : m_canvasHeight));
    layout.margin = Along(m_marginX, m_marginY);
    layout.scroll = ScrollPosition();
    layout.clientLength = Along(width(), height());
    layout.thickness = Along(height(), width());
    return ComputeRulerMarks(layout);
}

void CRulerView::MovePointerLine(int x, int y)
{
    const int position = Along(x, y);
    const double end = m_zoom * (Horizontal() ? m_canvasWidth : m_canvasHeight);
    if (position > end)
        return;
    update(PointerRect(m_pointer));
    m_pointer = position;
    update(PointerRect(m_pointer));
}

QRect CRulerView::PointerRect(int position) const
{
    return Horizontal() ? QRect(position, 0, 1, height()) : QRect(0, position, width(), 1);
}

void CRulerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    const int bandEnd =
        static_cast<int>(m_zoom * (Horizontal() ? m_canvasWidth : m_canvasHeight));
    const QRect band = Horizontal() ? QRect(0, 0, std::min(bandEnd, width()), height())
                                    : QRect(0, 0, width(), std::min(bandEnd, height()));
    painter.fillRect(band, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(RulerFont(Horizontal() ? 12 : 10));
    const RulerMarks marks = Marks();
    const QFontMetrics metrics = painter.fontMetrics();
    for (const RulerLabel& label : marks.labels) {
        const QString text = QString::fromStdString(label.text);
        if (Horizontal()) {
            painter.fillRect(label.position, 0, 1, height(), Qt::black);
            // Right-aligned: the label ends at its line.
            painter.drawText(QRect(label.position - metrics.horizontalAdvance(text), 0,
                                   metrics.horizontalAdvance(text), height()),
                             Qt::AlignLeft | Qt::AlignTop, text);
        } else {
            painter.fillRect(0, label.position, width(), 1, Qt::black);
            // Reading upwards from the line, its top towards the ruler's outer edge.
            painter.save();
            painter.translate(0, label.position);
            painter.rotate(-90);
            painter.drawText(QPoint(0, metrics.ascent()), text);
            painter.restore();
        }
    }
    for (const RulerTick& tick : marks.ticks) {
        if (Horizontal())
            painter.fillRect(tick.position, tick.start, 1, height() - tick.start, Qt::black);
        else
            painter.fillRect(tick.start, tick.position, width() - tick.start, 1, Qt::black);
    }
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(PointerRect(m_pointer), Qt::black);
}

void CRulerView::mousePressEvent(QMouseEvent* event)
{
    if (m_pointerHandler)
        m_pointerHandler(event);
}

void CRulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pointerHandler)
        m_pointerHandler(event);
}

void CRulerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pointerHandler)
        m_pointerHandler(event);
}
