/*
 * Runs the path tool's options page: four edit modes, a stroke menu button and three buttons for
 * text along a path. Clicking a radio writes its mode into the current tool's curve, and
 * WM_PATH_PAGE_SYNC brings the curve's mode back to the radios and shows the document's active
 * path. The page keeps no pointer to a view or tool; it asks ActiveImageView() and current_tool at
 * each use and has to cope with finding none.
 */
#include "tooloptions/BezierDlg.h"

#include <QAbstractButton>
#include <QPushButton>

#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/path_operations.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "tooloptions/PageDataExchange.h"
#include "tooloptions/tool_icons.h"
#include "tools/path/path_tool.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"

namespace {

// The position in this array is the edit mode itself, in m_editMode and in the curve's mode, so
// the order must not change.
constexpr int kEditModeRadios[] = {980, 981, 982, 983};
constexpr int IDC_STROKE_MENU_BUTTON = 8755;
constexpr int kStrokeMenuIcon = 4; // of the selection-mode icons

CImageObjectView* ActiveImageView()
{
    return dynamic_cast<CImageObjectView*>(TheCommandRouter().Chain().view);
}

} // namespace

BezierDlg::BezierDlg()
    : ToolOptionPage(*FindToolPage(IDD_BEZIER_PAGE)),
      m_template{216,
                 23,
                 {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14},
                  {kEditModeRadios[0], ControlKind::RadioButton, "Add/Edit", 24, 6, 40, 10},
                  {kEditModeRadios[1], ControlKind::RadioButton, "Move Pt", 66, 6, 38, 10},
                  {kEditModeRadios[2], ControlKind::RadioButton, "Move All", 106, 6, 40, 10},
                  {kEditModeRadios[3], ControlKind::RadioButton, "Delete", 148, 6, 34, 10},
                  {IDC_STROKE_MENU_BUTTON, ControlKind::IconButton, nullptr, 188, 3, 16, 14},
                  {IDC_CURVE_TEXT_BUTTON, ControlKind::PushButton, "Curve Text", 206, 3, 40, 14},
                  {IDC_WARP_COMMIT_BUTTON, ControlKind::PushButton, "OK", 248, 3, 20, 14},
                  {IDC_WARP_CANCEL_BUTTON, ControlKind::PushButton, "Cancel", 270, 3, 28, 14}}}
{
    OnCommand(IDC_STROKE_MENU_BUTTON, [this] { OnStrokeMenu(); });
    OnCommand(IDC_CURVE_TEXT_BUTTON, [this] { OnCurveText(); });
    OnCommand(IDC_WARP_COMMIT_BUTTON, [this] { OnCommitWarpText(); });
    OnCommand(IDC_WARP_CANCEL_BUTTON, [this] { OnCancelWarpText(); });
    // The page handles the commands in the stroke menu's popups itself and passes each to the
    // image view active at that moment.
    for (const MenuItem& popup : LoadMenuResource(IDR_STROKE_MENU))
        for (const MenuItem& item : popup.items)
            if (!item.IsSeparator())
                OnCommand(item.id, [id = item.id] {
                    if (CImageObjectView* view = ActiveImageView()) {
                        // The view's own update state is asked first, so a command it has disabled
                        // does nothing.
                        CCmdUI state(id);
                        view->UpdateCommand(&state);
                        if (state.enabled)
                            view->ExecuteCommand(id);
                    }
                });
}

void BezierDlg::DoDataExchange(PageDataExchange& exchange)
{
    exchange.Radio(kEditModeRadios, m_editMode);
}

void BezierDlg::OnControlsAttached()
{
    if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(this, IDC_STROKE_MENU_BUTTON)))
        button->setIcon(LoadSelectionModeIcons()[kStrokeMenuIcon]);
    for (int mode = 0; mode < 4; ++mode)
        if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItem(this, kEditModeRadios[mode])))
            connect(radio, &QAbstractButton::clicked, this, [this, mode] { OnEditMode(mode); });
    // The buttons for text along a path start hidden.
    for (int id : {IDC_CURVE_TEXT_BUTTON, IDC_WARP_COMMIT_BUTTON, IDC_WARP_CANCEL_BUTTON})
        if (QWidget* button = GetDlgItem(this, id))
            button->hide();
}

void BezierDlg::OnEditMode(int mode)
{
    // Reads the radios into m_editMode; the curve takes the mode only if the clicked radio is the
    // checked one.
    UpdateData(TRUE);
    // The current tool rather than one remembered: choosing another tool frees the path tool.
    if (BezierCurve* curve = path_tool_curve(current_tool); curve && m_editMode == mode)
        curve->mode = mode;
}

void BezierDlg::SyncWithPath(ToolView* view)
{
    const BezierCurve* curve = path_tool_curve(current_tool);
    // A mode outside this range has no radio to check, so it leaves the page as it was.
    if (curve && curve->mode >= PATH_EDIT_ADD && curve->mode <= PATH_EDIT_DELETE) {
        m_editMode = curve->mode;
        UpdateData(FALSE);
    }
    // Showing the path needs a view with an image document and an active path, index -1 meaning
    // none. While text is being warped it is left out. Without a view the radios above are still
    // synced.
    CImageDoc* doc = view ? view->GetImageDoc() : nullptr;
    if (doc && doc->GetActivePathIndex() != -1 && !g_warpTextActive)
        path_tool_show_path(view, doc->GetActivePath());
}

void BezierDlg::OnStrokeMenu()
{
    // While text warps along the path the button offers the text path's own commands.
    if (ActiveImageView())
        TrackMenu(g_warpTextActive ? IDR_WARP_PATH_MENU : IDR_STROKE_MENU,
                  GetDlgItem(this, IDC_STROKE_MENU_BUTTON));
}

LRESULT BezierDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For this message lParam carries the tool view; the answer 1 tells the sender that the page
    // took it.
    if (message == WM_PATH_PAGE_SYNC) {
        SyncWithPath(reinterpret_cast<ToolView*>(lParam));
        return 1;
    }
    return ToolOptionPage::WindowProc(message, wParam, lParam);
}
