/*
 * Gives the tab strip logic in m_strip its window: input, timers, fonts, tooltips and the label
 * editor. Mouse events are hit-tested by the strip and passed to Press, which scrolls, highlights
 * or selects and may arm a drag. The strip calls back through hooks to measure text, repaint,
 * notify and place the editor. Notifications go to the main frame, whose answer can keep a label
 * edit open. While a label is edited, an event filter on the whole application decides when the
 * edit ends.
 */
#include "spare/CustomTabCtrl.h"

#include <chrono>
#include <cstring>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

#include "base/state/frame_globals.h"
#include "platform/timers.h"

namespace {

constexpr UINT kRepeatTimer = 1;  // a scroll button held
constexpr UINT kDragTimer = 2;    // a tab pressed: the drag starts after 300 ms
constexpr UINT kRepeatMs = 100;
constexpr DWORD kStepMs = 250;
constexpr UINT kDragDelayMs = 300;
constexpr UINT kDragPollMs = 10;

LOGFONT DefaultTabFont()
{
    LOGFONT font{};
    font.lfHeight = 12;
    font.lfWeight = 400;
    // The structure starts zeroed and the copy leaves the last byte alone, so the name is always
    // terminated.
    std::strncpy(font.lfFaceName, "Microsoft Sans Serif", sizeof font.lfFaceName - 1);
    return font;
}

POINT ToPoint(const QPoint& p) { return POINT{p.x(), p.y()}; }

// Numbers start at 1 and are not reused for a later control; Notify sends this one to tell
// controls apart.
DWORD NextControlNumber()
{
    static DWORD number = 0;
    return ++number;
}

} // namespace

CCustomTabCtrl::CCustomTabCtrl(QWidget* parent) : QWidget(parent), m_controlNumber(NextControlNumber())
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers every pixel
    // The hooks hold this object, so the strip must not call them after the control is gone. Text
    // is measured in the bold font whatever the state of its tab.
    m_strip.SetHooks({
        [this](const std::string& text) {
            return QFontMetrics(m_boldFont).horizontalAdvance(QString::fromStdString(text));
        },
        [this] { update(); },
        [this](UINT code, int index, POINT point) { Notify(code, index, point); },
        [this] { PlaceEditor(); },
    });
    // Lets the strip end a drag itself: the timer and cursor belong to this window and must go
    // with it.
    m_strip.onDragCancelled = [this] {
        KillTimer(this, kDragTimer);
        m_dragCursor = DragCursor::None;
        unsetCursor();
    };
    const LOGFONT font = DefaultTabFont();
    ResetFonts(font);
}

CCustomTabCtrl::~CCustomTabCtrl()
{
    // The filter is installed only while an editor exists.
    if (m_editor)
        qApp->removeEventFilter(this);
    KillTimer(this, kRepeatTimer);
    KillTimer(this, kDragTimer);
}

BOOL CCustomTabCtrl::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    setParent(parent);
    setGeometry(rect);
    m_id = id;
    m_strip.SetStyle(style);
    OnThemeChanged();
    // Qt holds back the resize event of a hidden widget until it is shown, so the strip gets its
    // size here.
    m_strip.SetClientSize(width(), height());
    show();
    return TRUE;
}

