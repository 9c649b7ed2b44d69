#pragma once
// The strip under a histogram in the histogram, threshold and levels dialogs: 260 x 29
// pixels painted by the dialog's renderer, with left-button presses, moves and releases
// handed back in strip pixels.

#include <cstdint>
#include <functional>

#include <QWidget>

#include "adjust/slider_strip.h"

class SliderStripView : public QWidget {
public:
    struct Handlers {
        std::function<void(const SliderStripPixels& strip, uint32_t face)> render;
        std::function<void(int x, int y)> press;
        std::function<void(int x)> motion;
        std::function<void()> release;
    };

    SliderStripView(Handlers handlers, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Handlers m_handlers;
};
