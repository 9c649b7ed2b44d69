/*
 * Holds the tabs of the strip with their selection, highlights, tooltips and scroll position, and
 * works out where everything lies without drawing it. Changes to tabs, labels or style lead to
 * RecalcLayout, which measures the tabs from x = 0, decides whether the scroll buttons show and
 * then shifts the tabs into place from the first visible one. Position changes the measured
 * rectangles in place, so a fresh Measure has to come before each further Position. The regions
 * built on the way serve HitTest. Label widths, repaints, notifications and editor placement go
 * through hooks, each of which may be unset.
 */
#include "spare/CustomTabStrip.h"

#include <algorithm>
#include <new>

#include <QRegion>

#include "spare/tab_copy_name.h"

namespace {

constexpr RECT kEmptyRect{};

RECT Offset(RECT r, int dx)
{
    r.left += dx;
    r.right += dx;
    return r;
}

// Counts bytes, so a non-ASCII character in UTF-8 uses up more than one. A text of exactly
// kTabTextMax bytes is still accepted.
bool TooLong(const std::string& text) { return static_cast<int>(text.size()) > kTabTextMax; }

} // namespace

CustomTabStrip::CustomTabStrip() = default;

// Previous and next must stay in slots 0 and 1, because ButtonsShown reads those two directly. Any
// code not listed falls into slot 3, so pass button codes only.
int CustomTabStrip::StateSlot(int hit)
{
    switch (hit) {
    case TABHIT_PREVIOUS: return 0;
    case TABHIT_NEXT: return 1;
    case TABHIT_FIRST: return 2;
    default: return 3;
    }
}

void CustomTabStrip::Repaint() const
{
    if (m_hooks.repaint)
        m_hooks.repaint();
}

void CustomTabStrip::Notify(UINT code, int index) const
{
    if (m_hooks.notify)
        m_hooks.notify(code, index, POINT{});
}

// The size is kept even when it is empty, but the layout waits until both sides are positive.
void CustomTabStrip::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    if (width > 0 && height > 0)
        RecalcLayout(TABLAYOUT_REFIT, m_selection);
}

// The clean-up looks at the bits passed in, not at the current style. A bit in both `remove` and
// `add` ends up set, though its old data is gone.
void CustomTabStrip::ModifyStyle(DWORD remove, DWORD add)
{
    // The texts are dropped with the style, so setting the style again later does not bring them
    // back.
    if (remove & TABSTYLE_TOOLTIPS) {
        m_tooltipWindow = false;
        m_buttonTooltips.clear();
        for (auto& item : m_items) {
            item->hasTooltip = false;
            item->tooltip.clear();
        }
    }
    if (remove & TABSTYLE_MULTI_HIGHLIGHT)
        for (auto& item : m_items)
            item->highlighted = FALSE;
    // With multiple highlighting the selected tab counts as highlighted, so the mark is set as
    // soon as the style arrives.
    if ((add & TABSTYLE_MULTI_HIGHLIGHT) && IsValid(m_selection))
        m_items[m_selection]->highlighted = TRUE;
    m_style = (m_style & ~remove) | add;
    RecalcLayout(TABLAYOUT_REFIT, m_selection);
    Repaint();
}

void CustomTabStrip::CancelArmedDrag()
{
    // A pressed index may no longer name the tab that was pressed.
    if (m_pressedCode >= 0) {
        // Cleared before the callback, so the owner finds nothing pressed when it is told. A
        // pressed scroll button has a negative code and is left alone.
        m_pressedCode = TABHIT_NOTHING;
        if (onDragCancelled)
            onDragCancelled();
    }
}

// --- Tabs -------------------------------------------------------------------------------------

int CustomTabStrip::InsertItem(int index, const std::string& text, DWORD data)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > Count())
        return TABRESULT_BAD_INDEX;
    if (TooLong(text))
        return TABRESULT_TEXT_TOO_LONG;
    // When memory runs out the tabs stay as they were, and the selection has not been touched yet.
    try {
        m_items.insert(m_items.begin() + index, std::make_unique<CCustomTabCtrlItem>(text, data));
    } catch (const std::bad_alloc&) {
        return TABRESULT_NO_MEMORY;
    }
    // Keeps the same tab selected: with tab 2 selected, an insert at 1 or at 2 makes it tab 3.
    if (m_selection >= index)
        ++m_selection;
    RecalcLayout(TABLAYOUT_REFIT, m_selection);
    Repaint();
    return index;
}

