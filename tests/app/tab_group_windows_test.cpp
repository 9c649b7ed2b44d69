// The image windows of tab groups as the user sees them: after a split, a move between groups,
// a close or a join each group shows its current image filling the group, the others behind
// their tabs; a click on a tab shows its image and makes it the one in use; with the tabs off
// the windows stand cascaded at a size that shows their pictures, the image in use on top.

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMdiArea>
#include <QSplitter>
#include <QTabBar>

#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "real_input.h"
#include "res/command_ids.h"
#include "tab_group_fixture.h"

namespace {

class TabGroupWindows : public TabGroupTest {
protected:
    // The windows seen over `rect` of the group's viewport, by their titles, at points of a
    // grid; "none" where the bare group shows.
    static std::set<std::string> ShownOver(const QMdiArea* group, const QRect& rect)
    {
        std::set<std::string> shown;
        const QRect inside = rect.intersected(group->viewport()->rect()).adjusted(1, 1, -1, -1);
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                const QPoint at(inside.left() + (inside.width() - 1) * i / 6,
                                inside.top() + (inside.height() - 1) * j / 6);
                QWidget* w = group->viewport()->childAt(at);
                while (w && !qobject_cast<QMdiSubWindow*>(w))
                    w = w->parentWidget();
                shown.insert(Title(w));
            }
        return shown;
    }
    // Each group shows the window of its current tab over the whole group, with no title bar
    // or frame of its own, the others behind their tabs.
    void ExpectEachGroupShowsItsCurrentImage()
    {
        for (QMdiArea* group : app->GetMainFrame()->TabGroups()) {
            QTabBar* tabs = TabsOf(group);
            ASSERT_NE(tabs, nullptr);
            QMdiSubWindow* current = group->subWindowList().value(tabs->currentIndex());
            ASSERT_NE(current, nullptr);
            SCOPED_TRACE("group of " + Title(current));
            EXPECT_TRUE(current->geometry().contains(group->viewport()->rect()))
                << "window " << current->width() << " x " << current->height() << ", group "
                << group->viewport()->width() << " x " << group->viewport()->height();
            const QPoint image = current->widget()->mapTo(group->viewport(), QPoint());
            EXPECT_EQ(image, QPoint()) << "the image starts at " << image.x() << ", " << image.y()
                                       << ", below a title bar or inside a frame";
            EXPECT_EQ(ShownOver(group, group->viewport()->rect()),
                      std::set<std::string>{Title(current)});
        }
    }
    // A click on each tab shows its image over the group and makes it the image in use: the
    // frame's, the keyboard's and the Layers palette's.
    void ExpectATabClickShowsItsImageAndUsesIt()
    {
        CMainFrame* frame = app->GetMainFrame();
        for (QMdiArea* group : frame->TabGroups())
            for (QMdiSubWindow* window : group->subWindowList()) {
                SCOPED_TRACE("click on the tab of " + Title(window));
                ClickTab(window);
                EXPECT_EQ(ShownOver(group, group->viewport()->rect()),
                          std::set<std::string>{Title(window)});
                EXPECT_EQ(Title(frame->MDIGetActive()), Title(window));
                EXPECT_EQ(Title(CDockChildWnd::ActiveImageWindow()), Title(window));
                EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()))
                    << "the keyboard is in " << Title(QApplication::focusWidget());
                auto* child = dynamic_cast<CDockChildWnd*>(window);
                ASSERT_NE(child, nullptr);
                EXPECT_EQ(g_pLayerPalette->Document(), child->GetActiveDocument());
            }
    }
    // Window > Tab Views off: every window stands cascaded at a size that shows its picture,
    // the image in use on top.
    void ExpectTabViewsOffCascadesWindowsThatShowTheirPictures()
    {
        CMainFrame* frame = app->GetMainFrame();
        CDockChildWnd* inUse = frame->MDIGetActive();
        ASSERT_NE(inUse, nullptr);
        ChooseFromMenu(ID_WINDOW_TAB_VIEWS);
        Settle();
        ASSERT_EQ(frame->TabGroups().size(), 1u);
        QMdiArea* area = frame->MdiArea();
        EXPECT_EQ(area->viewMode(), QMdiArea::SubWindowView);
        EXPECT_EQ(frame->MDIGetActive(), inUse);
        EXPECT_EQ(g_pLayerPalette->Document(), inUse->GetActiveDocument());
        std::set<std::pair<int, int>> corners;
        for (CDockChildWnd* window : frame->ImageWindows()) {
            SCOPED_TRACE(Title(window));
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMaximized());
            corners.insert({window->x(), window->y()});
            const QWidget* view = window->GetActiveView();
            EXPECT_GE(view->width(), CDockChildWnd::kMinImageArea.width())
                << "window " << window->width() << " x " << window->height();
            EXPECT_GE(view->height(), CDockChildWnd::kMinImageArea.height())
                << "window " << window->width() << " x " << window->height();
        }
        EXPECT_EQ(corners.size(), frame->ImageWindows().size()) << "the windows cascade";
        // Inside the corners, which the window's frame may round off.
        EXPECT_EQ(ShownOver(area, inUse->geometry().adjusted(8, 8, -8, -8)),
                  std::set<std::string>{Title(inUse)})
            << "the image in use on top";
    }
    // Every image closes, and the tabs come back for the next images.
    void CloseAllAndTurnTheTabsBackOn()
    {
        prompter->answers.assign(4, IDNO);
        ChooseFromMenu(ID_FILE_CLOSE_ALL);
        Settle();
        ASSERT_EQ(CDockChildWnd::OpenWindowCount(), 0);
        if (app->GetMainFrame()->MdiArea()->viewMode() != QMdiArea::TabbedView)
            ChooseFromMenu(ID_WINDOW_TAB_VIEWS);
        prompter->prompts.clear();
    }
};

