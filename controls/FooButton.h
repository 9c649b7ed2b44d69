#pragma once
// A push button of twelve looks: plain, standard, flat (a face only under the mouse), with a
// drop-down arrow, split into a face and an arrow part, toggle, check box, radio button and
// hyperlink. It may show a bitmap with a transparent key colour beside its caption, and its
// toggles may form named radio groups across windows. clicked() comes after a mouse release
// has updated the checked state.

#include <QAbstractButton>
#include <QImage>

#include "platform/win_types.h"

class QMenu;

class FooButton : public QAbstractButton {
public:
    // The looks of SetButtonType.
    enum Type {
        NoFace = 0,
        Standard = 1,
        Flat = 2,
        DropDown = 3,
        FlatDropDown = 4,
        Split = 5,
        FlatSplit = 6,
        Toggle = 7,
        FlatToggle = 8,
        CheckBox = 9,
        Radio = 10,
        Hyperlink = 11,
    };

    explicit FooButton(const QString& text = QString(), QWidget* parent = nullptr);
    // Leaves its group, so the group never holds a button that is gone.
    ~FooButton() override;

    // Sets the look's flags; above 11 only clears them. Leaving the toggle types clears the
    // checked state.
    void SetButtonType(UINT type);
    int GetButtonType() const { return m_nType; }
    // 0 no caption, 1 left, 2 centred, 3 word-wrapped; other values hide the caption.
    void SetTextStyle(UINT style);
    // 0 none, 1 a focus rectangle, 2 also the default-button frame.
    void SetFocusStyle(int style) { m_nFocusStyle = style; }
    void SetTextColor(COLORREF color) { m_crText = color; }
    // A face filled with a light vertical gradient; the program's buttons keep it off.
    void SetGradient(BOOL on);
    // The button stands for its dialog's default action: with focus style 2 and focus, the
    // standard, drop-down and split looks get the default-button frame.
    void SetDefault(BOOL isDefault);
    void SetBitmap(UINT bitmapId, COLORREF keyColor);
    // Types 7 to 10 take the state; a checked grouped button unchecks the rest of its group.
    void SetCheck(BOOL checked);
    BOOL IsChecked() const { return m_bChecked; }
    // Joins the named group (leaving any other); FALSE for an empty name.
    BOOL SetGroup(const QString& name);
    // FALSE when the button is in no group.
    BOOL LeaveGroup();
    QString GroupName() const { return m_strGroup; }
    // For split buttons: the arrow part is no longer pressed.
    void ReleaseSplitArrow();
    // Shows the menu below the button; the chosen action's command id, 0 for none.
    UINT TrackMenu(QMenu* menu);
    void EnableButton(BOOL enable);

    BOOL IsHot() const { return m_bTracking; }
    BOOL IsSplitPressed() const { return m_bSplitPressed; }
    BOOL IsFlat() const { return m_bFlat; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsToggle() const { return m_nType >= Toggle && m_nType <= Radio; }
    bool IsCheckLook() const { return m_nType == CheckBox || m_nType == Radio; }
    // The face; the bitmap and the check mark square from `x`; returns where the caption
    // starts.
    void PaintFace(QPainter& painter, bool pressed);
    int PaintBitmap(QPainter& painter, bool pressed, bool offset);
    int PaintCheckMark(QPainter& painter, int x, bool pressed);
    void PaintArrow(QPainter& painter, bool pressed);
    void PaintCaption(QPainter& painter, int x, bool offset);
    void PaintFocus(QPainter& painter, int x);
    void PaintDefaultFrame(QPainter& painter, bool pressed);

    int m_nType = Standard;
    int m_nTextStyle = 2;
    int m_nFocusStyle = 0;
    COLORREF m_crText;
    BOOL m_bTracking = FALSE;
    UINT m_nBitmapId = 0;
    bool m_bCenterText = false;
    bool m_bMultiLine = false;
    BOOL m_bChecked = FALSE;
    bool m_bShowText = false;
    bool m_bDropArrow = false;
    bool m_bSplit = false;
    BOOL m_bSplitPressed = FALSE;
    bool m_bNoFace = false;
    bool m_bFlat = false;
    bool m_bHyperlink = false;
    bool m_bGradient = false;
    COLORREF m_crMask = 0xFF00FF;
    bool m_bDefault = false;
    QString m_strGroup;
};
