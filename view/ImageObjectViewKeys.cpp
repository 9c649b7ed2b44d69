// The view's keys (modifiers that switch the selection mode for a while, Ctrl+Alt hiding the
// ants, Space for the zoom shortcuts, arrows for the crop and move tools, Esc ending a
// tracker or held for the path tool, Shift+letter choosing a tool), the cursor of the current tool, the context menu, and the small selection and
// grid commands.

#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

#include "base/settings/app_settings.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/selection/selection_tool_options.h"
#include "platform/command_router.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "res/cursor_ids.h"
#include "res/menus.h"
#include "tools/clone_source.h"
#include "tools/tool_registry.h"
#include "tools/transform/transform_tool.h"
#include "view/ImageObjectView.h"
#include "view/RectTracker.h"
#include "view/ToolOptionsSite.h"
#include "view/ToolPageValues.h"
#include "view/ViewCursors.h"
#include "view/ViewKeys.h"
#include "view/ViewMenuBuilder.h"
#include "view/ViewToolId.h"

namespace {

// The context menu opens this far right of and below the mouse for Shift+F10.
constexpr int kKeyboardMenuOffset = 5;

// Maps Qt key codes to the Windows codes the handlers compare with. Anything outside the table and
// A to Z becomes 0, which matches no key test; a modifier pressed alone is such a key, and the
// handlers see it through the modifiers argument instead.
UINT VirtualKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_F10:
        return VK_F10;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    default:
        // Letter keys have their letter as key code.
        return key >= Qt::Key_A && key <= Qt::Key_Z ? static_cast<UINT>(key) : 0;
    }
}

bool IsArrow(UINT key)
{
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

bool IsSelectionTool(int tool)
{
    switch (tool) {
    case VIEW_TOOL_RECT_MARQUEE:
    case VIEW_TOOL_ROUND_RECT_MARQUEE:
    case VIEW_TOOL_LASSO:
    case VIEW_TOOL_POLYGON_LASSO:
    case VIEW_TOOL_ELLIPTIC_MARQUEE:
    case VIEW_TOOL_FUZZY_SELECT:
        return true;
    default:
        return false;
    }
}

// Called after g_selectionOptions.mode or its switched flag changes. SendMessage returns only once
// the page has handled the message; with no options bar there is nobody to tell.
void NotifyOptionsPage()
{
    if (ToolOptionsSite* bar = GetToolOptionsSite())
        SendMessage(bar->ActivePageWindow(), WM_DOC_IMAGE_CHANGED);
}

} // namespace

// Takes the code from VirtualKeyOf and runs on repeated presses too, so each step has to bear
// being run again while a key stays down. What it switches or hides is undone by OnKeyUp, or by
// LetGoOfHeldKeys when the focus leaves.
void CImageObjectView::OnKeyDown(UINT key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const int tool = GetViewToolId();
    if (key == VK_SPACE)
        m_bSpaceHeld = TRUE;
    if (key == VK_ESCAPE)
        m_bEscapeHeld = TRUE;
    if (tool == VIEW_TOOL_ZOOM) {
        m_nCursorId = alt ? IDC_ZOOM_OUT : IDC_ZOOM_IN;
        m_canvas->setCursor(LoadViewCursor(m_nCursorId));
    }
    // Alt is passed on for the move tool only; under the crop tool an Alt+arrow reaches arrow_key
    // without its Alt flag.
    if ((tool == VIEW_TOOL_CROP || tool == VIEW_TOOL_MOVE) && current_tool && IsArrow(key)) {
        ToolKeyEvent event;
        event.state = (ctrl ? TOOL_CURSOR_CONTROL : 0) | (shift ? TOOL_CURSOR_SHIFT : 0) |
                      (tool == VIEW_TOOL_MOVE && alt ? TOOL_CURSOR_ALT : 0);
        event.key = static_cast<int>(key);
        current_tool->arrow_key(current_tool, &event, GetToolView());
    } else if (IsSelectionTool(tool) && !alt && (ctrl || shift)) {
        // The switch starts only from replace. This keeps a mode set in another way, stops key
        // repeat from switching again, and is what lets EndSelectionModeOfKeys go back to replace
        // without a stored old mode.
        if (!m_bAntsHidden && g_selectionOptions.mode == CHANNEL_OP_REPLACE &&
            g_bShowToolOptions && GetToolOptionsSite()) {
            m_bSelectionModeSwitched = TRUE;
            // Both modifiers in the same event give intersect, Ctrl alone subtract and Shift alone
            // add.
            g_selectionOptions.mode = ctrl && shift ? CHANNEL_OP_INTERSECT
                                             : ctrl        ? CHANNEL_OP_SUBTRACT
                                                           : CHANNEL_OP_ADD;
            NotifyOptionsPage();
        }
    }
    // Ctrl+Alt never switches the mode in the same press, because the branch above needs Alt to be
    // up.
    HideAntsForKeys(modifiers);
}

