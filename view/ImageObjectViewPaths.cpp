// The view's path commands: the active path becomes a selection, is shown in the path tool or
// renamed; the text's path is started, loaded from the active path and saved as a new path.

#include "document/CommandLock.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/path_operations.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/path_strings.h"
#include "tools/path/path_tool.h"
#include "view/ImageObjectView.h"
#include "view/PathFileDialogs.h"
#include "view/PathSelectionPrompt.h"

namespace {

// These commands move path data between three places: the document's active path, the text path in
// g_warpTextPath and the selection mask. Paths are copied with path_copy when they cross between
// the document and the text, so later edits of one do not touch the other. Curves made from a path
// are temporary and freed by the method that made them. Questions to the user go through
// callbacks, and an unset one ends the command quietly. Apart from OnPathToSelection, the methods
// use m_pDoc unchecked and rely on the handlers in RegisterPathCommands to test it first.
PathSelectionPrompt& PromptSlot()
{
    static PathSelectionPrompt prompt;
    return prompt;
}

// The dialog's operation buttons, first to fourth.
constexpr ChannelOp kOperations[] = {CHANNEL_OP_REPLACE, CHANNEL_OP_ADD, CHANNEL_OP_SUBTRACT,
                                     CHANNEL_OP_INTERSECT};

// A path counts only when it has a point list with something in it; a null path is accepted and
// gives false.
bool HasPoints(const PathRecord* path)
{
    return path && path->points && !path->points->IsEmpty();
}

} // namespace

void SetPathSelectionPrompt(PathSelectionPrompt prompt)
{
    // The new prompt replaces the earlier one, and an empty one turns OnPathToSelection into a
    // no-op.
    PromptSlot() = std::move(prompt);
}

const PathSelectionPrompt& GetPathSelectionPrompt()
{
    return PromptSlot();
}

BOOL CImageObjectView::HasActivePathWithPoints() const
{
    // A missing document is treated like a missing path, so handlers can use this as their only
    // guard.
    const PathRecord* path = m_pDoc ? m_pDoc->GetActivePath() : nullptr;
    return path && path->points && !path->points->IsEmpty();
}

void CImageObjectView::OnPathToSelection()
{
    PathSelectionChoice choice;
    const PathSelectionPrompt& prompt = GetPathSelectionPrompt();
    // The tests run left to right: the prompt is called only when there is a document and a
    // callback, and a false answer means cancelled.
    if (!m_pDoc || !prompt || !prompt(choice))
        return;
    // Operation 1 gives CHANNEL_OP_ADD; a value outside 0 to 3 would index past the table, so it
    // becomes replace.
    const ChannelOp op = choice.operation >= 0 && choice.operation < 4
                             ? kOperations[choice.operation]
                             : CHANNEL_OP_REPLACE;
    BezierCurve* curve = bezier_curve_from_path(m_pDoc->GetActivePath(), true);
    if (!curve) {
        AfxMessageBox("Failed to make selection from path");
        return;
    }
    // The curve is still owned here after the call, so it is freed on the next line, after its
    // last use.
    path_to_selection(curve, GetToolView(), op, choice.antialias, choice.feather);
    bezier_curve_free(curve);
    // Subtracting or intersecting can leave nothing selected, and then no ants are started.
    if (m_pDoc->HasSelection())
        ShowSelectionAnts();
}

void CImageObjectView::OnShowPath()
{
    // The floating layer is anchored and the selection dropped before the path tool takes over.
    // The active path is read only after both steps.
    if (CSprite* floating = m_pDoc->GetFloatingLayer())
        AnchorFloatingLayer(floating, TRUE);
    DeselectAll(TRUE);
    path_tool_show_path(GetToolView(), m_pDoc->GetActivePath());
}

