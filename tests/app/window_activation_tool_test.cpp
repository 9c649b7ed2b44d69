// Another image window taking over in the running program: a crop or transform still pending
// in the window left ends as its Cancel does, and the rectangle marquee is the tool. Closing
// the active image brings forward the one used before it, and the keys held for the close
// leave no selection mode behind. Ctrl+Tab and Ctrl+Shift+Tab walk the windows as their tabs
// stand. Coming back from another program brings back the images in use.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include "app/shell/DockChildWnd.h"
#include "controls/dialog_items.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "document/selection/selection_tool_options.h"
#include "image_mouse.h"
#include "res/command_ids.h"
#include "res/tool_pages.h"
#include "res/toolbars.h"
#include "started_program.h"
#include "tooloptions/SelectionPages.h"
#include "tooloptions/ToolDlg.h"
#include "tools/tool_registry.h"
#include "view/ClipboardTransfer.h"
#include "view/ViewToolId.h"

namespace {

constexpr int kAngleEdit = 118;
constexpr UINT kMarqueePage = 30269;

class WindowActivationTool : public StartedProgramTest {
protected:
    void TearDown() override
    {
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_NONE);
        SetCommandLock(FALSE);
        g_selectionOptions.mode = CHANNEL_OP_REPLACE;
        StartedProgramTest::TearDown();
    }
    CImageDoc* OpenPhoto(const std::string& name, COLORREF colour)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(80, 60, 24));
        image.FillRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        CImageDoc* doc = OpenAsBmp(image, name);
        QApplication::processEvents();
        return doc;
    }
    static CImageObjectView* ViewOf(CImageDoc* doc)
    {
        return dynamic_cast<CImageObjectView*>(doc->GetImageView());
    }
    // The user clicks the document's window: its tab group activates it.
    static void Activate(CImageDoc* doc)
    {
        for (QWidget* w = ViewOf(doc); w; w = w->parentWidget())
            if (auto* window = dynamic_cast<CDockChildWnd*>(w)) {
                window->mdiArea()->setActiveSubWindow(window);
                break;
            }
        QApplication::processEvents();
    }
    // Ctrl+Shift+O typed into the main window: the keys go where the keyboard is.
    void PressCloseKeys()
    {
        QTest::keyClick(app->GetMainFrame()->windowHandle(), Qt::Key_O,
                        Qt::ControlModifier | Qt::ShiftModifier);
    }
    // A key handed to the main window the way the window system hands it, with the modifiers
    // held.
    void SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held)
    {
        qt_handleKeyEvent(app->GetMainFrame()->windowHandle(), type, key, held);
        QApplication::processEvents();
    }
    // Ctrl+Tab, or Ctrl+Shift+Tab (which arrives as Backtab): Ctrl goes down first, and when
    // `hold`, stays down a moment before the Tab; then the keys come up.
    void PressSwitchKeys(bool back, bool hold)
    {
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers held = back ? ctrl | Qt::ShiftModifier : ctrl;
        const Qt::Key tab = back ? Qt::Key_Backtab : Qt::Key_Tab;
        SendKey(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        if (back)
            SendKey(QEvent::KeyPress, Qt::Key_Shift, ctrl);
        if (hold)
            QTest::qWait(QApplication::keyboardInputInterval() * 2);
        SendKey(QEvent::KeyPress, tab, held);
        SendKey(QEvent::KeyRelease, tab, held);
        if (back)
            SendKey(QEvent::KeyRelease, Qt::Key_Shift, held);
        SendKey(QEvent::KeyRelease, Qt::Key_Control, ctrl);
    }
    // The mouse takes the active group's tab at `from` and lets it go over the tab at `to`: its
    // window becomes the active one, at `to` along the tabs.
    void DragTab(int from, int to)
    {
        QMdiArea* group = app->GetMainFrame()->MDIGetActive()->mdiArea();
        QMdiSubWindow* dragged = group->subWindowList().value(from);
        auto* tabs = group->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        const QPoint start = tabs->tabRect(from).center();
        const QPoint end = tabs->tabRect(to).center();
        const auto send = [tabs](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                 Qt::MouseButtons held) {
            QMouseEvent event(type, at, tabs->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(tabs, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, start + (end - start) * step / 4, Qt::NoButton,
                 Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QTest::qWait(300); // the tab slides into its place
        EXPECT_EQ(app->GetMainFrame()->MDIGetActive(), dragged);
        EXPECT_EQ(group->subWindowList().indexOf(dragged), to);
    }
    // The user goes to another program and comes back, as the window system tells: the
    // keyboard leaves the program's windows, then comes back to the main window.
    void SwitchToAnotherProgramAndBack()
    {
        using Delivery = QWindowSystemInterface::SynchronousDelivery;
        const auto keyboardTo = [](QWindow* window) {
            QWindowSystemInterface::handleWindowActivated<Delivery>(window,
                                                                    Qt::ActiveWindowFocusReason);
        };
        keyboardTo(nullptr);
        QApplication::processEvents();
        ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);
        keyboardTo(app->GetMainFrame()->windowHandle());
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), app->GetMainFrame());
    }
    // The user clicks into the document's image: its window is active in its group, and the
    // image in use.
    static void ClickInto(CImageDoc* doc)
    {
        Activate(doc);
        ViewOf(doc)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(CDockChildWnd::ActiveImageWindow()->GetActiveDocument(), doc);
    }
    // The user clicks into the first palette's list: the keyboard goes there, the image stays
    // in use.
    void ClickIntoPalette()
    {
        const QString pane = QString::number(IDW_FIRST_GROUP_PANE);
        auto* palette = app->GetMainFrame()->findChild<QDockWidget*>(pane);
        auto* list = palette ? palette->findChild<QScrollArea*>() : nullptr;
        ASSERT_NE(list, nullptr);
        list->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), list);
    }
    // Lets closed windows go.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void CloseAll()
    {
        prompter->answers.assign(4, IDNO);
        ChooseFromMenu(ID_FILE_CLOSE_ALL);
        Settle();
        prompter->prompts.clear();
    }
    CImageDoc* ActiveDocument() const
    {
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        return window ? dynamic_cast<CImageDoc*>(window->GetActiveDocument()) : nullptr;
    }
    // A rectangle dragged with the marquee on the document's window, at image points.
    static void DragRectangle(CImageDoc* doc, POINT from, POINT to)
    {
        CImageObjectView* view = ViewOf(doc);
        SendImageMouse(view, QEvent::MouseButtonPress, from.x, from.y);
        SendImageMouse(view, QEvent::MouseMove, (from.x + to.x) / 2, (from.y + to.y) / 2);
        SendImageMouse(view, QEvent::MouseMove, to.x, to.y);
        SendImageMouse(view, QEvent::MouseButtonRelease, to.x, to.y);
    }
    static void ClickModeButton(int id)
    {
        auto* page = dynamic_cast<QWidget*>(g_pToolDlg->PageWindow(IDD_RECT_PAGE));
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(page, id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static std::vector<int> PushedModeButtons()
    {
        auto* page = dynamic_cast<QWidget*>(g_pToolDlg->PageWindow(IDD_RECT_PAGE));
        std::vector<int> pushed;
        for (int id :
             {IDC_SELECT_REPLACE, IDC_SELECT_ADD, IDC_SELECT_SUBTRACT, IDC_SELECT_INTERSECT})
            if (qobject_cast<QAbstractButton*>(GetDlgItem(page, id))->isChecked())
                pushed.push_back(id);
        return pushed;
    }
};

TEST_F(WindowActivationTool, APendingCropOrTransformEndsAndTheMarqueeTakesOver)
{
    CImageDoc* a = OpenPhoto("a.bmp", RGB(200, 120, 60));
    CImageDoc* b = OpenPhoto("b.bmp", RGB(20, 160, 90));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Something on the clipboard and a selection in B, so that Copy and Paste have work.
    ASSERT_TRUE(Run(ID_SELECT_ALL));
    ASSERT_TRUE(Run(ID_EDIT_COPY));
    const UINT bCommands[] = {ID_VIEW_ZOOM_IN, ID_EDIT_COPY, ID_EDIT_PASTE};
    for (UINT id : bCommands)
        ASSERT_TRUE(MenuEnabled(id)) << id;

    const struct {
        const char* name;
        UINT tool;
        std::function<void()> start;
    } rows[] = {
        {"crop dragged", ID_TOOL_CROP,
         [&] {
             CImageObjectView* view = ViewOf(a);
             SendImageMouse(view, QEvent::MouseButtonPress, 10, 10);
             SendImageMouse(view, QEvent::MouseMove, 30, 25);
             SendImageMouse(view, QEvent::MouseMove, 50, 40);
             SendImageMouse(view, QEvent::MouseButtonRelease, 50, 40);
         }},
        {"rotation typed", ID_TOOL_ROTATE,
         [] {
             auto* page = dynamic_cast<QWidget*>(g_pToolDlg->PageWindow(IDD_ROTATE_PAGE));
             auto* field = qobject_cast<QLineEdit*>(GetDlgItem(page, kAngleEdit));
             ASSERT_NE(field, nullptr);
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, "30");
             QTest::keyClick(field, Qt::Key_Return);
         }},
    };
    const std::vector<COLORREF> aPixels = LayerPixels(a);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Activate(a);
        ChooseFromMenu(row.tool);
        row.start();
        ASSERT_TRUE(IsCommandLocked());
        EXPECT_FALSE(MenuEnabled(ID_VIEW_ZOOM_IN));

        Activate(b);
        EXPECT_FALSE(IsCommandLocked());
        for (UINT id : bCommands)
            EXPECT_TRUE(MenuEnabled(id)) << id;
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_RECT_MARQUEE);
        EXPECT_EQ(current_tool, nullptr);
        EXPECT_TRUE(TheCommandRouter().Update(ID_TOOL_RECTANGLE_MARQUEE).checked);
        ASSERT_NE(g_pToolDlg->GetActivePageEntry(), nullptr);
        EXPECT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, kMarqueePage);
        EXPECT_EQ(a->GetWidth(), 80);
        EXPECT_EQ(a->GetHeight(), 60);
        EXPECT_EQ(LayerPixels(a), aPixels);
        EXPECT_FALSE(a->CanUndo());
    }
}

