#pragma once
// A caption on a two-colour gradient: from the active caption colour to the button face,
// left to right or top to bottom, with its text on one line, vertically centred.

#include <QString>
#include <QWidget>

#include "platform/win_types.h"

class CGradientStatic : public QWidget {
public:
    explicit CGradientStatic(QWidget* parent = nullptr);

    // Sets the text and repaints.
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_text; }
    // Exchanges the two colours; nothing is repainted.
    void SwapColors();
    void SetColors(COLORREF start, COLORREF end);
    // 0 left, 1 centred, any other value right.
    void SetAlignment(int alignment) { m_alignment = alignment; }
    void SetVertical(bool vertical) { m_vertical = vertical; }

    COLORREF StartColor() const { return m_start; }
    COLORREF EndColor() const { return m_end; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_margin = 10;
    COLORREF m_start;
    COLORREF m_end;
    int m_alignment = 0;
    bool m_vertical = false;
    QString m_text;
};
