#pragma once
// A child window that shows a bitmap, with scroll bars where it does not fit and
// drag-to-pan with a hand cursor. Previews replace the bitmap as they change.

#include <QImage>
#include <QWidget>

#include "controls/BitmapViewLayout.h"

class QScrollBar;

class CBitmapCtrl : public QWidget {
public:
    explicit CBitmapCtrl(QWidget* parent = nullptr);

    // Shows `bitmap` from its top-left corner (centred when smaller and m_bCenter is set),
    // with the scroll bars it needs. A null image leaves the view white.
    void SetBitmap(const QImage& bitmap);
    // Swaps in a bitmap of the same size, keeping the scroll position.
    void ReplaceBitmap(const QImage& bitmap);

    const BitmapViewLayout& Layout() const { return m_layout; }
    QScrollBar* HorizontalBar() const { return m_hbar; }
    QScrollBar* VerticalBar() const { return m_vbar; }
    // The scroll bars' thickness.
    int BarSize() const { return m_barSize; }

    bool m_bCenter = false; // centre a bitmap smaller than the view

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Draw();
    void ShowBar(QScrollBar* bar, const BitmapScrollBar& layout);
    void OnScroll(QScrollBar* bar, int action);

    BitmapViewLayout m_layout;
    QImage m_bitmap;
    QImage m_memory; // the view as last drawn
    QScrollBar* m_hbar;
    QScrollBar* m_vbar;
    int m_barSize;
    bool m_dragging = false;
    QPoint m_last;
};
