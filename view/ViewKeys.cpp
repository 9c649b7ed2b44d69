/*
 * Finds the command for a key press in a fixed table. The modifiers are first cut down to Shift,
 * Ctrl and Alt, then key and modifiers must both equal those of a row. The first match wins, so a
 * second row with the same pair would never be reached.
 */
#include "view/ViewKeys.h"

#include "res/command_ids.h"

namespace {

// Key and modifiers form the lookup key together, so one key may have several rows: M chooses the
// measure tool with Shift and the move tool with Ctrl.
struct WindowKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    UINT command;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The tools' keys are the ones their tooltips name; Shift+K is the fill tool's, the heal
// tool takes Shift+Y.
const WindowKey kWindowKeys[] = {
    {Qt::Key_E, kShift, ID_TOOL_ELLIPTIC_MARQUEE},
    {Qt::Key_W, kShift, ID_TOOL_FUZZY_SELECT},
    {Qt::Key_T, kShift, ID_TOOL_TEXT},
    {Qt::Key_A, kShift, ID_TOOL_AIR_BRUSH},
    {Qt::Key_O, kShift, ID_TOOL_BRUSH},
    {Qt::Key_V, kShift, ID_TOOL_ERASE},
    {Qt::Key_U, kShift, ID_TOOL_BLUR_SHARPEN_SMUDGE_GROUP},
    {Qt::Key_D, kShift, ID_TOOL_DODGE_BURN_GROUP},
    {Qt::Key_N, kShift, ID_TOOL_CLONE},
    {Qt::Key_Y, kShift, ID_TOOL_HEAL},
    {Qt::Key_X, kShift, ID_TOOL_PENCIL},
    {Qt::Key_Z, kShift, ID_TOOL_ZOOM},
    {Qt::Key_H, kShift, ID_TOOL_HAND},
    {Qt::Key_P, kShift, ID_TOOL_PATH_CREATION},
    {Qt::Key_G, kShift, ID_TOOL_GRADIENT},
    {Qt::Key_C, kShift, ID_TOOL_CROP},
    {Qt::Key_M, kShift, ID_TOOL_MEASURE},
    {Qt::Key_R, kShift, ID_TOOL_SELECTION_GROUP},
    {Qt::Key_L, kShift, ID_TOOL_LASSO_GROUP},
    {Qt::Key_Q, kShift, ID_TOOL_TRANSFORM_GROUP},
    {Qt::Key_J, kShift, ID_TOOL_DRAW_GROUP},
    {Qt::Key_K, kShift, ID_TOOL_FILL},
    {Qt::Key_M, kCtrl, ID_TOOL_SELECT_AND_MOVE},
    {Qt::Key_W, kCtrl, ID_PATH_SHOW},
    {Qt::Key_I, kCtrlShift, ID_TOOL_PICK_COLOR},
    {Qt::Key_J, kCtrlShift, ID_PICK_COLOR_REQUEST},
    {Qt::Key_F, kShift, ID_COLOR_FOREGROUND},
    {Qt::Key_B, kShift, ID_COLOR_BACKGROUND},
    {Qt::Key_Y, kCtrlShift, ID_SWAP_PAINT_COLORS},
    {Qt::Key_End, kNone, ID_VIEW_SCROLL_BOTTOM_RIGHT},
    {Qt::Key_PageUp, kNone, ID_VIEW_SCROLL_PAGE_UP},
    {Qt::Key_PageDown, kNone, ID_VIEW_SCROLL_PAGE_DOWN},
    {Qt::Key_PageUp, kShift, ID_VIEW_SCROLL_TEN_LINES_UP},
    {Qt::Key_PageDown, kShift, ID_VIEW_SCROLL_TEN_LINES_DOWN},
    {Qt::Key_PageUp, kCtrl, ID_VIEW_SCROLL_LEFT_EDGE},
    {Qt::Key_PageDown, kCtrl, ID_VIEW_SCROLL_PAGE_RIGHT},
};

} // namespace

UINT WindowKeyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // Other flags are dropped because Qt also marks keypad keys with a modifier; a Page Up from
    // the keypad would otherwise match no row. Alt stays in although no row uses it, so that
    // Alt+Shift+E finds nothing instead of choosing the elliptic marquee.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // The modifiers are compared for equality, not tested bit by bit: Ctrl+Shift+M matches neither
    // row of M and gives 0.
    for (const WindowKey& windowKey : kWindowKeys)
        if (windowKey.key == key && windowKey.modifiers == modifiers)
            return windowKey.command;
    return 0;
}
