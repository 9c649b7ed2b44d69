/*
 * Draws the icon as a square at the pane's left, leaving other panes and an unset icon to the base
 * class.
 */
#include "spare/MyStatusBar.h"

#include <QPainter>

void CMyStatusBar::SetIcon(const QIcon& icon)
{
    m_hIcon = icon;
    update();
}

void CMyStatusBar::DrawItem(QPainter& painter, int index, const QRect& rect)
{
    if (index != kIconPane || m_hIcon.isNull()) {
        PaneStatusBar::DrawItem(painter, index, rect);
        return;
    }
    // Leaves one pixel above and below: a height of 20 gives a side of 18.
    const int side = rect.height() - 2;
    m_hIcon.paint(&painter, QRect(rect.left() + 1, rect.top() + 1, side, side));
}
