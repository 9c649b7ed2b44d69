#pragma once
// An owner-drawn colour button of the paint palettes: a black one-pixel frame filled with its
// colour; the swatch of the colour being edited shows a white ring, its colour 2 pixels in.
// It keeps the keyboard modifiers of its last click (Shift stores a custom colour).

#include <functional>

#include <QAbstractButton>

#include "platform/win_types.h"

class PaintSwatch : public QAbstractButton {
public:
    // `colour` is asked at every paint.
    PaintSwatch(std::function<COLORREF()> colour, QWidget* parent);

    void SetEdited(bool edited);
    bool IsEdited() const { return m_edited; }
    Qt::KeyboardModifiers ClickModifiers() const { return m_modifiers; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<COLORREF()> m_colour;
    bool m_edited = false;
    Qt::KeyboardModifiers m_modifiers;
};