// The result tells whether the key stands for a command, not whether the command ran: a disabled
// command still returns true, so the caller can treat the key as used.
bool CImageObjectView::RunWindowKey(int key, Qt::KeyboardModifiers modifiers)
{
    const UINT command = WindowKeyCommand(key, modifiers);
    if (command == 0)
        return false;
    // Like a menu accelerator, a key runs its command only while the command is enabled;
    // commands the view does not answer go to whoever does (the frame's colour commands).
    if (HasCommandHandler(command)) {
        CCmdUI state(command);
        UpdateCommand(&state);
        if (state.enabled)
            ExecuteCommand(command);
    } else if (TheCommandRouter().Update(command).enabled) {
        TheCommandRouter().Execute(command);
    }
    return true;
}

// ToggleHidden flips a state, so each hiding must be matched by exactly one showing. m_bAntsHidden
// keeps that pairing: it turns away repeated presses here and tells ShowAntsHiddenByKeys that
// there is something to undo.
void CImageObjectView::HideAntsForKeys(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
    if (m_bAntsHidden || !m_pAnts || !m_pDoc ||
        !(m_pDoc->HasFloatingLayer() || m_pDoc->HasSelection()) || (modifiers & both) != both)
        return;
    m_bAntsHidden = TRUE;
    m_pAnts->Pause();
    m_pAnts->ToggleHidden();
}

// The release of any key ends the temporary states, whichever key it was. With Ctrl+Alt held,
// letting go of Alt alone brings the ants back although Ctrl is still down.
void CImageObjectView::OnKeyUp(UINT key, Qt::KeyboardModifiers)
{
    if (key == VK_SPACE)
        m_bSpaceHeld = FALSE;
    if (key == VK_ESCAPE)
        m_bEscapeHeld = FALSE;
    if (GetViewToolId() == VIEW_TOOL_ZOOM) {
        m_nCursorId = IDC_ZOOM_IN;
        m_canvas->setCursor(LoadViewCursor(m_nCursorId));
    }
    EndSelectionModeOfKeys();
    ShowAntsHiddenByKeys();
}

// Without the flag the mode is left alone, so a key release does not reset a mode the user chose.
// With it the mode becomes replace, also when the flag came from SetSelectionModeSwitched.
void CImageObjectView::EndSelectionModeOfKeys()
{
    if (!m_bSelectionModeSwitched)
        return;
    g_selectionOptions.mode = CHANNEL_OP_REPLACE;
    m_bSelectionModeSwitched = FALSE;
    NotifyOptionsPage();
}

// The flag is cleared even if the ants object is gone by now, so a later release does not toggle
// ants that were never hidden.
void CImageObjectView::ShowAntsHiddenByKeys()
{
    if (!m_bAntsHidden)
        return;
    m_bAntsHidden = FALSE;
    if (m_pAnts) {
        m_pAnts->Resume();
        m_pAnts->ToggleHidden();
    }
}

// Does the work of a key release without a key event; both helpers do nothing when their flag is
// down, so calling this at any time is harmless to the mode and the ants.
void CImageObjectView::LetGoOfHeldKeys()
{
    m_bSpaceHeld = FALSE;
    m_bEscapeHeld = FALSE;
    EndSelectionModeOfKeys();
    ShowAntsHiddenByKeys();
}

// Leaves the mode itself as it is and only marks it as temporary, so the next key release or loss
// of focus returns it to replace.
void CImageObjectView::SetSelectionModeSwitched()
{
    m_bSelectionModeSwitched = TRUE;
    NotifyOptionsPage();
}

void CImageObjectView::OnKeyPressed(const QKeyEvent* event)
{
    OnKeyDown(VirtualKeyOf(event->key()), event->modifiers());
}

void CImageObjectView::keyReleaseEvent(QKeyEvent* event)
{
    // Qt reports a held key as repeated release and press pairs. Without this test a held Space
    // would drop m_bSpaceHeld again and again, and a switched mode would flicker.
    if (!event->isAutoRepeat())
        OnKeyUp(VirtualKeyOf(event->key()), event->modifiers());
    CView::keyReleaseEvent(event);
}

void CImageObjectView::focusOutEvent(QFocusEvent* event)
{
    // The keys held now are let go where the keyboard went: their releases never come here.
    LetGoOfHeldKeys();
    CView::focusOutEvent(event);
}

