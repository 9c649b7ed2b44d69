/*
 * Drives the five selection pages of the tool options bar through their real controls and checks
 * two places after each change: the shared record g_selectionOptions and the stored settings. A
 * control's change goes to the page, which writes both; showing a page runs the other way and
 * loads its controls and the record from what is stored. The selection mode is one value common to
 * the pages, while feather, antialias and the like belong to one page each. The record is a global
 * that outlives a test, so the fixture puts it back afterwards.
 */
#include "tooloptions/SelectionPages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>

#include "base/settings/profile.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "tool_bar_fixture.h"

namespace {

constexpr UINT kSelectionPages[] = {IDD_RECT_PAGE, IDD_ELLIPTIC_PAGE, IDD_RRECT_PAGE, IDD_POLY_PAGE,
                                    IDD_FUZZ_PAGE};

class SelectionPagesTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        // Copied before the base set-up, because building the pages loads their settings into the
        // record. A copy taken later would already hold this test's defaults.
        saved = g_selectionOptions;
        ToolBarFixture::SetUp();
    }
    void TearDown() override
    {
        // The window and its pages go first, so whatever they still write to the record is
        // overwritten by the saved copy.
        ToolBarFixture::TearDown();
        g_selectionOptions = saved;
    }
    SelectionPage* Page(UINT pageId) { return PageOf<SelectionPage>(pageId); }
    static QWidget* Item(SelectionPage* page, int id) { return GetDlgItem(page, id); }
    static wcSliderButton* Slider(SelectionPage* page, int id)
    {
        // Gives null when the id belongs to another kind of control; the tests use the result
        // unchecked, so a wrong id crashes the test instead of failing an expectation.
        return qobject_cast<wcSliderButton*>(Item(page, id));
    }
    static QAbstractButton* Button(SelectionPage* page, int id)
    {
        return qobject_cast<QAbstractButton*>(Item(page, id));
    }
    // The ids of the pushed mode buttons.
    static std::vector<int> Pushed(SelectionPage* page)
    {
        // The ids come out in the order of the list below, so comparing with a one-element vector
        // checks both that this button is pushed and that the other three are not.
        std::vector<int> pushed;
        for (int id :
             {IDC_SELECT_REPLACE, IDC_SELECT_ADD, IDC_SELECT_SUBTRACT, IDC_SELECT_INTERSECT})
            if (Button(page, id)->isChecked())
                pushed.push_back(id);
        return pushed;
    }

    SelectionToolOptions saved;
};

TEST_F(SelectionPagesTest, AFreshStartLoadsTheDefaultsIntoTheRecord)
{
    // 2 is the mode of the Replace button, which is why the loop below expects that button pushed
    // on the five pages.
    EXPECT_EQ(g_selectionOptions.mode, 2);
    EXPECT_EQ(g_selectionOptions.ellipseAntialias, 1);
    EXPECT_EQ(g_selectionOptions.roundRectAntialias, 1);
    EXPECT_EQ(g_selectionOptions.lassoAntialias, 1);
    EXPECT_EQ(g_selectionOptions.fuzzyTolerance, 15);
    EXPECT_EQ(g_selectionOptions.fuzzyContiguous, 1);
    EXPECT_DOUBLE_EQ(g_selectionOptions.roundRectRatio, 1.0);
    for (UINT id : kSelectionPages)
        EXPECT_EQ(Pushed(Page(id)), std::vector<int>{IDC_SELECT_REPLACE}) << id;
}

TEST_F(SelectionPagesTest, ModeButtonsAreSharedAndAnyResetGoesBackToReplace)
{
    SelectionPage* rect = Page(IDD_RECT_PAGE);
    struct Case {
        int button;
        int mode;
    };
    // Replace comes last because it is already pushed on a fresh page: clicked first, it would
    // prove nothing. The mode numbers do not follow the order of the buttons.
    for (const Case& c : {Case{IDC_SELECT_ADD, 0}, Case{IDC_SELECT_SUBTRACT, 1},
                          Case{IDC_SELECT_INTERSECT, 3}, Case{IDC_SELECT_REPLACE, 2}}) {
        QTest::mouseClick(Button(rect, c.button), Qt::LeftButton);
        EXPECT_EQ(g_selectionOptions.mode, c.mode);
        EXPECT_EQ(Pushed(rect), std::vector<int>{c.button});
    }
    // Another page shows the shared mode when it is shown.
    QTest::mouseClick(Button(rect, IDC_SELECT_SUBTRACT), Qt::LeftButton);
    // Showing the page sends it WM_TOOLPAGE_ACTIVATED, and that is when it picks up the mode set
    // on the rectangle page.
    g_pToolDlg->SetActivePage(IDD_FUZZ_PAGE);
    EXPECT_EQ(Pushed(Page(IDD_FUZZ_PAGE)), std::vector<int>{IDC_SELECT_SUBTRACT});
    // A mode outside 0..3 leaves the buttons as they are.
    g_selectionOptions.mode = 7;
    // The page is already the shown one, so the message is sent directly to make it read the mode
    // again. The record holds 7 here while Subtract stays pushed.
    SendMessage(Page(IDD_FUZZ_PAGE), WM_TOOLPAGE_ACTIVATED, 0, 0);
    EXPECT_EQ(Pushed(Page(IDD_FUZZ_PAGE)), std::vector<int>{IDC_SELECT_SUBTRACT});

    for (UINT id : kSelectionPages) {
        // Set again in each round, since the reset before it left 2 and the next page would then
        // pass without doing anything.
        g_selectionOptions.mode = 0;
        EXPECT_EQ(SendMessage(Page(id), WM_TOOLPAGE_RESET, 0, 0), 1);
        EXPECT_EQ(g_selectionOptions.mode, 2) << id;
        EXPECT_EQ(Pushed(Page(id)), std::vector<int>{IDC_SELECT_REPLACE}) << id;
    }
}

