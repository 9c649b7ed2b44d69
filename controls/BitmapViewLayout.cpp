/*
 * Computes which part of a client area shows a bitmap, which scroll bars it needs and where the
 * visible part starts. Lay resets everything and must run first; scrolling and dragging then move
 * only the origin within the extents it stored.
 */
#include "controls/BitmapViewLayout.h"

#include <algorithm>

namespace {

int ClampScroll(int target, int bitmapExtent, int viewExtent)
{
    // The outer max makes a bitmap smaller than the view stay at 0. With extents 500 and 200, a
    // target of 350 becomes 300.
    return std::max(0, std::min(target, bitmapExtent - viewExtent));
}

} // namespace

void BitmapViewLayout::Lay(QSize client, QSize bitmap, int barSize, bool centre)
{
    m_view = QRect(QPoint(0, 0), client);
    m_bitmap = bitmap;
    m_origin = QPoint(0, 0);
    m_horizontal = {};
    m_vertical = {};

    bool wider = bitmap.width() > m_view.width();
    if (wider)
        m_view.setHeight(m_view.height() - barSize);
    else if (centre)
        m_origin.setX((bitmap.width() - m_view.width()) / 2);

    // Tests the height left after the horizontal bar: in a 200 by 200 client with bars of 16, a
    // 210 by 195 bitmap needs both, as 195 exceeds 184.
    if (bitmap.height() > m_view.height()) {
        m_view.setWidth(m_view.width() - barSize);
        // The narrower view may now need the horizontal bar; its height and origin stay.
        wider = bitmap.width() > m_view.width();
    } else if (centre) {
        m_origin.setY((bitmap.height() - m_view.height()) / 2);
    }

    if (wider)
        m_horizontal = {true, bitmap.width() - 1, m_view.width()};
    if (bitmap.height() > m_view.height())
        m_vertical = {true, bitmap.height() - 1, m_view.height()};
}

int BitmapViewLayout::ScrollHorizontal(int target)
{
    m_origin.setX(ClampScroll(target, m_bitmap.width(), m_view.width()));
    return m_origin.x();
}

int BitmapViewLayout::ScrollVertical(int target)
{
    m_origin.setY(ClampScroll(target, m_bitmap.height(), m_view.height()));
    return m_origin.y();
}

void BitmapViewLayout::Drag(QPoint last, QPoint now)
{
    const int x = m_origin.x() + last.x() - now.x();
    // A step past the edge is dropped, not shortened: from 5, dragging 8 to the right gives -3 and
    // stays at 5. A smaller bitmap has a negative limit, so it keeps its centred origin.
    if (x >= 0 && x <= m_bitmap.width() - m_view.width())
        m_origin.setX(x);
    const int y = m_origin.y() + last.y() - now.y();
    if (y >= 0 && y <= m_bitmap.height() - m_view.height())
        m_origin.setY(y);
}
