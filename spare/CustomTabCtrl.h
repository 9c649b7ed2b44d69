#pragma once
// A self-drawn strip of trapezoid tabs hanging from a line along its top, with two or four
// scroll buttons at the left, tooltips, highlight rules, moving and copying tabs by dragging
// and editing a label in place. It reports to the main window with WM_NOTIFY and a
// TabNotification record. Nothing in the program creates one; it is a component kept ready.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include "platform/window_messages.h"
#include "spare/CustomTabStrip.h"
#include "spare/ThemeUtil.h"

class QLineEdit;

class CCustomTabCtrl : public QWidget, public MessageTarget {
public:
    explicit CCustomTabCtrl(QWidget* parent = nullptr);
    ~CCustomTabCtrl() override;

    // Style bits are the TABSTYLE_ values; `rect` is in the parent's coordinates.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);
    UINT GetDlgCtrlID() const { return m_id; }
    // The 32-bit number that stands for this control in its notifications.
    DWORD ControlNumber() const { return m_controlNumber; }

    // Null keeps the default description (12 pixels, normal weight).
    void SetControlFont(const LOGFONT* font, BOOL redraw);
    int InsertItem(int index, const std::string& text, DWORD data = 0);
    int DeleteItem(int index);
    void DeleteAllItems();
    int MoveItem(int from, int to, BOOL notify = FALSE);
    int CopyItem(int from, int to, BOOL notify = FALSE);
    int SetCurSel(int index);
    int UnselectItem(int index, BOOL mouse = FALSE);
    int HighlightItem(int index, BOOL highlight);
    int IsItemHighlighted(int index) const;
    int GetItemText(int index, std::string& text) const;
    int SetItemText(int index, const std::string& text);
    int GetItemData(int index, DWORD& data) const;
    int SetItemData(int index, DWORD data);
    int GetItemRect(int index, RECT* rect) const;
    int SetItemTooltipText(int index, const std::string& text);
    int HitTest(POINT point) const { return m_strip.HitTest(point); }
    // Edits the selected tab's label in a line editor over it and returns at once; the
    // editor ends itself on Return, Escape or a click elsewhere.
    int EditLabel(int index, BOOL mouse = FALSE);
    void SetDragCursors(const QCursor& move, const QCursor& copy);
    BOOL ModifyStyle(DWORD remove, DWORD add);
    void RecalcLayout(int mode, int index) { m_strip.RecalcLayout(mode, index); }
    // Reloads the scroll buttons' faces and glyph colours from the visual style.
    void OnThemeChanged();

    const CustomTabStrip& Strip() const { return m_strip; }
    QLineEdit* LabelEditor() const { return m_editor; }
    // The clock of the scroll buttons' repeat, in milliseconds; tests give a manual one.
    void SetTickSource(std::function<DWORD()> ticks) { m_ticks = std::move(ticks); }
    // Whether a drag cursor shows: the move or the copy cursor.
    enum class DragCursor { None, Move, Copy };
    DragCursor CurrentDragCursor() const { return m_dragCursor; }
    // The scroll buttons' faces from the visual style, when it gave them.
    bool HasButtonImages() const { return !m_leftImage.image.isNull(); }
    COLORREF GlyphColor(int index) const { return m_glyphColors[index]; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // One scroll button's face from the visual style: four state images in one picture.
    struct ButtonImage {
        QImage image;
        bool horizontal = false;  // the state images lie side by side
        MARGINS margins{};
    };

    LRESULT Notify(UINT code, int index, POINT point) const;
    int Press(int hit, bool ctrl, POINT point);
    void OnButtonRepeat();
    void OnDragTimer();
    void CancelDrag();
    DWORD Now() const;
    void ResetFonts(const LOGFONT& font);
    void PlaceEditor();
    // Ends the label edit; with `keep` the tab takes the editor's text, else its old text.
    void EndEdit(bool keep);
    // Asks the main window whether the edit may end; true when it may.
    bool LabelUpdateAllowed() const;
    bool FilterEditorEvent(QWidget* target, QEvent* event);
    bool LoadButtonImage(CThemeUtil& theme, int part, ButtonImage* image);
    bool LoadGlyphColors(CThemeUtil& theme);
    void DrawButtons(QPainter& painter);
    void DrawTab(QPainter& painter, int index);
    void DrawTopLine(QPainter& painter);
    void DrawDropIndicator(QPainter& painter);

    CustomTabStrip m_strip;
    UINT m_id = 0;
    DWORD m_controlNumber;
    std::optional<QCursor> m_moveCursor;
    std::optional<QCursor> m_copyCursor;
    DragCursor m_dragCursor = DragCursor::None;
    QFont m_normalFont;
    QFont m_boldFont;
    DWORD m_stepTime = 0;
    std::array<COLORREF, 4> m_glyphColors{};
    ButtonImage m_leftImage;
    ButtonImage m_rightImage;
    QLineEdit* m_editor = nullptr;
    std::string m_textBeforeEdit;
    bool m_ctrlHeld = false;
    std::function<DWORD()> m_ticks;
};