// Sees keys before the normal dispatch. Returning true ends the event here; an Escape that neither
// the tracker nor the transform tool takes goes on to CView like any other key.
bool CImageObjectView::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The tracker comes first and uses up the key, so one Escape ends the tracker and leaves a
        // running transform for the next.
        if (key->key() == Qt::Key_Escape && m_tracker) {
            m_tracker->Cancel();
            m_tracker.reset();
            return true;
        }
        if (key->key() == Qt::Key_Escape && transform_tool_cancel(current_tool, GetToolView())) {
            m_canvas->update();
            return true;
        }
        if (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)) {
            // The menu opens by the mouse, not by the focus: with the mouse at 100, 200 it opens
            // at 105, 205.
            const QPoint at = QCursor::pos();
            OnContextMenu(POINT{at.x() + kKeyboardMenuOffset, at.y() + kKeyboardMenuOffset});
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        // The right button's release already raised the menu of a mouse click.
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) {
            const QPoint at = QCursor::pos();
            OnContextMenu(POINT{at.x() + kKeyboardMenuOffset, at.y() + kKeyboardMenuOffset});
        }
        return true;
    }
    return CView::event(event);
}

// Picks the cursor by priority: a pending pick, the Space zoom shortcuts, the colour pick request,
// then the tool. FALSE means the tool has no cursor and the canvas is back to its inherited one.
BOOL CImageObjectView::SetToolCursor()
{
    // A pending pick keeps the cursor its command has set, such as the lens flare's cross, and
    // m_nCursorId stays unchanged.
    if (m_bLensFlarePending || m_bColorCastPending)
        return TRUE;
    int id = 0;
    // Ctrl is tested before Alt, so Space with both held shows zoom in.
    if (m_bSpaceHeld && (m_nPointerFlags & MK_CONTROL)) {
        id = IDC_ZOOM_IN;
    } else if (m_bSpaceHeld && m_bAltHeld) {
        id = IDC_ZOOM_OUT;
    } else if (m_bColorPickRequest) {
        id = IDC_COLOR_PICKER;
    } else {
        ToolCursorState state;
        state.alt = m_bAltHeld;
        state.brushType = GetBrushStrokeType();
        state.bssMode = g_toolPageValues.bssMode;
        state.dbMode = g_toolPageValues.dbMode;
        state.cloneSource = clone_source_is_set();
        state.healSource = heal_source_is_set();
        id = ToolCursorId(GetViewToolId(), state);
    }
    m_nCursorId = id;
    if (id == 0) {
        m_canvas->unsetCursor();
        return FALSE;
    }
    m_canvas->setCursor(LoadViewCursor(id));
    return TRUE;
}

void CImageObjectView::SetCursorById(int id)
{
    m_nCursorId = id;
    m_canvas->setCursor(LoadViewCursor(id));
}

// The point is in screen coordinates, as popup expects. popup returns at once while the menu is
// still open, so the menu lives on the heap and deletes itself on closing.
void CImageObjectView::OnContextMenu(POINT point)
{
    const ViewMenuBuilder& builder = GetViewMenuBuilder();
    if (!builder)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& popup : LoadMenuResource(IDR_IMAGE_TYPE))
        if (QMenu* submenu = builder(popup, menu))
            menu->addMenu(submenu);
    m_contextMenu = menu;
    menu->popup(QPoint(point.x, point.y));
}

void CImageObjectView::RegisterSmallCommands()
{
    const auto enableForActiveLayer = [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && m_pDoc && m_pDoc->GetActiveLayer());
    };
    OnCommand(ID_SELECT_ALL, [this] {
        CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
        if (!selection)
            return;
        BeginWaitCursor();
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The area of the old selection is redrawn first, because its bounds can no longer be read
        // once DeselectAll has run. An empty result from GetBounds skips the redraw.
        if (selection->GetBounds(&x1, &y1, &x2, &y2))
            m_pDoc->RedrawImageAreas(RECT{x1, y1, x2, y2});
        DeselectAll(TRUE);
        selection->SelectAll(TRUE);
        EndWaitCursor();
    });
    OnUpdateCommand(ID_SELECT_ALL, enableForActiveLayer);
    OnCommand(ID_SELECT_INVERSE, [this] {
        CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
        if (!selection)
            return;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // As in Select All, the old bounds have to be read before the inversion changes them.
        if (selection->GetBounds(&x1, &y1, &x2, &y2))
            m_pDoc->RedrawImageAreas(RECT{x1, y1, x2, y2});
        selection->Invert(TRUE);
    });
    OnUpdateCommand(ID_SELECT_INVERSE, enableForActiveLayer);
    OnCommand(ID_VIEW_GRID, [this] { ShowGrid(!m_bGrid); });
    OnUpdateCommand(ID_VIEW_GRID, [this](CCmdUI* ui) { ui->SetCheck(m_bGrid ? 1 : 0); });
}
