/*
 * Stores the move tool's three check boxes and turns the four align buttons into commands for the
 * active image view. A click on a box reads all boxes into the members, writes that box's setting
 * and gives the view the focus. A click on an align button reads the boxes too, then AlignCommand
 * picks one of the button's two commands by the "Align to selection" value. The settings are this
 * page's only store outside its members.
 */
#include "tooloptions/MovePage.h"

#include <QAbstractButton>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "res/command_ids.h"
#include "tooloptions/ActiveImageView.h"
#include "tooloptions/PageDataExchange.h"
#include "tooloptions/tool_icons.h"
#include "view/ImageObjectView.h"

namespace {

constexpr char kSection[] = "move";

// The buttons, their icons in the selection-mode list and their two commands.
struct AlignButton {
    // Also the button's control id, equal to its toLinked command.
    int id;
    size_t icon;
    UINT toLinked;
    UINT toSelection;
};
// MoveTemplate takes the ids by position, so the order here is the order of the buttons on the
// page, from left to right.
constexpr AlignButton kAlignButtons[] = {
    {static_cast<int>(ID_LAYER_ALIGN_LEFT), 9, ID_LAYER_ALIGN_LEFT, ID_LINKED_ALIGN_LEFT},
    {static_cast<int>(ID_LAYER_ALIGN_RIGHT), 10, ID_LAYER_ALIGN_RIGHT, ID_LINKED_ALIGN_RIGHT},
    {static_cast<int>(ID_LAYER_ALIGN_TOP), 11, ID_LAYER_ALIGN_TOP, ID_LINKED_ALIGN_TOP},
    {static_cast<int>(ID_LAYER_ALIGN_BOTTOM), 12, ID_LAYER_ALIGN_BOTTOM, ID_LINKED_ALIGN_BOTTOM},
};

// The align buttons are 16 wide and 17 apart, so the last one ends at 283 + 16 = 299, just inside
// the page's 300.
PageTemplate MoveTemplate()
{
    return {300, 23,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, "", 2, 3, 16, 14},
             {IDC_MOVE_AUTOSELECT, ControlKind::CheckBox, "Auto-select layer ", 24, 6, 70, 10},
             {IDC_MOVE_SELECTION, ControlKind::CheckBox, "Move selection", 96, 6, 62, 10},
             {IDC_MOVE_ALIGN_TO_SELECTION, ControlKind::CheckBox, "Align to selection", 160, 6,
              70, 10},
             {kAlignButtons[0].id, ControlKind::IconButton, "", 232, 3, 16, 14},
             {kAlignButtons[1].id, ControlKind::IconButton, "", 249, 3, 16, 14},
             {kAlignButtons[2].id, ControlKind::IconButton, "", 266, 3, 16, 14},
             {kAlignButtons[3].id, ControlKind::IconButton, "", 283, 3, 16, 14}}};
}

// Does nothing when no image view is active.
void GiveViewTheFocus()
{
    if (CImageObjectView* view = ActiveImageView())
        view->setFocus();
}

} // namespace

MoveDlg::MoveDlg() : ToolOptionPage(*FindToolPage(IDD_MOVE_PAGE)), m_template(MoveTemplate()) {}

void MoveDlg::LoadSettings()
{
    m_autoselect = GetProfileInt(kSection, "autoselect", 1);
    m_moveSelection = GetProfileInt(kSection, "moveselect", 0);
    m_alignToSelection = GetProfileInt(kSection, "align", 0);
}

void MoveDlg::DoDataExchange(PageDataExchange& exchange)
{
    exchange.Check(IDC_MOVE_AUTOSELECT, m_autoselect);
    exchange.Check(IDC_MOVE_SELECTION, m_moveSelection);
    exchange.Check(IDC_MOVE_ALIGN_TO_SELECTION, m_alignToSelection);
}

void MoveDlg::OnControlsAttached()
{
    const struct {
        int id;
        const char* key;
        const int* value;
    } boxes[] = {{IDC_MOVE_AUTOSELECT, "autoselect", &m_autoselect},
                 {IDC_MOVE_SELECTION, "moveselect", &m_moveSelection},
                 {IDC_MOVE_ALIGN_TO_SELECTION, "align", &m_alignToSelection}};
    // The lambda copies the key and the pointer because the boxes array is gone once this method
    // returns; the pointer leads to a member, which lives as long as the page.
    for (const auto& box : boxes)
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(this, box.id)))
            connect(button, &QAbstractButton::clicked, this,
                    [this, key = box.key, value = box.value] { OnCheckBox(key, *value); });
    const std::vector<QIcon> icons = LoadSelectionModeIcons();
    for (const AlignButton& align : kAlignButtons) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(this, align.id));
        if (!button)
            continue;
        // With too short an icon list the button stays without a picture but still works.
        if (align.icon < icons.size())
            button->setIcon(icons[align.icon]);
        connect(button, &QAbstractButton::clicked, this, [this, id = align.id] { OnAlignButton(id); });
    }
}

// The value comes by reference to the member, so what is written is the state after UpdateData,
// not the one before the click.
void MoveDlg::OnCheckBox(const char* key, const int& value)
{
    if (!TakesControlChanges())
        return;
    UpdateData(TRUE);
    WriteProfileInt(kSection, key, value);
    GiveViewTheFocus();
}

// For ID_LAYER_ALIGN_LEFT, a clear box gives ID_LAYER_ALIGN_LEFT and a ticked one
// ID_LINKED_ALIGN_LEFT. An id outside the table gives 0.
UINT MoveDlg::AlignCommand(int buttonId) const
{
    for (const AlignButton& align : kAlignButtons)
        if (align.id == buttonId)
            return m_alignToSelection ? align.toSelection : align.toLinked;
    return 0;
}

void MoveDlg::OnAlignButton(int buttonId)
{
    // Brings m_alignToSelection up to date with its box before AlignCommand reads it.
    UpdateData(TRUE);
    CImageObjectView* view = ActiveImageView();
    if (!view)
        return;
    view->ExecuteCommand(AlignCommand(buttonId));
    // The click may have moved the focus to the button; this hands the keyboard back to the image.
    view->setFocus();
}

LRESULT MoveDlg::OnToolPageReset(WPARAM)
{
    // The same values LoadSettings uses when a key is missing.
    m_autoselect = 1;
    m_moveSelection = 0;
    m_alignToSelection = 0;
    // Ticking boxes by code sends no clicked signal, so OnCheckBox doesn't run and the three
    // settings are written here.
    UpdateData(FALSE);
    WriteProfileInt(kSection, "autoselect", 1);
    WriteProfileInt(kSection, "moveselect", 0);
    WriteProfileInt(kSection, "align", 0);
    return 1;
}
