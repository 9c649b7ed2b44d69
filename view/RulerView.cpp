/*
 * Draws a ruler in two layers: the scale goes into a pixmap, and each paint copies that and
 * inverts the pointer line on top. Update stores the view's geometry and picks the cheapest
 * refresh: two thin strips for a pointer move, an immediate redraw for a scroll along the ruler,
 * or a stale mark that the next paint acts on. The mark positions come from ComputeRulerMarks, and
 * mouse events go to the installed handler.
 */
#include "view/RulerView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "base/settings/app_settings.h"

namespace {

constexpr int kScrolledVertically = 1;
constexpr int kScrolledHorizontally = 2;
constexpr int kPointerMoved = 3;

QFont RulerFont(int pixelSize)
{
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

CRulerView::CRulerView(int orientation, std::function<double()> pixelsPerInch,
                       std::function<bool()> viewHoldsMouse, QWidget* parent)
    : QWidget(parent), m_pixelsPerInch(std::move(pixelsPerInch)),
      m_viewHoldsMouse(std::move(viewHoldsMouse)), m_orientation(orientation)
{
    // paintEvent covers the exposed area with the band, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keyboard stays with the image view.
    setFocusPolicy(Qt::NoFocus);
    // This calls pixelsPerInch during construction, so whatever the callback reads must already be
    // set up.
    RefreshUnits();
}

void CRulerView::Update(int kind, int scrollX, int scrollY, int cursorX, int cursorY,
                        int canvasWidth, int canvasHeight, float zoom, int marginX, int marginY,
                        BOOL force)
{
    bool repaint = force != FALSE;
    // m_zoom is a double holding a widened float, which is exact, so an unchanged zoom compares
    // equal.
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
    const bool scrolledAlong = (kind == kScrolledHorizontally && Horizontal()) ||
                               (kind == kScrolledVertically && !Horizontal());
    // A pointer move leaves the band alone unless the zoom changed or force is set.
    if (kind == kPointerMoved) {
        MovePointerLine(cursorX, cursorY);
    } else if (scrolledAlong) {
        // The ruler along the scroll follows at once, even during a drag.
        DrawRuler();
        QWidget::repaint();
    } else {
        // A scroll across the ruler lands here too, along with kind 0.
        repaint = true;
    }
    // A new unit shows at the next drawing.
    RefreshUnits();
    if (repaint) {
        // update() alone would copy the old band again; the flag makes the next paint redraw it.
        m_bandStale = true;
        update();
    }
}

void CRulerView::RefreshUnits()
{
    const double pixelsPerInch = m_pixelsPerInch ? m_pixelsPerInch() : 0.0;
    m_units = RulerUnitsFor(g_appSettings.rulerUnit, pixelsPerInch);
}

int CRulerView::BandEnd() const
{
    return static_cast<int>(m_zoom * (Horizontal() ? m_canvasWidth : m_canvasHeight));
}

RulerMarks CRulerView::Marks() const
{
    RulerLayout layout;
    layout.units = m_units;
    layout.zoom = m_zoom;
    layout.bandEnd = BandEnd();
    layout.margin = Along(m_marginX, m_marginY);
    layout.scroll = ScrollPosition();
    layout.clientLength = Along(width(), height());
    // The arguments are swapped on purpose: thickness is measured across the ruler, so a
    // horizontal one gives its height.
    layout.thickness = Along(height(), width());
    return ComputeRulerMarks(layout);
}

void CRulerView::MovePointerLine(int x, int y)
{
    const int position = Along(x, y);
    // Past the band's end the line stays where it last was. A negative position is stored, and
    // paintEvent then draws no line.
    if (position > BandEnd())
        return;
    // Both the old and the new strip are invalidated, so the old line is covered by the band
    // again.
    if (m_pointer >= 0)
        update(PointerRect(m_pointer));
    m_pointer = position;
    update(PointerRect(m_pointer));
}

QRect CRulerView::PointerRect(int position) const
{
    return Horizontal() ? QRect(position, 0, 1, height()) : QRect(0, position, width(), 1);
}

void CRulerView::DrawRuler()
{
    m_bandStale = false;
    if (m_band.size() != size())
        m_band = QPixmap(size());
    // A ruler with zero width or height has a null pixmap, which cannot be painted on.
    if (m_band.isNull())
        return;
    QPainter painter(&m_band);
    painter.fillRect(m_band.rect(), palette().color(QPalette::Button));
    const int bandEnd = BandEnd();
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
            // After the turn, x runs up the ruler and y to the right, so a baseline at the ascent
            // puts the top of the text at the left edge.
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
}

void CRulerView::paintEvent(QPaintEvent* event)
{
    // While a drag in the view holds the mouse the band stays as it is; only the pointer
    // line moves over it.
    const bool held = m_viewHoldsMouse && m_viewHoldsMouse();
    // A missing band is drawn even during a drag, as there is nothing to copy. A stale or wrongly
    // sized one waits until the mouse is released.
    if (m_band.isNull() || (!held && (m_bandStale || m_band.size() != size())))
        DrawRuler();
    QPainter painter(this);
    painter.drawPixmap(event->rect(), m_band, event->rect());
    if (m_pointer >= 0) {
        // This mode inverts what is beneath and ignores the brush colour. The fresh copy of the
        // band comes first, so a repeated paint does not invert the line back.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(PointerRect(m_pointer), Qt::black);
    }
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