int CustomTabStrip::DeleteItem(int index)
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    // Must come before the erase, while the pressed index still fits the list.
    CancelArmedDrag();
    m_items.erase(m_items.begin() + index);
    if (m_items.empty()) {
        m_selection = -1;
    } else if (index == m_selection) {
        // The following tab takes the place, or the previous one when the last went.
        m_selection = std::min(index, Count() - 1);
        // With three tabs and the last one selected, deleting it selects min(2, 1) = 1. The
        // selection index and the tab's flag have to change together.
        m_items[m_selection]->selected = TRUE;
    } else if (m_selection > index) {
        --m_selection;
    }
    RecalcLayout(TABLAYOUT_REFIT, m_selection);
    Repaint();
    return 0;
}

void CustomTabStrip::DeleteAllItems()
{
    CancelArmedDrag();
    m_items.clear();
    m_selection = -1;
    RecalcLayout(TABLAYOUT_REFIT, m_selection);
    Repaint();
}

// `to` names a gap between tabs, from 0 to the count, not the final index. The return value is the
// final index.
int CustomTabStrip::MoveItem(int from, int to, BOOL notify)
{
    if (!IsValid(from) || to < 0 || to > Count())
        return TABRESULT_BAD_INDEX;
    // The gaps before and after the tab are both its present place, so nothing changes: no
    // selection, no layout and no notification.
    if (to == from || to == from + 1)
        return from;
    std::unique_ptr<CCustomTabCtrlItem> item = std::move(m_items[from]);
    m_items.erase(m_items.begin() + from);
    // Erasing the tab moves later gaps down by one. Moving B of A B C D to gap 3 inserts it at 2
    // and gives A C B D.
    const int target = from < to ? to - 1 : to;
    m_items.insert(m_items.begin() + target, std::move(item));
    // Exactly the tab at the selection carries the selected flag.
    for (auto& tab : m_items)
        tab->selected = FALSE;
    // The moved tab becomes the selected one even if another was selected before.
    m_selection = target;
    m_items[target]->selected = TRUE;
    RecalcLayout(TABLAYOUT_ENSURE_VISIBLE, target);
    Repaint();
    if (notify)
        Notify(TABNOTIFY_ITEMMOVE, target);
    return target;
}

// Copies the label, under a name made by TabCopyName from all present labels, and the data. A
// tooltip is not carried over.
int CustomTabStrip::CopyItem(int from, int to, BOOL notify)
{
    if (!IsValid(from) || to < 0 || to > Count())
        return TABRESULT_BAD_INDEX;
    std::vector<std::string> labels;
    for (const auto& item : m_items)
        labels.push_back(item->text);
    const std::string name = TabCopyName(m_items[from]->text, labels);
    if (TooLong(name))
        return TABRESULT_TEXT_TOO_LONG;
    // The data is passed by value before the insert, so it does not matter that `from` may name
    // another tab afterwards.
    const int result = InsertItem(to, name, m_items[from]->data);
    if (result >= 0) {
        SetCurSel(result);
        if (notify)
            Notify(TABNOTIFY_ITEMCOPY, result);
    } else if (result == TABRESULT_NO_MEMORY && notify) {
        // No tab exists to report, hence the index -1. The other failures are told by the return
        // value alone.
        Notify(TABNOTIFY_OUTOFMEMORY, -1);
    }
    return result;
}

// A mouse selection scrolls no further than needed to show the tab. Otherwise the tab is made the
// first visible one, and the refit then brings back earlier tabs if there is room at the right.
int CustomTabStrip::SetCurSel(int index, BOOL mouse, BOOL ctrl)
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    if (IsValid(m_selection))
        m_items[m_selection]->selected = FALSE;
    m_selection = index;
    m_items[index]->selected = TRUE;
    if (mouse) {
        RecalcLayout(TABLAYOUT_ENSURE_VISIBLE, index);
    } else {
        m_firstVisible = index;
        RecalcLayout(TABLAYOUT_REFIT, index);
    }
    Repaint();
    // The selection is already set, so Ctrl toggles nothing here. The result is ignored because
    // without the multiple highlight style it is simply a refusal.
    ApplyHighlightRule(index, mouse, ctrl);
    return 0;
}

