#pragma once
// The face of a flat button that lights up while the mouse is over it: it follows the mouse
// in and out and repaints when that changes or when the face is enabled or disabled. The
// owner turns mouse tracking on.

#include <QWidget>

class HoverFace : public QWidget {
public:
    bool IsHover() const { return m_hover; }

protected:
    using QWidget::QWidget;

    // Forgets the hover without repainting (a press that opened a window took the mouse).
    void ClearHover() { m_hover = false; }

    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_hover = false;
};
