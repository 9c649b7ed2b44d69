/*
 * Tests the tool options bar in two ways. The first group swaps the pages for spies by overriding
 * the bar's page factory, so the exact messages, their receivers and their order can be compared
 * with an expected log. The second group uses the real pages inside the docked pane and checks
 * page order, visibility, resizing, the icon menu and the layout. Both reach a page through its
 * numeric id, and SetActivePage is the call that shows one page and hides the one before.
 */
#include "tooloptions/ToolDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"

#include "controls/dialog_items.h"
#include "res/command_ids.h"
#include "text_fit.h"
#include "tool_bar_fixture.h"
#include "tooloptions/PageTemplate.h"
#include "tooloptions/PaintingPages.h"
#include "tooloptions/RetouchPages.h"
#include "tooloptions/ZoomPages.h"

namespace {

struct Received {
    UINT pageId;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Compares the four fields, which lets a test check a whole log with one EXPECT_EQ and so
    // catch extra, missing or reordered messages.
    bool operator==(const Received&) const = default;
};
using Log = std::vector<Received>;

// A framework page that notes every message it gets.
class SpyPage : public ToolOptionPage {
public:
    SpyPage(const ToolPageInfo& info, Log& log) : ToolOptionPage(info), m_log(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class handles it, so messages caused by the handling come later in
        // the log than their cause.
        m_log.push_back({TemplateId(), message, wParam, lParam});
        return ToolOptionPage::WindowProc(message, wParam, lParam);
    }

private:
    // Refers to the fixture's log, shared by the pages so that the order across pages is kept. The
    // log must outlive them.
    Log& m_log;
};

class SpyBar : public CToolDlg {
public:
    explicit SpyBar(Log& log) : m_log(log) {}

protected:
    // Replaces the factory, so the bar's own code for building, ordering and messaging runs
    // unchanged on spy pages. An id without page data gives null.
    TStackedPage* CreatePage(UINT pageId) override
    {
        const ToolPageInfo* info = FindToolPage(pageId);
        return info ? new SpyPage(*info, m_log) : nullptr;
    }

private:
    Log& m_log;
};

// Not the same set as the list below. 30330 is reset here but does not answer its own "&Reset",
// while 30271, 30286, 379 and 30285 answer theirs and are left out of Reset All.
const UINT kResetAllOrder[] = {30259, 30260, 30261, 30262, 30264, 30265, 30327, 30266, 30268,
                               30269, 30270, 30272, 30293, 30274, 30275, 30276, 30287, 30330};
// The pages whose icon menu's "&Reset" does something.
const UINT kPagesWithReset[] = {30259, 30260, 30261, 30262, 30264, 30265, 30327, 30266, 30268,
                                30269, 30270, 30271, 30272, 30274, 30275, 30276, 30286, 379,
                                30285, 30287, 30293};

class SpyBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application must exist before the first widget is made.
        TestQtApp();
        spyBar = std::make_unique<SpyBar>(log);
        ASSERT_TRUE(bar().Create(nullptr, 30263u, 0u, ID_VIEW_TOOL_OPTIONS));
        // Drops what the pages received while being created, so a test sees only what it causes
        // itself.
        log.clear();
    }
    SpyBar& bar() { return *spyBar; }
    ToolOptionPage* Page(UINT pageId) { return dynamic_cast<ToolOptionPage*>(bar().PageWindow(pageId)); }

    // Declared before spyBar and so destroyed after it: the pages hold a reference to this log.
    Log log;
    std::unique_ptr<SpyBar> spyBar;
};

}  // namespace

TEST_F(SpyBarTest, ResetAllFromAnyPageResetsTheEighteenPagesInOrder)
{
    Log expected;
    // The first parameter is 1 for Reset All and 0 when a page is reset from its own menu.
    for (UINT id : kResetAllOrder)
        expected.push_back({id, WM_TOOLPAGE_RESET, 1, 0});
    // The command is started from each page in turn, because the outcome must not depend on which
    // page's menu was used.
    for (const ToolPageInfo& info : ToolPages()) {
        log.clear();
        EXPECT_TRUE(Page(info.pageId)->ExecuteCommand(ID_TOOLOPTIONS_RESET_ALL)) << info.pageId;
        EXPECT_EQ(log, expected) << "Reset All from page " << info.pageId;
    }
}

