// Tool options outside the tool options bar: the painting tools' pages as modal dialogs, and
// the marquees' and lasso's feather and antialiasing set from the view.

#include "base/settings/profile.h"
#include "document/CommandLock.h"
#include "document/selection/selection_tool_options.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "tools/airbrush.h"
#include "tools/eraser.h"
#include "tools/paintbrush.h"
#include "view/ImageObjectView.h"
#include "view/PaintOptionsDialog.h"
#include "view/SelectionDialogs.h"
#include "view/ViewToolId.h"

PaintOptionsDialogRunner g_paintOptionsDialog = nullptr;

namespace {

struct MarqueeOptions {
    int tool;
    const char* section;
    int SelectionToolOptions::*feather;
    int SelectionToolOptions::*antialias; // null: the rectangle has no antialiasing
};
constexpr MarqueeOptions kMarqueeOptions[] = {
    {VIEW_TOOL_RECT_MARQUEE, "rect", &SelectionToolOptions::rectFeather, nullptr},
    {VIEW_TOOL_ELLIPTIC_MARQUEE, "elliptic", &SelectionToolOptions::ellipseFeather,
     &SelectionToolOptions::ellipseAntialias},
    {VIEW_TOOL_LASSO, "poly", &SelectionToolOptions::lassoFeather,
     &SelectionToolOptions::lassoAntialias},
};

const MarqueeOptions* FindMarqueeOptions(int tool)
{
    for (const MarqueeOptions& options : kMarqueeOptions)
        if (options.tool == tool)
            return &options;
    return nullptr;
}

// The lasso the lasso group stands for: the polygon lasso for choice 0, else the freehand one.
int CurrentLassoTool()
{
    return GetProfileInt("Default", "freehand", 1) != 0 ? VIEW_TOOL_LASSO
                                                        : VIEW_TOOL_POLYGON_LASSO;
}

int ToolToChoose(int tool)
{
    return tool == VIEW_TOOL_LASSO ? CurrentLassoTool() : tool;
}

} // namespace

void CImageObjectView::RegisterOptionDialogCommands()
{
    // Reached by no menu, toolbar or key; the prompts name other tools than the pages shown.
    const struct {
        UINT id;
        int tool;
    } dialogs[] = {
        {ID_STROKE_BLUR_SHARPEN_SMUDGE, VIEW_TOOL_AIRBRUSH},
        {ID_STROKE_DODGE_BURN, VIEW_TOOL_BRUSH},
    };
    for (const auto& dialog : dialogs) {
        OnCommand(dialog.id, [this, tool = dialog.tool] { EditPaintToolOptions(tool); });
        OnUpdateCommand(dialog.id, [](CCmdUI* ui) {
            if (!IsCommandLocked(ui))
                ui->Enable(g_paintOptionsDialog != nullptr);
        });
    }
}

BOOL CImageObjectView::EditPaintToolOptions(int viewTool)
{
    if (!g_paintOptionsDialog || g_paintOptionsDialog(viewTool) != IDOK)
        return FALSE;
    // The strokes drawn without the pointer keep their records between runs.
    switch (viewTool) {
    case VIEW_TOOL_AIRBRUSH:
        airbrush_options_refresh();
        break;
    case VIEW_TOOL_BRUSH:
        paintbrush_options_refresh();
        break;
    case VIEW_TOOL_ERASER:
        eraser_options_refresh();
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CImageObjectView::EditMarqueeFeather(int viewTool)
{
    const MarqueeOptions* options = FindMarqueeOptions(viewTool);
    if (!options || !TheSelectionDialogs().askFeatherRadius)
        return FALSE;
    int radius = g_selectionOptions.*options->feather;
    if (!TheSelectionDialogs().askFeatherRadius(radius))
        return FALSE;
    g_selectionOptions.*options->feather = radius;
    WriteProfileInt(options->section, "feather", radius);
    ChooseTool(ToolToChoose(viewTool), -1);
    return TRUE;
}

void CImageObjectView::ToggleMarqueeAntialias(int viewTool)
{
    const MarqueeOptions* options = FindMarqueeOptions(viewTool);
    if (!options || !options->antialias)
        return;
    int& antialias = g_selectionOptions.*options->antialias;
    antialias = antialias ? 0 : 1;
    WriteProfileInt(options->section, "antialias", antialias);
    ChooseTool(ToolToChoose(viewTool), -1);
}

void CImageObjectView::UpdateMarqueeAntialias(int viewTool, CCmdUI* ui) const
{
    const MarqueeOptions* options = FindMarqueeOptions(viewTool);
    ui->SetCheck(options && options->antialias && g_selectionOptions.*options->antialias ? 1 : 0);
}
