/*
 * Builds toolbar buttons from a table and keeps the created toolbars in one shared picture and
 * label mode. CreateBar enters the bar in g_toolbars; LoadToolBar then fills it and records an
 * action and a label index for each entry. A mode change writes the two globals and sends
 * ID_TOOLBAR_APPLY_STYLE to the listed bars, whose WindowProc runs ApplyStyle. Clicks go the other
 * way, posted as WM_COMMAND to the parent given at creation.
 */
#include "controls/NGenericToolBar.h"

#include <QLayout>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

#include "controls/command_images.h"
#include "controls/dialog_items.h"
#include "controls/toolbar_labels.h"
#include "platform/command_router.h"

namespace {

// Holds the bars from CreateBar until their destructor; the pointers are not owned.
std::vector<CNGenericToolBar*> g_toolbars;
BOOL g_labelMode = FALSE;
BOOL g_imageMode = FALSE;

constexpr int kImageSide = 16;
constexpr int kGripperRoom = 8;

// The tooltip: the second line of a command's string.
QString TooltipOf(const std::string& commandString)
{
    const size_t first = commandString.find('\n');
    if (first == std::string::npos)
        return {};
    const size_t second = commandString.find('\n', first + 1);
    // For "Open a file\nOpen\n&Open" the breaks are at 11 and 16, so 4 characters from 12 give
    // "Open". Without a second break the count becomes huge and substr stops at the end of the
    // string.
    return QString::fromStdString(commandString.substr(first + 1, second - first - 1));
}

void SendToEveryToolbar(UINT command)
{
    // A copy: a toolbar may go while the others restyle.
    const std::vector<CNGenericToolBar*> toolbars = g_toolbars;
    for (CNGenericToolBar* toolbar : toolbars)
        SendMessage(toolbar, WM_COMMAND, command);
}

}  // namespace

CNGenericToolBar::~CNGenericToolBar()
{
    g_toolbars.erase(std::remove(g_toolbars.begin(), g_toolbars.end(), this), g_toolbars.end());
}

BOOL CNGenericToolBar::Create(QWidget* parent, DWORD style, UINT id)
{
    return CreateBar(parent, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, style | CCS_NORESIZE, id, nullptr);
}

BOOL CNGenericToolBar::CreateBar(QWidget* parent, DWORD controlStyles, DWORD style, UINT id,
                                 const char* title)
{
    // A second call is refused, which also keeps the bar from entering g_toolbars twice.
    if (m_created)
        return FALSE;
    m_created = true;
    setParent(parent);
    if (title)
        setWindowTitle(QString::fromUtf8(title));
    SetDlgCtrlID(this, static_cast<int>(id));
    m_pParentWnd = parent;
    m_barStyle = style | controlStyles;
    setMovable(false);
    setOrientation((style & CBRS_ORIENT_VERT) ? Qt::Vertical : Qt::Horizontal);
    // Room for the borders the style asks for and for the gripper.
    const bool vertical = orientation() == Qt::Vertical;
    // A horizontal bar with CBRS_BORDER_LEFT gets a left margin of 1 + 8 = 9; a vertical one has
    // the 8 pixels at the top instead.
    setContentsMargins(((style & CBRS_BORDER_LEFT) ? 1 : 0) + (vertical ? 0 : kGripperRoom),
                       ((style & CBRS_BORDER_TOP) ? 1 : 0) + (vertical ? kGripperRoom : 0),
                       (style & CBRS_BORDER_RIGHT) ? 1 : 0, (style & CBRS_BORDER_BOTTOM) ? 1 : 0);
    g_toolbars.push_back(this);
    return TRUE;
}