TEST_F(SpyBarTest, ResetOnAPageResetsThatPageAloneWhereThePageAnswersIt)
{
    for (const ToolPageInfo& info : ToolPages()) {
        const bool answers = std::ranges::find(kPagesWithReset, info.pageId) != std::end(kPagesWithReset);
        log.clear();
        // The return value tells whether the page handled the command. A page outside the list
        // returns false and gets no message.
        EXPECT_EQ(Page(info.pageId)->ExecuteCommand(ID_TOOLOPTIONS_RESET), answers) << info.pageId;
        const Log expected = answers ? Log{{info.pageId, WM_TOOLPAGE_RESET, 0, 0}} : Log{};
        EXPECT_EQ(log, expected) << info.pageId;
    }
}

TEST_F(SpyBarTest, ShowingAPageSendsItActivatedEvenWhenItIsAlreadyShown)
{
    // The second call changes nothing on the screen, but must still tell the page to refresh
    // itself.
    bar().SetActivePage(30289);
    bar().SetActivePage(30289);
    EXPECT_EQ(log, (Log{{30289, WM_TOOLPAGE_ACTIVATED, 0, 0}, {30289, WM_TOOLPAGE_ACTIVATED, 0, 0}}));
    EXPECT_EQ(bar().ActivePageWindow(), Page(30289));
    // The bar itself is not shown in this fixture, so isVisible would be false. isVisibleTo asks
    // whether the page would appear if the bar did.
    EXPECT_TRUE(Page(30289)->isVisibleTo(&bar()));

    log.clear();
    bar().SetActivePage(30260);
    // Only the page coming up gets a message; the one being hidden is not told.
    EXPECT_EQ(log, (Log{{30260, WM_TOOLPAGE_ACTIVATED, 0, 0}}));
    EXPECT_FALSE(Page(30289)->isVisibleTo(&bar()));

    // An id the bar does not hold only hides the visible page.
    log.clear();
    bar().SetActivePage(4242);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bar().ActivePageWindow(), nullptr);
    EXPECT_EQ(bar().PageWindow(4242), nullptr);
}

TEST_F(SpyBarTest, ColourMessagesReachTheGradientAndPickerPages)
{
    for (UINT message : {WM_FOREGROUND_CHANGED, WM_BACKGROUND_CHANGED}) {
        log.clear();
        // The 7 and 9 are not passed on. Both messages arrive at page 30276 as
        // WM_FOREGROUND_CHANGED with 1 and 0, so a background change takes the same path.
        EXPECT_EQ(SendMessage(&bar(), message, 7, 9), 1);
        EXPECT_EQ(log, (Log{{30276, WM_FOREGROUND_CHANGED, 1, 0}}));
    }
    log.clear();
    // Here the parameters go through unchanged, and the bar answers 0 instead of 1.
    EXPECT_EQ(SendMessage(&bar(), WM_COLOR_PICKED, 1, 5), 0);
    EXPECT_EQ(log, (Log{{30287, WM_COLOR_PICKED, 1, 5}}));
}

using ToolDlgTest = ToolBarFixture;