TEST_F(SelectionPagesTest, ChangesReachTheRecordAndTheSettingsAtOnce)
{
    SelectionPage* rect = Page(IDD_RECT_PAGE);
    // SetPos signals the change itself, so no mouse is needed for the page to store the value.
    Slider(rect, IDC_SELECT_FEATHER)->SetPos(10);
    EXPECT_EQ(g_selectionOptions.rectFeather, 10);
    // The default of -1 is no valid feather, so a missing entry cannot pass for a stored one.
    EXPECT_EQ(GetProfileInt("rect", "feather", -1), 10);
    QTest::mouseClick(Button(rect, IDC_SELECT_EQUAL), Qt::LeftButton);
    EXPECT_EQ(g_selectionOptions.rectEqual, 1);
    EXPECT_EQ(GetProfileInt("rect", "equal", -1), 1);

    SelectionPage* ellipse = Page(IDD_ELLIPTIC_PAGE);
    // Antialias starts at 1, so one click turns it off and 0 is expected.
    QTest::mouseClick(Button(ellipse, IDC_SELECT_ANTIALIAS), Qt::LeftButton);
    EXPECT_EQ(g_selectionOptions.ellipseAntialias, 0);
    EXPECT_EQ(GetProfileInt("elliptic", "antialias", -1), 0);

    SelectionPage* fuzz = Page(IDD_FUZZ_PAGE);
    QTest::mouseClick(Button(fuzz, IDC_SELECT_CONTIGUOUS), Qt::LeftButton);
    EXPECT_EQ(g_selectionOptions.fuzzyContiguous, 0);
    EXPECT_EQ(GetProfileInt("fuzz", "contiguous", -1), 0);
    EXPECT_EQ(g_selectionOptions.rectFeather, 10); // the other pages' parts stay
}

TEST_F(SelectionPagesTest, AShownPageTakesValuesSetElsewhereFromTheSettings)
{
    // The view's marquee routines write the feather and antialias without the page.
    WriteProfileInt("elliptic", "feather", 12);
    WriteProfileInt("elliptic", "antialias", 0);
    // The page was built in the set-up, before these two values were written. It can know them
    // only by reading the settings again when shown.
    g_pToolDlg->SetActivePage(IDD_ELLIPTIC_PAGE);
    SelectionPage* ellipse = Page(IDD_ELLIPTIC_PAGE);
    EXPECT_EQ(Slider(ellipse, IDC_SELECT_FEATHER)->GetPos(), 12);
    EXPECT_FALSE(Button(ellipse, IDC_SELECT_ANTIALIAS)->isChecked());
    // A later change on the page keeps them.
    QTest::mouseClick(Button(ellipse, IDC_SELECT_EQUAL), Qt::LeftButton);
    EXPECT_EQ(GetProfileInt("elliptic", "feather", -1), 12);
    // Storing the equal switch must not bring back the feather the page had before it was shown.
    EXPECT_EQ(g_selectionOptions.ellipseFeather, 12);
}

TEST_F(SelectionPagesTest, TheWandTellsItsSlidersApartByTheControlId)
{
    SelectionPage* fuzz = Page(IDD_FUZZ_PAGE);
    EXPECT_EQ(Slider(fuzz, IDC_SELECT_TOLERANCE)->GetPos(), 15);
    struct Case {
        int sentId;
        int feather;
        int tolerance;
    };
    // The sliders hold 30 and 40 unseen; a slider-done message takes one of them by its id.
    for (auto [id, value] :
         {std::pair{IDC_SELECT_FEATHER, 30}, std::pair{IDC_SELECT_TOLERANCE, 40}}) {
        // The blocker lasts until the end of the loop body, so the slider moves without the page
        // hearing of it and the record keeps its old values.
        const QSignalBlocker quiet(Slider(fuzz, id));
        Slider(fuzz, id)->SetPos(value);
    }
    // The record carries over from row to row, so the order matters. The feather id takes 30 and
    // leaves the tolerance at 15; 1234 is not the feather id and counts as the tolerance, giving
    // 40; the last row then changes nothing.
    for (const Case& c : {Case{IDC_SELECT_FEATHER, 30, 15}, Case{1234, 30, 40},
                          Case{IDC_SELECT_TOLERANCE, 30, 40}}) {
        SendMessage(fuzz, WM_SLIDER_DONE, 0, c.sentId);
        EXPECT_EQ(g_selectionOptions.fuzzyFeather, c.feather) << c.sentId;
        EXPECT_EQ(g_selectionOptions.fuzzyTolerance, c.tolerance) << c.sentId;
    }
    EXPECT_EQ(GetProfileInt("fuzz", "tolerance", -1), 40);
}

