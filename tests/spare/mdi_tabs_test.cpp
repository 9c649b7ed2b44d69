// The strip of image-window tabs on the program's main frame: when it shows, the room it
// takes, its labels, and what clicks on it do.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include "app/running_app.h"
#include "spare/MDITabs.h"

namespace {

// Runs the strip on a real main frame. Tests call Update() after opening or closing windows, and
// check tabs and layout after that call.
class MdiTabsOnFrame : public RunningAppTest {
protected:
    CMainFrame* StartFrame()
    {
        CMainFrame* frame = Start();
        // A fixed size, and a wait until the frame is exposed, so that heights are compared on a
        // finished layout.
        frame->resize(800, 600);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        return frame;
    }
    // The path given to the document decides the tab's label. The document passes to the frame,
    // and the returned window is for comparison and for closing it.
    CDockChildWnd* OpenWindow(CMainFrame* frame, const std::string& path)
    {
        auto document = std::make_unique<CImageDoc>();
        document->SetPathName(path, FALSE);
        CDockChildWnd* window = frame->OpenDocumentWindow(std::move(document));
        Settle();
        return window;
    }
    static std::vector<std::string> Labels(const CMDITabs& tabs)
    {
        std::vector<std::string> labels;
        for (int i = 0; i < tabs.count(); ++i)
            labels.push_back(tabs.tabText(i).toStdString());
        return labels;
    }
    // The frame's former central widget, which holds the window area.
    static QWidget* Area(CMainFrame* frame) { return frame->MdiArea()->parentWidget(); }
};

TEST_F(MdiTabsOnFrame, ShowsFromTheSecondWindowBelowTheArea)
{
    CMainFrame* frame = StartFrame();
    auto* tabs = new CMDITabs;  // the frame owns it once created
    ASSERT_TRUE(tabs->Create(frame, MDITABS_MIN_TWO));
    // Fetched after Create(), which puts a new host in the centre of the frame; the strip and the
    // former central widget become its children.
    QWidget* host = frame->centralWidget();
    ASSERT_EQ(tabs->parentWidget(), host);
    ASSERT_EQ(Area(frame)->parentWidget(), host);

    CDockChildWnd* a = OpenWindow(frame, "/pictures/a.png");
    tabs->Update();
    EXPECT_TRUE(tabs->isHidden());
    // With MDITABS_MIN_TWO a single window keeps the strip hidden, and a hidden strip takes no
    // room.
    EXPECT_EQ(Area(frame)->height(), host->height()) << "one window: the area keeps its room";

    CDockChildWnd* b = OpenWindow(frame, "C:\\scans\\b.jpg");
    tabs->Update();
    EXPECT_FALSE(tabs->isHidden());
    // The strip is 28 high but the area gives up only 26, which leaves the overlap of 2 rows.
    EXPECT_EQ(Area(frame)->height(), host->height() - 26);
    EXPECT_EQ(tabs->height(), 28);
    EXPECT_EQ(tabs->width(), host->width());
    EXPECT_EQ(tabs->y(), host->height() - 28) << "the strip covers the area's last 2 rows";
    // The label is what follows the last slash or backslash, whichever style the path uses.
    EXPECT_EQ(Labels(*tabs), (std::vector<std::string>{"a.png", "b.jpg"}));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->TabWindow(0), a);
    EXPECT_EQ(tabs->TabWindow(1), b);

    // A third window is appended; closing the middle one removes only its tab.
    CDockChildWnd* c = OpenWindow(frame, "/pictures/untitled.bmp");
    tabs->Update();
    // Tabs are matched to windows: when b goes, c moves from tab 2 to tab 1 while a keeps tab 0.
    b->DestroyWindow();
    Settle();
    tabs->Update();
    EXPECT_EQ(Labels(*tabs), (std::vector<std::string>{"a.png", "untitled.bmp"}));
    EXPECT_EQ(tabs->TabWindow(1), c);

    // A click activates the tab's window, a double click maximises it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), a);
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(a->isMaximized());

    // A right click on a tab brings its window to the front with the window's menu; beside
    // the tabs it does nothing.
    auto rightClick = [&](QPoint at) {
        // The context menu event is sent straight to the strip, with both the local and the global
        // position a real one would carry.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tabs->mapToGlobal(at));
        QCoreApplication::sendEvent(tabs, &event);
    };
    rightClick(tabs->tabRect(1).center());
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), c);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // A subwindow may have no system menu, so the menu is only checked where there is one. It is
    // hidden again so that the open popup doesn't take later input.
    if (c->systemMenu()) {
        EXPECT_TRUE(c->systemMenu()->isVisible());
        c->systemMenu()->hide();
    }
    // Five pixels from the right edge, past the last tab: the active window stays.
    rightClick(QPoint(tabs->width() - 5, 10));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), c);

    // Back to one window, so the strip hides again and the area regains its full height.
    c->DestroyWindow();
    Settle();
    tabs->Update();
    EXPECT_TRUE(tabs->isHidden());
    EXPECT_EQ(Area(frame)->height(), host->height());
}

TEST_F(MdiTabsOnFrame, WithIconsOnTopTheStripIsOnePixelTaller)
{
    CMainFrame* frame = StartFrame();
    auto* tabs = new CMDITabs;
    ASSERT_TRUE(tabs->Create(frame, MDITABS_TOP | MDITABS_ICONS));
    OpenWindow(frame, "/pictures/a.png");
    tabs->Update();
    ASSERT_FALSE(tabs->isHidden()) << "without MDITABS_MIN_TWO one window shows the strip";
    EXPECT_EQ(tabs->y(), 0);
    // Icons make the strip 29 high instead of 28. The area starts at 27, so the two overlap by 2
    // rows here as well.
    EXPECT_EQ(tabs->height(), 29);
    EXPECT_EQ(Area(frame)->y(), 27);
    EXPECT_EQ(Area(frame)->height(), frame->centralWidget()->height() - 27);
    EXPECT_EQ(tabs->tabText(0), "a.png");
    // Grabbing renders the strip, which runs its painting with an icon too.
    const QImage image = tabs->grab().toImage();
    EXPECT_EQ(image.height(), 29);
}

TEST(MdiTabs, LabelsAndIconsFollowTheFileName)
{
    EXPECT_EQ(MdiTabLabel("/pictures/a.png"), "a.png");
    EXPECT_EQ(MdiTabLabel("C:\\pictures\\a.png"), "a.png");
    EXPECT_EQ(MdiTabLabel("a.png"), "a.png");
    EXPECT_EQ(MdiTabLabel(""), "");
    EXPECT_EQ(MdiTabIconName("a.png"), "image-png");
    // The extension is compared without regard to case.
    EXPECT_EQ(MdiTabIconName("b.JPG"), "image-jpeg");
}

TEST(MdiTabs, CreateFailsOnAFrameWithoutWindowArea)
{
    TestQtApp();
    QMainWindow frame;
    frame.setCentralWidget(new QWidget);
    // On the stack, which works only because Create() fails: a frame that took ownership would
    // delete the strip a second time.
    CMDITabs tabs;
    EXPECT_FALSE(tabs.Create(&frame, 0));
    EXPECT_FALSE(tabs.Create(nullptr, 0));
    EXPECT_EQ(tabs.parentWidget(), nullptr);
}

} // namespace
