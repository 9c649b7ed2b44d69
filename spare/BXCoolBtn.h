#pragma once
// A push button with a drop-down arrow part at its right end. A click on the button posts
// its command to the window given at creation; a click on the arrow opens a menu whose
// items post their commands there. Without menu items the arrow part is part of the button.

#include <QMenu>
#include <QPushButton>

#include "controls/ImageList.h"
#include "platform/window_messages.h"

// The width of the arrow part.
inline constexpr int kCoolArrowWidth = 13;

class BXCoolBtn : public QPushButton {
public:
    BXCoolBtn();

    // `parent` (when it receives messages) gets the commands; `id` is the button's.
    BOOL Create(const QString& caption, DWORD style, const QRect& rect, QWidget* parent, UINT id);
    BOOL AddMenuItem(UINT id, const QString& text, UINT flags);
    // The picture left of the caption; pixels of `mask` are transparent.
    BOOL SetButtonBitmap(const QImage& bitmap, COLORREF mask);

    QMenu& Menu() { return m_menu; }
    bool IsPressed() const { return m_pressed; }
    bool IsMenuOpen() const { return m_menuOpen; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OpenMenu();

    QMenu m_menu;
    CImageList m_images;
    bool m_pressed = false;
    bool m_menuOpen = false;
    bool m_hasMenu = false;
    bool m_hasBitmap = false;
    QSize m_bitmapSize;
    HWND m_notify = nullptr;
    UINT m_id = 0;
};