// Four photos (or two) open as tabs; the tab of the third (or the second) splits off into a new
// group, and then perhaps the user moves, closes or joins: each group shows its current image
// filling it, a click on any tab shows that image and makes it the one in use, and Tab Views
// off cascades windows that show their pictures.
TEST_F(TabGroupWindows, EachGroupShowsItsCurrentImageAndATabClickUsesIt)
{
    // The image's tab > `item`, once the split is made.
    const auto tabMenu = [this](size_t image, const QString& item) {
        return [this, image, item](const Docs& docs) { ChooseFromTabMenu(docs[image], item); };
    };
    const QString close = QStringLiteral("&Close");
    const QString next = QStringLiteral("Move to Ne&xt Tab Group");
    const QString previous = QStringLiteral("Move to P&revious Tab Group");
    const struct {
        const char* name;
        int images;
        int splits;                            // the image whose tab splits off, 0 the first
        QString split;                         // the tab menu's command there
        std::function<void(const Docs&)> then; // a move, a close or a join
        std::vector<size_t> groups;            // the windows in each group afterwards
    } rows[] = {
        {"four, C's tab > New Vertical Tab Group", 4, 2, kVertical, {}, {3, 1}},
        {"four, C's tab > New Horizontal Tab Group", 4, 2, kHorizontal, {}, {3, 1}},
        {"two, B's tab > New Vertical Tab Group", 2, 1, kVertical, {}, {1, 1}},
        {"two, B's tab > New Horizontal Tab Group", 2, 1, kHorizontal, {}, {1, 1}},
        {"four, vertical, A's tab > Move to Next", 4, 2, kVertical, tabMenu(0, next), {2, 2}},
        {"four, horizontal, B's tab > Close", 4, 2, kHorizontal, tabMenu(1, close), {2, 1}},
        {"four, vertical, C's tab > Move to Previous", 4, 2, kVertical, tabMenu(2, previous), {4}},
        // A's tab is in front of its group, B in use.
        {"two, vertical, A's tab > Move to Next", 2, 1, kVertical, tabMenu(0, next), {2}},
    };
    ActivateFrame();
    ChooseFromMenu(ID_VIEW_LAYERS);
    ASSERT_NE(g_pLayerPalette, nullptr);
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string n = std::to_string(++run);
        Docs docs;
        for (int i = 0; i < row.images; ++i) {
            docs.push_back(OpenPhoto(std::string(1, static_cast<char>('a' + i)) + n + ".bmp"));
            ASSERT_NE(docs.back(), nullptr);
        }
        Settle();
        ChooseFromTabMenu(docs[static_cast<size_t>(row.splits)], row.split);
        if (row.then)
            row.then(docs);
        std::vector<size_t> groups;
        for (const QMdiArea* group : app->GetMainFrame()->TabGroups())
            groups.push_back(static_cast<size_t>(group->subWindowList().size()));
        ASSERT_EQ(groups, row.groups);

        ExpectEachGroupShowsItsCurrentImage();
        ExpectATabClickShowsItsImageAndUsesIt();
        ExpectTabViewsOffCascadesWindowsThatShowTheirPictures();
        CloseAllAndTurnTheTabsBackOn();
    }
}

