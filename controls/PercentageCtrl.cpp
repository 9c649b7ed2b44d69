/*
 * Shows a PercentageBar as a Qt widget and passes the mouse on to it. Points are reduced to one
 * coordinate along the bar, so the same model serves both directions. A left press may start a
 * drag, moves change the model and then notify and repaint, and the release sends the closing
 * message. Painting reads spans, colours and label texts back from the model.
 */
#include "controls/PercentageCtrl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QColor colour_of(COLORREF c)
{
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// The label shortened with dots until it fits `room` pixels: "12..." from "12.5", then "1...",
// then "..." alone.
QString shortened(const QString& text, const QFontMetrics& metrics, int room)
{
    QString shown = text;
    int kept = static_cast<int>(text.size());
    while (kept != 0 && metrics.horizontalAdvance(shown) > room) {
        // A cut just after a point adds only two dots, as the point is the first of the three:
        // "12.5" cut to "12." shows "12...". At 0 the loop ends, so "..." is returned even where
        // it does not fit.
        --kept;
        if (kept == 0)
            shown = QStringLiteral("...");
        else
            shown = text.left(kept) + (text[kept - 1] == u'.' ? QStringLiteral("..")
                                                               : QStringLiteral("..."));
    }
    return shown;
}

} // namespace

CPercentageCtrl::CPercentageCtrl(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // change when hovering over a split.
    setMouseTracking(true);
}

UINT CPercentageCtrl::ChangedMessage()
{
    static const UINT message = RegisterWindowMessage("PERCENTAGE_CHANGED");
    return message;
}

UINT CPercentageCtrl::DropMessage()
{
    static const UINT message = RegisterWindowMessage("PERCENTAGE_DROP");
    return message;
}

int CPercentageCtrl::AddSegment(UINT value, const std::string& label, COLORREF colour)
{
    return m_bar.AddSegment(value, label, colour);
}

BOOL CPercentageCtrl::InsertSegment(UINT value, const std::string& label, int index,
                                    COLORREF colour)
{
    return m_bar.InsertSegment(value, label, index, colour);
}

BOOL CPercentageCtrl::SetSegment(UINT value, const std::string& label, int index, COLORREF colour)
{
    if (!m_bar.SetSegment(value, label, index, colour))
        return FALSE;
    update();
    return TRUE;
}

BOOL CPercentageCtrl::RemoveSegment(int index)
{
    if (!m_bar.RemoveSegment(index))
        return FALSE;
    update();
    return TRUE;
}

void CPercentageCtrl::Notify(UINT message, int split)
{
    // wParam carries the bar as an HWND. With two base classes that address can differ from the
    // widget's own, so a receiver must convert back from HWND.
    SendMessage(m_notify, message, reinterpret_cast<WPARAM>(static_cast<HWND>(this)),
                static_cast<LPARAM>(split));
}

void CPercentageCtrl::SetSizingCursor()
{
    setCursor(Vertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void CPercentageCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        m_bar.Press(Along(event->position().toPoint()), Length()))
        SetSizingCursor();
}

void CPercentageCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bar.Style() & PERCENTAGE_READ_ONLY)
        return;
    const int p = Along(event->position().toPoint());
    // Hovering only picks the cursor; during a drag the sizing cursor stays even when the pointer
    // leaves the split.
    if (!m_bar.IsDragging()) {
        if (m_bar.SplitAt(p, Length()) >= 0)
            SetSizingCursor();
        else
            unsetCursor();
        return;
    }
    const int split = m_bar.Drag(p, Length());
    SetSizingCursor();
    // The model has already changed here, so the receiver can read the new values while handling
    // the message.
    Notify(ChangedMessage(), split);
    update();
}

void CPercentageCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int split = m_bar.Release();
    // A click that started no drag ends here and sends no message.
    if (split < 0)
        return;
    Notify(DropMessage(), split);
    update();
}

void CPercentageCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const bool rotated = (m_bar.Style() & PERCENTAGE_ROTATED_LABELS) != 0;
    const auto spans = m_bar.PaintSpans(Length());
    for (int k = 0; k < m_bar.GetSegmentCount(); ++k) {
        const auto [start, end] = spans[k];
        // A QRect made from two points includes both, hence the - 1: a span from 0 to 33 covers
        // pixels 0 to 32.
        const QRect box = Vertical() ? QRect(QPoint(0, start), QPoint(width() - 1, end - 1))
                                     : QRect(QPoint(start, 0), QPoint(end - 1, height() - 1));
        const PercentageData& segment = m_bar.Segment(k);
        painter.setPen(Qt::black);
        painter.setBrush(colour_of(segment.colour));
        // The outline is drawn one pixel beyond the rectangle's size on the right and bottom;
        // shrinking keeps it inside the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        QString text = QString::fromStdString(m_bar.LabelText(k));
        if (text.isEmpty())
            continue;
        // Shortening comes before measuring, so that the position suits the text really drawn. On
        // a horizontal bar with upright labels the 4 pixels match the test below: a text that
        // fills the room starts at left + 2 and fits.
        if (m_bar.Style() & PERCENTAGE_SHORTEN_LABELS)
            text = shortened(text, metrics, end - start - 4);
        const int textWidth = metrics.horizontalAdvance(text), textHeight = metrics.height();
        int x = 0, y = 0;
        bool fits = false;
        // Rotated text reads upwards, so its height uses the box's width and it starts near the
        // bottom. In a box 100 high from 0, a text 60 long starts at 99 - 20 = 79.
        if (rotated) {
            x = box.left() + (box.width() - textHeight) / 2;
            y = box.bottom() - (box.height() - textWidth) / 2;
            fits = x > box.left() + 1 && y < box.bottom();
        } else {
            x = box.left() + (box.width() - textWidth) / 2;
            y = box.top() + (box.height() - textHeight) / 2;
            fits = x > box.left() + 1 && y > box.top() + 1;
        }
        // Without the clip style, a label that does not fit is left out entirely.
        if (!fits && !(m_bar.Style() & PERCENTAGE_CLIP_LABELS))
            continue;
        // Saved for each label, since the clip, shift and rotation below would otherwise carry
        // over to the next segment.
        painter.save();
        if (!fits)
            painter.setClipRect(box);
        painter.setPen(colour_of(segment.label_colour));
        if (rotated) {
            painter.translate(x, y);
            painter.rotate(-90);
            // drawText expects the baseline, so the ascent is added to get there from the text's
            // top edge.
            painter.drawText(0, metrics.ascent(), text);
        } else {
            painter.drawText(x, y + metrics.ascent(), text);
        }
        painter.restore();
    }
}
