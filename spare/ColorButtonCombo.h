#pragma once
// A colour button with an arrow part: any click opens the colour chooser on its colour, and
// OK makes the chosen colour the program's foreground (kind 0) or background (kind 1)
// colour. It shares its name with the pickers of the controls, so it lives in `spare`.

#include "controls/HoverFace.h"
#include "platform/win_types.h"

namespace spare {

// The width of the arrow part.
inline constexpr int kComboArrowWidth = 15;

class CButtonCombo : public HoverFace {
public:
    CButtonCombo() = default;

    BOOL CreateColorButton(const QRect& rect, QWidget* parent, UINT id, int kind, COLORREF color);
    // Clears the arrow look; repaints at once.
    void ResetArrow();

    COLORREF Color() const { return m_color; }
    int Kind() const { return m_kind; }
    bool IsArrow() const { return m_arrow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    COLORREF m_color = 0;
    UINT m_id = 0;
    bool m_pressed = false;
    bool m_arrow = false;
    int m_kind = 0;
};

}  // namespace spare
