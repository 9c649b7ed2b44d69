/*
 * Carries an option page from its template to a working set of controls and turns user input into
 * commands and messages. The constructor registers the menu commands, CreateControls builds the
 * widgets and connects them, and OnInitDialog loads the settings and fills the controls. Button
 * clicks and menu choices both end in ExecuteCommand, while slider results and resets pass through
 * WindowProc to virtual handlers. Two flags, m_attached and m_filling, tell the change handlers of
 * derived pages whether a change came from the user or from the page itself.
 */
#include "tooloptions/ToolOptionPage.h"

#include <algorithm>

#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "tooloptions/PageDataExchange.h"
#include "tooloptions/ToolDlg.h"
#include "tooloptions/tool_icons.h"

namespace {

// Used twice by HideSharedPaintOptions: to hide these controls and to leave them out of the move
// that closes the gap.
constexpr int kSharedPaintOptions[] = {IDC_BRUSH_LABEL, IDC_MODE_LABEL, IDC_MODE_COMBO,
                                       IDC_OPACITY_LABEL, IDC_OPACITY_EDIT};

}  // namespace

ToolOptionPage::ToolOptionPage(const ToolPageInfo& info)
    : TStackedPage(info.pageId),
      m_info(info),
      m_plainTemplate{22, info.height,
                      {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14}}}
{
    OnCommand(IDC_TOOL_ICON_BUTTON, [this] { OnToolIconButton(); });
    // The reset commands are registered only for pages whose info asks for them. These flags are
    // separate from hasResetHandler, which decides in WindowProc whether the reset message is
    // answered.
    if (info.handlesReset)
        OnCommand(ID_TOOLOPTIONS_RESET, [this] { OnResetPage(); });
    if (info.handlesResetAll)
        OnCommand(ID_TOOLOPTIONS_RESET_ALL, [this] { OnResetAllPages(); });
}

BOOL ToolOptionPage::CreateControls()
{
    BuildPageTemplate(this, Template());
    // Only the final WM_SLIDER_DONE is passed on here; other slider messages end in this
    // connection. The value travels in wParam and the control id in lParam, the order in which
    // WindowProc unpacks them.
    for (auto* slider : findChildren<wcSliderButton*>()) {
        connect(slider, &wcSliderButton::sliderMessage, this,
                [this](UINT message, int value, int controlId) {
                    if (message == WM_SLIDER_DONE)
                        SendMessage(this, WM_SLIDER_DONE, static_cast<WPARAM>(value), controlId);
                });
    }
    // A push button is a command of the page, by its control id.
    for (auto* button : findChildren<QPushButton*>()) {
        // The id is read once and captured by value, so it must be set before this point; changing
        // it later would not change the command.
        const UINT id = static_cast<UINT>(GetDlgCtrlID(button));
        connect(button, &QPushButton::clicked, this, [this, id] { ExecuteCommand(id); });
    }
    return TRUE;
}

BOOL ToolOptionPage::OnInitDialog()
{
    TStackedPage::OnInitDialog();
    if (LoadsToolIconAtInit())
        SetToolIcon(LoadToolIcon(m_info.pageId));
    if (FirstControlAfterPaintOptions())
        HideSharedPaintOptions();
    // The order matters: the settings fill the members, UpdateData(FALSE) copies them to the
    // controls, and only then does m_attached let change handlers write. Setting the flag or
    // calling OnControlsAttached earlier would expose controls that are not filled yet.
    LoadSettings();
    UpdateData(FALSE);
    m_attached = true;
    OnControlsAttached();
    if (OnToolTipText(IDC_TOOL_ICON_BUTTON) && IconButton())
        IconButton()->installEventFilter(this);
    return TRUE;
}

LRESULT ToolOptionPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TOOLPAGE_RESET:
        return m_info.hasResetHandler ? OnToolPageReset(wParam) : 0;
    case WM_TOOLPAGE_ACTIVATED:
        return OnToolPageActivated();
    case WM_SLIDER_DONE:
        return OnSliderDone(static_cast<int>(wParam), static_cast<int>(lParam));
    default:
        return 0;
    }
}

BOOL ToolOptionPage::UpdateData(BOOL saveAndValidate)
{
    PageDataExchange exchange(this, saveAndValidate != FALSE);
    // The old value is restored instead of plain false, so that a transfer nested in another does
    // not end the outer one's protection. With m_filling already true, a nested UpdateData(TRUE)
    // keeps it true throughout and leaves it true.
    const bool wasFilling = m_filling;
    m_filling = m_filling || !saveAndValidate;
    DoDataExchange(exchange);
    m_filling = wasFilling;
    return exchange.Failed() ? FALSE : TRUE;
}