TEST_F(SelectionPagesTest, ResetAllLeavesTheRoundedRectangleAndLassoPages)
{
    // Different values on the pages, so a value landing in another page's field would show.
    Slider(Page(IDD_RECT_PAGE), IDC_SELECT_FEATHER)->SetPos(5);
    Slider(Page(IDD_ELLIPTIC_PAGE), IDC_SELECT_FEATHER)->SetPos(6);
    Slider(Page(IDD_RRECT_PAGE), IDC_SELECT_FEATHER)->SetPos(7);
    Slider(Page(IDD_POLY_PAGE), IDC_SELECT_FEATHER)->SetPos(8);
    Slider(Page(IDD_FUZZ_PAGE), IDC_SELECT_TOLERANCE)->SetPos(90);
    g_pToolDlg->ResetAllPages();
    EXPECT_EQ(g_selectionOptions.rectFeather, 0);
    EXPECT_EQ(g_selectionOptions.ellipseFeather, 0);
    EXPECT_EQ(g_selectionOptions.fuzzyTolerance, 15);
    EXPECT_EQ(GetProfileInt("fuzz", "tolerance", -1), 15);
    // These two pages keep their 7 and 8 through Reset All.
    EXPECT_EQ(g_selectionOptions.roundRectFeather, 7);
    EXPECT_EQ(g_selectionOptions.lassoFeather, 8);
    // Their own "&Reset" does reset them.
    SendMessage(Page(IDD_RRECT_PAGE), WM_TOOLPAGE_RESET, 0, 0);
    SendMessage(Page(IDD_POLY_PAGE), WM_TOOLPAGE_RESET, 0, 0);
    EXPECT_EQ(g_selectionOptions.roundRectFeather, 0);
    EXPECT_EQ(g_selectionOptions.lassoFeather, 0);
}

TEST_F(SelectionPagesTest, TheRoundRatioIsKeptInSinglePrecisionAndStoredWithTwoDecimals)
{
    auto* ratio = qobject_cast<QLineEdit*>(Item(Page(IDD_RRECT_PAGE), IDC_SELECT_RATIO));
    EXPECT_EQ(ratio->text(), "1.00");
    struct Case {
        const char* typed;
        double ratio;
        const char* stored;
    };
    // Text that is no finite number counts as 0. For "0.1" the record holds the float widened to
    // double, which differs from the double 0.1, so the exact comparison needs 0.1f. The stored
    // text is padded with blanks to six characters: "0.00" gets two, "25.00" one.
    for (const Case& c :
         {Case{"0", 0.0, "0.00  "}, Case{"text", 0.0, "0.00  "}, Case{"inf", 0.0, "0.00  "},
          Case{"0.1", double(0.1f), "0.10  "}, Case{"25", 25.0, "25.00 "}}) {
        SCOPED_TRACE(c.typed);
        // setText does not raise editingFinished, so the value has to arrive without Enter or a
        // change of focus.
        ratio->setText(c.typed);
        EXPECT_EQ(g_selectionOptions.roundRectRatio, c.ratio);
        EXPECT_EQ(GetProfileString("RRect", "round ratio", ""), c.stored);
    }
}

TEST_F(SelectionPagesTest, TheLassoPageShowsTheLassoTheViewChose)
{
    auto* poly = PageOf<PolyDlg>(IDD_POLY_PAGE);
    // Until the view has named a lasso the page has no icon, though its tip already speaks of the
    // freehand one.
    EXPECT_TRUE(poly->ToolIcon().isNull());
    EXPECT_EQ(poly->OnToolTipText(IDC_TOOL_ICON_BUTTON), IDS_FREEHAND_LASSO_TIP);
    EXPECT_FALSE(Page(IDD_RECT_PAGE)->ToolIcon().isNull());

    // The first parameter carries the tip's string id, and the page derives both its icon and its
    // tip from it.
    SendMessage(poly, WM_LASSO_PAGE_KIND, IDS_POLYGON_LASSO_TIP, 0);
    EXPECT_FALSE(poly->ToolIcon().isNull());
    EXPECT_EQ(poly->OnToolTipText(IDC_TOOL_ICON_BUTTON), IDS_POLYGON_LASSO_TIP);
}

} // namespace
