/*
 * Puts a ColorSelectorModel on screen: mouse, key, resize and paint events become model calls, and
 * the model's answers decide what is redrawn and who is told. Input and the colour and slider
 * setters go through Changed, which repaints and then notifies the linked windows, while the mode
 * and field position setters only repaint. The pixel buffer m_field gets its size together with
 * the model in resizeEvent and is filled again at each paint, so both sizes must change together.
 */
#include "controls/GTColorSelectorWnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/dialog_items.h"

namespace {

// The casts cut towards zero: 7.9 becomes 7, and -0.5 becomes 0, so a point just left of the edge
// still counts as column 0.
POINT ToPoint(const QPointF& p)
{
    return POINT{static_cast<LONG>(p.x()), static_cast<LONG>(p.y())};
}

// A sunken two-colour frame with a black line inside it.
void DrawSunkenFrame(QPainter& painter, const QRect& r, const QPalette& palette)
{
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(left, bottom, left, top);
    painter.drawLine(left, top, right, top);
    painter.setPen(palette.color(QPalette::Light));
    // Starting at left + 1 leaves the bottom left corner dark.
    painter.drawLine(left + 1, bottom, right, bottom);
    painter.drawLine(right, bottom, right, top);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers width + 1 pixels. With left 1 and right 10 the line starts at 2, has
    // width 7 and ends at 9, just inside the frame.
    painter.drawRect(left + 1, top + 1, right - left - 2, bottom - top - 2);
}

} // namespace

GTColorSelectorWnd::GTColorSelectorWnd(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held and the cursor could not change
    // on hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

BOOL GTColorSelectorWnd::Create(const QRect& rect, QWidget* parent, UINT id)
{
    setParent(parent);
    setGeometry(rect);
    SetDlgCtrlID(this, static_cast<int>(id));
    m_linked[0] = m_linked[1] = nullptr;
    SetMode(SELECTOR_RED);
    // setParent hides a widget, so it has to be shown again here.
    show();
    return TRUE;
}

void GTColorSelectorWnd::SetMode(int mode)
{
    if (m_model.SetMode(mode))
        update();
}

void GTColorSelectorWnd::SetColor(COLORREF colour)
{
    Changed(m_model.SetColor(colour));
}

void GTColorSelectorWnd::SetSliderValue(int z)
{
    Changed(m_model.SetSliderValue(z));
}

void GTColorSelectorWnd::SetFieldX(int x)
{
    if (m_model.SetFieldX(x))
        update();
}

void GTColorSelectorWnd::SetFieldY(int y)
{
    if (m_model.SetFieldY(y))
        update();
}

void GTColorSelectorWnd::SetLinkedWindow(int index, HWND window)
{
    if (index == 0 || index == 1)
        m_linked[index] = window;
}

void GTColorSelectorWnd::NotifyColorChanged(COLORREF colour)
{
    const int id = GetDlgCtrlID(this);
    if (id <= 0)
        return;
    ColorSelectorNotify notify{this, static_cast<UINT>(id), colour};
    for (HWND window : m_linked)
        if (window)
            SendMessage(window, WM_COLORSELECTOR_CHANGED, static_cast<WPARAM>(id),
                        reinterpret_cast<LPARAM>(&notify));
}

void GTColorSelectorWnd::Changed(BOOL changed)
{
    if (!changed)
        return;
    // update only queues a paint, so the notification does not wait for the drawing.
    update();
    NotifyColorChanged(m_model.CurrentColor());
}

void GTColorSelectorWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_model.SetSize(width(), height());
    // Three bytes per pixel, blue first, the order in which GTDrawHelper::RenderHueRow writes. An
    // empty size gives a null image, which paintEvent tests for.
    m_field = QImage(width(), height(), QImage::Format_BGR888);
    m_field.fill(palette().color(QPalette::Button));
}

void GTColorSelectorWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    DrawSunkenFrame(painter, rect().adjusted(1, 1, -1, -1), palette());
    if (m_field.isNull())
        return;
    // The stride comes from the image because QImage pads its rows to 4 bytes: 5 pixels take 15
    // bytes but a row is 16.
    m_model.RenderField(m_field.bits(), static_cast<int>(m_field.bytesPerLine()));
    const RECT& f = m_model.Field();
    // This QRect constructor includes both corners, so left 3 and right 10 make 8 columns.
    const QRect field(QPoint(f.left, f.top), QPoint(f.right, f.bottom));
    painter.drawImage(field, m_field, field);

    // Keeps the marker's circle off the frame when the marker is near the field's edge.
    painter.setClipRect(field);
    const POINT marker = m_model.MarkerPosition();
    painter.setPen(m_model.MarkerIsBlack() ? Qt::black : Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(marker.x - 5, marker.y - 5, 11, 11));
}

void GTColorSelectorWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)
        return QWidget::mousePressEvent(event);
    setFocus();
    // The old position is kept for comparison, so a press that leaves the marker in place neither
    // repaints nor notifies.
    const int x = m_model.X(), y = m_model.Y();
    if (m_model.Press(ToPoint(event->position()))) {
        setCursor(Qt::CrossCursor);
        Changed(x != m_model.X() || y != m_model.Y());
    }
}

void GTColorSelectorWnd::mouseMoveEvent(QMouseEvent* event)
{
    const POINT p = ToPoint(event->position());
    if (!m_model.IsDragging()) {
        setCursor(m_model.InField(p) ? Qt::CrossCursor : Qt::ArrowCursor);
        return;
    }
    setCursor(Qt::CrossCursor);
    Changed(m_model.Move(p));
}

void GTColorSelectorWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // A drag begun with the middle button also ends with the left button's release.
    if (event->button() == Qt::LeftButton && m_model.Release()) {
        // Goes past Changed on purpose of the drag's end: the linked windows get a closing message
        // even if the release moved nothing.
        update();
        NotifyColorChanged(m_model.CurrentColor());
    }
    QWidget::mouseReleaseEvent(event);
}

void GTColorSelectorWnd::keyPressEvent(QKeyEvent* event)
{
    static const struct {
        int qtKey;
        SelectorKey key;
    } kKeys[] = {
        {Qt::Key_PageUp, SelectorKey::PageUp}, {Qt::Key_PageDown, SelectorKey::PageDown},
        {Qt::Key_End, SelectorKey::End},       {Qt::Key_Home, SelectorKey::Home},
        {Qt::Key_Left, SelectorKey::Left},     {Qt::Key_Right, SelectorKey::Right},
        {Qt::Key_Up, SelectorKey::Up},         {Qt::Key_Down, SelectorKey::Down},
    };
    for (const auto& entry : kKeys)
        if (entry.qtKey == event->key()) {
            Changed(m_model.Key(entry.key));
            return;
        }
}
