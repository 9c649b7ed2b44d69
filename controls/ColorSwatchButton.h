#pragma once
// A colour button: a push button painted all over in its colour (the effect dialogs, the
// text page).

#include <QPushButton>

#include "platform/win_types.h"

class ColorSwatchButton : public QPushButton {
public:
    explicit ColorSwatchButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    // The colour shown (0x00BBGGRR); repaints.
    void SetColor(COLORREF colour);
    COLORREF Color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_color = 0;
};
