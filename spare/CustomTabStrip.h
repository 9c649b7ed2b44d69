#pragma once
// The state and geometry of the self-drawn tab strip, without a window: the tabs, the
// selection and highlight rules, the scroll buttons, the layout of the trapezoid tabs and
// hit testing. The strip's window (CCustomTabCtrl) measures the labels, repaints and reports
// to the main window through the hooks given here.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPolygon>

#include "platform/win_types.h"
#include "spare/TabNotification.h"

// One tab.
struct CCustomTabCtrlItem {
    CCustomTabCtrlItem(std::string label, DWORD value) : text(std::move(label)), data(value) {}

    std::string text;
    DWORD data = 0;
    RECT tabRect{};   // the whole trapezoid's bounding box
    RECT textRect{};  // the label, the tooltip area and the label editor's place
    QPolygon region;  // the visible outline, filled with the winding rule
    // 0 hidden, 1 sliver of the selected tab, 2 sliver of another tab, 3 whole tab (the
    // selected or the last one), 4 whole tab whose upper right corner lies under the next.
    BYTE shape = 0;
    BOOL selected = FALSE;
    BOOL highlighted = FALSE;
    BOOL highlightChanged = FALSE;  // in the current operation
    bool hasTooltip = false;
    std::string tooltip;
};

// Button states.
constexpr int TABBUTTON_HIDDEN = 0;
constexpr int TABBUTTON_NORMAL = 1;
constexpr int TABBUTTON_HOT = 2;
constexpr int TABBUTTON_PRESSED = 3;

// Layout modes of RecalcLayout.
constexpr int TABLAYOUT_PREVIOUS = 0;
constexpr int TABLAYOUT_NEXT = 1;
constexpr int TABLAYOUT_ENSURE_VISIBLE = 2;
constexpr int TABLAYOUT_REFIT = 3;
constexpr int TABLAYOUT_FIRST = 4;
constexpr int TABLAYOUT_LAST = 5;
constexpr int TABLAYOUT_EDITOR = 6;

class CustomTabStrip {
public:
    // What the strip needs of its window.
    struct Hooks {
        // The width of a label in the bold font (0 for a label with no height).
        std::function<int(const std::string&)> labelWidth;
        std::function<void()> repaint;
        // A notification for tab `index` (or -1); `point` is {0, 0} when not from the mouse.
        std::function<void(UINT code, int index, POINT point)> notify;
        // The layout asks the label editor, when there is one, to follow its tab.
        std::function<void()> placeEditor;
    };

    CustomTabStrip();
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // --- Window facts ----------------------------------------------------------------------
    DWORD Style() const { return m_style; }
    void SetStyle(DWORD style) { m_style = style; }
    // Changes the style's behaviour bits; the strip is laid out again.
    void ModifyStyle(DWORD remove, DWORD add);
    void SetClientSize(int width, int height);
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

    // --- Tabs ------------------------------------------------------------------------------
    int InsertItem(int index, const std::string& text, DWORD data);
    int DeleteItem(int index);
    void DeleteAllItems();
    int MoveItem(int from, int to, BOOL notify = FALSE);
    int CopyItem(int from, int to, BOOL notify = FALSE);
    int SetCurSel(int index) { return SetCurSel(index, FALSE, FALSE); }
    int SetCurSel(int index, BOOL mouse, BOOL ctrl);
    int UnselectItem(int index, BOOL mouse = FALSE);
    int HighlightItem(int index, BOOL highlight);
    int IsItemHighlighted(int index) const;
    int GetItemText(int index, std::string& text) const;
    int SetItemText(int index, const std::string& text);
    int GetItemData(int index, DWORD& data) const;
    int SetItemData(int index, DWORD data);
    int GetItemRect(int index, RECT* rect) const;
    // index -4 to -1 names a button, 0 and up a tab.
    int SetItemTooltipText(int index, const std::string& text);
    // The highlight rule after a click on `index` (Ctrl held or not).
    int ApplyHighlightRule(int index, BOOL mouse, BOOL ctrl);

    int Count() const { return static_cast<int>(m_items.size()); }
    int Selection() const { return m_selection; }
    const CCustomTabCtrlItem& Item(int index) const { return *m_items[index]; }
    bool IsValid(int index) const { return index >= 0 && index < Count(); }

    // --- Geometry --------------------------------------------------------------------------
    void RecalcLayout(int mode, int index);
    int HitTest(POINT point) const;
    int FirstVisible() const { return m_firstVisible; }
    int ButtonCount() const { return (m_style & TABSTYLE_FOUR_BUTTONS) ? 4 : 2; }
    // B: the width of one button cell.
    int ButtonCell() const { return m_clientHeight - 3; }
    // A: the width of the button area while the buttons show.
    int ButtonAreaWidth() const { return ButtonCount() * ButtonCell() + 3; }
    bool ButtonsShown() const;
    // The hit rectangle of a button by its hit code (empty when the style has no such button).
    RECT ButtonRect(int hit) const;
    // The label editor's rectangle over the selected tab; with `scroll` the strip first
    // scrolls until the editor fits, and the rectangle ends at the client's right edge.
    RECT EditorRect(int labelHeight, bool scroll);

    // --- Scroll buttons and the pressed state ---------------------------------------------
    // Button states in the order previous, next, first, last.
    int ButtonState(int hit) const { return m_buttonStates[StateSlot(hit)]; }
    void SetButtonState(int hit, int state) { m_buttonStates[StateSlot(hit)] = state; }
    // The hit codes of the shown buttons in the order first, previous, next, last.
    std::vector<int> ShownButtons() const;
    // One scroll step for the button with this hit code.
    void ScrollStep(int hit);
    // -5 idle, -4 to -1 a held button, 0 and up a tab pressed with a drag armed.
    int PressedCode() const { return m_pressedCode; }
    void SetPressedCode(int code) { m_pressedCode = code; }
    int DropPosition() const { return m_dropPosition; }
    void SetDropPosition(int position) { m_dropPosition = position; }
    int LastReported() const { return m_lastReported; }
    void SetLastReported(int index) { m_lastReported = index; }
    // Called when an armed drag ends because its tab may be gone.
    std::function<void()> onDragCancelled;

    // --- Tooltips --------------------------------------------------------------------------
    bool HasTooltipWindow() const { return m_tooltipWindow; }
    // The tooltip text and area under a client point; false when none.
    bool TooltipAt(POINT point, std::string* text, RECT* area) const;

private:
    static int StateSlot(int hit);
    int Measure();
    void Position(int offset);
    void Refit();
    void BuildRegion(CCustomTabCtrlItem& item) const;
    void CancelArmedDrag();
    void Repaint() const;
    void Notify(UINT code, int index) const;

    Hooks m_hooks;
    DWORD m_style = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_selection = -1;
    int m_firstVisible = 0;
    int m_dropPosition = 0;
    std::array<int, 4> m_buttonStates{};
    int m_pressedCode = TABHIT_NOTHING;
    int m_lastReported = -1;
    bool m_tooltipWindow = false;
    std::map<int, std::string> m_buttonTooltips;  // by hit code
    std::vector<std::unique_ptr<CCustomTabCtrlItem>> m_items;
};
