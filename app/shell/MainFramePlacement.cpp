// How the frame is first shown and where it comes back: the stored window placement, the
// dock layout of each palette mode, and hiding into the notification area while the tray
// icon is on.

#include <functional>

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>

#include "app/shell/MainFrame.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "palettes/PalettePanes.h"
#include "platform/string_table.h"
#include "res/command_ids.h"

namespace {

constexpr char kPlacementSection[] = "Frame";
constexpr char kPlacementKey[] = "Window Placement";
constexpr char kLayoutKey[] = "State";
constexpr char kLayoutWidthKey[] = "Frame Width";
constexpr char kLayoutHeightKey[] = "Frame Height";
// The heights of a grouped pane's palettes, top first, as text: "Row Heights 3" = "260,150,150".
constexpr char kRowHeightsKey[] = "Row Heights ";
constexpr UINT IDS_SHOW_WINDOW = 65331;
constexpr UINT IDS_HIDE_WINDOW = 65332;

// Each palette mode keeps its own layout, and a flag that one was saved.
const char* LayoutSection()
{
    return g_bGroupMode ? "DockablePaneG" : "DockablePane";
}

const char* LayoutSavedKey()
{
    return g_bGroupMode ? "dockablepaneg" : "dockablepane";
}

// The grouped pane in `pane`; null in the separate layout.
const CSplitePane* GroupedPane(const QDockWidget* pane)
{
    const auto* host = pane ? dynamic_cast<const CSplitePane*>(pane->widget()) : nullptr;
    return host && host->Splitter() ? host : nullptr;
}

std::string RowHeightsKey(const CSplitePane& host)
{
    return kRowHeightsKey + std::to_string(host.Number());
}

// The heights in `text` ("260,150,150"); none when it does not hold `rows` of them.
QList<int> ParseRowHeights(const std::string& text, int rows)
{
    QList<int> heights;
    for (const QString& part : QString::fromStdString(text).split(',')) {
        bool number = false;
        const int height = part.toInt(&number);
        if (!number || height < 0)
            return {};
        heights.append(height);
    }
    return heights.size() == rows ? heights : QList<int>{};
}

// Calls `done` at the user's first click or key anywhere in the program, then goes.
class FirstInputWatch : public QObject {
public:
    FirstInputWatch(QObject* owner, std::function<void()> done)
        : QObject(owner), m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
            m_done) {
            std::exchange(m_done, nullptr)();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_done;
};

} // namespace

void CMainFrame::CreateTrayIcon()
{
    m_trayIcon.SetNotifyTarget(this, WM_TRAY_NOTIFY);
    m_trayIcon.SetMenuShower([this](const MenuItem& popup) { ShowTrayMenu(popup); });
    m_bTrayIcon = GetProfileInt("APP", "Tray Icon", 0) || g_bStartInTray;
    if (m_bTrayIcon)
        m_trayIcon.ShowIconFromResource(CTrayIcon::kIconId);
}

void CMainFrame::ShowTrayMenu(const MenuItem& popup)
{
    QMenu* menu = m_actions.BuildMenu(popup, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<QAction*> items = menu->actions();
    if (!items.isEmpty())
        menu->setDefaultAction(items.front());
    menu->popup(QCursor::pos());
}

void CMainFrame::RegisterTrayCommands()
{
    OnCommand(ID_TRAY_RESTORE, [this] {
        m_bStartedInTray = FALSE;
        SetFrameVisible(!m_bShown);
    });
    OnUpdateCommand(ID_TRAY_RESTORE, [this](CCmdUI* ui) {
        ui->SetText(LoadResString(m_bShown ? IDS_HIDE_WINDOW : IDS_SHOW_WINDOW));
    });
    // The frame back from the notification area, if it was there, filling the screen.
    OnCommand(ID_TRAY_MAXIMIZE, [this] {
        m_bStartedInTray = FALSE;
        m_bMinimizedToTray = FALSE;
        m_bShown = TRUE;
        showMaximized();
    });
    OnCommand(ID_APP_TRAY_ICON, [this] {
        m_bTrayIcon = !m_bTrayIcon;
        if (m_bTrayIcon) {
            m_trayIcon.ShowIconFromResource(CTrayIcon::kIconId);
        } else {
            m_trayIcon.ShowIconFromResource(0);
            // Without the icon a hidden frame could never come back.
            SetFrameVisible(TRUE);
        }
    });
    OnUpdateCommand(ID_APP_TRAY_ICON, [this](CCmdUI* ui) { ui->SetCheck(m_bTrayIcon ? 1 : 0); });
}

WINDOWPLACEMENT CMainFrame::GetWindowPlacement() const
{
    WINDOWPLACEMENT placement;
    placement.length = sizeof placement;
    placement.showCmd = isMinimized()   ? SW_SHOWMINIMIZED
                        : isMaximized() ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    return placement;
}

void CMainFrame::SetWindowPlacement(const WINDOWPLACEMENT& placement)
{
    const RECT& r = placement.rcNormalPosition;
    if (!IsRectEmpty(r))
        setGeometry(r.left, r.top, RectWidth(r), RectHeight(r));
    switch (placement.showCmd) {
    case SW_HIDE:
        hide();
        break;
    case SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        showMinimized();
        break;
    default:
        showNormal();
        break;
    }
}

void CMainFrame::ShowMainFrame(UINT showCmd)
{
    HideToolOptions();
    WINDOWPLACEMENT placement;
    if (showCmd == SW_SHOWMINNOACTIVE)
        showMinimized();
    else if (showCmd == SW_SHOWMAXIMIZED)
        showMaximized();
    else if (ReadWindowPlacement(&placement, kPlacementSection, kPlacementKey))
        SetWindowPlacement(placement);
    else
        showMaximized();

    const std::string section = DefaultSection();
    if (GetProfileInt(section.c_str(), "start", 0) == 0)
        WriteProfileInt(section.c_str(), "start", 1);
    BOOL laidOut = FALSE;
    if (GetProfileInt(section.c_str(), "default", 0) != 0)
        WriteProfileInt(section.c_str(), "default", 0);
    else if (GetProfileInt(section.c_str(), LayoutSavedKey(), 0) != 0)
        laidOut = LoadDockLayout();
    // Once the frame has the height it is shown at.
    if (!laidOut)
        QMetaObject::invokeMethod(this, [this] { ArrangeFirstStartPanes(); }, Qt::QueuedConnection);
    // After the layout: a saved layout may hold the Image Toolbar, which waits for the first
    // image view.
    HideImageToolbar();

    if (g_bStartInTray) {
        SetFrameVisible(FALSE);
        return;
    }
    // A start while another copy runs (one instance is not enforced) comes up over it.
    if (!isMinimized()) {
        raise();
        activateWindow();
    }
}

BOOL CMainFrame::LoadDockLayout()
{
    std::vector<BYTE> bytes;
    if (!GetProfileBinary(LayoutSection(), kLayoutKey, bytes))
        return FALSE;
    const QByteArray state(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size()));
    setUpdatesEnabled(false);
    const bool restored = restoreState(state);
    setUpdatesEnabled(true);
    update();
    if (!restored)
        return FALSE;
    GiveShownPanesTheirRoom();
    RestorePaletteRowHeights();
    // A frame still on its way to the size it is shown at (the window manager maximises it
    // after it appears) would squeeze the stored pane heights and hand the growth that
    // follows to the lowest pane: the panes would lose height at every start.
    const QSize savedAt(GetProfileInt(LayoutSection(), kLayoutWidthKey, 0),
                        GetProfileInt(LayoutSection(), kLayoutHeightKey, 0));
    if (!savedAt.isEmpty() && savedAt != size()) {
        m_layoutAwaitingSize = {state, savedAt};
        // From the user's first click or key on, a change of the frame's size is the user's.
        new FirstInputWatch(this, [this] { m_layoutAwaitingSize = {}; });
    }
    return TRUE;
}