BOOL CNGenericToolBar::LoadToolBar(const std::vector<ToolbarButton>& buttons, const CommandText& commandText)
{
    clear();
    m_buttons.clear();
    m_arrLabels.clear();
    m_labels.clear();
    m_arrAccel.clear();
    for (const ToolbarButton& button : buttons) {
        if (button.style == ButtonStyle::Separator) {
            addSeparator();
            // The null action and the -1 keep m_buttons and m_arrLabels in step with `buttons`, so
            // one index serves all three.
            m_buttons.push_back(nullptr);
            m_arrLabels.push_back(-1);
            continue;
        }
        const std::string commandString = commandText(button.command);
        // A negative image number means the picture is looked up by the command instead.
        QAction* action = addAction(button.image >= 0 ? CommandImage(button.image) : CommandImageFor(button.command), {});
        action->setData(button.command);
        action->setToolTip(TooltipOf(commandString));
        const UINT command = button.command;
        connect(action, &QAction::triggered, this, [this, command] {
            // The parent is cast at the moment of the click; one that is no MessageTarget gives a
            // null target.
            PostMessage(dynamic_cast<MessageTarget*>(m_pParentWnd), WM_COMMAND, command);
        });
        m_buttons.push_back(action);

        // Index into m_labels, or -1 for no label. Once a label has been found, later buttons
        // without one get a single space: for plain, labelled, plain the indices are -1, 0, 1 and
        // m_labels holds the text and " ".
        int labelIndex = -1;
        if (const std::optional<ToolbarLabel> label = ToolbarLabelOf(commandString)) {
            labelIndex = static_cast<int>(m_labels.size());
            m_labels.push_back(label->text);
            if (label->key)
                m_arrAccel.push_back({label->key, command});
            m_bHasLabels = TRUE;
            // The mode is shared, but loading restyles this bar alone; the others follow at their
            // next ApplyStyle.
            g_labelMode = TRUE;
        } else if (m_bHasLabels) {
            labelIndex = static_cast<int>(m_labels.size());
            m_labels.push_back(" ");
        }
        m_arrLabels.push_back(labelIndex);
    }
    g_imageMode = TRUE;
    ApplyStyle();
    return TRUE;
}

void CNGenericToolBar::UpdateStyle()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i])
            continue;
        const int label = g_labelMode ? m_arrLabels[i] : -1;
        m_buttons[i]->setText(label >= 0 ? QString::fromStdString(m_labels[static_cast<size_t>(label)]) : QString());
    }
    const bool labels = g_labelMode;
    // m_bShowImages lets a single bar hide its pictures while the shared mode shows them.
    const bool images = g_imageMode && m_bShowImages;
    setIconSize(images ? QSize(kImageSide, kImageSide) : QSize(0, 0));
    if (labels && images)
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    else if (labels)
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        setToolButtonStyle(Qt::ToolButtonIconOnly);
}

BOOL CNGenericToolBar::AutoSizeButtons()
{
    std::vector<QToolButton*> tools;
    QSize largest;
    for (QAction* action : m_buttons) {
        auto* tool = action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
        if (!tool)
            continue;
        tool->setMinimumSize(0, 0);
        tools.push_back(tool);
        // Width and height grow separately: hints of 40x30 and 24x36 give 40x36. Taking the hints
        // needs a first pass over the buttons, before any minimum is set.
        largest = largest.expandedTo(tool->sizeHint());
    }
    // Every button as large as the largest one.
    for (QToolButton* tool : tools)
        tool->setMinimumSize(largest);
    update();
    return TRUE;
}

void CNGenericToolBar::OnUpdateCmdUI()
{
    for (QAction* action : m_buttons) {
        if (!action)
            continue;
        const CCmdUI ui = TheCommandRouter().Update(action->data().toUInt());
        action->setEnabled(ui.enabled);
        // Once checkable, an action stays so, and a later 0 just unchecks it. A state other than 0
        // or 1 makes it checkable but leaves it unchecked. setChecked does not emit triggered, so
        // this refresh posts no command.
        action->setCheckable(ui.checked != 0 || action->isCheckable());
        action->setChecked(ui.checked == 1);
    }
}

int CNGenericToolBar::SetLabelMode(BOOL images, BOOL labels)
{
    g_labelMode = labels ? TRUE : FALSE;
    // With labels off, images are forced on: (FALSE, FALSE) ends as pictures only.
    g_imageMode = (images || !labels) ? TRUE : FALSE;
    // Counted before the messages go out, since a toolbar may disappear while the bars restyle.
    const int count = static_cast<int>(g_toolbars.size());
    SendToEveryToolbar(ID_TOOLBAR_APPLY_STYLE);
    return count;
}

