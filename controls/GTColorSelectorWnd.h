#pragma once
// The colour selector: a two-dimensional colour field (ColorSelectorModel) that the user
// clicks, drags or walks with the arrow keys. Each change of its colour goes to its linked
// windows as WM_COLORSELECTOR_CHANGED (wParam the control id, lParam a ColorSelectorNotify
// valid during the call); a selector without a control id tells nobody.

#include <QImage>
#include <QWidget>

#include "controls/ColorSelectorModel.h"
#include "platform/window_messages.h"

struct ColorSelectorNotify {
    HWND window;
    UINT id;
    COLORREF color;
};

class GTColorSelectorWnd : public QWidget, public MessageTarget {
public:
    explicit GTColorSelectorWnd(QWidget* parent = nullptr);

    // A visible child of `parent` at `rect` with control id `id`, no linked window, mode 0.
    BOOL Create(const QRect& rect, QWidget* parent, UINT id);

    void SetMode(int mode);
    void SetColor(COLORREF colour);
    void SetSliderValue(int z);
    void SetFieldX(int x);
    void SetFieldY(int y);
    COLORREF GetColor() const { return m_model.GetColor(); }
    // Window `index` (0 or 1) hears the selector's changes; null unlinks it.
    void SetLinkedWindow(int index, HWND window);
    const ColorSelectorModel& Model() const { return m_model; }
    const QImage& FieldImage() const { return m_field; }

    // Tells the linked windows, first then second.
    virtual void NotifyColorChanged(COLORREF colour);

    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Changed(BOOL changed);

    ColorSelectorModel m_model;
    QImage m_field;
    HWND m_linked[2] = {};
};
