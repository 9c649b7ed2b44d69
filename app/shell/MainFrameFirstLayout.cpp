// The palette panes on a start without a saved layout. A frame too low to show every grouped
// pane whole, one above the other, keeps the panes used most in sight and puts the others
// behind their tabs; the Window and View menus bring any of them to the front as before.

#include <algorithm>
#include <vector>

#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include "app/shell/MainFrame.h"
#include "app/shell/pane_column_plan.h"
#include "base/state/frame_globals.h"
#include "palettes/PalettePanes.h"

namespace {

// The grouped panes, most wanted first: layers, channels and paths; history and tray;
// navigator and info; the paint palettes.
const std::vector<int> kGroupPaneRank = {2, 3, 1, 0};

// A maximised frame's title bar, taken before the desktop has told its height.
constexpr int kUntoldTitleBar = 32;

// The height of a dock pane's title and frame.
int PaneFrameHeight(const QDockWidget& pane)
{
    return std::max(pane.minimumSizeHint().height(), 0);
}

} // namespace

int CMainFrame::PaneWholeHeight(const QDockWidget& pane)
{
    const auto* host = dynamic_cast<const CSplitePane*>(pane.widget());
    return host ? host->IdealSize().height() + PaneFrameHeight(pane) : 0;
}

int CMainFrame::PaneColumnRoom() const
{
    int height = this->height();
    if (isMaximized() && screen()) {
        const int titleBar = frameGeometry().height() - geometry().height();
        height = screen()->availableGeometry().height() - (titleBar > 0 ? titleBar : kUntoldTitleBar);
    }
    height -= menuBar()->sizeHint().height();
    // The Image Toolbar comes with the first image window: the panes keep room for it from
    // the start. The tool options pane docks beside the palette column and takes none.
    int toolbars = 0;
    if (m_bImageToolbar && m_wndImageToolbar)
        toolbars = m_wndImageToolbar->sizeHint().height();
    if (m_bEditorToolbar && m_wndEditorToolbar)
        toolbars = std::max(toolbars, m_wndEditorToolbar->sizeHint().height());
    height -= toolbars;
    return height;
}

void CMainFrame::ArrangeFirstStartPanes()
{
    if (!g_bGroupMode)
        return;
    QList<QDockWidget*> panes;
    std::vector<int> heights;
    for (int slot = 0; slot < kPaletteGroups; ++slot) {
        QDockWidget* pane = m_pPalettePanes[static_cast<std::size_t>(slot)];
        const auto* host = pane ? dynamic_cast<const CSplitePane*>(pane->widget()) : nullptr;
        // A pane gone or moved by the user is not rearranged.
        if (!host || pane->isFloating() || dockWidgetArea(pane) != Qt::RightDockWidgetArea)
            return;
        panes.append(pane);
        heights.push_back(PaneWholeHeight(*pane));
    }
    // The tabs of a stack run down its side (CreatePalettePanes) and take none of its height.
    constexpr int kTabBarHeight = 0;
    const int gap = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    QList<QDockWidget*> front;
    QList<int> frontHeights;
    for (const std::vector<int>& stack :
         PlanPaneColumn(heights, kGroupPaneRank, PaneColumnRoom(), kTabBarHeight, gap)) {
        QDockWidget* shown = panes[stack.front()];
        int tallest = 0;
        for (int pane : stack) {
            if (pane != stack.front())
                tabifyDockWidget(shown, panes[pane]);
            tallest = std::max(tallest, heights[static_cast<std::size_t>(pane)]);
        }
        front.append(shown);
        frontHeights.append(tallest);
    }
    for (QDockWidget* shown : front)
        shown->raise();
    resizeDocks(front, frontHeights, Qt::Vertical);
}
