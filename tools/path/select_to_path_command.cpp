// "Convert Selection to Path": the selection's outline becomes a new path. The path tool
// edits paths itself, so the command is off while it is the current tool.

#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/selection/selection_to_path.h"
#include "res/command_ids.h"
#include "tools/tool_registry.h"

void CImageDoc::RegisterSelectToPathCommand()
{
    OnCommand(ID_SELECT_TO_PATH, [this] {
        if (!HasSelection())
            return;
        selection_to_path(this);
        RefreshViews(FALSE);
    });
    OnUpdateCommand(ID_SELECT_TO_PATH, [this](CCmdUI* ui) {
        const bool pathTool = current_tool && current_tool->type == TOOL_TYPE_PATH;
        ui->Enable(!IsCommandLocked() && IsImageMode() && HasSelection() && !pathTool);
    });
}
