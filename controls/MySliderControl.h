#pragma once
// The slider of the effect and adjustment dialogs: a QSlider in all it does, drawn in its
// own look (a soft rounded channel and an antialiased thumb, no tick marks). It reports each
// move to its owner with a trackbar code (res/trackbar_codes.h).

#include <QSlider>

#include "platform/win_types.h"

class CMySliderControl : public QSlider {
    Q_OBJECT
public:
    explicit CMySliderControl(Qt::Orientation orientation = Qt::Horizontal,
                              QWidget* parent = nullptr);

    // The thumb's colours (0x00BBGGRR) at rest and while pressed; 0 stands for the
    // system's button face and button highlight colours. Nothing is redrawn.
    void SetThumbColors(COLORREF normal, COLORREF selected);

    // The thumb's and the channel's rectangles as drawn.
    QRect ThumbRect() const;
    QRect ChannelRect() const;

signals:
    void scrolled(int code, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor ThumbColor() const;

    COLORREF m_normalThumb = 0xFFFFFF;
    COLORREF m_selectedThumb = 0xD4D4D4;
};
