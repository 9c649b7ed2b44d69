#pragma once
// A large tile button: a 32 x 32 icon from an image list with its caption under it, a
// blue-grey face while the mouse is over it and a selected look. A click posts WM_COMMAND
// with the button's id to its parent's parent. The button starts disabled: it then draws its
// icon greyed and ignores the mouse until EnableButton turns it on.

#include <QString>
#include <QWidget>

#include "platform/window_messages.h"

class CImageList;

// Faces (COLORREF, 0x00BBGGRR).
inline constexpr COLORREF kSelBtnHotFace = 0xB59285;
inline constexpr COLORREF kSelBtnSelectedFace = 0xD2BDB6;
inline constexpr COLORREF kSelBtnFrame = 0x6A240A;

class BXSelBtn : public QWidget {
public:
    BXSelBtn() = default;

    BOOL Create(const QString& caption, DWORD style, const QRect& rect, QWidget* parent, UINT id,
                int image, CImageList* imageList);
    // The selected look; repaints.
    void SetSelected(BOOL selected);
    // Turns the reaction to the mouse and the normal icon on or off; repaints.
    void EnableButton(BOOL enabled);

    int IsSelected() const { return m_bSelected; }
    int IsHot() const { return m_bHot; }
    int IsPressed() const { return m_bPressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHot(bool hot);

    int m_nImage = 0;
    HWND m_pNotifyWnd = nullptr;
    int m_bSelected = 0;
    CImageList* m_pImageList = nullptr;
    QString m_strCaption;
    UINT m_nID = 0;
    int m_bHot = 0;
    int m_bPressed = 0;
    int m_bEnabled = 0;
};