// The user works in B, then in C, and closes the image in front: the one used before it comes
// forward, no other on the way, and the next command copies its picture. A tab dragged to
// another place changes the tabs' order, not the order of use: B's tab dragged past C's
// brings B forward, so C comes back when B closes, or B when A is clicked and closed; C's tab
// dragged before B's leaves C in front, and B comes back.
TEST_F(WindowActivationTool, ClosingTheActiveImageBringsForwardTheOneUsedBeforeIt)
{
    using Arrange = std::function<void(CImageDoc* const* docs)>;
    const Arrange none = [](CImageDoc* const*) {};
    const Arrange dragBPastC = [this](CImageDoc* const*) { DragTab(1, 2); };
    const std::function<void()> fileClose = [this] { ChooseFromMenu(ID_FILE_CLOSE_DOCUMENT); };
    const std::function<void()> closeKeys = [this] { PressCloseKeys(); };
    const struct {
        const char* name;
        Arrange arrange; // what the user does after working in B, then in C
        bool modified;   // "Save changes?" is asked and answered No
        std::function<void()> close;
        int comesForward; // 1 for B, 2 for C
    } rows[] = {
        {"File > Close", none, false, fileClose, 1},
        {"Ctrl+Shift+O", none, false, closeKeys, 1},
        {"File > Close, Save changes? No", none, true, fileClose, 1},
        {"B's tab dragged past C's, File > Close", dragBPastC, false, fileClose, 2},
        {"B's tab dragged past C's, Ctrl+Shift+O", dragBPastC, false, closeKeys, 2},
        {"B's tab dragged past C's, File > Close, Save changes? No", dragBPastC, true, fileClose,
         2},
        {"C's tab dragged before B's, Ctrl+Shift+O", [this](CImageDoc* const*) { DragTab(2, 1); },
         false, closeKeys, 1},
        {"B's tab dragged past C's, then A clicked, Ctrl+Shift+O",
         [&](CImageDoc* const* docs) {
             dragBPastC(docs);
             Activate(docs[0]);
         },
         false, closeKeys, 1},
    };
    const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200)};
    ActivateFrame();
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string n = std::to_string(++run);
        CImageDoc* const docs[] = {OpenPhoto("a" + n + ".bmp", colours[0]),
                                   OpenPhoto("b" + n + ".bmp", colours[1]),
                                   OpenPhoto("c" + n + ".bmp", colours[2])};
        ASSERT_TRUE(docs[0] && docs[1] && docs[2]);
        Activate(docs[1]);
        Activate(docs[2]);
        row.arrange(docs);
        if (row.modified) {
            ActiveDocument()->SetModifiedFlag(TRUE);
            prompter->answers = {IDNO};
        }
        // The images brought forward on the way: another than the one used before would take
        // over the tools for a moment.
        std::vector<CDocument*> broughtForward;
        const QMetaObject::Connection watch =
            QObject::connect(app->GetMainFrame()->MDIGetActive()->mdiArea(),
                             &QMdiArea::subWindowActivated, [&](QMdiSubWindow* window) {
                                 if (auto* child = dynamic_cast<CDockChildWnd*>(window))
                                     broughtForward.push_back(child->GetActiveDocument());
                             });

        row.close();
        Settle();
        QObject::disconnect(watch);
        ASSERT_EQ(CDockChildWnd::OpenWindowCount(), 2);
        if (row.modified)
            ASSERT_EQ(prompter->prompts.size(), 1u);
        EXPECT_EQ(ActiveDocument(), docs[row.comesForward]);
        EXPECT_EQ(broughtForward, std::vector<CDocument*>{docs[row.comesForward]});
        EXPECT_EQ(CDockChildWnd::ActiveImageWindow(), app->GetMainFrame()->MDIGetActive());

        QGuiApplication::clipboard()->clear();
        ChooseFromMenu(ID_EDIT_COPY_VISIBLE);
        const std::unique_ptr<CDibImage> copy(ReadDesktopClipboardImage(nullptr));
        ASSERT_NE(copy, nullptr);
        COLORREF copied = 0;
        copy->GetPixelRGB(10, 10, &copied);
        EXPECT_EQ(copied, colours[row.comesForward]);
        CloseAll();
    }
}