class TabGroupWindowsUnderWindowManager : public UnderWindowManager<TabGroupWindows> {
protected:
    // The user right-clicks the document's tab and clicks `item` in its menu.
    void RealClickInTabMenu(CImageDoc* doc, const QString& item)
    {
        const auto [tabs, at] = TabOf(doc);
        ASSERT_NE(tabs, nullptr);
        const QPoint tab = tabs->mapToGlobal(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(tab) == tabs; }))
            << "the tab shows there";
        ASSERT_TRUE(RealClick(tab, 3));
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        })) << "the tab's menu opens";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* chosen = EntryOf(menu, item);
        ASSERT_NE(chosen, nullptr) << item.toStdString();
        ASSERT_TRUE(RealClick(menu->mapToGlobal(menu->actionGeometry(chosen).center())));
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }))
            << "the menu goes";
        Settle();
    }

    // The user drags the bar between the first two groups `by` pixels down or right.
    void RealDragTheBarBetweenGroups(int by)
    {
        const std::vector<QMdiArea*>& groups = app->GetMainFrame()->TabGroups();
        ASSERT_GE(groups.size(), 2u);
        auto* splitter = qobject_cast<QSplitter*>(groups.front()->parentWidget());
        ASSERT_NE(splitter, nullptr);
        const QList<int> before = splitter->sizes();
        const QPoint from = splitter->handle(1)->mapToGlobal(splitter->handle(1)->rect().center());
        const QPoint step = splitter->orientation() == Qt::Vertical ? QPoint(0, by) : QPoint(by, 0);
        ASSERT_TRUE(RealDrag(from, from + step));
        ASSERT_TRUE(QTest::qWaitFor([&] { return splitter->sizes() != before; }))
            << "the groups take their new sizes";
        Settle();
    }
};

// Four photos as tabs; a real right-click on a tab, the one in front or one behind it, and a
// click on New Horizontal (or Vertical) Tab Group in its menu: each group shows its current
// image filling it, also once the user drags the bar between the groups.
TEST_F(TabGroupWindowsUnderWindowManager, EachGroupShowsItsCurrentImageAfterARealSplitFromATab)
{
    const struct {
        const char* name;
        size_t splits; // the image whose tab splits off, 0 the first
        QString split;
    } rows[] = {
        {"C's tab > New Horizontal Tab Group", 2, kHorizontal},
        {"D's tab, in front > New Horizontal Tab Group", 3, kHorizontal},
        {"C's tab > New Vertical Tab Group", 2, kVertical},
    };
    ActivateFrame();
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string n = std::to_string(++run);
        Docs docs;
        for (const char* name : {"a", "b", "c", "d"}) {
            docs.push_back(OpenPhoto(name + n + ".bmp"));
            ASSERT_NE(docs.back(), nullptr);
        }
        Settle();
        RealClickInTabMenu(docs[row.splits], row.split);
        ASSERT_EQ(app->GetMainFrame()->TabGroups().size(), 2u);
        ExpectEachGroupShowsItsCurrentImage();
        RealDragTheBarBetweenGroups(-40);
        ExpectEachGroupShowsItsCurrentImage();
        CloseAllAndTurnTheTabsBackOn();
    }
}

} // namespace
