#pragma once
// The program with its image windows in groups of document tabs, and the user's part: photos
// opened as tabs, a click on a tab, a choice in a tab's menu.

#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include "app/shell/DockChildWnd.h"
#include "started_program.h"

class TabGroupTest : public StartedProgramTest {
protected:
    using Docs = std::vector<CImageDoc*>;

    // The tab menu's entries that split the tabs.
    static inline const QString kVertical = QStringLiteral("New &Vertical Tab Group");
    static inline const QString kHorizontal = QStringLiteral("New &Horizontal Tab Group");

    CImageDoc* OpenPhoto(const std::string& name)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(80, 60, 24));
        image.FillRGB(200, 120, 60);
        return OpenAsBmp(image, name);
    }
    static CDockChildWnd* WindowOf(CImageDoc* doc)
    {
        for (QWidget* w = dynamic_cast<CImageObjectView*>(doc->GetImageView()); w;
             w = w->parentWidget())
            if (auto* window = dynamic_cast<CDockChildWnd*>(w))
                return window;
        return nullptr;
    }
    static QTabBar* TabsOf(const QMdiArea* group)
    {
        return group->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static std::string Title(const QWidget* window)
    {
        return window ? window->windowTitle().toStdString() : std::string("none");
    }
    // What the program does once the user's input is handled: closed windows go, the
    // palettes follow on the idle pass.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
    }
    // The user clicks the window's tab.
    void ClickTab(QMdiSubWindow* window)
    {
        QTabBar* tabs = TabsOf(window->mdiArea());
        ASSERT_NE(tabs, nullptr);
        const int index = static_cast<int>(window->mdiArea()->subWindowList().indexOf(window));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        Settle();
    }
    // The tab bar that holds the document's tab, with the tab's middle in the bar; null
    // without a window.
    static std::pair<QTabBar*, QPoint> TabOf(CImageDoc* doc)
    {
        CDockChildWnd* window = WindowOf(doc);
        QTabBar* tabs = window ? TabsOf(window->mdiArea()) : nullptr;
        if (!tabs)
            return {nullptr, QPoint()};
        const qsizetype index = window->mdiArea()->subWindowList().indexOf(window);
        return {tabs, tabs->tabRect(static_cast<int>(index)).center()};
    }
    // The menu's entry that reads `item`; null when there is none.
    static QAction* EntryOf(const QMenu* menu, const QString& item)
    {
        for (QAction* action : menu->actions())
            if (action->text() == item)
                return action;
        return nullptr;
    }
    // The user right-clicks the document's tab and chooses `item` in its menu.
    void ChooseFromTabMenu(CImageDoc* doc, const QString& item)
    {
        const auto [tabs, at] = TabOf(doc);
        ASSERT_NE(tabs, nullptr);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tabs->mapToGlobal(at));
        QApplication::sendEvent(tabs, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* chosen = EntryOf(menu, item);
        ASSERT_NE(chosen, nullptr) << item.toStdString();
        // The menu goes before its command runs; the main window keeps the keyboard, which
        // the offscreen platform hands to the menu.
        menu->close();
        ActivateFrame();
        chosen->trigger();
        Settle();
    }
};