// The user works in B, then in C, and goes through the images from the keyboard:
// Ctrl+Shift+Tab goes one tab back and Ctrl+Tab one on, both wrap at the ends, so every image
// is reached. Closing the last one still brings forward the image used before it.
TEST_F(WindowActivationTool, CtrlTabWalksTheWindowsAsTheirTabsStand)
{
    const struct {
        const char* name;
        std::function<void(CImageDoc* a, CImageDoc* b, CImageDoc* c)> arrange;
        const char* back; // the images Ctrl+Shift+Tab brings forward in turn, C active
        const char* on;   // the same for Ctrl+Tab
    } rows[] = {
        {"tabs", [](CImageDoc*, CImageDoc*, CImageDoc*) {}, "bac", "abc"},
        {"A's tab dragged between B and C",
         [this](CImageDoc*, CImageDoc*, CImageDoc*) { DragTab(0, 1); }, "abc", "bac"},
        {"A, B, C in a second group, D alone in the first",
         [this](CImageDoc* a, CImageDoc* b, CImageDoc* c) {
             ASSERT_NE(OpenPhoto("d.bmp", RGB(90, 90, 90)), nullptr);
             Activate(c);
             ASSERT_TRUE(Run(ID_WINDOW_NEW_VERTICAL_TAB_GROUP));
             for (CImageDoc* moved : {a, b}) {
                 Activate(moved);
                 ASSERT_TRUE(Run(ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP));
             }
             ASSERT_EQ(app->GetMainFrame()->TabGroups().size(), 2u);
         },
         "bac", "abc"},
        // Last: the tabs stay off.
        {"no tabs",
         [this](CImageDoc*, CImageDoc*, CImageDoc*) {
             ChooseFromMenu(ID_WINDOW_TAB_VIEWS);
             ASSERT_EQ(app->GetMainFrame()->MdiArea()->viewMode(), QMdiArea::SubWindowView);
         },
         "bac", "abc"},
    };
    // Qt tells a held Ctrl from a tapped one by the key interval; a short one keeps the test
    // quick.
    const struct KeyInterval {
        int kept = QApplication::keyboardInputInterval();
        KeyInterval() { QApplication::setKeyboardInputInterval(100); }
        ~KeyInterval() { QApplication::setKeyboardInputInterval(kept); }
    } interval;
    ActivateFrame();
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string n = std::to_string(++run);
        CImageDoc* a = OpenPhoto("a" + n + ".bmp", RGB(200, 40, 40));
        CImageDoc* b = OpenPhoto("b" + n + ".bmp", RGB(40, 200, 40));
        CImageDoc* c = OpenPhoto("c" + n + ".bmp", RGB(40, 40, 200));
        ASSERT_TRUE(a && b && c);
        row.arrange(a, b, c);
        Activate(b);
        Activate(c);
        // The images brought forward by three presses, by their names.
        const auto walk = [&](bool back, bool hold) {
            std::string visited;
            for (int i = 0; i < 3; ++i) {
                PressSwitchKeys(back, hold);
                const CImageDoc* active = ActiveDocument();
                visited += active == a ? 'a' : active == b ? 'b' : active == c ? 'c' : '?';
            }
            return visited;
        };
        // Ctrl held a moment before the Tab, and Ctrl pressed with it.
        for (bool hold : {true, false}) {
            SCOPED_TRACE(hold ? "Ctrl held" : "Ctrl with Tab");
            EXPECT_EQ(walk(true, hold), row.back) << "Ctrl+Shift+Tab";
            EXPECT_EQ(walk(false, hold), row.on) << "Ctrl+Tab";
        }
        EXPECT_EQ(CDockChildWnd::ActiveImageWindow(), app->GetMainFrame()->MDIGetActive());

        // C closes: the image the last Ctrl+Tab came from comes forward.
        PressCloseKeys();
        Settle();
        EXPECT_EQ(ActiveDocument(), row.on[1] == 'a' ? a : b);
        CloseAll();
    }
}

