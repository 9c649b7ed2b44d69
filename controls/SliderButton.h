#pragma once
// A one-line number box with a drop button inside its frame. The drop button (or Ctrl with
// the full stop key) opens a small slider under the box; dragging it changes the number and
// releasing the mouse closes it. The box tells its owner through sliderMessage:
// WM_SLIDERBUTTON_CHANGING while the number moves (the box still shows the previous one)
// and WM_SLIDERBUTTON_CLOSED when the slider closes, each with the box's control id.

#include <QLineEdit>

#include "controls/SliderButtonModel.h"
#include "platform/win_types.h"

class wcSliderButton : public QLineEdit {
    Q_OBJECT
public:
    // How the drop button was last drawn.
    enum DropState { DROP_NORMAL = 0, DROP_PUSHED = 1, DROP_INACTIVE = 2 };

    explicit wcSliderButton(QWidget* parent = nullptr, bool buttonOnLeft = false);

    // Stores the range; nothing is checked or redrawn.
    void SetRange(int minimum, int maximum);
    // Shows `value` when it lies in the range; ignores it otherwise.
    void SetPos(int value);
    int GetPos() const { return m_model.Value(); }
    // How the current text reads (SliderTextCheck).
    int ValidateText() const;

    // Opens the drop-down slider with the pointer at screen x `screenX`.
    void DropDown(int screenX);
    // The drop button, in widget coordinates.
    QRect DropButtonRect() const;
    DropState DropButtonState() const { return m_dropState; }

    // From the drop-down slider.
    void OnPopupChanging(int value);
    void OnPopupClosed(int value);

signals:
    void sliderMessage(UINT message, int value, int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawDropButton(DropState state);
    void OnTextUpdated(const QString& text);
    void LayOutDropButton();

    SliderButtonModel m_model;
    bool m_buttonOnLeft;
    bool m_pressed = false;
    DropState m_dropState = DROP_NORMAL;
};

// The drop-down slider: opens at once, holds the mouse, and deletes itself when it closes.
class wcSliderPopup : public QWidget {
public:
    // Opens at screen (screenX - thumb - 13, top) so that the thumb's tip is just left of the
    // pointer.
    wcSliderPopup(int screenX, int top, int value, int minimum, int maximum, wcSliderButton* owner);

    int Value() const { return m_model.Value(); }
    int Thumb() const { return m_model.Thumb(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Changed();

    SliderPopupModel m_model;
    wcSliderButton* m_owner;
    bool m_closed = false;
};
