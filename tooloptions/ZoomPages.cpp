/*
 * Lays out the zoom and hand pages and routes their commands to the active image view. Buttons and
 * menu picks both end in ForwardZoomCommand, which looks the view up afresh on each call, so no
 * view pointer is kept.
 */
#include "tooloptions/ZoomPages.h"

#include <QPushButton>

#include "controls/dialog_items.h"
#include "res/command_ids.h"
#include "tooloptions/ActiveImageView.h"
#include "view/ImageObjectView.h"

namespace {

constexpr int IDC_MORE_BUTTON = 1581;

}  // namespace

// The page id must be one that FindToolPage knows, since its result is dereferenced. Three buttons
// use the command they send as their control id.
ZoomButtonsPage::ZoomButtonsPage(UINT pageId, const char* actualPixelsCaption)
    : ToolOptionPage(*FindToolPage(pageId)),
      m_template{216,
                 23,
                 {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14},
                  {ID_VIEW_ZOOM_1_1, ControlKind::PushButton, actualPixelsCaption, 23, 5, 43, 12},
                  {ID_ZOOM_LARGE_SIZE, ControlKind::PushButton, "Large Size", 72, 5, 43, 12},
                  {ID_VIEW_FIT_TO_WINDOW, ControlKind::PushButton, "&Fit to Window", 121, 5, 51, 12},
                  {IDC_MORE_BUTTON, ControlKind::PushButton, "More >", 178, 5, 31, 12}}}
{
    for (UINT command : {ID_VIEW_ZOOM_1_1, ID_ZOOM_LARGE_SIZE, ID_VIEW_FIT_TO_WINDOW})
        OnCommand(command, [command] { ForwardZoomCommand(command); });
    OnCommand(IDC_MORE_BUTTON,
              [this] { TrackMenu(IDR_ZOOM_PAGE_MENU, GetDlgItem(this, IDC_MORE_BUTTON)); });
    // Covers magnifications that have no button of their own, and relies on the ids between each
    // pair of ends being zoom commands.
    OnCommandRange(ID_VIEW_ZOOM_2_1, ID_VIEW_ZOOM_16_1, &ZoomButtonsPage::ForwardZoomCommand);
    OnCommandRange(ID_VIEW_ZOOM_1_2, ID_VIEW_ZOOM_1_16, &ZoomButtonsPage::ForwardZoomCommand);
}

void ZoomButtonsPage::OnPageShown()
{
    if (QWidget* largeSize = GetDlgItem(this, ID_ZOOM_LARGE_SIZE)) {
        const CImageObjectView* view = ActiveImageView();
        // Without an image view the button is disabled.
        largeSize->setEnabled(view && view->HasCommandHandler(ID_ZOOM_LARGE_SIZE));
    }
}

void ZoomButtonsPage::ForwardZoomCommand(UINT command)
{
    CImageObjectView* view = ActiveImageView();
    if (!view)
        return;
    // The view itself decides whether the command is allowed. A disabled command is skipped, yet
    // the view still receives the focus.
    CCmdUI state(command);
    view->UpdateCommand(&state);
    if (state.enabled)
        view->ExecuteCommand(command);
    view->setFocus();
}

ZoomDlg::ZoomDlg() : ZoomButtonsPage(IDD_ZOOM_PAGE, "Actual Pixel")
{
}

HandDlg::HandDlg() : ZoomButtonsPage(IDD_HAND_PAGE, "Normal")
{
}
