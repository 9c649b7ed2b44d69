// "Auto Levels": the levels of the active image stretched per channel by the levels tool's
// automatic run, as one undo step.

#include "adjust/levels.h"
#include "document/ImageDoc.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "tools/tool_view.h"

void CImageDoc::RegisterAutoLevelsCommand()
{
    OnCommand(ID_ADJUST_AUTO_LEVELS, [this] {
        BeginImageCommand(3);
        if (!PrepareActiveLayer(1))
            return;
        CWaitCursor wait;
        auto* view = dynamic_cast<ToolView*>(GetImageView());
        levels_auto_apply(view, this, nullptr, nullptr, GetActiveImage(), TRUE);
    });
    OnUpdateCommand(ID_ADJUST_AUTO_LEVELS, [this](CCmdUI* ui) { UpdateLayerPixelCommand(ui); });
}
