/*
 * Shows a strip of tabs for the windows of an MDI area. Create moves the frame's central widget
 * and the strip into a host, where SizeParent takes the strip's share of the room before the
 * central widget gets the rest. Update matches the tabs to the open windows; callers must run it
 * after windows open, close, change title or become active, as nothing here listens for that. A
 * tab holds its window's address as a number, which TabWindow checks against the open windows
 * before use. Changing the current tab activates its window.
 */
#include "spare/MDITabs.h"

#include <algorithm>
#include <vector>

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>

#include "app/shell/DockChildWnd.h"
#include "platform/window_messages.h"

namespace {

constexpr int kLabelMax = 255;
constexpr int kStripHeight = 26;
constexpr int kStripHeightWithIcons = 27;
constexpr int kOverlap = 2;  // the strip covers the window area's edge

// Holds the strip and the frame's former central widget, and gives the strip its room first.
class MdiTabsHost : public QWidget {
public:
    MdiTabsHost(CMDITabs* strip, QWidget* central) : m_strip(strip), m_central(central) {}

    void Relayout()
    {
        // Starts as the whole host; SizeParent cuts the strip's room off, or leaves it whole when
        // the strip is hidden.
        QRect layout = rect();
        m_strip->SizeParent(&layout);
        if (m_central)
            m_central->setGeometry(layout);
    }

protected:
    void resizeEvent(QResizeEvent*) override { Relayout(); }

private:
    CMDITabs* m_strip;
    QWidget* m_central;
};

std::vector<QMdiSubWindow*> WindowsTopFirst(const QMdiArea* area)
{
    // Qt lists the topmost window last, so the list is reversed. New tabs are therefore added from
    // the top window down.
    const QList<QMdiSubWindow*> stacking = area->subWindowList(QMdiArea::StackingOrder);
    return std::vector<QMdiSubWindow*>(stacking.rbegin(), stacking.rend());
}

} // namespace

std::string MdiTabLabel(const std::string& path)
{
    // Both kinds of separator count: "a/b\c.png" gives "c.png". A path without one is returned
    // whole, and one that ends in a separator gives an empty label.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MdiTabIconName(const std::string& fileName)
{
    // The file need not exist: its extension decides.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(fileName),
                                                           QMimeDatabase::MatchExtension);
    return type.iconName().toStdString();
}

CMDITabs::CMDITabs()
{
    // Clicking a tab must not take the keyboard focus from the document.
    setFocusPolicy(Qt::NoFocus);
    setExpanding(false);
    setDrawBase(false);
    setIconSize(QSize(16, 16));
    // A click on a tab brings its window to the front; Update's own changes are silent.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (QMdiSubWindow* window = TabWindow(index))
            m_mdiClient->setActiveSubWindow(window);
    });
}

CMDITabs::~CMDITabs() = default;