DWORD CCustomTabCtrl::Now() const
{
    if (m_ticks)
        return m_ticks();
    using namespace std::chrono;
    // The clock's starting point is arbitrary and the count is cut to a DWORD, so only the
    // difference between two readings means anything.
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CCustomTabCtrl::ResetFonts(const LOGFONT& font)
{
    m_normalFont = QFont(QString::fromLatin1(font.lfFaceName));
    // A negative height counts by its size, so -16 gives 16 pixels; zero falls back to 12.
    m_normalFont.setPixelSize(font.lfHeight ? std::abs(font.lfHeight) : 12);
    m_normalFont.setWeight(font.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    m_normalFont.setItalic(font.lfItalic != 0);
    m_boldFont = m_normalFont;
    m_boldFont.setWeight(QFont::Bold);
}

void CCustomTabCtrl::SetControlFont(const LOGFONT* font, BOOL redraw)
{
    ResetFonts(font ? *font : DefaultTabFont());
    // Without redraw the tabs keep the layout measured with the old font until something else lays
    // them out again.
    if (redraw) {
        m_strip.RecalcLayout(TABLAYOUT_REFIT, m_strip.Selection());
        update();
    }
}

// --- Operations ---------------------------------------------------------------------------------

int CCustomTabCtrl::InsertItem(int index, const std::string& text, DWORD data)
{
    return m_strip.InsertItem(index, text, data);
}
int CCustomTabCtrl::DeleteItem(int index)
{
    // The edited tab may go or change its index: the edit ends with the old text first.
    if (m_editor && m_strip.IsValid(index))
        EndEdit(false);
    return m_strip.DeleteItem(index);
}
void CCustomTabCtrl::DeleteAllItems()
{
    if (m_editor)
        EndEdit(false);
    m_strip.DeleteAllItems();
}
int CCustomTabCtrl::MoveItem(int from, int to, BOOL notify)
{
    if (m_editor && m_strip.IsValid(from))
        EndEdit(false);
    return m_strip.MoveItem(from, to, notify);
}
int CCustomTabCtrl::CopyItem(int from, int to, BOOL notify) { return m_strip.CopyItem(from, to, notify); }
int CCustomTabCtrl::SetCurSel(int index) { return m_strip.SetCurSel(index); }
int CCustomTabCtrl::UnselectItem(int index, BOOL mouse) { return m_strip.UnselectItem(index, mouse); }
int CCustomTabCtrl::HighlightItem(int index, BOOL highlight) { return m_strip.HighlightItem(index, highlight); }
int CCustomTabCtrl::IsItemHighlighted(int index) const { return m_strip.IsItemHighlighted(index); }
int CCustomTabCtrl::GetItemText(int index, std::string& text) const { return m_strip.GetItemText(index, text); }
int CCustomTabCtrl::SetItemText(int index, const std::string& text) { return m_strip.SetItemText(index, text); }
int CCustomTabCtrl::GetItemData(int index, DWORD& data) const { return m_strip.GetItemData(index, data); }
int CCustomTabCtrl::SetItemData(int index, DWORD data) { return m_strip.SetItemData(index, data); }
int CCustomTabCtrl::GetItemRect(int index, RECT* rect) const { return m_strip.GetItemRect(index, rect); }
int CCustomTabCtrl::SetItemTooltipText(int index, const std::string& text)
{
    return m_strip.SetItemTooltipText(index, text);
}

void CCustomTabCtrl::SetDragCursors(const QCursor& move, const QCursor& copy)
{
    m_moveCursor = move;
    m_copyCursor = copy;
}

BOOL CCustomTabCtrl::ModifyStyle(DWORD remove, DWORD add)
{
    if ((remove & TABSTYLE_TOOLTIPS) && QToolTip::isVisible())
        QToolTip::hideText();
    m_strip.ModifyStyle(remove, add);
    return TRUE;
}

// --- Notifications ------------------------------------------------------------------------------

LRESULT CCustomTabCtrl::Notify(UINT code, int index, POINT point) const
{
    // Zeroed, so for an index that is not a tab, such as a scroll button's hit code, the text,
    // data, rectangle and point stay empty. It also keeps a text that was cut short terminated.
    TabNotification record{};
    record.window = m_controlNumber;
    record.id = m_id;
    record.code = code;
    record.index = index;
    if (m_strip.IsValid(index)) {
        const CCustomTabCtrlItem& item = m_strip.Item(index);
        std::strncpy(record.text, item.text.c_str(), sizeof record.text - 1);
        record.data = item.data;
        const RECT& r = item.textRect;
        const LONG rect[4] = {r.left, r.top, r.right, r.bottom};
        std::memcpy(record.rect, rect, sizeof rect);
        record.point[0] = point.x;
        record.point[1] = point.y;
        record.selected = item.selected;
        record.highlighted = item.highlighted;
    }
    // The record lives on this stack frame, so the receiver must copy what it wants to keep. The
    // answer matters to LabelUpdateAllowed.
    return SendMessage(g_hMainFrame, WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&record));
}

// --- Mouse --------------------------------------------------------------------------------------

int CCustomTabCtrl::Press(int hit, bool ctrl, POINT point)
{
    if (hit == TABHIT_NOTHING) {
        m_strip.SetPressedCode(TABHIT_NOTHING);
    } else if (hit < 0) {
        m_strip.SetPressedCode(hit);
        m_strip.SetButtonState(hit, TABBUTTON_PRESSED);
        m_strip.ScrollStep(hit);
        update();
        m_stepTime = Now();
        SetTimer(this, kRepeatTimer, kRepeatMs);
    } else {
        const DWORD style = m_strip.Style();
        // Ctrl chooses between copy and move, and each needs its style and its cursor. An unarmed
        // press leaves no pressed tab, so moving the mouse cannot start a drag.
        const bool armed = ((style & TABSTYLE_DRAG_MOVE) && !ctrl && m_moveCursor) ||
                           ((style & TABSTYLE_DRAG_COPY) && ctrl && m_copyCursor);
        if (armed) {
            m_strip.SetPressedCode(hit);
            m_strip.SetDropPosition(hit);
            SetTimer(this, kDragTimer, kDragDelayMs);
        } else {
            m_strip.SetPressedCode(TABHIT_NOTHING);
        }
        if ((style & TABSTYLE_MULTI_HIGHLIGHT) && ctrl) {
            m_strip.ApplyHighlightRule(hit, TRUE, TRUE);
        } else {
            // Compared before SetCurSel changes the selection. Going from tab 2 to tab 5 reports 2
            // first, then 5, and remembers 5 as the next one to report as left.
            const bool changed = hit != m_strip.Selection();
            m_strip.SetCurSel(hit, TRUE, ctrl);
            if (changed) {
                if (m_strip.IsValid(m_strip.LastReported()))
                    Notify(TABNOTIFY_SELCHANGE, m_strip.LastReported(), point);
                Notify(TABNOTIFY_SELCHANGE, hit, point);
                m_strip.SetLastReported(hit);
            }
        }
        for (int i = 0; i < m_strip.Count(); ++i)
            if (m_strip.Item(i).highlightChanged)
                Notify(TABNOTIFY_HIGHLIGHTCHANGE, i, point);
    }
    return hit;
}

void CCustomTabCtrl::mousePressEvent(QMouseEvent* event)
{
    const POINT point = ToPoint(event->position().toPoint());
    m_ctrlHeld = event->modifiers() & Qt::ControlModifier;
    const int hit = m_strip.HitTest(point);
    if (event->button() == Qt::LeftButton) {
        // Sent before Press, so the record still shows the tab's state from before the click.
        Notify(TABNOTIFY_CLICK, hit, point);
        Press(hit, m_ctrlHeld, point);
    } else if (event->button() == Qt::RightButton) {
        Notify(TABNOTIFY_RCLICK, hit, point);
    }
}

void CCustomTabCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const POINT point = ToPoint(event->position().toPoint());
    m_ctrlHeld = event->modifiers() & Qt::ControlModifier;
    // Qt sends a double click in place of the second press, so it is handled as a press too; quick
    // clicks on a scroll button each make a step.
    const int hit = Press(m_strip.HitTest(point), m_ctrlHeld, point);
    if (hit >= 0) {
        CancelDrag();
        // Selecting may have scrolled the strip, so the label is edited only if the same tab is
        // still under the pointer.
        if (m_strip.HitTest(point) == hit)
            EditLabel(hit, TRUE);
    }
}

void CCustomTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const POINT point = ToPoint(event->position().toPoint());
    m_ctrlHeld = event->modifiers() & Qt::ControlModifier;
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    // The held button looks pressed only with the pointer on it. The others light up only when
    // nothing is pressed and the left button is up.
    for (int hit : m_strip.ShownButtons()) {
        int state = TABBUTTON_NORMAL;
        if (PtInRect(m_strip.ButtonRect(hit), point)) {
            if (m_strip.PressedCode() == hit)
                state = TABBUTTON_PRESSED;
            else if (m_strip.PressedCode() == TABHIT_NOTHING && !leftHeld)
                state = TABBUTTON_HOT;
        }
        m_strip.SetButtonState(hit, state);
    }
    update();
    if (m_strip.PressedCode() < 0 || m_strip.Count() == 0)
        return;
    const int count = m_strip.Count();
    // The drop position can equal the tab count, meaning past the last tab, so it is limited
    // before it is used as an index.
    int drop = std::min(m_strip.DropPosition(), count - 1);
    const RECT& text = m_strip.Item(drop).textRect;
    // A quarter of the height is slack against flicker. At height 24 it is 6: for a label from x
    // 40 to 100, the drop moves on from 106 and back below 34, one tab per mouse event.
    const int q = height() / 4;
    if (point.x >= width()) {
        ++drop;
        m_strip.SetDropPosition(drop);
        m_strip.RecalcLayout(TABLAYOUT_NEXT, m_strip.Selection());
    } else if (point.x >= text.right + q) {
        ++drop;
        m_strip.SetDropPosition(drop);
        m_strip.RecalcLayout(TABLAYOUT_ENSURE_VISIBLE, std::min(drop, count - 1));
    } else if (point.x < text.left - q) {
        if (drop > 0)
            --drop;
        m_strip.SetDropPosition(drop);
        m_strip.RecalcLayout(TABLAYOUT_ENSURE_VISIBLE, drop);
    } else {
        m_strip.SetDropPosition(drop);
        return;
    }
    update();
}

void CCustomTabCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_ctrlHeld = event->modifiers() & Qt::ControlModifier;
    if (m_strip.ButtonsShown()) {
        for (int hit : {TABHIT_FIRST, TABHIT_PREVIOUS, TABHIT_NEXT, TABHIT_LAST})
            m_strip.SetButtonState(hit, TABBUTTON_NORMAL);
        update();
        KillTimer(this, kRepeatTimer);
    }
    const int pressed = m_strip.PressedCode();
    if (pressed >= 0) {
        // Read before CancelDrag resets it. A release before the drag delay finds no drag cursor
        // and moves nothing; nor does one where Ctrl no longer matches the cursor shown.
        const DragCursor shown = m_dragCursor;
        if (shown == DragCursor::Copy && m_ctrlHeld)
            m_strip.CopyItem(pressed, m_strip.DropPosition(), TRUE);
        else if (shown == DragCursor::Move && !m_ctrlHeld)
            m_strip.MoveItem(pressed, m_strip.DropPosition(), TRUE);
    }
    CancelDrag();
    m_strip.SetPressedCode(TABHIT_NOTHING);
}

void CCustomTabCtrl::leaveEvent(QEvent*)
{
    if (!m_strip.ButtonsShown())
        return;
    for (int hit : {TABHIT_FIRST, TABHIT_PREVIOUS, TABHIT_NEXT, TABHIT_LAST})
        m_strip.SetButtonState(hit, TABBUTTON_NORMAL);
    update();
    KillTimer(this, kRepeatTimer);
}

void CCustomTabCtrl::CancelDrag()
{
    // Only a pressed tab is cleared; the negative code of a held scroll button stays.
    if (m_strip.PressedCode() >= 0)
        m_strip.SetPressedCode(TABHIT_NOTHING);
    KillTimer(this, kDragTimer);
    if (m_dragCursor != DragCursor::None) {
        m_dragCursor = DragCursor::None;
        unsetCursor();
        update();
    }
}

void CCustomTabCtrl::resizeEvent(QResizeEvent*)
{
    m_strip.SetClientSize(width(), height());
}

LRESULT CCustomTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_TIMER && wParam == kRepeatTimer)
        OnButtonRepeat();
    else if (message == WM_TIMER && wParam == kDragTimer)
        OnDragTimer();
    return 0;
}

void CCustomTabCtrl::OnButtonRepeat()
{
    for (int hit : {TABHIT_FIRST, TABHIT_PREVIOUS, TABHIT_NEXT, TABHIT_LAST}) {
        // The timer ticks every 100 ms but a step needs 250, so a held button scrolls about every
        // 300 ms. With the pointer off the button its state is not pressed, and the repeat pauses
        // while the timer runs on.
        if (m_strip.ButtonState(hit) != TABBUTTON_PRESSED || Now() - m_stepTime < kStepMs)
            continue;
        m_strip.ScrollStep(hit);
        // Set again after the step, because the next tick scrolls only a button in the pressed
        // state.
        m_strip.SetButtonState(hit, TABBUTTON_PRESSED);
        update();
        m_stepTime = Now();
        return;
    }
}

void CCustomTabCtrl::OnDragTimer()
{
    KillTimer(this, kDragTimer);
    if (m_strip.PressedCode() < 0)
        return;
    // After the first delay the timer becomes a 10 ms poll, so the cursor follows Ctrl as last
    // seen in a mouse event. If no drag is allowed with that Ctrl state, the drag ends.
    SetTimer(this, kDragTimer, kDragPollMs);
    const DWORD style = m_strip.Style();
    if ((style & TABSTYLE_DRAG_COPY) && m_ctrlHeld && m_copyCursor) {
        m_dragCursor = DragCursor::Copy;
        setCursor(*m_copyCursor);
    } else if ((style & TABSTYLE_DRAG_MOVE) && !m_ctrlHeld && m_moveCursor) {
        m_dragCursor = DragCursor::Move;
        setCursor(*m_moveCursor);
    } else {
        CancelDrag();
    }
    update();
}