// A valid index that is not the selected one also returns 0 and changes nothing.
int CustomTabStrip::UnselectItem(int index, BOOL /*mouse*/)
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    if (index == m_selection) {
        m_items[index]->selected = FALSE;
        m_selection = -1;
        m_firstVisible = 0;
        // With no selection there is no tab to keep in view: refit either way.
        RecalcLayout(TABLAYOUT_REFIT, -1);
        Repaint();
    }
    return 0;
}

// `index` must be a valid tab, as SetCurSel ensures; it is not checked here.
int CustomTabStrip::ApplyHighlightRule(int index, BOOL mouse, BOOL ctrl)
{
    if (!(m_style & TABSTYLE_MULTI_HIGHLIGHT))
        return TABRESULT_NO_HIGHLIGHT_STYLE;
    // The change flags describe the latest call, so those of the call before are wiped first.
    for (auto& item : m_items)
        item->highlightChanged = FALSE;
    if (ctrl) {
        // Ctrl toggles one tab and leaves the others alone, but the selected tab cannot lose its
        // highlight this way.
        if (index != m_selection) {
            m_items[index]->highlighted = !m_items[index]->highlighted;
            if (mouse)
                m_items[index]->highlightChanged = TRUE;
        }
    } else if (!m_items[index]->highlighted) {
        // A plain choice of an unhighlighted tab replaces the group: with 0 and 2 highlighted,
        // selecting 3 leaves just 3. Choosing a tab that is already highlighted skips this and
        // keeps the group.
        m_items[index]->highlighted = TRUE;
        m_items[index]->highlightChanged = TRUE;
        for (int i = 0; i < Count(); ++i) {
            if (i == index || i == m_selection || !m_items[i]->highlighted)
                continue;
            m_items[i]->highlighted = FALSE;
            if (mouse)
                m_items[i]->highlightChanged = TRUE;
        }
    }
    if (mouse)
        RecalcLayout(TABLAYOUT_ENSURE_VISIBLE, index);
    Repaint();
    return 0;
}

int CustomTabStrip::HighlightItem(int index, BOOL highlight)
{
    if (!(m_style & TABSTYLE_MULTI_HIGHLIGHT))
        return TABRESULT_NO_HIGHLIGHT_STYLE;
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    // With nothing selected, a highlight request selects the tab instead, and a request to clear
    // has nothing to do.
    if (m_selection == -1) {
        if (highlight)
            SetCurSel(index);
        return 0;
    }
    // The two ! turn both values into plain truth values, so any non-zero BOOL equals TRUE. The
    // selected tab is left as it is, and the call still returns 0.
    if (index != m_selection && !m_items[index]->highlighted != !highlight)
        m_items[index]->highlighted = highlight ? TRUE : FALSE;
    return 0;
}

int CustomTabStrip::IsItemHighlighted(int index) const
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    // The result is 1, 0 or the bad index code, so compare it with 1 and do not use it as a bool.
    return m_items[index]->highlighted ? 1 : 0;
}

int CustomTabStrip::GetItemText(int index, std::string& text) const
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    text = m_items[index]->text;
    return 0;
}

int CustomTabStrip::SetItemText(int index, const std::string& text)
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    if (TooLong(text))
        return TABRESULT_TEXT_TOO_LONG;
    m_items[index]->text = text;
    // A new label can change the tab's width, and with it the place of the tabs after it.
    RecalcLayout(TABLAYOUT_REFIT, m_selection);
    Repaint();
    return 0;
}

int CustomTabStrip::GetItemData(int index, DWORD& data) const
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    data = m_items[index]->data;
    return 0;
}

int CustomTabStrip::SetItemData(int index, DWORD data)
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    m_items[index]->data = data;
    return 0;
}

int CustomTabStrip::GetItemRect(int index, RECT* rect) const
{
    if (!IsValid(index))
        return TABRESULT_BAD_INDEX;
    // Gives the label's rectangle, not the whole trapezoid. It is empty for a tab scrolled out or
    // cut to a sliver. A null `rect` merely tests the index.
    if (rect)
        *rect = m_items[index]->textRect;
    return 0;
}

int CustomTabStrip::SetItemTooltipText(int index, const std::string& text)
{
    if (!(m_style & TABSTYLE_TOOLTIPS))
        return TABRESULT_NO_TOOLTIP_STYLE;
    // Scroll buttons have negative codes, down to TABHIT_LAST, so one argument can name either a
    // button or a tab.
    if (index < TABHIT_LAST || index >= Count())
        return TABRESULT_BAD_INDEX;
    // The first text set switches tooltips on; until then TooltipAt finds nothing.
    m_tooltipWindow = true;
    if (index >= 0) {
        m_items[index]->hasTooltip = true;
        m_items[index]->tooltip = text;
    } else {
        m_buttonTooltips[index] = text;
    }
    return 0;
}