BOOL CNGenericToolBar::GetLabelMode(int which)
{
    return which ? g_labelMode : g_imageMode;
}

const std::vector<CNGenericToolBar*>& CNGenericToolBar::Toolbars()
{
    return g_toolbars;
}

BOOL CNGenericToolBar::ModifyExtraStyle(DWORD remove, DWORD add)
{
    const DWORD before = m_dwExtraStyle;
    // Bits are removed before others are added, so a bit in both ends up set: 0x3 with remove 0x1
    // and add 0x4 becomes 0x6. The result tells whether anything changed.
    m_dwExtraStyle = (m_dwExtraStyle & ~remove) | add;
    return m_dwExtraStyle != before;
}

void CNGenericToolBar::SwitchModes(BOOL labels, BOOL images)
{
    // The comparison relies on the modes being exactly TRUE or FALSE, as every writer here stores
    // them.
    if (g_labelMode == labels && g_imageMode == images)
        return;
    g_labelMode = labels;
    g_imageMode = images;
    SendToEveryToolbar(ID_TOOLBAR_APPLY_STYLE);
}

void CNGenericToolBar::ApplyStyle()
{
    // Texts and icon size come first because the buttons' size hints depend on them; the parent's
    // layout is then activated to take up the new sizes.
    UpdateStyle();
    AutoSizeButtons();
    if (m_pParentWnd && m_pParentWnd->layout())
        m_pParentWnd->layout()->activate();
}

LRESULT CNGenericToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return 0;
    // The command id is in the low word. The three mode commands reach all listed bars through
    // SwitchModes, while ID_TOOLBAR_APPLY_STYLE restyles only the receiver, so the broadcast does
    // not start another.
    switch (wParam & 0xFFFF) {
    case ID_TOOLBAR_IMAGES_ONLY:
        SwitchModes(FALSE, TRUE);
        break;
    case ID_TOOLBAR_LABELS_ONLY:
        SwitchModes(TRUE, FALSE);
        break;
    case ID_TOOLBAR_IMAGES_AND_LABELS:
        SwitchModes(TRUE, TRUE);
        break;
    case ID_TOOLBAR_APPLY_STYLE:
        ApplyStyle();
        break;
    default:
        break;
    }
    return 0;
}

void CNGenericToolBar::paintEvent(QPaintEvent* event)
{
    QToolBar::paintEvent(event);
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // Each border drawn takes its pixel line off `area`, so the next one starts inside it and no
    // corner is painted twice.
    QRect area = rect();
    if (m_barStyle & CBRS_BORDER_LEFT) {
        painter.fillRect(area.left(), area.top(), 1, area.height(), light);
        area.setLeft(area.left() + 1);
    }
    if (m_barStyle & CBRS_BORDER_TOP) {
        painter.fillRect(area.left(), area.top(), area.width(), 1, light);
        area.setTop(area.top() + 1);
    }
    if (m_barStyle & CBRS_BORDER_RIGHT) {
        painter.fillRect(area.right(), area.top(), 1, area.height(), shadow);
        area.setRight(area.right() - 1);
    }
    if (m_barStyle & CBRS_BORDER_BOTTOM) {
        painter.fillRect(area.left(), area.bottom(), area.width(), 1, shadow);
        area.setBottom(area.bottom() - 1);
    }
    if (isFloating() || (m_barStyle & CBRS_FLOATING))
        return;
    // Two raised 3-pixel bars, 4 pixels apart, along the bar's leading edge.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    for (int bar = 0; bar < 2; ++bar) {
        QRect grip = orientation() == Qt::Horizontal
                         ? QRect(inner.left() + 1 + 4 * bar, inner.top() + 2, 3, inner.height() - 4)
                         : QRect(inner.left() + 2, inner.top() + 1 + 4 * bar, inner.width() - 4, 3);
        painter.setPen(light);
        painter.drawLine(grip.topLeft(), grip.topRight());
        painter.drawLine(grip.topLeft(), grip.bottomLeft());
        painter.setPen(shadow);
        painter.drawLine(grip.bottomLeft(), grip.bottomRight());
        painter.drawLine(grip.topRight(), grip.bottomRight());
    }
}