bool CCustomTabCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        std::string text;
        RECT area{};
        if ((m_strip.Style() & TABSTYLE_TOOLTIPS) &&
            m_strip.TooltipAt(ToPoint(help->pos()), &text, &area)) {
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this,
                               QRect(area.left, area.top, RectWidth(area), RectHeight(area)));
        } else {
            QToolTip::hideText();
            // An ignored tooltip event is offered to the parent widget by Qt.
            event->ignore();
        }
        return true;
    }
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        OnThemeChanged();
    return QWidget::event(event);
}

// --- Editing a label ----------------------------------------------------------------------------

int CCustomTabCtrl::EditLabel(int index, BOOL mouse)
{
    if (!m_strip.IsValid(index))
        return TABRESULT_BAD_INDEX;
    if (!(m_strip.Style() & TABSTYLE_EDIT_LABELS))
        return TABRESULT_NO_EDIT_STYLE;
    // Typing and EndEdit find the edited tab through the selection, so no other tab may be edited.
    if (index != m_strip.Selection())
        return TABRESULT_NOT_SELECTED;
    if (m_editor)
        return TABRESULT_ALREADY_EDITING;
    const RECT r = m_strip.EditorRect(QFontMetrics(m_boldFont).height(), false);
    m_textBeforeEdit = m_strip.Item(index).text;
    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setFont(m_boldFont);
    m_editor->setMaxLength(kTabTextMax);
    m_editor->setText(QString::fromStdString(m_textBeforeEdit));
    m_editor->setGeometry(r.left, r.top, RectWidth(r), RectHeight(r));
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
    // Every keystroke shows in the tab, which grows with its label.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_strip.SetItemText(m_strip.Selection(), text.toStdString());
        m_strip.RecalcLayout(TABLAYOUT_EDITOR, m_strip.Selection());
        update();
    });
    if (mouse && mouseGrabber() == this)
        releaseMouse();
    // Installed on the application because a click in any other widget must be able to end the
    // edit; EndEdit takes it off.
    qApp->installEventFilter(this);
    return 0;
}

void CCustomTabCtrl::PlaceEditor()
{
    if (!m_editor)
        return;
    const RECT r = m_strip.EditorRect(QFontMetrics(m_boldFont).height(), true);
    m_editor->setGeometry(r.left, r.top, RectWidth(r), RectHeight(r));
}

// Typing has already changed the tab's text, so the record carries the new label. An answer of 0
// accepts it; anything else keeps the edit open.
bool CCustomTabCtrl::LabelUpdateAllowed() const
{
    return Notify(TABNOTIFY_LABELUPDATE, m_strip.Selection(), POINT{}) == 0;
}

// Needs an open editor. Because each keystroke went into the tab, dropping the edit means writing
// the old text back.
void CCustomTabCtrl::EndEdit(bool keep)
{
    const std::string text = keep ? m_editor->text().toStdString() : m_textBeforeEdit;
    qApp->removeEventFilter(this);
    m_editor->hide();
    // This can run while an event for the editor is being filtered, so the editor is deleted
    // later. Clearing the pointer first makes PlaceEditor do nothing when the text is set.
    m_editor->deleteLater();
    m_editor = nullptr;
    if (m_strip.IsValid(m_strip.Selection()))
        m_strip.SetItemText(m_strip.Selection(), text);
    update();
}

bool CCustomTabCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Events for objects that are not widgets, such as native window objects, pass untouched.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!m_editor || !target)
        return false;
    return FilterEditorEvent(target, event);
}

// True swallows the event. Escape, Enter and the mouse rules apply to every widget of the
// application, not just the editor.
bool CCustomTabCtrl::FilterEditorEvent(QWidget* target, QEvent* event)
{
    const bool onEditor = target == m_editor || m_editor->isAncestorOf(target);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            EndEdit(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (LabelUpdateAllowed())
                EndEdit(true);
            // Swallowed even when the label is refused, so Enter cannot also press a dialog's
            // default button.
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        if (onEditor)
            return false;
        if (target == this &&
            m_strip.HitTest(ToPoint(mouse->position().toPoint())) == m_strip.Selection())
            return true;  // a click on the edited tab goes on editing
        if (!LabelUpdateAllowed())
            return true;
        EndEdit(true);
        // The click goes on to the strip, but not to any other window.
        return target != this;
    }
    case QEvent::MouseButtonRelease:
        // Only a left release on the editor passes, which lets it finish a selection made with the
        // mouse. After a click that ended the edit the filter is gone, so that release arrives
        // normally.
        return static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !onEditor;
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}
