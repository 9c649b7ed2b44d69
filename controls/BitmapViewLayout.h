#pragma once
// Where the bitmap view (CBitmapCtrl) shows its bitmap: which scroll bars it needs, how
// much of the client area is left for the picture, and where the picture is scrolled to.

#include <QPoint>
#include <QRect>
#include <QSize>

// One scroll bar as the view sets it: shown or not, range 0..maximum, page.
struct BitmapScrollBar {
    bool shown = false;
    int maximum = 0;
    int page = 0;
};

class BitmapViewLayout {
public:
    // Lays out a bitmap of `bitmap` size in a client area of `client` size, with scroll
    // bars `barSize` thick. With `centre`, a bitmap smaller than the view is centred (the
    // origin goes negative); otherwise it sits at the top-left corner.
    void Lay(QSize client, QSize bitmap, int barSize, bool centre);

    QRect View() const { return m_view; }
    QPoint Origin() const { return m_origin; }
    const BitmapScrollBar& Horizontal() const { return m_horizontal; }
    const BitmapScrollBar& Vertical() const { return m_vertical; }

    // A scroll by a line (+-1), a page (+-20) or to a thumb position, clamped to
    // 0..bitmap extent - view extent. The new origin coordinate.
    int ScrollHorizontal(int target);
    int ScrollVertical(int target);
    // A drag by the mouse from `last` to `now`: each coordinate moves only while the new
    // origin stays within 0..bitmap extent - view extent.
    void Drag(QPoint last, QPoint now);

private:
    QRect m_view;
    QSize m_bitmap;
    QPoint m_origin;
    BitmapScrollBar m_horizontal;
    BitmapScrollBar m_vertical;
};
