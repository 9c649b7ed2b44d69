/*
 * Draws the button itself and turns mouse presses into posted commands. A left press either opens
 * the menu, when it falls on the arrow part and items exist, or sets m_pressed; the release posts
 * the button's id only while m_pressed still holds. Menu items post their own ids to the same
 * target. m_pressed and m_menuOpen also choose the look in paintEvent, so a change to either is
 * followed by a repaint.
 */
#include "spare/BXCoolBtn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "controls/dialog_items.h"

BXCoolBtn::BXCoolBtn() = default;

BOOL BXCoolBtn::Create(const QString& caption, DWORD, const QRect& rect, QWidget* parent, UINT id)
{
    // The cast gives null when the parent is not a MessageTarget.
    m_notify = dynamic_cast<MessageTarget*>(parent);
    m_id = id;
    setText(caption);
    setParent(parent);
    setGeometry(rect);
    SetDlgCtrlID(this, static_cast<int>(id));
    show();
    return TRUE;
}

BOOL BXCoolBtn::AddMenuItem(UINT id, const QString& text, UINT)
{
    QAction* item = m_menu.addAction(text);
    // The target is read when the item is chosen, not now, so items may be added before Create.
    connect(item, &QAction::triggered, this, [this, id] { PostMessage(m_notify, WM_COMMAND, id); });
    m_hasMenu = true;
    return TRUE;
}

BOOL BXCoolBtn::SetButtonBitmap(const QImage& bitmap, COLORREF mask)
{
    // Emptied first, so the new picture has index 0, the one paintEvent draws.
    m_images.RemoveAll();
    m_images.Add(bitmap, qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)));
    m_bitmapSize = bitmap.size();
    m_hasBitmap = true;
    update();
    return TRUE;
}

// Runs the menu in its own event loop; exec returns once it has closed. The flag is set and
// painted at once beforehand, so the arrow part looks sunken while the menu is up.
void BXCoolBtn::OpenMenu()
{
    m_menuOpen = true;
    repaint();
    // The bottom of a QRect is its last row: at height 24 that is 23, and the added 1 puts the
    // menu just below the button.
    m_menu.exec(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
    m_menuOpen = false;
    update();
}

void BXCoolBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // A press that arrives while the menu is up only closes it and does not start a new press.
    if (m_menuOpen) {
        m_menu.close();
        m_menuOpen = false;
        update();
        return;
    }
    // At width 100 the arrow part starts at x = 87. The base class does not see this press, so it
    // emits no click.
    if (m_hasMenu && event->position().x() >= width() - kCoolArrowWidth) {
        OpenMenu();
        return;
    }
    m_pressed = true;
    update();
    QPushButton::mousePressEvent(event);
}

void BXCoolBtn::mouseReleaseEvent(QMouseEvent* event)
{
    // Leaving the button while pressed ends the press; the release then posts nothing.
    if (m_pressed && !rect().contains(event->position().toPoint()))
        m_pressed = false;
    if (m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
        PostMessage(m_notify, WM_COMMAND, m_id);
    }
    QPushButton::mouseReleaseEvent(event);
}

void BXCoolBtn::mouseMoveEvent(QMouseEvent* event)
{
    // Coming back with the button still held does not renew the press.
    if (m_pressed && !rect().contains(event->position().toPoint())) {
        m_pressed = false;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void BXCoolBtn::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    update();
}

void BXCoolBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    const bool enabled = isEnabled();
    const bool down = m_pressed && !m_menuOpen;
    const QRect item = rect();
    painter.fillRect(item, colors.color(QPalette::Button));
    const QRect work = item.adjusted(1, 1, -1, -1);

    // For a 100 pixel wide button, work spans x 1 to 98 and text 4 to 95; taking off the arrow
    // part ends text at 82.
    QRect text = work.adjusted(3, 3, -3, -3);
    if (down)
        text.translate(1, 1);
    text.setRight(text.right() - kCoolArrowWidth);

    // Light above and dark below looks raised; swapping the two colours, as for the open arrow
    // part, looks sunken.
    auto frame = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    if (!down)
        frame(work, colors.color(QPalette::Light), colors.color(QPalette::Dark));
    if (enabled) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.adjusted(0, 0, -1, -1));
        if (down)
            painter.drawRect(work.adjusted(0, 0, -1, -1));
    }
    if (!m_menuOpen && (hasFocus() || m_pressed)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    const int p = m_pressed ? 1 : 0;
    if (m_hasBitmap)
        painter.drawImage(QRect(QPoint(3 + p, 3 + p), m_bitmapSize), m_images.Image(0));

    painter.setFont(QApplication::font());
    // The caption is centred in what the picture leaves: a 16 pixel wide picture moves the left
    // edge from 4 to 22.
    text.setLeft(text.left() + (m_hasBitmap ? m_bitmapSize.width() : 0) + 2);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // A disabled caption is drawn twice, first one pixel down and right in the base colour, for an
    // engraved look.
    if (!enabled) {
        painter.setPen(colors.color(QPalette::Base));
        painter.drawText(text.translated(1, 1), flags, QPushButton::text());
        painter.setPen(colors.color(QPalette::Disabled, QPalette::WindowText));
    } else {
        painter.setPen(colors.color(QPalette::WindowText));
    }
    painter.drawText(text, flags, QPushButton::text());

    // The arrow part: a groove, then a small triangle pointing down.
    int xs = work.left() + work.width() - 15;
    int ys = work.top();
    int ye = work.top() + work.height();
    if (m_pressed) {
        ++xs;
        ++ys;
        ++ye;
    }
    painter.setPen(colors.color(QPalette::Dark));
    painter.drawLine(xs, ys, xs, ye - 3);
    painter.setPen(colors.color(QPalette::Light));
    painter.drawLine(xs + 1, ys, xs + 1, ye - 3);
    // Unpressed at 100 by 24, xs is 84, ys 1 and ye 23, so the tip is at (90, 11), with rows of 3
    // and 5 pixels above it.
    const int cx = (xs + xs + kCoolArrowWidth) / 2 + p;
    const int cy = (ys + ye - 2) / 2 + p;
    const QColor arrow = enabled ? colors.color(QPalette::WindowText)
                                 : colors.color(QPalette::Disabled, QPalette::WindowText);
    painter.fillRect(cx, cy, 1, 1, arrow);
    painter.fillRect(cx - 1, cy - 1, 3, 1, arrow);
    painter.fillRect(cx - 2, cy - 2, 5, 1, arrow);
    if (m_menuOpen && enabled)
        frame(QRect(xs - 1, ys - 1, kCoolArrowWidth + 2, ye - 2 - ys + 2), colors.color(QPalette::Dark),
              colors.color(QPalette::Light));
}
