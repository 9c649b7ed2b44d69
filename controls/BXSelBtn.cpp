/*
 * Implements a tile button whose look follows four flags: selected, hot, pressed and enabled. The
 * mouse handlers and setters change the flags and request a repaint, and paintEvent derives the
 * whole picture from them. A completed click selects the button and posts its id; only SetSelected
 * clears the selection, so the receiver has to deselect other buttons itself.
 */
#include "controls/BXSelBtn.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ImageList.h"
#include "controls/dialog_items.h"

namespace {

constexpr int kIconSide = 32;

QColor ColorOf(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

BOOL BXSelBtn::Create(const QString& caption, DWORD, const QRect& rect, QWidget* parent, UINT id,
                      int image, CImageList* imageList)
{
    QWidget* notify = parent ? parent->parentWidget() : nullptr;
    // The target stays null when there is no grandparent or it is not a MessageTarget. The image
    // list is kept as a bare pointer and must outlive the button's painting.
    m_pNotifyWnd = dynamic_cast<MessageTarget*>(notify);
    m_nImage = image;
    m_pImageList = imageList;
    m_strCaption = caption;
    m_nID = id;
    setParent(parent);
    setGeometry(rect);
    SetDlgCtrlID(this, static_cast<int>(id));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // setParent hides a widget, so it has to be shown again.
    show();
    return TRUE;
}

void BXSelBtn::SetSelected(BOOL selected)
{
    m_bSelected = selected ? 1 : 0;
    update();
}

void BXSelBtn::EnableButton(BOOL enabled)
{
    m_bEnabled = enabled ? 1 : 0;
    // A disabled button ignores the release that would end a press, so the flag is cleared here.
    // The selection is kept.
    if (!m_bEnabled)
        m_bHot = m_bPressed = 0;
    update();
}

void BXSelBtn::SetHot(bool hot)
{
    // Mouse moves call this constantly; repainting only on a change avoids needless work.
    if (m_bHot == static_cast<int>(hot))
        return;
    m_bHot = hot ? 1 : 0;
    update();
}

void BXSelBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool lowered = m_bSelected || m_bPressed;
    QRect area = rect();
    QColor face = palette().color(QPalette::Button);
    // Hot wins over selected and pressed for the face, though the lowered shift below still
    // applies.
    if (m_bHot)
        face = ColorOf(kSelBtnHotFace);
    else if (lowered)
        face = ColorOf(kSelBtnSelectedFace);
    painter.fillRect(area, face);

    // Leaves a strip of four pixels on the right outside the frame. An 80 by 80 button gets an
    // area 76 wide, with the icon at x 22, y 16, or one pixel further each way when lowered.
    area.setRight(area.right() - 4);
    if (m_bHot || lowered) {
        painter.setPen(ColorOf(kSelBtnFrame));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's size, hence the adjustment.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }

    const int shift = lowered ? 1 : 0;
    const int x = (area.width() - kIconSide) / 2 + shift;
    const int y = (area.height() - kIconSide) / 2 - 8 + shift;
    if (m_pImageList) {
        const QImage image = m_pImageList->Image(m_nImage);
        if (!image.isNull()) {
            const QIcon icon(QPixmap::fromImage(image));
            const QPixmap picture =
                icon.pixmap(QSize(kIconSide, kIconSide), m_bEnabled ? QIcon::Normal : QIcon::Disabled);
            painter.drawPixmap(QRect(x, y, kIconSide, kIconSide), picture);
        }
    }

    painter.setFont(QApplication::font());
    const QRect caption(area.left() + shift, y + 20, area.width(), 40);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    const QColor highlight = palette().color(QPalette::Light);
    if (m_bEnabled) {
        painter.setPen(m_bHot ? highlight : palette().color(QPalette::ButtonText));
        painter.drawText(caption, flags, m_strCaption);
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(caption, flags, m_strCaption);
        painter.setPen(highlight);
        painter.drawText(caption.translated(1, 1), flags, m_strCaption);
    }
}

void BXSelBtn::mousePressEvent(QMouseEvent* event)
{
    if (!m_bEnabled || event->button() != Qt::LeftButton)
        return;
    m_bPressed = 1;
    update();
}

void BXSelBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bEnabled || event->button() != Qt::LeftButton)
        return;
    // Qt sends the release here even when the mouse has left, so letting go outside cancels the
    // click.
    if (rect().contains(event->position().toPoint())) {
        m_bSelected = 1;
        // The hot face would hide the selected one until the mouse moves again.
        m_bHot = 0;
        PostMessage(m_pNotifyWnd, WM_COMMAND, m_nID, 0);
    }
    m_bPressed = 0;
    update();
}

void BXSelBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bEnabled)
        return;
    const bool leftDown = event->buttons() & Qt::LeftButton;
    // Once a drag has left the button, coming back with the mouse button still down does not light
    // it again.
    if (leftDown && !m_bHot)
        return;
    // While the button holds the mouse, moving off it ends the hover look.
    SetHot(rect().contains(event->position().toPoint()));
}

void BXSelBtn::enterEvent(QEnterEvent*)
{
    if (m_bEnabled && !(QApplication::mouseButtons() & Qt::LeftButton))
        SetHot(true);
}

void BXSelBtn::leaveEvent(QEvent*)
{
    SetHot(false);
}
