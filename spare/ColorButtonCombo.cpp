/*
 * Paints a colour field with an arrow and runs the colour chooser from within the mouse press.
 * mousePressEvent sets the pressed look, waits for the chooser, stores an accepted colour in the
 * button and in one of the two program colours, then clears the look again. Painting depends on
 * the pressed and hover states and on whether the button is enabled.
 */
#include "spare/ColorButtonCombo.h"

#include <QMouseEvent>
#include <QPainter>

#include "base/state/frame_globals.h"
#include "controls/dialog_items.h"
#include "dialogs/SelectColorDialog.h"

namespace spare {

BOOL CButtonCombo::CreateColorButton(const QRect& rect, QWidget* parent, UINT id, int kind, COLORREF color)
{
    // Without a parent nothing is changed and no button is shown.
    if (!parent)
        return FALSE;
    m_id = id;
    m_kind = kind;
    setParent(parent);
    setGeometry(rect);
    SetDlgCtrlID(this, static_cast<int>(id));
    setMouseTracking(true);
    m_color = color;
    show();
    return TRUE;
}

void CButtonCombo::ResetArrow()
{
    m_arrow = false;
    repaint();
}

void CButtonCombo::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // At width 60 the colour part covers x 0 to 44 and the arrow part 45 to 59.
    const QRect colorPart(0, 0, width() - kComboArrowWidth, height());
    const QRect arrowPart(width() - kComboArrowWidth, 0, kComboArrowWidth, height());
    if (colorPart.contains(at)) {
        m_pressed = true;
        m_arrow = false;
    } else if (arrowPart.contains(at)) {
        m_arrow = !m_arrow;
    } else {
        m_pressed = m_arrow = false;
    }
    // Painted at once, since the chooser holds up this method until it closes.
    repaint();
    // The chooser works on a copy, so cancelling leaves the button's colour alone.
    COLORREF chosen = m_color;
    if (SelectColorDialog(&chosen, this)) {
        m_color = chosen;
        (m_kind == 0 ? g_foregroundColor : g_backgroundColor) = chosen;
    }
    // The release may have gone to the chooser and the pointer may have moved away, so both looks
    // are cleared here.
    m_pressed = false;
    ClearHover();
    repaint();
}

void CButtonCombo::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    repaint();
}

void CButtonCombo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    const QColor white = Qt::white, grey(128, 128, 128), black = Qt::black;
    // Exclusive right and bottom edges, as the drawing is laid out.
    int l = 0, t = 0, r = width(), b = height();
    painter.fillRect(rect(), colors.color(QPalette::Button));
    auto line = [&](const QColor& color, int x1, int y1, int x2, int y2) {
        painter.setPen(color);
        painter.drawLine(x1, y1, x2, y2);
    };
    if (m_pressed || IsHover()) {
        line(white, l, b - 1, l, t);
        line(white, l, t, r - 2, t);
        line(grey, r - 1, t, r - 1, b - 1);
        line(grey, r - 1, b - 1, l + 1, b - 1);
        // All four edges move by one, which shifts the drawing that follows one pixel down and
        // right without resizing it.
        ++l, ++t, ++r, ++b;
        line(white, r - 10, t - 1, r - 10, b - 3);
        line(grey, r - 11, t - 1, r - 11, b - 3);
    }
    const bool enabled = isEnabled();
    const QColor ink = enabled ? black : grey;
    // Lines drawn towards an end that they leave out.
    line(ink, r - 4, b / 2 - 1, r - 8, b / 2 - 1);
    line(ink, r - 5, b / 2, r - 7, b / 2);
    if (enabled) {
        painter.fillRect(r - 6, b / 2 + 1, 1, 1, black);
        painter.setPen(black);
        painter.setBrush(QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
        // drawRect covers one pixel more than its size. At 60 by 22, unpressed, the size is 39 by
        // 13 and the outline runs from (5, 4) to (44, 17).
        painter.drawRect(l + 5, t + 4, (r - 15) - (l + 5) - 1, (b - 4) - (t + 4) - 1);
    } else {
        for (const QPoint& spot : {QPoint(r - 4, b / 2 - 1), QPoint(r - 5, b / 2), QPoint(r - 6, b / 2 + 1)})
            painter.fillRect(QRect(spot, QSize(1, 1)), white);
    }
}

}  // namespace spare