void CMainFrame::RestorePaneLayout(const QByteArray& state)
{
    std::vector<std::pair<QWidget*, bool>> bars;
    for (QWidget* bar : {static_cast<QWidget*>(m_wndImageToolbar),
                         static_cast<QWidget*>(m_wndEditorToolbar),
                         static_cast<QWidget*>(m_wndToolOptions)})
        if (bar)
            bars.emplace_back(bar, !bar->isHidden());
    restoreState(state);
    for (auto [bar, shown] : bars)
        bar->setVisible(shown);
    GiveShownPanesTheirRoom();
    RestorePaletteRowHeights();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_layoutAwaitingSize.state.isEmpty())
        return;
    const QByteArray state = m_layoutAwaitingSize.state;
    if (event->size() == m_layoutAwaitingSize.size)
        m_layoutAwaitingSize = {};
    RestorePaneLayout(state);
}

void CMainFrame::SaveDockLayout()
{
    const QByteArray state = saveState();
    WriteProfileBinary(LayoutSection(), kLayoutKey, state.constData(),
                       static_cast<UINT>(state.size()));
    WriteProfileInt(LayoutSection(), kLayoutWidthKey, width());
    WriteProfileInt(LayoutSection(), kLayoutHeightKey, height());
    SavePaletteRowHeights();
    WriteProfileInt(DefaultSection().c_str(), LayoutSavedKey(), 1);
}

void CMainFrame::SavePaletteRowHeights() const
{
    for (const QDockWidget* pane : m_pPalettePanes) {
        const CSplitePane* host = GroupedPane(pane);
        if (!host || host->Splitter()->RowHeights().isEmpty())
            continue;
        QStringList heights;
        for (int height : host->Splitter()->RowHeights())
            heights.append(QString::number(height));
        WriteProfileString(LayoutSection(), RowHeightsKey(*host).c_str(),
                           heights.join(',').toUtf8().constData());
    }
}

void CMainFrame::RestorePaletteRowHeights()
{
    // The panes take the heights the dock layout gives them before their rows share them.
    layout()->activate();
    for (const QDockWidget* pane : m_pPalettePanes)
        if (const CSplitePane* host = GroupedPane(pane)) {
            CPaneSplitter* rows = host->Splitter();
            const QList<int> heights = ParseRowHeights(
                GetProfileString(LayoutSection(), RowHeightsKey(*host).c_str()), rows->count());
            // A missing or damaged value leaves the rows as the pane shares them.
            if (!heights.isEmpty())
                rows->SetRowHeights(heights);
        }
}

void CMainFrame::SetFrameVisible(BOOL visible)
{
    m_bShown = visible;
    if (!visible) {
        hide();
        return;
    }
    if (m_bMinimizedToTray) {
        // Back at the normal size, never as the icon it went away as.
        m_bMinimizedToTray = FALSE;
        showNormal();
    } else {
        show();
    }
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !m_bTrayIcon)
        return;
    // After the minimise has run its course: it shows the window once more at its end.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isMinimized() && m_bTrayIcon && isVisible()) {
                m_bMinimizedToTray = TRUE;
                SetFrameVisible(FALSE);
            }
        },
        Qt::QueuedConnection);
}