// The user leaves the program for another one and comes back: in each tab group the image
// window used last is active again, the keyboard is where it was, and no other image takes
// over on the way. A dragged tab changes the tabs' order, not that: B's tab dragged past C's
// brings B back, also with the keyboard in a palette, or A when A was clicked after; in a first
// group left for a second, the window whose tab was dragged there comes back there, unheard.
TEST_F(WindowActivationTool, ComingBackToTheProgramBringsBackTheImagesInUse)
{
    using Arrange = std::function<void(CImageDoc* const* docs)>;
    const Arrange dragBPastC = [this](CImageDoc* const*) { DragTab(1, 2); };
    // C goes to a second group: B stays active in the first.
    const Arrange secondGroup = [this](CImageDoc* const*) {
        ASSERT_TRUE(Run(ID_WINDOW_NEW_VERTICAL_TAB_GROUP));
        ASSERT_EQ(app->GetMainFrame()->TabGroups().size(), 2u);
    };
    const struct {
        const char* name;
        Arrange arrange; // what the user does after working in B, then in C
    } rows[] = {
        {"no tab dragged", [](CImageDoc* const*) {}},
        {"B's tab dragged past C's", dragBPastC},
        {"B's tab dragged past C's, then A clicked",
         [&](CImageDoc* const* docs) {
             dragBPastC(docs);
             Activate(docs[0]);
         }},
        {"B's tab dragged past C's, then the keyboard in a palette",
         [&](CImageDoc* const* docs) {
             dragBPastC(docs);
             ClickIntoPalette();
         }},
        {"C in a second group", secondGroup},
        {"C in a second group, B's tab dragged before A's in the first",
         [&](CImageDoc* const* docs) {
             secondGroup(docs);
             ClickInto(docs[1]);
             DragTab(1, 0);
             ClickInto(docs[2]);
         }},
        {"C in a second group, then the keyboard in a palette",
         [&](CImageDoc* const* docs) {
             secondGroup(docs);
             ClickIntoPalette();
         }},
    };
    ActivateFrame();
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string n = std::to_string(++run);
        CImageDoc* const docs[] = {OpenPhoto("a" + n + ".bmp", RGB(200, 40, 40)),
                                   OpenPhoto("b" + n + ".bmp", RGB(40, 200, 40)),
                                   OpenPhoto("c" + n + ".bmp", RGB(40, 40, 200))};
        ASSERT_TRUE(docs[0] && docs[1] && docs[2]);
        Activate(docs[1]);
        Activate(docs[2]);
        row.arrange(docs);
        CDockChildWnd* const inUse = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(inUse, nullptr);
        QWidget* const keyboard = QApplication::focusWidget();
        std::vector<QMdiSubWindow*> groupsActive;
        // The windows the frame hears coming back: another than the one in use would take over
        // the tools for a moment.
        std::vector<QMdiSubWindow*> broughtBack;
        std::vector<QWidget*> keyboardOnTheWay;
        std::vector<QMetaObject::Connection> watches{
            QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
                if (now)
                    keyboardOnTheWay.push_back(now);
            })};
        for (QMdiArea* group : app->GetMainFrame()->TabGroups()) {
            groupsActive.push_back(group->activeSubWindow());
            watches.push_back(
                QObject::connect(group, &QMdiArea::subWindowActivated, [&](QMdiSubWindow* window) {
                    if (window)
                        broughtBack.push_back(window);
                }));
        }

        SwitchToAnotherProgramAndBack();
        for (const QMetaObject::Connection& watch : watches)
            QObject::disconnect(watch);
        std::vector<QMdiSubWindow*> groupsActiveAfter;
        for (QMdiArea* group : app->GetMainFrame()->TabGroups())
            groupsActiveAfter.push_back(group->activeSubWindow());
        EXPECT_EQ(groupsActiveAfter, groupsActive);
        EXPECT_EQ(app->GetMainFrame()->MDIGetActive(), inUse);
        EXPECT_EQ(CDockChildWnd::ActiveImageWindow(), inUse);
        EXPECT_EQ(QApplication::focusWidget(), keyboard);
        EXPECT_EQ(keyboardOnTheWay, std::vector<QWidget*>{keyboard});
        EXPECT_EQ(broughtBack, std::vector<QMdiSubWindow*>{inUse});
        CloseAll();
    }
}

