/*
 * Carries out picture commands for an adjustment panel: a fixed old photo effect, a lookup that
 * forwards control ids as commands, and a colour cast correction from a picked grey.
 * RunSpareCommand is the entry for controls; it either runs the effect itself or sends the command
 * found in the table to the image view. The two effects that change pixels here wrap their steps
 * in an undo group, which has to be closed on every path.
 */
#include "adjust/old_photo.h"

#include "adjust/brightness_contrast.h"
#include "adjust/color_balance.h"
#include "adjust/levels.h"
#include "document/ImageDoc.h"
#include "platform/status.h"
#include "res/adjust_strings.h"
#include "res/command_ids.h"
#include "tools/tool_view.h"

namespace {
HWND g_adjustmentPanel = nullptr;

// Handled by RunSpareCommand itself and absent from the table, so SpareCommandTarget returns 0 for
// it.
constexpr int kSpareOldPhoto = 1713;

struct SpareForward {
    int controlId;
    UINT command;
};

// The search takes the first match and reports 0 for none, so ids must be unique and no command
// may be 0.
constexpr SpareForward kSpareForwards[] = {
    {1669, ID_ADJUST_AUTO_CONTRAST_MAP},
    {1621, ID_ADJUST_DESATURATE},
    {1540, ID_FILTER_BLUR},
    {1617, ID_FILTER_REDUCE_NOISE},
    {1619, ID_ADJUST_EQUALIZE},
    {1627, ID_ADJUST_BLACK_AND_WHITE},
    {1633, ID_ADJUST_AUTO_SHARPEN},
    {1620, ID_ADJUST_AUTO_LEVELS},
    {1618, ID_ADJUST_INVERT},
};

ToolView* ToolViewOf(CImageDoc* doc)
{
    // Null when the document's view is not a ToolView; doc itself must not be null.
    return dynamic_cast<ToolView*>(doc->GetImageView());
}
} // namespace

void SetAdjustmentPanelWindow(HWND panel)
{
    g_adjustmentPanel = panel;
}

HWND AdjustmentPanelWindow()
{
    return g_adjustmentPanel;
}

void old_photo_apply(CImageDoc* doc)
{
    if (!doc)
        return;
    // SendMessage returns only after the panel has handled the message, so its reaction is over
    // before the undo group opens.
    if (g_adjustmentPanel)
        SendMessage(g_adjustmentPanel, WM_DOC_CHANGED, 0, 0);
    doc->BeginUndoGroup(IDS_UNDO_OLD_PHOTO);
    // The colour must go first: run after the colour balance, this would remove the tint again.
    doc->Desaturate();
    ToolView* view = ToolViewOf(doc);
    // A begin that fails skips its own adjustment only; the rest still runs and the group is still
    // closed.
    if (brightness_contrast_begin(view, doc, nullptr, TRUE)) {
        BrightnessContrastState* state = g_brightnessContrastHeadless;
        brightness_contrast_set_preview(state, 0);
        brightness_contrast_set_brightness(-20, state);
        brightness_contrast_set_contrast(-40, state);
        brightness_contrast_commit(state, TRUE);
    }
    if (ColorBalanceState* state = color_balance_begin_without_dialog(view, doc)) {
        color_balance_set_preview(state, 0);
        color_balance_set_range(0, state);
        color_balance_set_cyan_red(30, state);
        color_balance_set_yellow_blue(-30, state);
        color_balance_commit(state, TRUE);
    }
    doc->EndUndoGroup(IDS_UNDO_OLD_PHOTO);
}

UINT SpareCommandTarget(int controlId)
{
    for (const SpareForward& f : kSpareForwards)
        if (f.controlId == controlId)
            return f.command;
    return 0;
}

bool RunSpareCommand(int controlId, CImageDoc* doc, HWND imageView, const PanelCommit& commit)
{
    if (controlId == kSpareOldPhoto) {
        if (doc && doc->PrepareActiveLayer()) {
            CWaitCursor wait;
            old_photo_apply(doc);
        }
        // True means the control is known, even when there was no document or layer to work on.
        return true;
    }
    const UINT command = SpareCommandTarget(controlId);
    if (!command)
        return false;
    // The caller's pending work is committed before the layer is prepared and the command runs;
    // commit may be empty.
    if (commit)
        commit();
    if (doc && doc->PrepareActiveLayer() && imageView)
        SendMessage(imageView, WM_COMMAND, command, 0);
    return true;
}

void ApplyColorCast(ToolView* view, CImageDoc* doc, COLORREF picked)
{
    if (!doc)
        return;
    // A COLORREF keeps red in its low byte, while the levels functions read blue first: RGB(200,
    // 180, 160) becomes 160, 180, 200.
    const BYTE grey[3] = {GetBValue(picked), GetGValue(picked), GetRValue(picked)};
    CWaitCursor wait;
    doc->BeginUndoGroup(IDS_UNDO_COLOR_CAST);
    levels_auto_apply(view, doc, grey, nullptr, doc->GetActiveImage(), TRUE);
    doc->EndUndoGroup(IDS_UNDO_COLOR_CAST);
}
