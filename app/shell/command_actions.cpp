/*
 * Builds Qt menus and toolbars out of menu and toolbar resources, with the command router deciding
 * what their actions do and how they look. BuildMenu and FillToolbar get their actions from
 * MakeAction, which enters them in m_actions by command id. Triggering one executes its id in the
 * router and then calls the after-command function. Apply copies the router's record onto an
 * action when it is made, when its menu opens and whenever UpdateAll runs.
 */
#include "app/shell/command_actions.h"

#include <QKeySequence>
#include <QRegularExpression>

#include "controls/command_images.h"
#include "platform/command_router.h"
#include "platform/string_table.h"

namespace {

constexpr const char* kCommandProperty = "velmoraCommand";
// The text the action was made with, for when its command stops naming a text of its own.
constexpr const char* kMenuTextProperty = "velmoraMenuText";

// The result points into the loaded menu, not to a copy; null means the command has no tool group
// or the group's menu has no popups.
const MenuItem* ToolGroupPopup(UINT command)
{
    for (const ToolGroupButton& group : ToolGroupButtons())
        if (group.command == command) {
            const std::vector<MenuItem>& popups = LoadMenuResource(group.menu);
            return popups.empty() ? nullptr : &popups.front();
        }
    return nullptr;
}

// Depth first in menu order: the first match wins, and the pointer is good only while `items`
// stays unchanged.
const MenuItem* FindMenuItem(const std::vector<MenuItem>& items, UINT id)
{
    for (const MenuItem& item : items) {
        if (item.id == id)
            return &item;
        if (const MenuItem* found = FindMenuItem(item.items, id))
            return found;
    }
    return nullptr;
}

// The tooltip part of the command's prompt string ("prompt\ntip"), else the whole prompt,
// else the command's menu text without mnemonic and key.
QString ToolTipFor(UINT id)
{
    const QString prompt = QString::fromStdString(LoadResString(id));
    // Without a newline indexOf gives -1, so mid(0) keeps the whole prompt; "Open a file\nOpen"
    // has it at 11 and yields "Open".
    if (!prompt.isEmpty())
        return prompt.mid(prompt.indexOf('\n') + 1);
    const MenuItem* item = FindMenuItem(LoadMenuResource(IDR_IMAGE_TYPE), id);
    if (!item)
        return {};
    QString text = QString::fromStdString(item->text);
    text = text.left(text.indexOf('\t'));
    // "&Open" becomes "Open", and of "&&" one ampersand stays, as a menu would draw it.
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// A key written into the name, as the tool entries have it ("Zoom Tool (Shift+Z)"), goes
// to the menu's key column ("Zoom Tool\tShift+Z"). It is shown there only: the image view
// answers those keys itself, and the text tool types the same letters.
QString KeyToKeyColumn(const QString& text)
{
    static const QRegularExpression kKeyInName(QStringLiteral("^(.*\\S)\\s*\\(([^()]+)\\)$"));
    const QRegularExpressionMatch match = kKeyInName.match(text);
    if (!match.hasMatch() || text.contains('\t'))
        return text;
    const QKeySequence key = QKeySequence::fromString(match.captured(2));
    // The empty check guards key[0]. A bracketed word or bare letter without a modifier stays part
    // of the name.
    const bool modified = !key.isEmpty() && (key[0].keyboardModifiers() != Qt::NoModifier);
    if (key.count() != 1 || !modified)
        return text;
    return match.captured(1) + '\t' + key.toString();
}

}  // namespace

UINT CommandIdOf(const QAction* action)
{
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

CommandActions::CommandActions(std::function<void()> afterCommand)
    : m_afterCommand(std::move(afterCommand))
{
}

QAction* CommandActions::MakeAction(UINT id, const std::string& menuText, QObject* parent)
{
    const QString text = QString::fromStdString(menuText);
    // Looked up in the text as given, so a key that KeyToKeyColumn moves behind a tab does not
    // become a shortcut.
    const qsizetype tab = text.indexOf('\t');
    auto* action = new QAction(parent);
    action->setProperty(kCommandProperty, id);
    action->setIcon(CommandImageFor(id));
    action->setIconVisibleInMenu(true);
    QString label = KeyToKeyColumn(text);
    if (tab >= 0) {
        const QKeySequence key = QKeySequence::fromString(text.mid(tab + 1));
        // One key, one action: a second action with the same key would make it ambiguous.
        if (!key.isEmpty() && !m_hasShortcut[id]) {
            m_hasShortcut[id] = true;
            action->setShortcut(key);
            // Qt draws the shortcut itself, so the key leaves the label: "&Open...\tCtrl+O" keeps
            // "&Open...". Later actions for the same id keep the tab and key as mere text.
            label = text.left(tab);
        }
    }
    action->setText(label);
    // Must be set before Apply below, which falls back to it when the router names no text.
    action->setProperty(kMenuTextProperty, label);
    QObject::connect(action, &QAction::triggered, [this, id] {
        TheCommandRouter().Execute(id);
        if (m_afterCommand)
            m_afterCommand();
    });
    // The entry must go with the action, or UpdateAll would touch a deleted one. Only the address
    // is compared, as the QAction part is already gone when destroyed is emitted.
    QObject::connect(action, &QObject::destroyed, &m_lifetime, [this, action] {
        for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
            if (it->second == action) {
                m_actions.erase(it);
                break;
            }
    });
    m_actions.emplace(id, action);
    Apply(action, id);
    return action;
}

// Submenus are children of their menu, so deleting the outermost one frees the whole tree, and
// each action's destroyed signal clears its entry.
QMenu* CommandActions::BuildMenu(const MenuItem& popup, QWidget* parent)
{
    auto* menu = new QMenu(QString::fromStdString(popup.text), parent);
    for (const MenuItem& item : popup.items) {
        if (item.IsSeparator())
            menu->addSeparator();
        else if (item.IsPopup())
            menu->addMenu(BuildMenu(item, menu));
        else
            menu->addAction(MakeAction(item.id, item.text, menu));
    }
    QObject::connect(menu, &QMenu::aboutToShow, [this, menu] { UpdateMenu(menu); });
    return menu;
}

void CommandActions::FillMenuBar(QMenuBar* bar, const std::vector<MenuItem>& popups)
{
    for (const MenuItem& popup : popups)
        bar->addMenu(BuildMenu(popup, bar));
}

std::map<int, QToolButton*> CommandActions::FillToolbar(QToolBar* toolbar,
                                                        const std::vector<ToolbarButton>& buttons)
{
    // Keys are positions in `buttons`, separators counted: a button, a separator and a tool-group
    // drop-down give key 2.
    std::map<int, QToolButton*> groupButtons;
    for (size_t index = 0; index < buttons.size(); ++index) {
        const ToolbarButton& button = buttons[index];
        if (button.style == ButtonStyle::Separator) {
            toolbar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(button.command, "", toolbar);
        action->setIcon(CommandImage(button.image));
        action->setToolTip(ToolTipFor(button.command));
        const MenuItem* popup =
            button.style == ButtonStyle::DropDown ? ToolGroupPopup(button.command) : nullptr;
        if (!popup) {
            toolbar->addAction(action);
            continue;
        }
        auto* toolButton = new QToolButton(toolbar);
        // The button follows its default action, so Apply on the action updates the button too.
        toolButton->setDefaultAction(action);
        toolButton->setMenu(BuildMenu(*popup, toolButton));
        toolButton->setPopupMode(QToolButton::MenuButtonPopup);
        toolbar->addWidget(toolButton);
        groupButtons[static_cast<int>(index)] = toolButton;
    }
    return groupButtons;
}

void CommandActions::Apply(QAction* action, UINT id)
{
    const CCmdUI ui = TheCommandRouter().Update(id);
    action->setEnabled(ui.enabled);
    const bool checkable = ui.checked != 0 || ui.radio;
    action->setCheckable(checkable);
    // setChecked emits toggled, not triggered, so a refresh does not run the command.
    if (checkable)
        action->setChecked(ui.checked != 0);
    // A text the command gave once ("Redo Brush") must not outlive the state that named it.
    if (ui.text) {
        const QString text = QString::fromStdString(*ui.text);
        action->setText(text.left(text.indexOf('\t')));
    } else {
        action->setText(action->property(kMenuTextProperty).toString());
    }
}

void CommandActions::UpdateAll()
{
    // An update must not destroy actions here: their destroyed handler erases from the map being
    // walked.
    for (const auto& [id, action] : m_actions)
        Apply(action, id);
}

bool CommandActions::UpdateMenu(QMenu* menu)
{
    bool anyEnabled = false;
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu()) {
            // A submenu that offers nothing is drawn disabled and does not open.
            action->setEnabled(UpdateMenu(submenu));
        } else if (UINT id = CommandIdOf(action)) {
            Apply(action, id);
        } else {
            // Separators and actions without a command id are left alone and do not count.
            continue;
        }
        anyEnabled = anyEnabled || action->isEnabled();
    }
    return anyEnabled;
}

std::vector<QAction*> CommandActions::ActionsFor(UINT id) const
{
    std::vector<QAction*> actions;
    // Equal keys keep their insertion order in a multimap; an unknown id gives an empty result.
    auto [first, last] = m_actions.equal_range(id);
    for (auto it = first; it != last; ++it)
        actions.push_back(it->second);
    return actions;
}