// Ctrl+Shift+O: the Ctrl and Shift that went down in the image that closes switch the marquee's
// mode there; their releases reach another window. The image that comes forward selects as the
// page says: a new selection, or the mode the user chose on the page.
TEST_F(WindowActivationTool, KeysHeldForACloseLeaveNoSelectionModeBehind)
{
    const struct {
        const char* name;
        int pageButton;
        bool modified; // "Save changes?" is asked and answered No
        bool keepsOldSelection;
    } rows[] = {
        {"new selection", IDC_SELECT_REPLACE, false, false},
        {"new selection, Save changes? No", IDC_SELECT_REPLACE, true, false},
        {"add chosen on the page", IDC_SELECT_ADD, false, true},
    };
    ActivateFrame();
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string n = std::to_string(++run);
        CImageDoc* a = OpenPhoto("a" + n + ".bmp", RGB(200, 120, 60));
        CImageDoc* b = OpenPhoto("b" + n + ".bmp", RGB(20, 160, 90));
        ASSERT_TRUE(a && b);
        ChooseFromMenu(ID_TOOL_RECTANGLE_MARQUEE);
        ClickModeButton(IDC_SELECT_REPLACE);
        DragRectangle(b, {5, 5}, {25, 25});
        ASSERT_EQ(b->GetSelection()->GetValueAt(15, 15), 255);

        Activate(a);
        ClickModeButton(row.pageButton);
        // The user clicked into the image: the keyboard is there.
        ViewOf(a)->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), ViewOf(a));
        if (row.modified) {
            a->SetModifiedFlag(TRUE);
            prompter->answers = {IDNO};
        }
        // Ctrl first, as the hand goes; in "new" it switches the mode while held.
        QTest::keyPress(app->GetMainFrame()->windowHandle(), Qt::Key_Control);
        if (row.pageButton == IDC_SELECT_REPLACE)
            ASSERT_EQ(g_selectionOptions.mode, CHANNEL_OP_SUBTRACT);
        PressCloseKeys();
        Settle();
        ASSERT_EQ(CDockChildWnd::OpenWindowCount(), 1);
        ASSERT_EQ(ActiveDocument(), b);

        DragRectangle(b, {40, 20}, {60, 40});
        CChannel* selection = b->GetSelection();
        EXPECT_EQ(selection->GetValueAt(50, 30), 255);
        EXPECT_EQ(selection->GetValueAt(15, 15), row.keepsOldSelection ? 255 : 0);
        EXPECT_EQ(PushedModeButtons(), std::vector<int>{row.pageButton});
        EXPECT_TRUE(MenuEnabled(ID_EDIT_COPY));
        CloseAll();
    }
}

} // namespace