// `text` and `area` are written only when the result is true, and both must be given.
bool CustomTabStrip::TooltipAt(POINT point, std::string* text, RECT* area) const
{
    if (!m_tooltipWindow)
        return false;
    if (ButtonsShown()) {
        for (const auto& [hit, tip] : m_buttonTooltips) {
            // In the two-button style ButtonRect is empty for first and last, and an empty
            // rectangle contains no point, so their texts stay unused.
            const RECT r = ButtonRect(hit);
            if (PtInRect(r, point)) {
                *text = tip;
                *area = r;
                return true;
            }
        }
    }
    for (const auto& item : m_items) {
        // Tests the label's rectangle, so the slanted ends of a tab show no tooltip.
        if (item->hasTooltip && item->shape != 0 && PtInRect(item->textRect, point)) {
            *text = item->tooltip;
            *area = item->textRect;
            return true;
        }
    }
    return false;
}

// --- Geometry ---------------------------------------------------------------------------------

bool CustomTabStrip::ButtonsShown() const
{
    // Two slots are enough, because RecalcLayout hides all four together and shows them together.
    return m_buttonStates[0] != TABBUTTON_HIDDEN && m_buttonStates[1] != TABBUTTON_HIDDEN;
}

// The click areas join without gaps over the full height. With a cell of 10, four buttons span
// 0-11, 11-21, 21-32 and 32-43, and two span 0-11 and 11-23, right edges exclusive.
RECT CustomTabStrip::ButtonRect(int hit) const
{
    const int b = ButtonCell();
    const int h = m_clientHeight;
    if (m_style & TABSTYLE_FOUR_BUTTONS) {
        switch (hit) {
        case TABHIT_FIRST: return RECT{0, 0, b + 1, h};
        case TABHIT_PREVIOUS: return RECT{b + 1, 0, 2 * b + 1, h};
        case TABHIT_NEXT: return RECT{2 * b + 1, 0, 3 * b + 2, h};
        case TABHIT_LAST: return RECT{3 * b + 2, 0, 4 * b + 3, h};
        default: return kEmptyRect;
        }
    }
    switch (hit) {
    case TABHIT_PREVIOUS: return RECT{0, 0, b + 1, h};
    case TABHIT_NEXT: return RECT{b + 1, 0, 2 * b + 3, h};
    default: return kEmptyRect;
    }
}

std::vector<int> CustomTabStrip::ShownButtons() const
{
    std::vector<int> hits;
    const bool four = m_style & TABSTYLE_FOUR_BUTTONS;
    for (int hit : {TABHIT_FIRST, TABHIT_PREVIOUS, TABHIT_NEXT, TABHIT_LAST}) {
        if (!four && (hit == TABHIT_FIRST || hit == TABHIT_LAST))
            continue;
        if (ButtonState(hit) != TABBUTTON_HIDDEN)
            hits.push_back(hit);
    }
    return hits;
}

int CustomTabStrip::HitTest(POINT point) const
{
    for (int hit : ShownButtons())
        if (PtInRect(ButtonRect(hit), point))
            return hit;
    // Where a selected tab laps over the next one, the lower index is found first, which agrees
    // with the selected tab being drawn on top.
    for (int i = 0; i < Count(); ++i) {
        const CCustomTabCtrlItem& item = *m_items[i];
        if (item.shape != 0 && item.region.containsPoint(QPoint(point.x, point.y), Qt::WindingFill))
            return i;
    }
    return TABHIT_NOTHING;
}

