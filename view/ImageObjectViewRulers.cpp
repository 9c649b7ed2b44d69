// The view's side of the rulers: what it tells them and the Rulers command.

#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"
#include "tools/move_tool.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/RulerFrame.h"

namespace {

// The view does not own its rulers; it finds the nearest RulerFrame among its parent widgets each
// time it needs one, and does without when there is none. Scroll, zoom and canvas size reach the
// rulers through NotifyRulers, and RefreshRulers is its forced form. Dragging out of a ruler comes
// back the other way: PullGuideFromRuler switches to the move tool and starts a guide drag in this
// view.
RulerFrame* RulerFrameOf(const QWidget* view)
{
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<RulerFrame*>(w))
            return frame;
    return nullptr;
}

} // namespace

void CImageObjectView::NotifyRulers(int kind, int a, int b, int c, int d, BOOL force)
{
    RulerFrame* frame = RulerFrameOf(this);
    // Hidden rulers are not updated, so whoever shows them must refresh them afterwards.
    if (!frame || !m_pDoc || !frame->RulersShown())
        return;
    const SIZE canvas = CanvasSize();
    // The canvas size is passed in hundredths of a pixel: 640 by 480 becomes 64000 by 48000.
    frame->UpdateRulers(kind, a, b, c, d, canvas.cx * 100, canvas.cy * 100, m_zoom.factor,
                        m_mapping.offX, m_mapping.offY, force);
}

void CImageObjectView::RefreshRulers()
{
    NotifyRulers(0, m_mapping.scrollX, m_mapping.scrollY, 0, 0, TRUE);
}

BOOL CImageObjectView::HoldsMouse() const
{
    // Can be called before the tool site exists; the answer is then FALSE.
    return m_toolSite && m_toolSite->IsMouseCaptured();
}

void CImageObjectView::ShowRulersOfFrame()
{
    if (RulerFrame* frame = RulerFrameOf(this)) {
        // Applies the frame's present setting again without changing it, then brings the rulers up
        // to date.
        frame->ShowRulers(frame->RulersShown());
        RefreshRulers();
    }
}

void CImageObjectView::RegisterRulerCommands()
{
    OnCommand(ID_VIEW_RULERS, [this] {
        if (RulerFrame* frame = RulerFrameOf(this)) {
            frame->ShowRulers(!frame->RulersShown());
            // The refresh comes after the toggle, because NotifyRulers returns early while the
            // rulers are hidden.
            RefreshRulers();
        }
    });
    OnUpdateCommand(ID_VIEW_RULERS, [this](CCmdUI* ui) {
        const RulerFrame* frame = RulerFrameOf(this);
        ui->SetCheck(frame && frame->RulersShown() ? 1 : 0);
    });
}

BOOL CImageObjectView::PullGuideFromRuler(BOOL horizontal)
{
    if (IsCommandLocked() || !m_pDoc)
        return FALSE;
    SelectMoveTool(FALSE);
    // Read only after SelectMoveTool, which is expected to change it. The type is checked because
    // the guide functions need a move tool.
    ToolRecord* tool = current_tool;
    if (!tool || tool->type != TOOL_TYPE_MOVE)
        return FALSE;
    if (horizontal)
        move_guide_start_horizontal(tool, GetToolView());
    else
        move_guide_start_vertical(tool, GetToolView());
    // The press happened on the ruler, so the view captures the mouse and marks the tool as down
    // itself, as if the drag had begun here.
    m_toolSite->CaptureMouse();
    m_bCoreToolDown = TRUE;
    return TRUE;
}
