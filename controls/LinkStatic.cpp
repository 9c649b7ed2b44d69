/*
 * Draws text statics as links through the label's own font, cursor and palette, so QLabel does the
 * painting. The constructor keeps the style and both colours, and SetVisited later swaps the text
 * colour. What a click does is left to the subclass's OnClicked, and the link changes colour only
 * when SetVisited is called.
 */
#include "controls/LinkStatic.h"

#include <QMouseEvent>

namespace {

// The whole low byte is compared, so SS_CENTER | SS_NOPREFIX (0x81) matches neither case and comes
// out left-aligned.
Qt::Alignment AlignmentOf(DWORD style)
{
    switch (style & 0xFF) {
    case SS_CENTER:
        return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

QColor ColorOf(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

LinkStatic::LinkStatic(const QString& text, DWORD style, COLORREF linkColor, COLORREF visitedColor,
                       QWidget* parent)
    : QLabel(text, parent), m_style(style | SS_NOTIFY), m_linkColor(linkColor),
      m_visitedColor(visitedColor)
{
    setAlignment(AlignmentOf(style));
    setTextFormat(Qt::PlainText);
    if (IsTextStatic()) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        setCursor(Qt::PointingHandCursor);
    }
    SetVisited(false);
}

QColor LinkStatic::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void LinkStatic::SetVisited(bool visited)
{
    m_visited = visited;
    if (!IsTextStatic())
        return;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, ColorOf(visited ? m_visitedColor : m_linkColor));
    setPalette(colors);
}

void LinkStatic::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release dragged off the label does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OnClicked();
}