void CImageObjectView::OnChangePathName()
{
    PathsPaletteLink* palette = PathsPaletteShowing(m_pDoc);
    const auto ask = ThePathFileDialogs().askName;
    // No palette gives row -1, which the range check below rejects along with a row past the end
    // of the list. The palette's row is used directly as the index into the document's path list,
    // so the two must be in the same order.
    const int row = palette ? palette->SelectedRow() : -1;
    std::vector<PathRecord*>& paths = m_pDoc->GetPathList();
    if (!ask || row < 0 || row >= static_cast<int>(paths.size()))
        return;
    PathRecord* path = paths[static_cast<size_t>(row)];
    // An unnamed path starts the dialog with an empty text; a cancel leaves it unnamed, because
    // the name is stored only after the dialog accepts.
    std::string name = path->name.value_or(std::string());
    if (!ask(kChangePathNameCaption, name))
        return;
    path->name = name;
    // The palette cannot be null here, since without one the row would have been -1.
    palette->InvalidateRow(row);
}

void CImageObjectView::OnLoadActivePath()
{
    const PathRecord* active = m_pDoc->GetActivePath();
    if (!HasPoints(active)) {
        AfxMessageBox(kNoActivePathToLoad);
        return;
    }
    // The text gets its own copy. The curve for the tool is then built from g_warpTextPath, so the
    // replacement has to come first.
    ReplaceTextPath(path_copy(m_pDoc, active));
    BezierCurve* curve = bezier_curve_from_path(g_warpTextPath, false);
    bezier_select_edit_curve(GetToolView(), curve);
    bezier_curve_free(curve);
}

void CImageObjectView::OnSaveTextPath()
{
    if (!HasPoints(g_warpTextPath)) {
        AfxMessageBox(kNoPathToSave);
        return;
    }
    const CSprite* layer = m_pDoc->GetActiveLayer();
    // The new path takes its name from the text, so a layer that is not a text layer or has no
    // text ends the command without a message.
    if (!layer || !layer->IsTextLayer() || layer->GetText().empty())
        return;
    PathRecord* copy = path_copy(m_pDoc, g_warpTextPath);
    // A layer reading "Hello" gives the path name "Hello - Path".
    copy->name = layer->GetText() + " - Path";
    const PathsPaletteLink* palette = PathsPaletteShowing(m_pDoc);
    // Listed before the palette's selected path, at the end when none is selected; the
    // palette draws its thumbnail.
    InsertPathAt(m_pDoc, copy, palette ? palette->SelectedRow() : -1);
}

void CImageObjectView::RegisterPathCommands()
{
    OnCommand(ID_PATH_TO_SELECTION, [this] { OnPathToSelection(); });
    OnUpdateCommand(ID_PATH_TO_SELECTION, [this](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(HasActivePathWithPoints());
    });
    OnCommand(ID_PATH_SHOW, [this] {
        if (HasActivePathWithPoints())
            OnShowPath();
    });
    OnUpdateCommand(ID_PATH_SHOW, [this](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(HasActivePathWithPoints());
    });
    OnCommand(ID_PATH_CHANGE_NAME, [this] {
        if (m_pDoc)
            OnChangePathName();
    });
    OnUpdateCommand(ID_PATH_CHANGE_NAME, [this](CCmdUI* ui) {
        if (IsCommandLocked(ui))
            return;
        // Renaming needs a selected row in the palette, not an active path with points.
        const PathsPaletteLink* palette = PathsPaletteShowing(m_pDoc);
        ui->Enable(palette && palette->SelectedRow() >= 0 && ThePathFileDialogs().askName);
    });
    OnCommand(ID_PATH_NEW, [this] {
        // Both the stored text path and the curve in the tool are cleared; otherwise one would
        // still show the old path.
        ReplaceTextPath(nullptr);
        bezier_select_edit_curve(GetToolView(), nullptr);
    });
    OnCommand(ID_PATH_LOAD_ACTIVE, [this] {
        if (m_pDoc)
            OnLoadActivePath();
    });
    OnUpdateCommand(ID_PATH_LOAD_ACTIVE,
                    [this](CCmdUI* ui) { ui->Enable(HasActivePathWithPoints()); });
    OnCommand(ID_PATH_SAVE_ACTIVE, [this] {
        if (m_pDoc)
            OnSaveTextPath();
    });
    OnUpdateCommand(ID_PATH_SAVE_ACTIVE,
                    [](CCmdUI* ui) { ui->Enable(HasPoints(g_warpTextPath)); });
    // The file commands for paths and selections live in their own method and are registered along
    // with these.
    RegisterPathFileCommands();
}
