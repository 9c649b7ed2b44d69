// The view's path commands: the active path becomes a selection.

#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "selection/bezier_curve.h"
#include "selection/path_tool.h"
#include "view/ImageObjectView.h"
#include "view/PathSelectionPrompt.h"

namespace {

PathSelectionPrompt& PromptSlot()
{
    static PathSelectionPrompt prompt;
    return prompt;
}

// The dialog's operation buttons, first to fourth.
constexpr ChannelOp kOperations[] = {CHANNEL_OP_REPLACE, CHANNEL_OP_ADD, CHANNEL_OP_SUBTRACT,
                                     CHANNEL_OP_INTERSECT};

} // namespace

void SetPathSelectionPrompt(PathSelectionPrompt prompt)
{
    PromptSlot() = std::move(prompt);
}

const PathSelectionPrompt& GetPathSelectionPrompt()
{
    return PromptSlot();
}

BOOL CImageObjectView::HasActivePathWithPoints() const
{
    const PathRecord* path = m_pDoc ? m_pDoc->GetActivePath() : nullptr;
    return path && path->points && !path->points->IsEmpty();
}

void CImageObjectView::OnPathToSelection()
{
    PathSelectionChoice choice;
    const PathSelectionPrompt& prompt = GetPathSelectionPrompt();
    if (!m_pDoc || !prompt || !prompt(choice))
        return;
    const ChannelOp op = choice.operation >= 0 && choice.operation < 4
                             ? kOperations[choice.operation]
                             : CHANNEL_OP_REPLACE;
    BezierCurve* curve = bezier_curve_from_path(m_pDoc->GetActivePath(), true);
    if (!curve) {
        AfxMessageBox("Failed to make selection from path");
        return;
    }
    path_to_selection(curve, GetToolView(), op, choice.antialias, choice.feather);
    bezier_curve_free(curve);
    if (m_pDoc->HasSelection())
        ShowSelectionAnts();
}

void CImageObjectView::RegisterPathCommands()
{
    OnCommand(ID_PATH_TO_SELECTION, [this] { OnPathToSelection(); });
    OnUpdateCommand(ID_PATH_TO_SELECTION, [this](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(HasActivePathWithPoints());
    });
}