TEST_F(ToolDlgTest, ThePaneMakesTheBarWithEveryPageHiddenAtThePlaceholder)
{
    ASSERT_NE(g_pToolDlg, nullptr);
    EXPECT_EQ(GetToolOptionsSite(), g_pToolDlg);
    EXPECT_EQ(pane->widget(), g_pToolDlg);
    EXPECT_EQ(GetDlgCtrlID(g_pToolDlg), static_cast<int>(ID_VIEW_TOOL_OPTIONS));
    // The expected corner is one dialog unit down from the top, converted to pixels in the same
    // way as the pages' own layout units.
    const QPoint corner = DialogUnitsToPixels(0, 1, 0, 0).topLeft();
    const UINT order[] = {30259, 30260, 30261, 30262, 30264, 30265, 30327, 30266, 30268, 30269, 30270,
                          30271, 30272, 30274, 30275, 30276, 30286, 379,   30285, 30348, 127,   154,
                          30349, 30287, 30289, 30290, 30291, 30292, 30293, 30294, 30330};
    for (UINT id : order) {
        TStackedPageEntry* entry = g_pToolDlg->FindPageEntry(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->page->pos(), corner);
        EXPECT_TRUE(entry->page->isHidden());
    }
    // Added in that order: each page's successor is the next one, the last's the first.
    for (size_t i = 0; i < std::size(order); ++i) {
        // GetNextPageEntry counts from the active page, so each page is shown first. With 31 pages
        // the last index is 30, and (30 + 1) % 31 = 0 leads back to the first.
        g_pToolDlg->SetActivePage(order[i]);
        EXPECT_EQ(g_pToolDlg->GetNextPageEntry()->pageId, order[(i + 1) % std::size(order)]);
    }

    struct Built {
        UINT pageId;
        bool (*is)(ToolOptionPage*);
    };
    // The ids whose page must be of a particular class. The lambdas capture nothing, so they
    // convert to the plain function pointer in Built.
    const Built built[] = {
        {30259, [](ToolOptionPage* p) { return dynamic_cast<AirBrushDlg*>(p) != nullptr; }},
        {30260, [](ToolOptionPage* p) { return dynamic_cast<BrushDlg*>(p) != nullptr; }},
        {30261, [](ToolOptionPage* p) { return dynamic_cast<EraserDlg*>(p) != nullptr; }},
        {30262, [](ToolOptionPage* p) { return dynamic_cast<BssDlg*>(p) != nullptr; }},
        {30264, [](ToolOptionPage* p) { return dynamic_cast<DbDlg*>(p) != nullptr; }},
        {30265, [](ToolOptionPage* p) { return dynamic_cast<CCloneDlg*>(p) != nullptr; }},
        {30327, [](ToolOptionPage* p) { return dynamic_cast<CHealDlg*>(p) != nullptr; }},
        {30266, [](ToolOptionPage* p) { return dynamic_cast<PencilDlg*>(p) != nullptr; }},
        {30289, [](ToolOptionPage* p) { return dynamic_cast<ZoomDlg*>(p) != nullptr; }},
        {30290, [](ToolOptionPage* p) { return dynamic_cast<HandDlg*>(p) != nullptr; }},
    };
    for (const Built& page : built)
        EXPECT_TRUE(page.is(PageOf(page.pageId))) << page.pageId;
}

TEST_F(ToolDlgTest, DestroyingThePaneClearsTheBar)
{
    // Deleting a widget takes it out of its parent, so TearDown can still destroy the window
    // without deleting the pane twice.
    delete pane;
    EXPECT_EQ(g_pToolDlg, nullptr);
    EXPECT_EQ(GetToolOptionsSite(), nullptr);
}

TEST_F(ToolDlgTest, ResizingThePaneResizesTheBarButNotThePages)
{
    window->resize(900, 300);
    window->show();
    ToolOptionPage* brush = PageOf(30260);
    // Taken after the window is shown, so that the first layout is not mistaken for a change
    // caused by the later resize.
    const QSize pageSize = brush->size();
    window->resize(1200, 300);
    // The layout passes on the new size through events, which have to be handled before the widths
    // are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(g_pToolDlg->width(), pane->widget()->width());
    EXPECT_GT(g_pToolDlg->width(), 900);
    EXPECT_EQ(brush->size(), pageSize);
}

TEST_F(ToolDlgTest, TheDockedBarShowsTheBrushPageWithThePaintOptionsClosedUp)
{
    window->resize(800, 200);
    window->show();
    g_pToolDlg->SetActivePage(30260);
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();

    ToolOptionPage* brush = PageOf(30260);
    // Cuts out a rectangle of the page, given in dialog units, from the picture of the whole
    // window. Hence the step from page to window coordinates.
    auto cellOf = [&](int x, int y, int w, int h) {
        const QRect r = DialogUnitsToPixels(x, y, w, h);
        return shot.copy(QRect(brush->mapTo(window.get(), r.topLeft()), r.size()));
    };
    // A cell counts as drawn on when some pixel differs from its top left one; one even colour,
    // whatever it is, counts as bare.
    auto inked = [](const QImage& cell) {
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (cell.pixel(x, y) != cell.pixel(0, 0))
                    return true;
        return false;
    };
    // "Fade out" now stands where "Brush:" stood; the strip of the hidden options is bare.
    EXPECT_TRUE(inked(cellOf(22, 6, 43, 10)));
    EXPECT_FALSE(inked(cellOf(190, 2, 60, 18)));
    EXPECT_FALSE(inked(cellOf(260, 2, 130, 18)));
    EXPECT_TRUE(inked(cellOf(2, 3, 16, 14)));  // the tool icon
}

