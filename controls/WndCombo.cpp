/*
 * Shows a pop-up grid of cells cut from one strip image and reports the pick to its owner by
 * message. Create fixes the layout, OpenOnPress shows the grid, moves change `m_highlight`, and a
 * left release sends the highlighted cell and hides the grid. Painting reads the same
 * `m_highlight`, while `m_openingPressHeld` and `m_rightButton` decide which releases and hides
 * count.
 */
#include "controls/WndCombo.h"

#include <utility>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ButtonCombo.h"

namespace {

// `right` and `bottom` are the last pixels drawn, not one past them, so callers pass width - 1 and
// height - 1. The second colour is drawn later and wins at the top right and bottom left corners.
void DrawFrame(QPainter& painter, const RECT& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.left, r.top, r.right, r.top);
    painter.drawLine(r.left, r.top, r.left, r.bottom);
    painter.setPen(bottomRight);
    painter.drawLine(r.left, r.bottom, r.right, r.bottom);
    painter.drawLine(r.right, r.top, r.right, r.bottom);
}

} // namespace

CWndCombo::CWndCombo(CButtonCombo* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down and the frame would not follow a
    // free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

BOOL CWndCombo::Create(int x, int y, int columns, int rows, const QImage& strip, int count,
                       const std::string& labels)
{
    // `count` must be positive because the strip's width is divided by it below: 320 pixels with
    // 10 items give cells 32 pixels wide.
    if (m_created || count <= 0)
        return FALSE;
    m_strip = strip;
    m_layout = PickerGridLayout(columns, rows, strip.width() / count, strip.height(), count, true);
    m_labels = PickerLabels(labels);
    if (!m_labels.empty()) {
        m_labelFont = font();
        m_labelFont.setPointSize(8);
        m_layout.SetLabelHeight(QFontMetrics(font()).height());
    }
    const SIZE size = m_layout.WindowSize();
    setFixedSize(size.cx, size.cy);
    move(x, y);
    m_created = true;
    return TRUE;
}

void CWndCombo::OpenOnPress(QPoint at, int cell)
{
    move(at);
    m_highlight = cell;
    // Set before the grid is shown, so that mouseReleaseEvent can tell the release of the press
    // still held from that of a later click.
    m_openingPressHeld = true;
    show();
}

void CWndCombo::SetLabels(const std::string& labels)
{
    if (!labels.empty())
        m_labels = PickerLabels(labels);
}

void CWndCombo::SetCellLabel(const std::string& name, int cell)
{
    if (cell >= 0 && cell < static_cast<int>(m_labels.size()))
        m_labels[cell] = name;
}

void CWndCombo::paintEvent(QPaintEvent*)
{
    // The whole grid is drawn off-screen and shown in one step: it repaints on every move.
    QImage memory(size(), QImage::Format_RGB32);
    memory.fill(Qt::white);
    QPainter painter(&memory);
    const QPalette& colours = palette();
    DrawFrame(painter, RECT{0, 0, width() - 1, height() - 1}, colours.color(QPalette::Light),
              colours.color(QPalette::Shadow));
    const int cellWidth = m_layout.CellWidth(), cellHeight = m_layout.CellHeight();
    for (int index = 0; index < m_layout.Columns() * m_layout.Rows(); ++index) {
        // The grid may have more places than items: 10 items in 4 columns and 3 rows leave places
        // 10 and 11 blank.
        if (index >= m_layout.Count())
            continue;
        const RECT box = m_layout.CellBox(index);
        // Centres the picture in its box: a box from 10 to 50 with a 32-pixel cell gives x = 30 -
        // 16 = 14.
        const int x = (box.left + box.right) / 2 - cellWidth / 2;
        const int y = (box.top + box.bottom) / 2 - cellHeight / 2;
        painter.drawImage(x, y, m_strip, index * cellWidth, 0, cellWidth, cellHeight);
        DrawFrame(painter, box, colours.color(QPalette::Mid), colours.color(QPalette::Light));
        if (index == m_highlight)
            DrawFrame(painter, RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1},
                      Qt::black, Qt::black);
    }
    if (m_layout.HasLabels()) {
        const RECT strip = m_layout.LabelRect();
        painter.fillRect(QRect(QPoint(strip.left, strip.top), QPoint(strip.right, strip.bottom)),
                         Qt::white);
        DrawFrame(painter, strip, colours.color(QPalette::Mid), colours.color(QPalette::Light));
        // The highlight is -1 after a pick and may lie beyond a short label list; the strip then
        // stays blank.
        if (m_highlight >= 0 && m_highlight < static_cast<int>(m_labels.size())) {
            painter.setPen(Qt::black);
            painter.setFont(m_labelFont);
            painter.drawText(
                QRect(QPoint(strip.left, strip.top), QPoint(strip.right, strip.bottom)),
                Qt::AlignCenter | Qt::TextSingleLine,
                QString::fromStdString(m_labels[m_highlight]));
        }
    }
    painter.end();
    QPainter(this).drawImage(0, 0, memory);
}

void CWndCombo::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int cell = m_layout.CellFromPoint(p.x(), p.y());
    // Off the cells the last highlight stays, which is why a release outside the grid can still
    // pick.
    if (cell >= 0)
        m_highlight = cell;
    repaint();
}

void CWndCombo::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_rightButton || event->button() != Qt::LeftButton)
        return;
    // The grid receives the release of the click that opened it: a click on the arrow leaves
    // it open for the next click, a drag from the arrow onto a cell picks that cell.
    const QPoint p = event->position().toPoint();
    // The exchange runs first and clears the flag whatever the cell test says, so only one left
    // release gets this exemption.
    if (std::exchange(m_openingPressHeld, false) && m_layout.CellFromPoint(p.x(), p.y()) < 0)
        return;
    // The pick goes out before the highlight is cleared and the grid hidden, so the owner hears of
    // the choice before hideEvent can report the closing.
    if (m_highlight >= 0)
        SendMessage(m_owner, WM_PICKER_PICK, static_cast<WPARAM>(m_highlight), m_highlight);
    m_highlight = -1;
    hide();
}

void CWndCombo::mousePressEvent(QMouseEvent* event)
{
    m_openingPressHeld = false;
    if (event->button() != Qt::RightButton) {
        // The base class closes a pop-up when the press falls outside it.
        QWidget::mousePressEvent(event);
        return;
    }
    // Held during the call, so that if the owner's handling hides the grid or brings a release
    // here, neither counts as a close or a pick.
    m_rightButton = true;
    const QPoint screen = event->globalPosition().toPoint();
    // Packs x into the low 16 bits and y into the high 16: (300, 200) becomes 0x00C8012C. The
    // masks keep a negative x, as on a monitor to the left, from overwriting y.
    SendMessage(m_owner, WM_LIST_RBUTTONDOWN, static_cast<WPARAM>(m_highlight),
                static_cast<LPARAM>((screen.x() & 0xFFFF) | ((screen.y() & 0xFFFF) << 16)));
    m_rightButton = false;
}

void CWndCombo::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_openingPressHeld = false;
    // A press on the button itself toggles the grid there.
    if (!m_rightButton && !m_owner->rect().contains(m_owner->mapFromGlobal(QCursor::pos())))
        m_owner->OnDropDownClosed();
}