BOOL CMDITabs::Create(QMainWindow* frame, DWORD options)
{
    m_top = options & MDITABS_TOP;
    m_icons = options & MDITABS_ICONS;
    m_minimum = (options & MDITABS_MIN_TWO) ? 2 : 1;
    m_mdiClient = frame ? frame->findChild<QMdiArea*>() : nullptr;
    // Tested before the frame is changed, so a failed Create leaves its central widget in place.
    if (!m_mdiClient)
        return FALSE;
    setObjectName(QString::number(kControlId));
    setShape(m_top ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Taken out first because QMainWindow disposes of the central widget it still holds when
    // another is set.
    QWidget* central = frame->takeCentralWidget();
    auto* host = new MdiTabsHost(this, central);
    if (central)
        central->setParent(host);
    setParent(host);
    m_host = host;
    frame->setCentralWidget(host);
    host->Relayout();
    return TRUE;
}

QMdiSubWindow* CMDITabs::TabWindow(int index) const
{
    if (index < 0 || index >= count() || !m_mdiClient)
        return nullptr;
    auto* window = reinterpret_cast<QMdiSubWindow*>(tabData(index).value<quintptr>());
    // A closed window's tab may still be here until the next Update.
    const QList<QMdiSubWindow*> open = m_mdiClient->subWindowList();
    // The stored address is only compared, not followed, until it is found among the open windows.
    return open.contains(window) ? window : nullptr;
}

void CMDITabs::Label(int index, QMdiSubWindow* window)
{
    QString text = window->windowTitle();
    QIcon icon = window->windowIcon();
    // A window with a document shows the file's name and an icon for its extension; other windows
    // keep their own title and icon.
    if (const auto* child = dynamic_cast<const CDockChildWnd*>(window)) {
        if (const CDocument* document = child->GetActiveDocument()) {
            const std::string name = MdiTabLabel(document->GetPathName());
            text = QString::fromStdString(name);
            icon = QIcon::fromTheme(QString::fromStdString(MdiTabIconName(name)));
        }
    }
    setTabText(index, text.left(kLabelMax));
    if (m_icons)
        setTabIcon(index, icon);
}

void CMDITabs::Update()
{
    if (!m_mdiClient)
        return;
    setUpdatesEnabled(false);
    // removeTab and setCurrentIndex would otherwise emit currentChanged, and its handler would
    // activate windows while the tabs are still being matched. The former state is put back at the
    // end, so blocking by a caller stays in force.
    const bool wasBlocked = blockSignals(true);
    QMdiSubWindow* active = m_mdiClient->activeSubWindow();
    std::vector<QMdiSubWindow*> windows = WindowsTopFirst(m_mdiClient);
    // Runs backwards so that a removal does not shift the tabs still to be visited. Windows that
    // have a tab are struck from the list, and those left over are new. With tabs A, B, C and
    // windows B, D, the tabs C and A go, B is relabelled and D is appended.
    for (int i = count() - 1; i >= 0; --i) {
        auto* window = reinterpret_cast<QMdiSubWindow*>(tabData(i).value<quintptr>());
        auto it = std::find(windows.begin(), windows.end(), window);
        if (it == windows.end()) {
            removeTab(i);
            continue;
        }
        Label(i, window);
        if (window == active)
            setCurrentIndex(i);
        windows.erase(it);
    }
    for (QMdiSubWindow* window : windows) {
        const int index = addTab(QString());
        setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
        Label(index, window);
        if (window == active)
            setCurrentIndex(index);
    }
    blockSignals(wasBlocked);
    // True only when the visibility has to change: the strip is hidden with enough tabs, or shown
    // with too few. With a minimum of two, going from one tab to two lays the host out again, and
    // going from two to three does not.
    if (isHidden() == (count() >= m_minimum))
        RelayoutFrame();
    setUpdatesEnabled(true);
    update();
}

void CMDITabs::RelayoutFrame()
{
    if (auto* host = dynamic_cast<MdiTabsHost*>(m_host))
        host->Relayout();
}

void CMDITabs::SizeParent(QRect* layout)
{
    if (count() < m_minimum) {
        hide();
        return;
    }
    const int h = m_icons ? kStripHeightWithIcons : kStripHeight;
    // The strip is taller than the room it takes, by the overlap. At the bottom of a layout with
    // rows 0 to 599 and h of 26, the layout then ends at 573 and the strip covers 572 to 599.
    m_height = h + kOverlap;
    m_width = layout->width();
    int y = 0;
    if (m_top) {
        y = layout->top();
        layout->setTop(layout->top() + h);
    } else {
        layout->setBottom(layout->bottom() - h);
        y = layout->bottom() + 1 - kOverlap;
    }
    setGeometry(layout->left(), y, m_width, m_height);
    show();
    // Needed for the overlap: the strip has to lie above the central widget to cover its edge.
    raise();
}

void CMDITabs::paintEvent(QPaintEvent* event)
{
    QTabBar::paintEvent(event);
    // A sunken edge on the left, the right and the outer side continues the window area's
    // edge; the side that meets the window area stays open in the face colour.
    QPainter p(this);
    const QPalette& pal = palette();
    const int w = width(), h = height();
    // The outer row is the one away from the window area, at the top or the bottom of the strip,
    // and the inner row is next to it. Dark colours go left and top, light ones right and bottom,
    // which makes the edge look sunken.
    const int outer = m_top ? 0 : h - 1;
    const int inner = m_top ? 1 : h - 2;
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, 0, 0, h - 1);
    if (m_top)
        p.drawLine(0, outer, w - 1, outer);
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(1, 1, 1, h - 2);
    if (m_top)
        p.drawLine(1, inner, w - 2, inner);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(w - 1, 0, w - 1, h - 1);
    if (!m_top)
        p.drawLine(0, outer, w - 1, outer);
    p.setPen(pal.color(QPalette::Midlight));
    p.drawLine(w - 2, 1, w - 2, h - 2);
    if (!m_top)
        p.drawLine(1, inner, w - 2, inner);
    p.setPen(pal.color(QPalette::Button));
    // Drawn last, over the two rows that meet the window area, and kept two pixels clear of each
    // end so that the side edges remain.
    for (int row : m_top ? std::vector<int>{h - 1, h - 2} : std::vector<int>{0, 1})
        p.drawLine(2, row, w - 3, row);
}

void CMDITabs::mouseDoubleClickEvent(QMouseEvent*)
{
    // The pointer's position is not used: the current tab decides which window is maximised.
    if (QMdiSubWindow* window = TabWindow(currentIndex()))
        window->showMaximized();
}

void CMDITabs::contextMenuEvent(QContextMenuEvent* event)
{
    // Beside the tabs tabAt gives -1, for which TabWindow returns null, so no menu opens there.
    QMdiSubWindow* window = TabWindow(tabAt(event->pos()));
    if (!window)
        return;
    setCurrentIndex(tabAt(event->pos()));
    // Needed even after the tab change: when the tab was already current, no signal is sent and
    // the window might not be active.
    m_mdiClient->setActiveSubWindow(window);
    // The window's content may offer a menu of its own; nothing in the program does, so the
    // window's system menu shows.
    QMenu* menu = nullptr;
    const auto* child = dynamic_cast<const CDockChildWnd*>(window);
    if (MessageTarget* content = child ? child->GetActiveView() : nullptr)
        menu = reinterpret_cast<QMenu*>(SendMessage(content, WM_TAB_GETMENU));
    // A zero reply to the message, or a window without such content, leads to the system menu.
    if (!menu)
        menu = window->systemMenu();
    if (menu)
        menu->popup(event->globalPos());
}