TEST_F(ToolDlgTest, TheHiddenPaneStillSwitchesPages)
{
    window->show();
    pane->hide();  // the user turned the bar off
    g_pToolDlg->SetActivePage(30290);
    EXPECT_EQ(g_pToolDlg->ActivePageWindow(), PageOf(30290));
    // The page is switched although the pane is hidden, so the right one is there as soon as the
    // pane returns.
    EXPECT_TRUE(PageOf(30290)->isVisibleTo(g_pToolDlg));
    pane->show();
    EXPECT_TRUE(PageOf(30290)->isVisible());
}

TEST_F(ToolDlgTest, TheIconMenuOffersResetAndResetAll)
{
    window->show();
    g_pToolDlg->SetActivePage(30266);
    // Both are set to 0, away from the value a reset gives. The pencil must go back to 1 and the
    // eraser, the control, must stay at 0.
    WriteProfileInt("pencil", "build up", 0);
    WriteProfileInt("eraser", "build up", 0);
    QStringList items;
    // The open menu keeps click() from returning, so the code that works the menu is queued
    // beforehand and runs from the menu's own event loop.
    QTimer::singleShot(0, [&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            items << action->text();
        // Return triggers the active entry, so "&Reset" is made active first.
        menu->setActiveAction(menu->actions().at(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Returns after the menu has closed, so the items are collected and the reset is done when the
    // checks below run.
    PageOf(30266)->IconButton()->click();
    EXPECT_EQ(items, (QStringList{"&Reset", "Reset &All"}));
    EXPECT_EQ(GetProfileInt("pencil", "build up", -1), 1);
    EXPECT_EQ(GetProfileInt("eraser", "build up", -1), 0) << "&Reset resets its own page only";
}

TEST_F(ToolDlgTest, ThePanesCloseButtonOnlyHidesIt)
{
    const BOOL wanted = g_bShowToolOptions;
    window->show();
    // Closing must leave this wish at 1: the pane is hidden for now, but the stored choice to show
    // it is not changed.
    g_bShowToolOptions = 1;
    pane->close();
    EXPECT_FALSE(pane->isVisible());
    EXPECT_NE(g_pToolDlg, nullptr);
    EXPECT_EQ(g_bShowToolOptions, 1);
    // The flag is global, so the value from before the test is put back.
    g_bShowToolOptions = wanted;
}

TEST_F(ToolDlgTest, EveryPageShowsItsLabelsAndButtonTextsWhole)
{
    window->resize(1400, 200);
    window->show();
    for (const ToolPageInfo& info : ToolPages()) {
        g_pToolDlg->SetActivePage(info.pageId);
        // Showing a page posts layout work; the sizes measured below are valid only after it has
        // been done.
        QCoreApplication::processEvents();
        const QWidget* page = PageOf(info.pageId);
        ASSERT_NE(page, nullptr) << info.pageId;
        EXPECT_EQ(ClippedTexts(page), std::vector<std::string>{}) << "page " << info.pageId;
        // Nor does a control cover another, and a closed drop-down list is no taller than
        // its box.
        QList<const QWidget*> shown;
        // Takes the page's own controls, without the inner parts of a combo box for instance.
        // Group boxes are left out because a frame is meant to enclose other controls.
        for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisibleTo(page) && !qobject_cast<const QGroupBox*>(control))
                shown.append(control);
        for (const QWidget* control : shown)
            if (qobject_cast<const QComboBox*>(control))
                EXPECT_LE(control->height(), control->sizeHint().height())
                    << "page " << info.pageId << ": list " << GetDlgCtrlID(control);
        // Starting b at a + 1 checks each pair once and keeps a control from being compared with
        // itself. Controls that merely touch share no pixel and pass.
        for (qsizetype a = 0; a < shown.size(); ++a)
            for (qsizetype b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                    << "page " << info.pageId << ": controls " << GetDlgCtrlID(shown[a])
                    << " and " << GetDlgCtrlID(shown[b]);
    }
}
