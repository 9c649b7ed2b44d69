#pragma once
// A plain splash: a bitmap resource in a frameless top-most window, centred on the screen,
// shown for a fixed time. When the time runs out the window goes and the object stays with
// whoever made it; a key or a click takes the window away and frees the object as well, so a
// splash that may be clicked must be made on the heap.

#include <QImage>
#include <QWidget>

#include "platform/window_messages.h"

class CSplashWnd : public QWidget, public MessageTarget {
public:
    static constexpr UINT kTimerId = 1;

    CSplashWnd(WORD bitmapId, UINT displayMs);
    ~CSplashWnd() override;

    // Loads the bitmap, shows the window centred with the bitmap's size and starts the
    // display timer. FALSE when the bitmap cannot be loaded.
    BOOL ShowSplash();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Stops the timer and takes the window away; with `freeObject`, also frees the object once
    // the event loop regains control.
    void End(bool freeObject);

    WORD m_nBitmapId;
    UINT m_nDisplayMs;
    UINT m_nTimer = 0;
    QImage m_bitmap;
};