// Lays the tabs out as if nothing were scrolled and returns the right end of the last, or 0
// without tabs.
int CustomTabStrip::Measure()
{
    const int h = m_clientHeight;
    std::vector<int> widths;
    int widest = 0;
    for (const auto& item : m_items) {
        const int w = m_hooks.labelWidth ? m_hooks.labelWidth(item->text) : 0;
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    int x = 0;
    int right = 0;
    for (int i = 0; i < Count(); ++i) {
        // At a strip height of 24 a label 50 wide gives a tab from 0 to 78 with its text at 12 to
        // 66. Neighbours overlap by half the height, so the next tab starts at 66.
        const int w = (m_style & TABSTYLE_FIXED_WIDTH) ? widest : widths[i];
        m_items[i]->tabRect = RECT{x, 1, x + w + h + 4, h - 1};
        m_items[i]->textRect = RECT{x + h / 2, 1, x + h / 2 + w + 4, h - 1};
        right = x + w + h + 4;
        x += (w + h + 4) - h / 2;
    }
    return right;
}

// `offset` is where the first visible tab is to start. It shrinks by the advance of each tab
// before that one: with the buttons ending at 23 and one tab of advance 66 skipped, it becomes
// -43, which moves the second tab from 66 to 23.
void CustomTabStrip::Position(int offset)
{
    const int h = m_clientHeight;
    const int f = m_firstVisible;
    const int area = ButtonAreaWidth();
    for (int i = 0; i < Count(); ++i) {
        CCustomTabCtrlItem& item = *m_items[i];
        // Read before the sliver case overwrites tabRect, since the offset needs the full measured
        // width.
        const int width = RectWidth(item.tabRect);
        if (i < f - 1) {
            item.shape = 0;
            item.textRect = kEmptyRect;
            offset -= width - h / 2;
        } else if (i == f - 1) {
            // The tab just before the first visible one keeps a sliver half the height wide: shape
            // 1 when selected, 2 when not.
            item.shape = i == m_selection ? 1 : 2;
            item.tabRect = RECT{area, 1, area + h / 2, h - 1};
            item.textRect = kEmptyRect;
            offset -= width - h / 2;
        } else {
            // Shape 3 has its upper right corner whole, for the selected tab and the last one.
            // Shape 4 leaves that corner to the next tab.
            item.shape = (i == m_selection || i == Count() - 1) ? 3 : 4;
            item.tabRect = Offset(item.tabRect, offset);
            item.textRect = Offset(item.textRect, offset);
        }
        BuildRegion(item);
    }
}

// Needs the item's shape and tabRect set beforehand. Each shape yields six points; the simpler
// ones repeat a corner, which does not alter the area.
void CustomTabStrip::BuildRegion(CCustomTabCtrlItem& item) const
{
    const RECT& r = item.tabRect;
    const int h = RectHeight(r);
    const int mid = h / 2;  // taken as it is, not added to the top
    QPolygon p;
    switch (item.shape) {
    case 1:
        p << QPoint(r.left, r.top) << QPoint(r.left, r.bottom);
        for (int k = 0; k < 4; ++k)
            p << QPoint(r.left + h / 2, r.top);
        break;
    case 2:
        p << QPoint(r.left, r.top) << QPoint(r.left + h / 4, mid);
        for (int k = 0; k < 4; ++k)
            p << QPoint(r.left, r.bottom);
        break;
    case 3:
    case 4:
        p << QPoint(r.left, r.top) << QPoint(r.left + h / 4, mid)
          << QPoint(r.left + h / 2, r.bottom) << QPoint(r.right - h / 2, r.bottom)
          << QPoint(r.right - h / 4, mid)
          << (item.shape == 3 ? QPoint(r.right, r.top) : QPoint(r.right - h / 2, r.top));
        break;
    default:
        for (int k = 0; k < 6; ++k)
            p << QPoint(0, 0);
        break;
    }
    item.region = p;
}

// Scrolls back while the last tab ends short of the right border, so that no space is wasted.
// Expects freshly measured tabs.
void CustomTabStrip::Refit()
{
    Position(ButtonAreaWidth());
    bool lowered = false;
    if (m_items.empty())
        return;
    // The loop goes one step too far on purpose. With a width of 200 and the last tab ending at
    // 150, a step of 66 gives 216 and stops it. Reaching -1 stops it too.
    while (m_firstVisible >= 0 && m_items.back()->tabRect.right < m_clientWidth) {
        --m_firstVisible;
        lowered = true;
        if (m_firstVisible >= 0) {
            Measure();
            Position(ButtonAreaWidth());
        }
    }
    // Takes back the step too far, which also turns -1 into 0, and lays the tabs out again for
    // that position.
    if (lowered) {
        ++m_firstVisible;
        Measure();
        Position(ButtonAreaWidth());
    }
}

void CustomTabStrip::RecalcLayout(int mode, int index)
{
    if (m_clientHeight <= 0)
        return;
    const int total = Measure();
    // The full width is compared without the button area, so the decision does not depend on
    // whether the buttons show at the moment.
    if ((m_style & TABSTYLE_AUTOHIDE_BUTTONS) && (Count() <= 1 || m_clientWidth >= total)) {
        m_buttonStates.fill(TABBUTTON_HIDDEN);
        m_firstVisible = 0;
        Position(0);
        if (mode == TABLAYOUT_EDITOR && m_hooks.placeEditor)
            m_hooks.placeEditor();
        return;
    }
    // Only hidden buttons are reset; a pressed one keeps its state through a layout during the
    // press.
    for (int& state : m_buttonStates)
        if (state == TABBUTTON_HIDDEN)
            state = TABBUTTON_NORMAL;
    if (m_items.empty())
        return;
    const int area = ButtonAreaWidth();
    const int last = Count() - 1;
    // Position has already shifted the rectangles, so they must be measured anew before it runs
    // again.
    auto reposition = [&] {
        Measure();
        Position(area);
    };
    switch (mode) {
    case TABLAYOUT_PREVIOUS:
        Position(area);
        if (m_firstVisible > 0) {
            --m_firstVisible;
            reposition();
        }
        break;
    case TABLAYOUT_NEXT:
        Position(area);
        // Scrolls on only while the last tab is cut off at the right, and not beyond the last tab.
        if (m_items[last]->tabRect.right > m_clientWidth && m_firstVisible != last) {
            ++m_firstVisible;
            reposition();
        }
        break;
    case TABLAYOUT_ENSURE_VISIBLE:
        Position(area);
        if (!IsValid(index))
            break;
        // These shapes belong to the tab directly before the first visible one, so a single step
        // back shows it whole.
        if (m_items[index]->shape == 1 || m_items[index]->shape == 2) {
            --m_firstVisible;
            reposition();
            break;
        }
        // A tab of shape 4 is not scrolled into view.
        while (m_firstVisible < index && m_items[index]->shape == 3) {
            const RECT& r = m_items[index]->tabRect;
            // Stops once the tab fits or has reached the buttons, as a tab wider than the strip
            // would not fit anyway. With a width of 200, a tab at 160-238 fits at 94-172 after a
            // step of 66.
            if (r.right <= m_clientWidth || r.left <= area)
                break;
            ++m_firstVisible;
            reposition();
        }
        break;
    case TABLAYOUT_FIRST:
        m_firstVisible = 0;
        reposition();
        break;
    case TABLAYOUT_LAST:
        // Starts from the far end and lets Refit come back as far as the last tab stays against
        // the right border.
        m_firstVisible = last;
        Refit();
        break;
    case TABLAYOUT_EDITOR:
        Position(area);
        if (m_hooks.placeEditor)
            m_hooks.placeEditor();
        break;
    default:
        Refit();
        break;
    }
}

RECT CustomTabStrip::EditorRect(int labelHeight, bool scroll)
{
    if (!IsValid(m_selection))
        return kEmptyRect;
    // Centres the editor on the label: a rectangle from 1 to 23 and a label height of 16 give an
    // inset of 3, so 4 to 20. A label as tall as the rectangle or taller uses the full height.
    auto take = [&] {
        RECT r = m_items[m_selection]->textRect;
        const int inset = (RectHeight(r) - labelHeight) / 2;
        if (labelHeight < RectHeight(r)) {
            r.top += inset;
            r.bottom -= inset;
        }
        r.left += 2;
        return r;
    };
    RECT r = take();
    if (!scroll)
        return r;
    // Scrolls until the label's right end fits or the tab is the first visible one. The rectangle
    // must be taken again after each step, since the tabs have moved.
    while (r.right > m_clientWidth && m_firstVisible < m_selection) {
        ++m_firstVisible;
        Measure();
        Position(ButtonsShown() ? ButtonAreaWidth() : 0);
        r = take();
    }
    // A label too long even then is cut at the border.
    r.right = std::min<LONG>(r.right, m_clientWidth);
    return r;
}

// Moves the view and leaves the selection alone; these modes do not use the index passed. It asks
// for no repaint, so that is left to the caller.
void CustomTabStrip::ScrollStep(int hit)
{
    switch (hit) {
    case TABHIT_FIRST: RecalcLayout(TABLAYOUT_FIRST, m_selection); break;
    case TABHIT_PREVIOUS: RecalcLayout(TABLAYOUT_PREVIOUS, m_selection); break;
    case TABHIT_NEXT: RecalcLayout(TABLAYOUT_NEXT, m_selection); break;
    case TABHIT_LAST: RecalcLayout(TABLAYOUT_LAST, m_selection); break;
    default: break;
    }
}