QPushButton* ToolOptionPage::IconButton() const
{
    return qobject_cast<QPushButton*>(GetDlgItem(this, IDC_TOOL_ICON_BUTTON));
}

void ToolOptionPage::SetToolIcon(const QIcon& icon)
{
    // The icon is kept even when the button does not exist, so ToolIcon() still reports it.
    m_icon = icon;
    if (QPushButton* button = IconButton())
        button->setIcon(m_icon);
}

void ToolOptionPage::SetSlider(int controlId, int minimum, int maximum, int value)
{
    auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, controlId));
    if (!slider)
        return;
    const bool wasFilling = m_filling;
    // Range and position are both set under the flag, since either may make the slider report a
    // change. A control id that is no slider button is ignored.
    m_filling = true;
    slider->SetRange(minimum, maximum);
    slider->SetPos(value);
    m_filling = wasFilling;
}

void ToolOptionPage::OnToolIconButton()
{
    TrackMenu(IDR_TOOL_PAGE_MENU, IconButton());
}

void ToolOptionPage::OnResetPage()
{
    // Goes through the message instead of calling OnToolPageReset directly, so that the
    // hasResetHandler check in WindowProc applies here as well.
    SendMessage(this, WM_TOOLPAGE_RESET, 0, 0);
}

void ToolOptionPage::OnResetAllPages()
{
    // Does nothing when the parent is not the bar, for example when the page stands in another
    // window.
    if (auto* bar = dynamic_cast<CToolDlg*>(parentWidget()))
        bar->ResetAllPages();
}

UINT ToolOptionPage::OnToolTipText(int controlId) const
{
    return controlId == IDC_TOOL_ICON_BUTTON ? m_info.iconTextId : 0;
}

void ToolOptionPage::TrackMenu(UINT menuId, const QWidget* button)
{
    const std::vector<MenuItem>& popups = LoadMenuResource(menuId);
    if (popups.empty() || !button)
        return;
    QMenu menu(this);
    // Only the first popup of the resource is shown. Each action carries its command id as data,
    // which is read back after the choice.
    for (const MenuItem& item : popups.front().items) {
        if (item.IsSeparator())
            menu.addSeparator();
        else
            menu.addAction(QString::fromStdString(item.text))->setData(item.id);
    }
    // exec() waits for the user and returns null when the menu is dismissed, in which case no
    // command runs.
    if (QAction* chosen = menu.exec(button->mapToGlobal(QPoint(button->width(), 0))))
        ExecuteCommand(chosen->data().toUInt());
}

bool ToolOptionPage::eventFilter(QObject* watched, QEvent* event)
{
    // The icon button's own multi-line text stands in for its one-line control tooltip.
    if (event->type() == QEvent::ToolTip && watched == IconButton()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const UINT textId = OnToolTipText(IDC_TOOL_ICON_BUTTON);
        QToolTip::showText(help->globalPos(), QString::fromStdString(LoadResString(textId)),
                           IconButton());
        // Returning true stops the event here, so the button does not show its own tooltip over
        // this one.
        return true;
    }
    return TStackedPage::eventFilter(watched, event);
}

void ToolOptionPage::HideSharedPaintOptions()
{
    const QWidget* reference = GetDlgItem(this, IDC_BRUSH_LABEL);
    if (!reference)
        reference = GetDlgItem(this, IDC_MODE_LABEL);
    QWidget* first = GetDlgItem(this, FirstControlAfterPaintOptions());
    if (!reference || !first)
        return;
    const int referenceLeft = reference->x();
    // The distance by which the page's own controls move left. With the label at x 40 and the
    // first control at 200 the shift is 160, so a control at 250 ends at 90 and the first one at
    // 40.
    const int shift = first->x() - referenceLeft;
    for (int id : kSharedPaintOptions)
        if (QWidget* control = GetDlgItem(this, id))
            control->hide();
    // Direct children only: a nested widget moves along with its parent and would otherwise be
    // shifted twice.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int id = GetDlgCtrlID(control);
        // Controls left of the shared options stay where they are.
        if (control == first || id == IDC_TOOL_ICON_BUTTON || control->x() < referenceLeft ||
            std::ranges::find(kSharedPaintOptions, id) != std::end(kSharedPaintOptions))
            continue;
        control->move(control->x() - shift, control->y());
    }
    first->move(referenceLeft, first->y());
}
